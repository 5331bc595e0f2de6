/*
 * Keeps a process-wide flag that a non-zero registry number turns on; a missing, zero or
 * non-numeric entry leaves it as it was.
 */
#include "protocol/nodes/KyNoRefresh.h"

#include <atomic>
#include <cstdlib>
#include <string>

#include "platform/CKyRegistry.h"

namespace {
std::atomic<bool> g_noRefresh{false};
}

void KyReadNoRefreshSetting()
{
    const std::string text = CKyRegistry::FindStringEntry({"Razev", "tests"}, "dontrefresh");
    if (!text.empty() && std::strtol(text.c_str(), nullptr, 10) != 0)
        g_noRefresh.store(true);
}

bool KyNoRefresh()
{
    return g_noRefresh.load();
}
