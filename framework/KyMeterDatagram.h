// The KYBM datagram that carries a run of meter slots of one slot class.
// Every multi-byte field is little-endian:
//
//   0  4  magic "KYBM"          12 2  first slot index
//   4  1  format version 1      14 2  last slot index (inclusive)
//   5  1  slot class 0-9        16 4  datagram sequence
//   6  2  reserved, 0           20 4  pass sequence
//   8  4  node id               24    count slots of W 32-bit words, then
//                                     count tag bytes (count = last - first + 1)
//
// Encode writes one; Decode reads one as a reader on the port receives it,
// checking every field before it is used.
#pragma once

#include <cstddef>
#include <cstdint>

namespace KyMeterDatagram {

inline constexpr std::size_t kMaxSize = 1400;
inline constexpr std::size_t kHeaderSize = 24;
inline constexpr uint8_t kVersion = 1;
inline constexpr uint16_t kPort = 10001;

struct Header {
    uint8_t slotClass = 0;
    uint32_t nodeId = 0;
    uint16_t first = 0;
    uint16_t last = 0;
    uint32_t datagramSequence = 0;
    uint32_t passSequence = 0;
};

// Slots of words 32-bit words that fit one datagram with their tag bytes.
constexpr uint32_t SlotsPerDatagram(uint32_t words)
{
    return static_cast<uint32_t>((kMaxSize - kHeaderSize) / (4 * words + 1));
}

// Bytes of a datagram carrying count slots of words words each.
constexpr std::size_t Size(uint32_t count, uint32_t words)
{
    return kHeaderSize + std::size_t{count} * (4 * std::size_t{words} + 1);
}

// Writes the header, then count slots of words words from slotWords and
// count tag bytes from tags, into out (room for Size(count, words) bytes).
// Returns the datagram's size.
std::size_t Encode(uint8_t* out, const Header& header, const uint32_t* slotWords, const uint8_t* tags, uint32_t count,
                   uint32_t words);

// Why Decode refused a datagram.
enum class DecodeFault {
    kNone,
    kShort,    // shorter than the header
    kMagic,    // not "KYBM"
    kVersion,  // a format version other than 1
    kClass,    // a slot class above 9
    kRange,    // last below first, or more slots than one datagram holds
    kSize,     // the size is not that of the slots the header names
};

// A datagram that Decode accepted. It points into the bytes it was read
// from, which must outlive it.
class Decoded {
public:
    const Header& GetHeader() const { return header_; }
    uint32_t WordsPerSlot() const { return words_; }
    uint32_t SlotCount() const { return count_; }
    // Whether the datagram carries slot (an index of the class, not a
    // position within the datagram).
    bool Carries(uint32_t slot) const { return slot >= header_.first && slot <= header_.last; }
    // Word word of slot, and the slot's tag byte; false, leaving the output
    // alone, for a slot the datagram does not carry or a word beyond the
    // slot.
    bool Word(uint32_t slot, uint32_t word, uint32_t& value) const;
    bool Tag(uint32_t slot, uint8_t& tag) const;

private:
    friend DecodeFault Decode(const uint8_t* data, std::size_t size, Decoded& out);

    Header header_;
    uint32_t words_ = 0;
    uint32_t count_ = 0;
    const uint8_t* slots_ = nullptr;
    const uint8_t* tags_ = nullptr;
};

// Reads the size bytes at data as one datagram into out; kNone when it is
// one, else the first fault found, out then unchanged. The reserved bytes
// are not looked at.
DecodeFault Decode(const uint8_t* data, std::size_t size, Decoded& out);

}  // namespace KyMeterDatagram
