// Runs arbitrary bytes through the processor batch reader. A refused batch
// yields no record; an accepted one, written again record by record, gives
// back exactly the bytes that were read.
#include <cstdint>
#include <vector>

#include "fuzz/FuzzCheck.h"
#include "protocol/core/CIFFHelper.h"
#include "protocol/model/KyBatchLayout.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    KyBatchLayout::Batch batch;
    if (!KyBatchLayout::Read(data, size, batch)) {
        Check(batch.records.empty());
        return 0;
    }
    std::vector<uint8_t> again(size + 16);
    CIFFHelper::CStreamMem stream(again.data(), static_cast<int32_t>(again.size()));
    CIFFHelper helper(stream);
    KyBatchLayout::WriteOpen(helper, batch.senderId, static_cast<int32_t>(batch.records.size()));
    for (const KyBatchLayout::Record& r : batch.records)
        KyBatchLayout::WriteRecord(helper, r.controlId, r.primitiveId, r.value, r.extra, static_cast<uint8_t>(r.kind),
                                   &r.payload);
    KyBatchLayout::WriteClose(helper);
    Check(static_cast<size_t>(helper.Tell()) == size);
    again.resize(size);
    Check(again == std::vector<uint8_t>(data, data + size));
    return 0;
}
