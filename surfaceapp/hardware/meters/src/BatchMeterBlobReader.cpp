/*
 * Reads meter values out of one batched datagram. Open checks and decodes the bytes, SelectMeter
 * then fixes one meter and its word layout, and the value getters turn that meter's words into
 * floats and flags. The getters depend on the state these two leave behind, so the calls must come
 * in that order. CheckHeader stands apart: it looks at the header alone and stores nothing.
 */
#include "surfaceapp/hardware/meters/BatchMeterBlobReader.h"

#include <bit>
#include <cstring>

namespace {

constexpr size_t kVersionAt = 4;
constexpr size_t kStreamAt = 8;

// Takes bytes 8 to 11, lowest first: 01 02 00 00 gives 0x201, which is 513. The caller must have
// checked the size.
uint32_t StreamOf(const uint8_t* data)
{
    return uint32_t{data[kStreamAt]} | uint32_t{data[kStreamAt + 1]} << 8 | uint32_t{data[kStreamAt + 2]} << 16 |
           uint32_t{data[kStreamAt + 3]} << 24;
}

bool Carries(uint32_t mask, uint32_t bit)
{
    return (mask >> bit & 1u) != 0;
}

}  // namespace

// With a nonzero expected stream every failure, even a null pointer or a short buffer, comes back
// as kStreamMismatch. Bad magic and bad version are told apart only when expected is 0.
int32_t BatchMeterBlobReader::CheckHeader(const uint8_t* data, size_t size, uint32_t expected)
{
    const bool whole = data != nullptr && size >= KyMeterDatagram::kHeaderSize;
    const bool magic = whole && std::memcmp(data, "KYBM", 4) == 0;
    const bool version = whole && data[kVersionAt] == KyMeterDatagram::kVersion;
    if (magic && version && StreamOf(data) == expected)
        return kOk;
    if (expected != 0 || (magic && version))
        return kStreamMismatch;
    return magic ? kBadVersion : kBadMagicOrClass;
}

int32_t BatchMeterBlobReader::Open(const uint8_t* data, size_t size, uint32_t expected)
{
    // Cleared first, so each early return below leaves the reader with no datagram to select from.
    valid_ = false;
    if (data == nullptr || size < KyMeterDatagram::kHeaderSize || std::memcmp(data, "KYBM", 4) != 0)
        return kBadMagicOrClass;
    if (data[kVersionAt] != KyMeterDatagram::kVersion)
        return kBadVersion;
    if (StreamOf(data) != expected)
        return kStreamMismatch;
    switch (KyMeterDatagram::Decode(data, size, datagram_)) {
        case KyMeterDatagram::DecodeFault::kNone:
            valid_ = true;
            return kOk;
        case KyMeterDatagram::DecodeFault::kClass:
            return kBadMagicOrClass;
        default:
            return kBadRange;
    }
}

// The id holds the slot class in its top byte and the meter's index in its low 16 bits: 0x02000005
// is class 2, index 5. The class must agree with both the format and the datagram's header.
int32_t BatchMeterBlobReader::SelectMeter(uint32_t id, uint32_t format)
{
    selected_ = false;
    if (!valid_)
        return kBadMagicOrClass;
    const uint32_t idClass = id >> 24;
    if (KyMeterTables::SlotClass(format) != int32_t(idClass))
        return kFormatMismatch;
    const uint32_t index = id & 0xFFFFu;
    if (idClass != datagram_.GetHeader().slotClass || !datagram_.Carries(index))
        return kMeterNotCarried;
    uint32_t meterValues = 0;
    KyMeterTables::Decompose(format, legs_, wordsPerLeg_, meterValues);
    legOrdinals_ = KyMeterTables::LegOrdinals(format);
    meterOrdinals_ = KyMeterTables::MeterOrdinals(format);
    meterId_ = id;
    format_ = format;
    selected_ = true;
    return kOk;
}

bool BatchMeterBlobReader::ReadWord(uint32_t word, uint32_t& value) const
{
    return datagram_.Word(meterId_ & 0xFFFFu, word, value);
}

int32_t BatchMeterBlobReader::GetMeterValues(float& masterPeak, bool& masterClip) const
{
    if (!selected_)
        return kNoMeter;
    // Bits 12 to 15 of the format name the meter-wide values, whose words follow those of the
    // legs: with 2 legs of 3 words the base is word 6. A value that is not carried leaves the
    // caller's variable as it was.
    const uint32_t mask = format_ >> 12 & 0xFu;
    const uint32_t base = legs_ * wordsPerLeg_;
    uint32_t word = 0;
    if (Carries(mask, kMasterPeak) && ReadWord(base + uint32_t(meterOrdinals_[kMasterPeak]), word))
        masterPeak = std::bit_cast<float>(word);
    if (Carries(mask, kMasterClip) && ReadWord(base + uint32_t(meterOrdinals_[kMasterClip]), word))
        masterClip = word != 0;
    return kOk;
}

int32_t BatchMeterBlobReader::GetLegValues(uint32_t leg, float& level, float& peak, float& rms, bool& clip) const
{
    if (!selected_)
        return kNoMeter;
    if (leg >= legs_)
        return kLegOutOfRange;
    const uint32_t mask = format_ & 0xFFu;
    const uint32_t base = leg * wordsPerLeg_;
    uint32_t word = 0;
    // The mask is tested first, so neither the ordinal nor the word is looked up for a value the
    // format lacks, and the output keeps its old content.
    const auto read = [&](uint32_t bit) {
        return Carries(mask, bit) && ReadWord(base + uint32_t(legOrdinals_[bit]), word);
    };
    if (read(kLevel))
        level = std::bit_cast<float>(word);
    if (read(kPeak))
        peak = std::bit_cast<float>(word);
    if (read(kRms))
        rms = std::bit_cast<float>(word);
    if (read(kClip))
        clip = word != 0;
    return kOk;
}

int32_t BatchMeterBlobReader::GetSequence(uint32_t& sequence) const
{
    sequence = valid_ ? datagram_.GetHeader().datagramSequence : 0;
    return valid_ ? kOk : kNoDatagram;
}

int32_t BatchMeterBlobReader::GetFrame(uint32_t& frame) const
{
    frame = valid_ ? datagram_.GetHeader().passSequence : 0;
    return valid_ ? kOk : kNoDatagram;
}

int32_t BatchMeterBlobReader::GetSlotClass(uint32_t& slotClass) const
{
    slotClass = valid_ ? datagram_.GetHeader().slotClass : 0;
    return valid_ ? kOk : kNoDatagram;
}

int32_t BatchMeterBlobReader::GetMeterRange(uint32_t& first, uint32_t& last) const
{
    first = valid_ ? datagram_.GetHeader().first : 0;
    last = valid_ ? datagram_.GetHeader().last : 0;
    return valid_ ? kOk : kNoDatagram;
}

void BatchMeterBlobReader::Reset()
{
    *this = BatchMeterBlobReader();
}
