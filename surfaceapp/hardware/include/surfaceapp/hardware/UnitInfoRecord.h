// UnitInfoRecord: the 80-byte record the link makes of a unit's information
// reply: the first bytes as received, the rest zero, and the length, the
// unit type, the store size and the unit type's 16-bit fields in host order.
#pragma once

#include <array>
#include <cstdint>

class UnitInfoRecord {
public:
    static constexpr uint32_t kSize = 80;

    UnitInfoRecord() = default;
    // From the first min(length, 80) bytes of a reply whose total length
    // field says length.
    UnitInfoRecord(const uint8_t* reply, uint32_t length);

    const std::array<uint8_t, kSize>& Bytes() const { return bytes_; }
    uint32_t TotalLength() const { return Host32(4); }
    uint16_t UnitType() const { return Host16(8); }
    uint16_t StoreSize() const { return Host16(10); }
    // Bytes 12-15 as one big-endian word: major, minor, build, board revision.
    uint32_t Firmware() const;
    // A 16-bit field at offset (host order only where the unit type's list
    // converts it).
    uint16_t Host16(uint32_t offset) const;
    uint32_t Host32(uint32_t offset) const;

private:
    std::array<uint8_t, kSize> bytes_{};
};
