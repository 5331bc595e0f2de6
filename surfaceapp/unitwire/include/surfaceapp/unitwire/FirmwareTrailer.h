// FirmwareTrailer: the 40 bytes that end every unit firmware image (model
// name, version and the sum of the bytes before them), read by the
// application before it sends an image and by the simulated unit once it has
// received one, and written by the image maker.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace UnitWire {

inline constexpr uint32_t kFirmwareTrailerSize = 40;
inline constexpr uint32_t kFirmwareModelWidth = 32;
// The largest image the application reads (and the simulated unit takes).
inline constexpr uint32_t kFirmwareMaxImageSize = 16u * 1024u * 1024u;
// The largest piece of an image one firmware message carries.
inline constexpr uint32_t kFirmwarePieceSize = 1024;

struct FirmwareTrailer {
    std::string model;
    uint8_t major = 0;
    uint8_t minor = 0;
    uint8_t build = 0;
    uint32_t checksum = 0;  // as the trailer states it
};

// The unit type (1 to 4) whose images carry that model name; 0 for none.
uint32_t FirmwareUnitTypeOfModel(const std::string& model);
// The model name the images of a unit type carry; empty for none.
const char* FirmwareModelOfUnitType(uint32_t unitType);

// The sum, modulo 2^32, of the bytes as unsigned values.
uint32_t FirmwareChecksum(std::span<const uint8_t> bytes);

// Reads the trailer of an image of more than 40 bytes: false for a shorter
// image or a model name without its zero byte within 32 bytes.
bool ReadFirmwareTrailer(std::span<const uint8_t> image, FirmwareTrailer& trailer);

// Whether the image is one for unitType: long enough, its model that of the
// unit type, its stated sum the sum of the bytes before the trailer.
bool IsValidFirmwareImage(std::span<const uint8_t> image, uint32_t unitType, FirmwareTrailer& trailer);

// An image of size bytes (at least 41): a filler pattern, then the trailer
// of model and version with the right sum. Empty when size is too small or
// too large or the model name does not fit.
std::vector<uint8_t> MakeFirmwareImage(uint32_t size, const std::string& model, uint8_t major, uint8_t minor,
                                       uint8_t build);

}  // namespace UnitWire
