/*
 * Copies 32-bit values into a string buffer for the library, and reads such arrays back as floats.
 */
#include "client/KyValueListArgument.h"

#include <bit>
#include <new>

#include "client/KyClientText.h"

KyValueListArgument::KyValueListArgument(std::span<const int32_t> values)
{
    Assign(values.size_bytes(), values.data());
}

KyValueListArgument::KyValueListArgument(std::span<const float> values)
{
    Assign(values.size_bytes(), values.data());
}

KyValueListArgument::~KyValueListArgument()
{
    KyStringBufferRelease(&record_);
}

void KyValueListArgument::Assign(uint64_t bytes, const void* values)
{
    // Initialized first, so the release is valid even after a failed assign.
    KyStringBufferInit(&record_);
    if (!KyStringBufferAssignBytes(&record_, bytes, values)) {
        // A throwing constructor never reaches the destructor, so the record is released here.
        KyStringBufferRelease(&record_);
        throw std::bad_alloc();
    }
}

std::vector<float> KyArrayToFloats(const KyStringBuffer* array)
{
    std::vector<float> floats;
    // The bits are reinterpreted, not converted: 0x3F800000 becomes 1.0.
    for (const uint32_t bits : KyArrayToInts(array))
        floats.push_back(std::bit_cast<float>(bits));
    return floats;
}
