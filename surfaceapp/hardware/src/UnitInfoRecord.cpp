#include "surfaceapp/hardware/UnitInfoRecord.h"

#include "surfaceapp/unitwire/UnitMessages.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

namespace {

// The 16-bit fields of the type-specific area that the record converts,
// per unit type 1 to 4.
const std::initializer_list<uint8_t> kSpecific[] = {
    {60, 62, 64, 66, 72, 74},
    {60, 62, 64, 68, 70},
    {60, 62, 64, 68, 70},
    {60, 62, 68, 70},
};

template <typename T>
void ToHost(uint8_t* at)
{
    T v = 0;
    for (size_t i = 0; i < sizeof(T); ++i)
        v = T((v << 8) | at[i]);
    std::memcpy(at, &v, sizeof(T));
}

}  // namespace

UnitInfoRecord::UnitInfoRecord(const uint8_t* reply, uint32_t length)
{
    std::memcpy(bytes_.data(), reply, std::min(length, kSize));
    ToHost<uint32_t>(&bytes_[4]);
    ToHost<uint16_t>(&bytes_[8]);
    ToHost<uint16_t>(&bytes_[10]);
    const uint16_t type = UnitType();
    if (type >= 1 && type <= 4)
        for (uint8_t offset : kSpecific[type - 1])
            ToHost<uint16_t>(&bytes_[offset]);
}

uint32_t UnitInfoRecord::Firmware() const
{
    return uint32_t(UnitWire::ReadNumber(*UnitWire::FindField(11, "firmware"), bytes_.data()));
}

uint16_t UnitInfoRecord::Host16(uint32_t offset) const
{
    uint16_t v = 0;
    if (offset + 2 <= kSize)
        std::memcpy(&v, &bytes_[offset], 2);
    return v;
}

uint32_t UnitInfoRecord::Host32(uint32_t offset) const
{
    uint32_t v = 0;
    if (offset + 4 <= kSize)
        std::memcpy(&v, &bytes_[offset], 4);
    return v;
}
