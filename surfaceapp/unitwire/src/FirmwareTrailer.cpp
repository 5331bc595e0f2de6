#include "surfaceapp/unitwire/FirmwareTrailer.h"

#include <algorithm>
#include <cstring>

namespace UnitWire {
namespace {

constexpr const char* kModels[] = {"QV-CONTROL", "ZI-ZIV", "RI-DUZEZ", "ZO-RIDUDOVID"};

}  // namespace

uint32_t FirmwareUnitTypeOfModel(const std::string& model)
{
    for (uint32_t i = 0; i < 4; ++i)
        if (model == kModels[i])
            return i + 1;
    return 0;
}

const char* FirmwareModelOfUnitType(uint32_t unitType)
{
    return unitType >= 1 && unitType <= 4 ? kModels[unitType - 1] : "";
}

uint32_t FirmwareChecksum(std::span<const uint8_t> bytes)
{
    uint32_t sum = 0;
    for (uint8_t byte : bytes)
        sum += byte;
    return sum;
}

bool ReadFirmwareTrailer(std::span<const uint8_t> image, FirmwareTrailer& trailer)
{
    if (image.size() <= kFirmwareTrailerSize)
        return false;
    const uint8_t* at = image.data() + image.size() - kFirmwareTrailerSize;
    const void* end = std::memchr(at, 0, kFirmwareModelWidth);
    if (end == nullptr)
        return false;
    trailer.model.assign(reinterpret_cast<const char*>(at), size_t(static_cast<const uint8_t*>(end) - at));
    trailer.major = at[32];
    trailer.minor = at[33];
    trailer.build = at[34];
    trailer.checksum = uint32_t(at[36]) << 24 | uint32_t(at[37]) << 16 | uint32_t(at[38]) << 8 | at[39];
    return true;
}

bool IsValidFirmwareImage(std::span<const uint8_t> image, uint32_t unitType, FirmwareTrailer& trailer)
{
    return ReadFirmwareTrailer(image, trailer) && unitType != 0 && FirmwareUnitTypeOfModel(trailer.model) == unitType &&
           FirmwareChecksum(image.first(image.size() - kFirmwareTrailerSize)) == trailer.checksum;
}

std::vector<uint8_t> MakeFirmwareImage(uint32_t size, const std::string& model, uint8_t major, uint8_t minor,
                                       uint8_t build)
{
    if (size <= kFirmwareTrailerSize || size > kFirmwareMaxImageSize || model.size() >= kFirmwareModelWidth)
        return {};
    std::vector<uint8_t> image(size, 0);
    const uint32_t body = size - kFirmwareTrailerSize;
    // A pattern that differs from piece to piece, so that a piece sent at
    // the wrong offset shows.
    for (uint32_t i = 0; i < body; ++i)
        image[i] = uint8_t((i * 7u) ^ (i >> 10));
    uint8_t* trailer = image.data() + body;
    std::copy(model.begin(), model.end(), trailer);
    trailer[32] = major;
    trailer[33] = minor;
    trailer[34] = build;
    const uint32_t sum = FirmwareChecksum(std::span<const uint8_t>(image.data(), body));
    trailer[36] = uint8_t(sum >> 24);
    trailer[37] = uint8_t(sum >> 16);
    trailer[38] = uint8_t(sum >> 8);
    trailer[39] = uint8_t(sum);
    return image;
}

}  // namespace UnitWire
