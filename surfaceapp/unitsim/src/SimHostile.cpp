#include "surfaceapp/unitsim/SimHostile.h"

#include "surfaceapp/unitwire/UnitMessages.h"

#include <random>

namespace UnitSim {
namespace {

constexpr uint8_t kControl = 0;
constexpr uint8_t kWheel = 1;
constexpr uint8_t kTrackball = 2;
constexpr uint8_t kTimedControl = 27;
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

namespace {

// The fader's level at step i: through its range and back.
int64_t FloodFaderLevel(uint32_t i)
{
    const int64_t step = int64_t(i % (2 * kFaderTop));
    return step <= kFaderTop ? step : 2 * kFaderTop - step;
}

// count messages of type, the i-th built by message(i).
template <typename Message>
std::vector<uint8_t> BuildFlood(uint8_t type, uint32_t count, const Message& message)
{
    std::vector<uint8_t> bytes;
    bytes.reserve(size_t(count) * UnitWire::Shape(type).length);
    for (uint32_t i = 0; i < count; ++i) {
        const UnitWire::Frame frame = message(i);
        bytes.insert(bytes.end(), frame.span().begin(), frame.span().end());
    }
    return bytes;
}

}  // namespace

std::vector<uint8_t> ControlFlood(uint32_t count, uint8_t section)
{
    return BuildFlood(kControl, count, [&](uint32_t i) {
        return UnitWire::Build(kControl, {section, 0, 0, FloodFaderLevel(i)});
    });
}

std::vector<uint8_t> InputFlood(FloodKind kind, uint32_t count, uint8_t section)
{
    switch (kind) {
        case FloodKind::TimedControl:
            return BuildFlood(kTimedControl, count, [&](uint32_t i) {
                return UnitWire::Build(kTimedControl, {section, 0, 0, FloodFaderLevel(i), int64_t(i)});
            });
        case FloodKind::Wheel:
            return BuildFlood(kWheel, count, [&](uint32_t) { return UnitWire::Build(kWheel, {section, 0, 0, 1, 1}); });
        case FloodKind::Trackball:
            return BuildFlood(kTrackball, count, [&](uint32_t) {
                return UnitWire::Build(kTrackball, {section, 0, 0, 1, -1, 1, 1});
            });
    }
    return {};
}

}  // namespace UnitSim
