/*
 * Holds the process's one node updates object, which KyRemoteCallSharedSide asks for its shared
 * side.
 */
#include "protocol/nodes/KyNodeUpdates.h"

#include "protocol/core/KyInstalled.h"

void KyInstallNodeUpdates(KyNodeUpdates* updates)
{
    KyInstalled<KyNodeUpdates>::Install(updates);
}

KyNodeUpdates* KyInstalledNodeUpdates()
{
    return KyInstalled<KyNodeUpdates>::Get();
}
