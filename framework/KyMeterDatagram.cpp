#include "framework/KyMeterDatagram.h"

#include <bit>
#include <cstring>

#include "framework/KyMeterTables.h"

namespace KyMeterDatagram {
namespace {

template <typename T>
uint8_t* PutLittleEndian(uint8_t* out, T value)
{
    for (std::size_t i = 0; i < sizeof(T); ++i)
        out[i] = static_cast<uint8_t>(value >> (8 * i));
    return out + sizeof(T);
}

template <typename T>
T GetLittleEndian(const uint8_t* in)
{
    T value = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i)
        value = static_cast<T>(value | static_cast<T>(T{in[i]} << (8 * i)));
    return value;
}

constexpr std::size_t kClassAt = 5;
constexpr std::size_t kNodeIdAt = 8;
constexpr std::size_t kFirstAt = 12;
constexpr std::size_t kLastAt = 14;
constexpr std::size_t kDatagramSequenceAt = 16;
constexpr std::size_t kPassSequenceAt = 20;

}  // namespace

std::size_t Encode(uint8_t* out, const Header& header, const uint32_t* slotWords, const uint8_t* tags, uint32_t count,
                   uint32_t words)
{
    uint8_t* at = out;
    const uint8_t fixed[8] = {'K', 'Y', 'B', 'M', kVersion, header.slotClass, 0, 0};
    std::memcpy(at, fixed, sizeof fixed);
    at += sizeof fixed;
    at = PutLittleEndian(at, header.nodeId);
    at = PutLittleEndian(at, header.first);
    at = PutLittleEndian(at, header.last);
    at = PutLittleEndian(at, header.datagramSequence);
    at = PutLittleEndian(at, header.passSequence);

    const std::size_t wordCount = std::size_t{count} * words;
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(at, slotWords, wordCount * 4);
        at += wordCount * 4;
    } else {
        for (std::size_t i = 0; i < wordCount; ++i)
            at = PutLittleEndian(at, slotWords[i]);
    }
    std::memcpy(at, tags, count);
    at += count;
    return static_cast<std::size_t>(at - out);
}

DecodeFault Decode(const uint8_t* data, std::size_t size, Decoded& out)
{
    if (data == nullptr || size < kHeaderSize)
        return DecodeFault::kShort;
    if (std::memcmp(data, "KYBM", 4) != 0)
        return DecodeFault::kMagic;
    if (data[4] != kVersion)
        return DecodeFault::kVersion;
    const uint8_t slotClass = data[kClassAt];
    if (slotClass >= KyMeterTables::kClassCount)
        return DecodeFault::kClass;
    const uint32_t words = static_cast<uint32_t>(KyMeterTables::WordsPerSlot(slotClass));
    const uint16_t first = GetLittleEndian<uint16_t>(data + kFirstAt);
    const uint16_t last = GetLittleEndian<uint16_t>(data + kLastAt);
    if (last < first)
        return DecodeFault::kRange;
    const uint32_t count = uint32_t{last} - first + 1;
    if (count > SlotsPerDatagram(words))
        return DecodeFault::kRange;
    if (size != Size(count, words))
        return DecodeFault::kSize;

    Decoded decoded;
    decoded.header_.slotClass = slotClass;
    decoded.header_.nodeId = GetLittleEndian<uint32_t>(data + kNodeIdAt);
    decoded.header_.first = first;
    decoded.header_.last = last;
    decoded.header_.datagramSequence = GetLittleEndian<uint32_t>(data + kDatagramSequenceAt);
    decoded.header_.passSequence = GetLittleEndian<uint32_t>(data + kPassSequenceAt);
    decoded.words_ = words;
    decoded.count_ = count;
    decoded.slots_ = data + kHeaderSize;
    decoded.tags_ = decoded.slots_ + std::size_t{count} * words * 4;
    out = decoded;
    return DecodeFault::kNone;
}

bool Decoded::Word(uint32_t slot, uint32_t word, uint32_t& value) const
{
    if (slots_ == nullptr || !Carries(slot) || word >= words_)
        return false;
    value = GetLittleEndian<uint32_t>(slots_ + (std::size_t{slot - header_.first} * words_ + word) * 4);
    return true;
}

bool Decoded::Tag(uint32_t slot, uint8_t& tag) const
{
    if (tags_ == nullptr || !Carries(slot))
        return false;
    tag = tags_[slot - header_.first];
    return true;
}

}  // namespace KyMeterDatagram
