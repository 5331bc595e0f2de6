/*
 * Hands callers one shared lock, built on the first call.
 */
#include "protocol/core/KyBatchLock.h"

KyLock& KyGetBatchLock()
{
    static KyLock lock("batch lock");
    return lock;
}
