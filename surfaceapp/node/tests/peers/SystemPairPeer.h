// What the peer tests of the system section's paired switches share: a
// wait until the node's section reads P's states of the pair.
#pragma once

#include <chrono>
#include <cstdint>

#include "client/KyPrimitiveControl.h"
#include "surfaceapp/node/tests/NodeTestFakes.h"
#include "surfaceapp/node/tests/peers/MixerPeer.h"
#include "surfaceapp/sections/CKySurfaceQV2System.h"

namespace NodeTest {

// True once the section reads (first, second) for switches 7 and 8, read on
// the manager's worker.
inline bool PairReads(ManagerFixture& manager, CKySurfaceQV2System& system, uint16_t first, uint16_t second)
{
    return WaitUntil(
        [&] {
            uint16_t a = 99;
            uint16_t b = 99;
            manager.OnWorker([&] {
                system.SwitchState(CKySurfaceQV2System::kPairFirstSwitch)->GetCurrentIndex(a);
                system.SwitchState(CKySurfaceQV2System::kPairSecondSwitch)->GetCurrentIndex(b);
            });
            return a == first && b == second;
        },
        std::chrono::milliseconds(kLineMs));
}

}  // namespace NodeTest
