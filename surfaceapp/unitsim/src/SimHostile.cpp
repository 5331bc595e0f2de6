#include "surfaceapp/unitsim/SimHostile.h"

#include "surfaceapp/unitwire/UnitMessages.h"

#include <random>

namespace UnitSim {
namespace {

constexpr uint8_t kControl = 0;
constexpr uint8_t kStoreReply = 13;
constexpr uint32_t kLongestStoreContent = 65535;
constexpr int64_t kFaderTop = 1023;

}  // namespace

std::vector<uint8_t> OverlongReplyHeader()
{
    const UnitWire::Frame header = UnitWire::Build(kStoreReply, {}, kLongestStoreContent + 1);
    return {header.span().begin(), header.span().end()};
}

std::vector<uint8_t> TruncatedControl()
{
    const UnitWire::Frame control = UnitWire::Build(kControl, {0, 0, 0, 1});
    return {control.span().begin(), control.span().end() - 1};
}

std::vector<uint8_t> NoiseBytes(uint32_t count, uint32_t seed)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> byte(0, 255);
    std::vector<uint8_t> bytes(count);
    for (uint8_t& b : bytes)
        b = uint8_t(byte(random));
    return bytes;
}

std::vector<uint8_t> ControlFlood(uint32_t count, uint8_t section)
{
    std::vector<uint8_t> bytes;
    bytes.reserve(size_t(count) * UnitWire::Shape(kControl).length);
    for (uint32_t i = 0; i < count; ++i) {
        const int64_t step = int64_t(i % (2 * kFaderTop));
        const UnitWire::Frame control =
            UnitWire::Build(kControl, {section, 0, 0, step <= kFaderTop ? step : 2 * kFaderTop - step});
        bytes.insert(bytes.end(), control.span().begin(), control.span().end());
    }
    return bytes;
}

}  // namespace UnitSim
