#include "framework/KyMeterDatagram.h"

#include <bit>
#include <cstring>

namespace KyMeterDatagram {
namespace {

template <typename T>
uint8_t* PutLittleEndian(uint8_t* out, T value)
{
    for (std::size_t i = 0; i < sizeof(T); ++i)
        out[i] = static_cast<uint8_t>(value >> (8 * i));
    return out + sizeof(T);
}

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

}  // namespace KyMeterDatagram
