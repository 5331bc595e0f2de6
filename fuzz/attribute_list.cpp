// Runs arbitrary bytes through the reader of the attribute list blob. What
// reads cleanly must marshal, in either mode, to a blob that reads cleanly
// and marshals to the same bytes again.
//
// One exception: a numeric key that holds a text is also found by its
// decimal form as a text key, so a list that holds both (the text key set
// first) reads back as one entry when the numeric one comes first. Such a
// blob marshals shorter the second time, and from then on stays the same.
#include <cstdint>
#include <vector>

#include "fuzz/FuzzCheck.h"
#include "protocol/core/KyAttributes.h"

namespace {

// Reads bytes into a new store and marshals it again.
std::vector<uint8_t> ReadAndMarshal(const std::vector<uint8_t>& bytes, bool secondMode)
{
    KyAttributes store(kATRF_NoAttributes);
    Check(store.UnmarshalFromOctetStream(bytes));
    std::vector<uint8_t> out;
    store.MarshalToOctetStream(out, secondMode);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<uint8_t> bytes(data, data + size);
    KyAttributes store(kATRF_NoAttributes);
    if (!store.UnmarshalFromOctetStream(bytes))
        return 0;
    for (bool secondMode : {false, true}) {
        std::vector<uint8_t> first;
        store.MarshalToOctetStream(first, secondMode);
        const std::vector<uint8_t> second = ReadAndMarshal(first, secondMode);
        if (second == first)
            continue;
        // Entries merged by their keys' decimal form: fewer, never more.
        Check(second.size() < first.size());
        Check(ReadAndMarshal(second, secondMode) == second);
    }
    return 0;
}
