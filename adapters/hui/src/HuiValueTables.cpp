#include "HuiValueTables.h"

#include <cmath>
#include <cstdio>

namespace {

// The curve's fixed points in tenths of a dB; between them the law is
// linear, rounded to a tenth.
struct FixedPoint {
    int32_t index;
    int32_t tenths;
};

constexpr FixedPoint kCurve[] = {
    {1, -1200}, {4, -1100}, {11, -1000}, {18, -900}, {24, -800},  {32, -700},  {42, -600},
    {55, -500}, {71, -400}, {72, -390},  {96, -300}, {144, -200}, {145, -200}, {261, -100},
    {323, -50}, {386, 0},   {440, 50},   {491, 100}, {511, 120},
};

constexpr float kMinusInfinity = -171.0f;

int32_t Tenths(int32_t position)
{
    for (size_t k = 1; k < sizeof kCurve / sizeof kCurve[0]; ++k) {
        const FixedPoint& a = kCurve[k - 1];
        const FixedPoint& b = kCurve[k];
        if (position <= b.index) {
            const double exact =
                a.tenths + double(b.tenths - a.tenths) * (position - a.index) / double(b.index - a.index);
            return int32_t(std::lround(exact));
        }
    }
    return kCurve[sizeof kCurve / sizeof kCurve[0] - 1].tenths;
}

// Magnitudes of movements 1 to 10; beyond, the last.
constexpr uint8_t kMagnitudes[] = {1, 5, 10, 15, 20, 25, 30, 35, 40, 45};

}  // namespace

HuiFaderEntry HuiFaderLaw(int32_t position)
{
    if (position <= 0)
        return {kMinusInfinity, "-INF", "-INF", "-INF"};
    const int32_t tenths = Tenths(position < kHuiFaderEntries ? position : kHuiFaderEntries - 1);
    char medium[16];
    std::snprintf(medium, sizeof medium, "%s%d.%d", tenths < 0 ? "-" : "", std::abs(tenths) / 10,
                  std::abs(tenths) % 10);
    HuiFaderEntry entry{float(tenths) / 10.0f, {}, medium, std::string(medium) + " dB"};
    if (entry.mediumText.size() <= 5) {
        entry.shortText = entry.mediumText;
    } else {
        char whole[16];
        std::snprintf(whole, sizeof whole, "%ld", std::lround(tenths / 10.0));
        entry.shortText = whole;
    }
    return entry;
}

uint8_t HuiKnobStepCode(int32_t index)
{
    if (index < 0 || index >= kHuiKnobCodes || index == 32)
        return 0;
    const int32_t steps = index < 32 ? 32 - index : index - 32;
    const uint8_t magnitude = kMagnitudes[(steps < 10 ? steps : 10) - 1];
    return index < 32 ? magnitude : uint8_t(0x40 + magnitude);
}
