// The current modifier layer of the process (0 normal, 1 shift), kept by
// the personality framework and read by every control's input dispatch.
#pragma once

#include <cstdint>

int32_t GetCurrentModifierLayer();
void SetCurrentModifierLayer(int32_t layer);
