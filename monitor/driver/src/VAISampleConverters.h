// The sample converters between the hardware's sample type and the mix
// engine's 32-bit floats: one reader and one writer per type.
#pragma once

#include <cstdint>

using VAIReader = void (*)(const void* source, float* destination, int32_t count);
using VAIWriter = void (*)(const float* source, void* destination, int32_t count);

struct VAIConverters {
    VAIReader reader = nullptr;
    VAIWriter writer = nullptr;
};

// The hardware sample types the engine converts.
enum VAISampleType : int32_t {
    kVAIInt16LSB = 16,
    kVAIInt24LSB = 17,
    kVAIInt32LSB = 18,
    kVAIFloat32LSB = 19,
    kVAIInt32LSB16 = 24,
    kVAIInt32LSB18 = 25,
    kVAIInt32LSB20 = 26,
    kVAIInt32LSB24 = 27,
};

// The pair for a type; both null for a type without converters. vector
// selects the four-at-a-time Int32LSB pair where the processor has it.
VAIConverters VAISelectConverters(int32_t type, bool vector);
