/*
 * Holds the process's one node tables object, installed and fetched through KyInstalled.
 */
#include "protocol/nodes/KyNodeTables.h"

#include "protocol/core/KyInstalled.h"

void KyInstallNodeTables(KyNodeTables* tables)
{
    KyInstalled<KyNodeTables>::Install(tables);
}

KyNodeTables* KyInstalledNodeTables()
{
    return KyInstalled<KyNodeTables>::Get();
}
