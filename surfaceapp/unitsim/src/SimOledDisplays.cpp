#include "surfaceapp/unitsim/SimOledDisplays.h"

#include <cstdio>

#include "surfaceapp/unitwire/UnitMessages.h"

namespace UnitSim {
namespace {

constexpr uint8_t kChannelDisplay = 25;

}  // namespace

bool SimOledDisplays::Take(std::span<const uint8_t> message, int packing, std::string& why)
{
    if (message.empty() || message[0] != kChannelDisplay)
        return true;
    const uint32_t header = UnitWire::Shape(kChannelDisplay).header;
    if (message.size() < header) {
        why = "short display body";
        return false;
    }
    const std::array<int64_t, 12> fields = UnitWire::ReadNumbers(kChannelDisplay, message.data());
    // section, control, primitive, length, x, y, width, height, area (the
    // pixel count); the bytes are what follows the header.
    const auto section = uint32_t(fields[0]);
    const auto control = uint32_t(fields[1]);
    const auto x = uint32_t(fields[4]);
    const auto y = uint32_t(fields[5]);
    const auto width = uint32_t(fields[6]);
    const auto height = uint32_t(fields[7]);
    const uint64_t count = message.size() - header;
    const uint64_t needed = packing == kColumns ? uint64_t(width) * (height / 8) : (uint64_t(width) * height + 7) / 8;
    if ((packing == kColumns && height % 8 != 0) || needed > count) {
        why = "display body too short for its area";
        return false;
    }
    const uint8_t* bytes = message.data() + header;
    std::lock_guard<std::mutex> held(mutex_);
    SimPicture& picture = displays_[{section, control}];
    if (picture.pixels.empty()) {
        picture.width = kWidth;
        picture.height = kHeight;
        picture.pixels.assign(size_t(kWidth) * kHeight, SimBitmaps::kUnsent);
    }
    for (uint32_t row = 0; row < height; ++row) {
        for (uint32_t column = 0; column < width; ++column) {
            bool lit = false;
            if (packing == kColumns) {
                lit = ((bytes[size_t(row / 8) * width + column] >> (row % 8)) & 1u) != 0;
            } else {
                const uint64_t bit = uint64_t(row) * width + column;
                lit = ((bytes[bit / 8] >> (bit % 8)) & 1u) != 0;
            }
            const uint64_t px = uint64_t(x) + column;
            const uint64_t py = uint64_t(y) + row;
            if (px < kWidth && py < kHeight)
                picture.pixels[size_t(py * kWidth + px)] = lit ? kLit : kDark;
        }
    }
    return true;
}

bool SimOledDisplays::Get(const std::string& which, SimPicture& picture)
{
    unsigned section = 0;
    unsigned control = 0;
    char end = 0;
    if (std::sscanf(which.c_str(), "oled-%u-%u%c", &section, &control, &end) != 2)
        return false;
    std::lock_guard<std::mutex> held(mutex_);
    const auto found = displays_.find({section, control});
    if (found == displays_.end())
        return false;
    picture = found->second;
    return true;
}

}  // namespace UnitSim
