// Runs arbitrary bytes through the single-string blob reader. A text read
// cleanly must marshal to 2 × n + 8 bytes that read back to the same text.
#include <cstdint>
#include <vector>

#include "fuzz/FuzzCheck.h"
#include "protocol/core/KyStringBlob.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<uint8_t> bytes(data, data + size);
    tString text;
    if (!UnmarshalStringFromOctetStream(bytes, text))
        return 0;
    std::vector<uint8_t> blob;
    MarshalStringToOctetStream(blob, text);
    Check(blob.size() == 2 * text.size() + 8);
    tString again;
    Check(UnmarshalStringFromOctetStream(blob, again));
    Check(again == text);
    return 0;
}
