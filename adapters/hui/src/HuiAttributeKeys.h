// HuiAttributeKeys: the integer attribute keys the bridge's processors and
// controls set.
#pragma once

#include <cstdint>

constexpr uint32_t kHuiUserVisibleName = 5;
constexpr uint32_t kHuiProcessorType = 17;
constexpr uint32_t kHuiLedColor = 25;
constexpr uint32_t kHuiLayoutRule0 = 27;
constexpr uint32_t kHuiLayoutName0 = 35;
constexpr uint32_t kHuiContainsSoftKeys = 48;
