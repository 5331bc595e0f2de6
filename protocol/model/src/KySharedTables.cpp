#include "protocol/model/KySharedTables.h"

#include <atomic>

namespace {

std::atomic<KySharedTables*> g_installed{nullptr};

}  // namespace

KySharedTables* KySharedTables::Installed()
{
    return g_installed.load(std::memory_order_acquire);
}

void KySharedTables::Install(KySharedTables* tables)
{
    g_installed.store(tables, std::memory_order_release);
}
