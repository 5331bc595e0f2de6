// The node browser of a node published in the same process. The registry
// tells no one when it finds a node, so the registered nodes are looked at
// again until one is the node wanted or 60 s pass; the browsers of the other
// nodes are ended and the wanted one is wrapped by the browser factory.
#pragma once

#include <chrono>
#include <thread>

#include "client/KyBrowser.h"
#include "client/KyClientText.h"
#include "client/KyNodeBrowser.h"
#include "client/KyWrapperFactories.h"
#include "client/RazevExports.h"

// Null when no registered node satisfied `wanted` (a predicate on a library
// node browser) in time.
template <class Wanted>
KyNodeBrowser* WaitForNodeBrowser(void* manager, Wanted wanted)
{
    constexpr int32_t kNodeBrowserCode = 512;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
        KyListResult wrappers, nodes;
        RazevExports::RazevGetRegisteredNodes(manager, wrappers.record(), nodes.record());
        void* found = nullptr;
        for (void* node : nodes.Values()) {
            if (found == nullptr && wanted(node))
                found = node;
            else
                RazevExports::KyBrowserDestroy(node);
        }
        if (found != nullptr) {
            KyBrowser* wrapper = nullptr;
            WrapBrowserHandle(kNodeBrowserCode, found, wrapper);
            return dynamic_cast<KyNodeBrowser*>(wrapper);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return nullptr;
}
