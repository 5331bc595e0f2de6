#include "surfaceapp/unitsim/SimBitmaps.h"

#include "surfaceapp/unitwire/UnitMessages.h"

#include <algorithm>
#include <array>

namespace UnitSim {
namespace {

constexpr uint8_t kResetBitmaps = 19;
constexpr uint8_t kInitBitmap = 20;
constexpr uint8_t kBlitBitmap = 22;
constexpr uint8_t kModBitmap = 24;
constexpr uint32_t kBytesPerPixel = 2;

// How many of the size columns (or rows) from at lie below limit.
uint32_t Inside(uint32_t at, uint32_t size, uint32_t limit)
{
    return at >= limit ? 0 : std::min(size, limit - at);
}

}  // namespace

SimBitmaps::SimBitmaps(uint32_t screenWidth, uint32_t screenHeight)
{
    screen_.width = screenWidth;
    screen_.height = screenHeight;
    screen_.pixels.assign(size_t(screenWidth) * screenHeight, kUnsent);
}

bool SimBitmaps::Take(std::span<const uint8_t> message, std::string& why)
{
    if (message.empty())
        return true;
    const uint8_t type = message[0];
    if (type != kResetBitmaps && type != kInitBitmap && type != kBlitBitmap && type != kModBitmap)
        return true;
    if (message.size() < UnitWire::Shape(type).header) {
        why = "short bitmap message";
        return false;
    }
    std::lock_guard<std::mutex> held(mutex_);
    switch (type) {
        case kResetBitmaps:
            bitmap_ = SimPicture();
            return true;
        case kInitBitmap:
            return Init(message.data(), why);
        case kBlitBitmap:
            return Blit(message.data(), why);
        default:
            return Modify(message, why);
    }
}

bool SimBitmaps::Init(const uint8_t* message, std::string& why)
{
    const std::array<int64_t, 12> fields = UnitWire::ReadNumbers(kInitBitmap, message);
    const auto index = uint32_t(fields[0]);
    const auto width = uint32_t(fields[1]);
    const auto height = uint32_t(fields[2]);
    if (index != 0) {
        why = "only bitmap 0";
        return false;
    }
    if (width == 0 || height == 0 || width > kLargestSide || height > kLargestSide) {
        why = "bitmap size";
        return false;
    }
    bitmap_.width = width;
    bitmap_.height = height;
    bitmap_.pixels.assign(size_t(width) * height, kUnsent);
    return true;
}

bool SimBitmaps::Modify(std::span<const uint8_t> message, std::string& why)
{
    const std::array<int64_t, 12> fields = UnitWire::ReadNumbers(kModBitmap, message.data());
    // fields[0] is the total length.
    const auto index = uint32_t(fields[1]);
    const auto x = uint32_t(fields[2]);
    const auto y = uint32_t(fields[3]);
    const auto width = uint32_t(fields[4]);
    const auto height = uint32_t(fields[5]);
    const auto dataLength = uint32_t(fields[6]);
    const size_t header = UnitWire::Shape(kModBitmap).header;
    if (index != 0 || bitmap_.pixels.empty()) {
        why = "no such bitmap";
        return false;
    }
    if (dataLength > message.size() - header || size_t(width) * height * kBytesPerPixel > dataLength) {
        why = "bitmap data length";
        return false;
    }
    const uint8_t* data = message.data() + header;
    const uint32_t columns = Inside(x, width, bitmap_.width);
    const uint32_t rows = Inside(y, height, bitmap_.height);
    for (uint32_t row = 0; row < rows; ++row) {
        const uint8_t* from = data + size_t(row) * width * kBytesPerPixel;
        uint16_t* to = bitmap_.pixels.data() + size_t(y + row) * bitmap_.width + x;
        for (uint32_t column = 0; column < columns; ++column)
            to[column] = uint16_t((from[column * kBytesPerPixel] << 8) | from[column * kBytesPerPixel + 1]);
    }
    return true;
}

bool SimBitmaps::Blit(const uint8_t* message, std::string& why)
{
    const std::array<int64_t, 12> fields = UnitWire::ReadNumbers(kBlitBitmap, message);
    const auto source = uint32_t(fields[0]);
    const auto sx = uint32_t(fields[1]);
    const auto sy = uint32_t(fields[2]);
    const auto width = uint32_t(fields[3]);
    const auto height = uint32_t(fields[4]);
    const auto destination = uint32_t(fields[5]);
    const auto dx = uint32_t(fields[6]);
    const auto dy = uint32_t(fields[7]);
    if (source != 0 || bitmap_.pixels.empty() || destination != kScreenIndex || screen_.pixels.empty()) {
        why = "copies go from bitmap 0 to the screen";
        return false;
    }
    const uint32_t columns = std::min(Inside(sx, width, bitmap_.width), Inside(dx, width, screen_.width));
    const uint32_t rows = std::min(Inside(sy, height, bitmap_.height), Inside(dy, height, screen_.height));
    for (uint32_t row = 0; row < rows; ++row) {
        const uint16_t* from = bitmap_.pixels.data() + size_t(sy + row) * bitmap_.width + sx;
        std::copy_n(from, columns, screen_.pixels.data() + size_t(dy + row) * screen_.width + dx);
    }
    return true;
}

bool SimBitmaps::Get(const std::string& which, SimPicture& picture)
{
    std::lock_guard<std::mutex> held(mutex_);
    if (which == "bitmap")
        picture = bitmap_;
    else if (which == "screen")
        picture = screen_;
    else
        return false;
    return true;
}

}  // namespace UnitSim
