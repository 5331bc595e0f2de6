#include "surfaceapp/units/base/ChanInfoMeterScale.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace ChanInfoMeterScale {
namespace {

// The fine scale's breakpoints (index, thousandths of a dB); between two,
// the values step evenly.
struct Breakpoint {
    int32_t index;
    int32_t milliDb;
};
constexpr Breakpoint kBreakpoints[] = {
    {0, 0},        {30, -1000},   {58, -2000},   {82, -3000},   {104, -4000},  {125, -5000},  {142, -6000},
    {158, -7000},  {173, -8000},  {185, -9000},  {196, -10000}, {206, -11000}, {215, -12000}, {223, -13000},
    {230, -14000}, {236, -15000}, {251, -18000}, {259, -20000}, {268, -23000}, {272, -25000}, {276, -27400},
};

// Written with three decimals, halves going toward zero.
std::array<double, kFineEntries> MakeFine()
{
    std::array<double, kFineEntries> table{};
    for (size_t b = 0; b + 1 < std::size(kBreakpoints); ++b) {
        const Breakpoint from = kBreakpoints[b];
        const Breakpoint to = kBreakpoints[b + 1];
        const int32_t steps = to.index - from.index;
        const int32_t drop = from.milliDb - to.milliDb;
        for (int32_t k = 0; k <= steps; ++k) {
            const int32_t exact = drop * k;
            int32_t q = exact / steps;
            if (2 * (exact - q * steps) > steps)
                ++q;
            table[size_t(from.index + k)] = double(from.milliDb - q) / 1000.0;
        }
    }
    return table;
}

const std::array<double, kFineEntries>& Fine()
{
    static const std::array<double, kFineEntries> table = MakeFine();
    return table;
}

}  // namespace

double FineDb(int32_t index)
{
    return index >= 0 && index < kFineEntries ? Fine()[size_t(index)] : 0.0;
}

int32_t Coarse(int32_t i)
{
    if (i < 0)
        return 280;
    if (i < 280)
        return 280;
    if (i < 360)
        return 279 - (i - 280) / 2;
    if (i < 600)
        return 599 - i;
    return 0;
}

int32_t FindScaleIndex(double x)
{
    const std::array<double, kFineEntries>& t = Fine();
    int32_t lo = 0;
    int32_t hi = kFineEntries - 1;
    for (;;) {
        const int32_t mid = (lo + hi) / 2;
        if (t[size_t(mid)] == x)
            return mid;
        if (x > t[size_t(mid)])
            hi = mid - 1;
        else
            lo = mid + 1;
        if (hi == lo)
            return lo;
        if (hi < lo)
            break;
    }
    // hi is one below lo here; either may have left the table.
    const int32_t l = std::clamp(lo, 0, kFineEntries - 1);
    const int32_t h = std::clamp(hi, 0, kFineEntries - 1);
    const double offLow = std::fabs(std::trunc(t[size_t(l)] - x));
    const double offHigh = std::fabs(std::trunc(t[size_t(h)] - x));
    return offLow > offHigh ? h : l;
}

uint16_t LevelToPixels(const Scale& s, int32_t level)
{
    const float h = s.height;
    const float k = h / 280.0f;
    int32_t p = 0;
    if (s.type == 1) {
        const float share = s.range == 0 ? 0.0f : float(level - s.minimum) / float(s.range);
        p = int32_t(share * h);
    } else if (s.type == 2) {
        if (level < -60)
            p = 0;
        else if (level < -27)
            p = 2;
        else {
            const int32_t t = FindScaleIndex(double(std::clamp(level, s.minimum, std::max(s.minimum, s.maximum))));
            p = h <= 0 ? 0 : int32_t((h - std::trunc(float(t) * k)) / h * h);
        }
    } else {
        if (level < -64)
            p = 0;
        else if (level < -37)
            p = 2;
        else if (level < -27)
            p = 5;
        else if (level < -20)
            p = 9;
        else {
            const int32_t top = s.maximum + 55;
            const int32_t a = std::clamp(level + 55, 0, std::max(0, top));
            const int32_t i = top <= 0 ? 0 : std::clamp(int32_t(616.0f / float(top) * float(a)), 0, kCoarseEntries - 1);
            p = int32_t(h) - int32_t(float(Coarse(i)) * k);
        }
    }
    const int32_t m = (p - 2) % 4;
    if (m == 1)
        p -= 1;
    else if (m == 2)
        p += 2;
    else if (m == 3)
        p += 1;
    return uint16_t(std::max(p, 0));
}

}  // namespace ChanInfoMeterScale
