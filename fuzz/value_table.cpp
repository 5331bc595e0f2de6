// Runs arbitrary bytes through the value table reader. A table that reads
// cleanly must write a table that reads cleanly and writes the same bytes.
#include <cstdint>
#include <vector>

#include "fuzz/FuzzCheck.h"
#include "protocol/core/CIFFHelper.h"
#include "protocol/core/KyPrimitiveTableRecord.h"

namespace {

bool Read(KyPrimitiveTableRecord& table, std::vector<uint8_t>& bytes)
{
    CIFFHelper::CStreamMem stream(bytes.data(), static_cast<int32_t>(bytes.size()));
    CIFFHelper helper(stream);
    return table.ReadTable(helper);
}

std::vector<uint8_t> Write(const KyPrimitiveTableRecord& table)
{
    CIFFHelper::CStreamCalcSize sizing;
    {
        CIFFHelper helper(sizing);
        table.WriteTable(helper);
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(sizing.HighWaterMark()));
    CIFFHelper::CStreamMem stream(bytes.data(), static_cast<int32_t>(bytes.size()));
    CIFFHelper helper(stream);
    table.WriteTable(helper);
    Check(stream.Tell() == sizing.HighWaterMark());
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> bytes(data, data + size);
    KyPrimitiveTableRecord table;
    if (!Read(table, bytes))
        return 0;
    std::vector<uint8_t> first = Write(table);
    KyPrimitiveTableRecord again;
    Check(Read(again, first));
    Check(Write(again) == first);
    return 0;
}
