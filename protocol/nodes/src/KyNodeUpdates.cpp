#include "protocol/nodes/KyNodeUpdates.h"

#include "KyInstalled.h"

void KyInstallNodeUpdates(KyNodeUpdates* updates)
{
    KyInstalled<KyNodeUpdates>::Install(updates);
}

KyNodeUpdates* KyInstalledNodeUpdates()
{
    return KyInstalled<KyNodeUpdates>::Get();
}
