// Runs arbitrary bytes through the batched meter reader's checks: the first
// eight bytes choose a meter identifier and format, the rest is the
// datagram, expected to be of the stream it names. A datagram is taken only
// when every meter and tag byte its header names lies inside it; a meter is
// selected only inside its range and of its class; and reading any leg or
// meter value of it stays inside the datagram (the bytes are copied into a
// block of their own length, so that a read beyond them is caught).
#include <cstdint>
#include <cstring>
#include <vector>

#include "framework/KyMeterDatagram.h"
#include "framework/KyMeterTables.h"
#include "fuzz/FuzzCheck.h"
#include "surfaceapp/hardware/meters/BatchMeterBlobReader.h"

namespace {

uint32_t Le32(const uint8_t* at)
{
    return uint32_t{at[0]} | uint32_t{at[1]} << 8 | uint32_t{at[2]} << 16 | uint32_t{at[3]} << 24;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 8)
        return 0;
    const uint32_t id = Le32(data);
    const uint32_t format = Le32(data + 4);
    const std::vector<uint8_t> datagram(data + 8, data + size);
    const uint32_t expected = datagram.size() >= 12 ? Le32(datagram.data() + 8) : 0;

    BatchMeterBlobReader reader;
    const int32_t header = BatchMeterBlobReader::CheckHeader(datagram.data(), datagram.size(), expected);
    const int32_t opened = reader.Open(datagram.data(), datagram.size(), expected);
    Check(opened != 0 || header == 0);
    Check(header != 0 || opened == 0 || opened == 1 || opened == 5);
    uint32_t first = 0;
    uint32_t last = 0;
    Check((reader.GetMeterRange(first, last) == 0) == (opened == 0));
    if (opened != 0)
        return 0;
    uint32_t slotClass = 0;
    Check(reader.GetSlotClass(slotClass) == 0 && slotClass <= 9 && first <= last);
    const uint64_t words = uint64_t(KyMeterTables::WordsPerSlot(int32_t(slotClass)));
    Check(KyMeterDatagram::kHeaderSize + (uint64_t{last} - first + 1) * (4 * words + 1) <= datagram.size());

    const int32_t selected = reader.SelectMeter(id, format);
    const uint32_t index = id & 0xFFFFu;
    if (selected == 0)
        Check(id >> 24 == slotClass && index >= first && index <= last &&
              KyMeterTables::SlotClass(format) == int32_t(slotClass));
    float peak = 0;
    bool clip = false;
    Check((reader.GetMeterValues(peak, clip) == 0) == (selected == 0));
    for (uint32_t leg = 0; leg < 32; ++leg) {
        float level = 0;
        float legPeak = 0;
        float rms = 0;
        const int32_t read = reader.GetLegValues(leg, level, legPeak, rms, clip);
        Check(selected == 0 ? (read == 0) == (leg < format >> 27) : read == 8);
    }
    return 0;
}
