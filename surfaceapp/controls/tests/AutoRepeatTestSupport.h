// What the auto-repeat tests share: stand-ins for held controls (addresses
// only, never used as controls).
#pragma once

#include <cstddef>

class CQVSurfaceControl;

namespace AutoRepeatTest {

inline CQVSurfaceControl* Control(size_t i)
{
    alignas(16) static char slots[64];
    return reinterpret_cast<CQVSurfaceControl*>(&slots[i]);
}

}  // namespace AutoRepeatTest
