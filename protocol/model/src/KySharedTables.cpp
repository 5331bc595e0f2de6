#include "protocol/model/KySharedTables.h"

#include "protocol/core/KyInstalled.h"

KySharedTables* KySharedTables::Installed()
{
    return KyInstalled<KySharedTables>::Get();
}

void KySharedTables::Install(KySharedTables* tables)
{
    KyInstalled<KySharedTables>::Install(tables);
}
