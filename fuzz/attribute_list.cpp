// Runs arbitrary bytes through the reader of the attribute list blob. What
// reads cleanly must marshal, in either mode, to a blob that reads cleanly
// and marshals to the same bytes again.
#include <cstdint>
#include <vector>

#include "fuzz/FuzzCheck.h"
#include "protocol/core/KyAttributes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<uint8_t> bytes(data, data + size);
    KyAttributes store(kATRF_NoAttributes);
    if (!store.UnmarshalFromOctetStream(bytes))
        return 0;
    for (bool secondMode : {false, true}) {
        std::vector<uint8_t> first;
        store.MarshalToOctetStream(first, secondMode);
        KyAttributes again(kATRF_NoAttributes);
        Check(again.UnmarshalFromOctetStream(first));
        std::vector<uint8_t> second;
        again.MarshalToOctetStream(second, secondMode);
        Check(second == first);
    }
    return 0;
}
