// The library's thread-priority argument (0 to 5, from the initialise call
// and the setting PeriodicThreadPrio) as a KyThread priority: 0 idle 1000,
// 1 lowest 1002, 2 normal 1005, 3 highest 1010, 4 highest 1008 (3 maps above
// 4), 5 time critical 1015; below 0 gives 1000, above 5 gives 1015.
#pragma once

#include <cstdint>

int32_t RazevMapThreadPriority(int32_t argument);
