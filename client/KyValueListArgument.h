// A list argument of 32-bit values (integers or floats, 4 bytes each): the
// values copied in order into an array of this module's heap for the length
// of one call, released when it goes out of scope.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/KyStringBuffer.h"

class KyValueListArgument {
public:
    // Throws std::bad_alloc when the heap refuses the block. No values give
    // an array of 0 bytes.
    explicit KyValueListArgument(std::span<const int32_t> values);
    explicit KyValueListArgument(std::span<const float> values);
    ~KyValueListArgument();
    KyValueListArgument(const KyValueListArgument&) = delete;
    KyValueListArgument& operator=(const KyValueListArgument&) = delete;

    KyStringBuffer* record() { return &record_; }

private:
    void Assign(uint64_t bytes, const void* values);

    KyStringBuffer record_;
};

// The 32-bit values of an array the library filled, read as floats (one per
// whole 4 bytes).
std::vector<float> KyArrayToFloats(const KyStringBuffer* array);
