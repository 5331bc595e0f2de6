// Feeds arbitrary bytes to the TXT record reader as a received record: it
// must never read past the record, putting the items back in order twice
// must give the record again, and a record built from what was read must
// read back as a part of it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "framework/KyTXTRecord.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const KyTXTMap read = KyDecodeTXTRecord(data, size);

    const auto reversed = KyReverseTXTItems(data, size);
    const auto again = KyReverseTXTItems(reversed.data(), reversed.size());
    if (again.size() != size || !std::equal(again.begin(), again.end(), data))
        std::abort();

    const auto built = KyBuildTXTRecord(read);
    if (built.size() >= kKyTXTRecordCapacity)
        std::abort();
    for (const auto& [key, value] : KyDecodeTXTRecord(built.data(), built.size())) {
        auto at = read.find(key);
        if (at == read.end() || at->second != value)
            std::abort();
    }
    return 0;
}
