/*
 * Hands callers one shared lock, built on the first call.
 */
#include "protocol/core/KyControlSendLock.h"

KyLock& KyGetControlSendLock()
{
    static KyLock lock("control send lock");
    return lock;
}
