/*
 * Holds one process-wide KyNodeUpdates pointer, atomically replaced and read, null until one is
 * installed; nothing here deletes it.
 */
#include "protocol/nodes/KyNodeUpdates.h"

#include <atomic>

namespace {

std::atomic<KyNodeUpdates*> g_updates{nullptr};

}  // namespace

void KyInstallNodeUpdates(KyNodeUpdates* updates)
{
    g_updates.store(updates);
}

KyNodeUpdates* KyInstalledNodeUpdates()
{
    return g_updates.load();
}
