// The equaliser's response curve: the bands' magnitude response on a grid
// of 91 frequencies, all in single precision.
#include <cmath>
#include <limits>
#include <vector>

#include "adapters/kivas/processors/OmEq.h"
#include "client/KyPrimitiveGraph.h"

namespace {

constexpr float kTwoPi = 6.2831855F;
constexpr float kRangeDb = 24.0F;
// Heights of the curve, with y growing downwards: 0 dB lies at kZeroY, +24 dB at 0.5298507 -
// 0.47014925, which is kTopY, and -24 dB at kBottomY.
constexpr float kZeroY = 0.5298507F;
constexpr float kYPerRange = 0.47014925F;
constexpr float kTopY = 0.05970149F;
constexpr float kBottomY = 1.0F;

struct Complex {
    float re = 0.0F;
    float im = 0.0F;
};

Complex operator+(Complex a, Complex b)
{
    return {a.re + b.re, a.im + b.im};
}

Complex operator+(Complex a, float b)
{
    return {a.re + b, a.im};
}

Complex operator*(Complex a, Complex b)
{
    return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re};
}

Complex operator*(Complex a, float b)
{
    return {a.re * b, a.im * b};
}

Complex operator*(float a, Complex b)
{
    return {a * b.re, a * b.im};
}

Complex operator/(Complex a, float b)
{
    return {a.re / b, a.im / b};
}

// Division by zero, or by a number with a NaN part, gives NaN.
Complex operator/(Complex a, Complex b)
{
    const float norm = b.re * b.re + b.im * b.im;
    if (norm == 0.0F || std::isnan(b.re) || std::isnan(b.im)) {
        const float nan = std::numeric_limits<float>::quiet_NaN();
        return {nan, nan};
    }
    return {(a.re * b.re + a.im * b.im) / norm, (a.im * b.re - a.re * b.im) / norm};
}

// The grid's decade marks, each with the steps to the next.
struct GridSegment {
    float from;
    float to;
    int32_t steps;
};
// The steps add up to 90, which with the closing 20000 makes the 91 points of kGridPoints. A
// change here must keep that sum, or made is overrun or left partly zero.
constexpr GridSegment kSegments[] = {{20, 50, 11},     {50, 100, 9},     {100, 200, 10},
                                     {200, 500, 12},   {500, 1000, 9},   {1000, 2000, 9},
                                     {2000, 5000, 13}, {5000, 10000, 9}, {10000, 20000, 8}};

const std::array<float, OmEq::kGridPoints>& Grid()
{
    static const std::array<float, OmEq::kGridPoints> grid = [] {
        std::array<float, OmEq::kGridPoints> made{};
        size_t k = 0;
        for (const GridSegment& segment : kSegments) {
            for (int32_t step = 0; step < segment.steps; ++step) {
                // Even steps within a segment, in double precision and rounded to three decimals:
                // the second point is 20 + 30 * 1 / 11, stored as 22.727.
                const double at = static_cast<double>(segment.from) +
                                  static_cast<double>(segment.to - segment.from) * step / segment.steps;
                made[k++] = static_cast<float>(std::round(at * 1000.0) / 1000.0);
            }
        }
        made[k] = 20000.0F;
        return made;
    }();
    return grid;
}

bool InRange(float level)
{
    return level >= -kRangeDb && level <= kRangeDb;
}

}  // namespace

float OmEq::GridFrequency(int32_t k)
{
    if (k < 0)
        return 20.0F;
    if (k >= kGridPoints)
        return 20000.0F;
    return Grid()[static_cast<size_t>(k)];
}

// Binary search on the ascending grid. Without an exact hit it answers with the last point probed,
// which is one of the two around the frequency, though not always the nearer; below 20 or above
// 20000 it is the end point. The last question and answer are kept, so asking again for the same
// frequency skips the search.
float OmEq::SnapFrequency(float frequency)
{
    if (frequency == snapAsked_)
        return snapAnswer_;
    int32_t lo = 0;
    int32_t hi = kGridPoints - 1;
    float candidate = GridFrequency(0);
    while (lo <= hi) {
        const int32_t mid = (lo + hi) / 2;
        candidate = GridFrequency(mid);
        if (candidate == frequency)
            break;
        if (candidate > frequency)
            hi = mid - 1;
        else
            lo = mid + 1;
    }
    snapAsked_ = frequency;
    snapAnswer_ = candidate;
    return candidate;
}

float OmEq::DbToGain(float decibels)
{
    return std::pow(10.0F, decibels / 20.0F);
}

// Stores one value and redraws the whole curve, whose result it returns. An unknown band or role
// stores nothing but still redraws.
int32_t OmEq::SetBandValue(int32_t band, int32_t role, float value)
{
    if (band >= 0 && band < kBands) {
        EqBand& b = bands_[static_cast<size_t>(band)];
        switch (role) {
            case kEqRoleFrequency:
                b.frequency = value;
                break;
            case kEqRoleGain:
                b.gain = value;
                break;
            case kEqRoleQ:
                b.q = value;
                break;
            case kEqRoleType:
                // The five types lie at 0, 0.25, 0.5, 0.75 and 1, and the limits are halfway
                // between them, so a slightly inexact value still finds its type: 0.74 is a high
                // shelf.
                b.type = value < 0.125F   ? kEqLowCut
                         : value < 0.375F ? kEqLowShelf
                         : value < 0.625F ? kEqPeak
                         : value < 0.875F ? kEqHighShelf
                                          : kEqHighCut;
                break;
            default:
                break;
        }
    }
    return DrawResponse();
}

int32_t OmEq::SetBandEnabled(int32_t band, bool enabled)
{
    if (band >= 0 && band < kBands)
        bands_[static_cast<size_t>(band)].enabled = enabled;
    return DrawResponse();
}

// Multiplies the responses of the enabled bands at s = jw for a selection of grid points, turns
// the product into decibels and draws the points as a curve. Returns -1 when the graph has no
// primitive 0 or it is not a KyPrimitiveGraph.
int32_t OmEq::DrawResponse()
{
    // The points visited change with the peak bands, so levels left from an earlier pass must not
    // count.
    filled_.fill(false);
    struct Prepared {
        float a;
        float b;
        float g;
    };
    std::array<Prepared, kBands> prepared{};
    for (size_t i = 0; i < prepared.size(); ++i) {
        const EqBand& band = bands_[i];
        // A peak is moved onto a grid point so that its tip is one of the points calculated.
        const float frequency = band.type == kEqPeak ? SnapFrequency(band.frequency) : band.frequency;
        const float w0 = frequency * kTwoPi;
        // Taken from the size of the gain, so g is at least 1; the sign is handled below, where a
        // cut uses the inverse of the boost.
        const float g = DbToGain(std::fabs(band.gain));
        const bool shelf = band.type == kEqLowShelf || band.type == kEqHighShelf;
        // For a shelf, b is its second corner: 100 Hz with 6 dB gives g of about 2 and corners at
        // 100 and about 200 Hz.
        prepared[i] = {w0, shelf ? g * w0 : w0 * w0, g};
    }
    const float root2 = std::sqrt(2.0F);
    const float k24 = DbToGain(24.0F);
    int32_t k = 0;
    int32_t step = 3;
    do {
        if (k > kGridPoints - 1)
            k = kGridPoints - 1;
        const float w = GridFrequency(k) * kTwoPi;
        const Complex s{0.0F, w};
        const Complex s2 = s * s;
        step = 3;
        Complex h{1.0F, 0.0F};
        for (size_t i = 0; i < prepared.size(); ++i) {
            const EqBand& band = bands_[i];
            if (!band.enabled)
                continue;
            const float a = prepared[i].a;
            const float b = prepared[i].b;
            const float g = prepared[i].g;
            const bool boost = band.gain >= 0.0F;
            Complex factor{1.0F, 0.0F};
            switch (band.type) {
                case kEqLowCut:
                    // Second-order Butterworth: at the corner s * s and a * a cancel, leaving a
                    // magnitude of 1 / root2, about -3 dB.
                    factor = s2 / (s2 + root2 * a * s + a * a);
                    break;
                case kEqHighCut:
                    factor = Complex{a * a, 0.0F} / (s2 + root2 * a * s + a * a);
                    break;
                case kEqLowShelf:
                    // Far below the corners this tends to b / a, which is g, and far above them to
                    // 1.
                    factor = boost ? (s + b) / (s + a) : (s + a) / (s + b);
                    break;
                case kEqHighShelf:
                    // The trailing ratio brings the low end back to 1, so only the high end is
                    // raised or lowered by g.
                    factor = boost ? ((s + a) / (s + b)) * (b / a) : ((s + b) / (s + a)) * (a / b);
                    break;
                case kEqPeak: {
                    // The width term: a / q at 24 dB and wider for smaller gains, as k24 / g
                    // grows. At the centre base vanishes and the factor is g for a boost, 1 / g
                    // for a cut.
                    const Complex v = s * (a / band.q) * k24 / g;
                    const Complex base = s2 + a * a;
                    factor = boost ? (base + g * v) / (base + v) : (base + v) / (base + g * v);
                    if (step == 3) {
                        const float ratio = std::fabs(a / w);
                        // Within an octave of an enabled peak each grid point is calculated,
                        // elsewhere one in three. Three steps span a factor of at most about 1.41,
                        // so the walk cannot jump over the octave below a centre.
                        if (ratio > 0.5F && ratio < 2.0F)
                            step = 1;
                    }
                    break;
                }
                default:
                    break;
            }
            h = h * factor;
        }
        levels_[static_cast<size_t>(k)] = 20.0F * std::log10(std::sqrt(h.re * h.re + h.im * h.im));
        filled_[static_cast<size_t>(k)] = true;
        // The loop condition tests the point just done, since step is added on both sides. From 89
        // a step of 3 gives 92, which is below 93, so one more round runs, held at 90: the curve
        // always ends at 20 kHz.
        k += step;
    } while (k < step + kGridPoints - 1);

    // At most one point beyond the range at each end, drawn at the edge.
    int32_t first = 0;
    // Moves first to the last calculated point before the curve enters the range. If no point is
    // in range, first ends at 90 and last at 0, and the list of points stays empty.
    for (int32_t i = 0; i < kGridPoints; ++i) {
        if (!filled_[static_cast<size_t>(i)])
            continue;
        if (InRange(levels_[static_cast<size_t>(i)]))
            break;
        first = i;
    }
    int32_t last = kGridPoints - 1;
    for (int32_t i = kGridPoints - 1; i >= 0; --i) {
        if (!filled_[static_cast<size_t>(i)])
            continue;
        if (InRange(levels_[static_cast<size_t>(i)]))
            break;
        last = i;
    }
    std::vector<KyPrimitiveGraph::tPoint> points;
    for (int32_t i = first; i <= last; ++i) {
        if (!filled_[static_cast<size_t>(i)])
            continue;
        const float level = levels_[static_cast<size_t>(i)];
        // Spreads the grid index, not the frequency, over 0.04 to 0.95; point 45 lies at 0.495.
        const float x = static_cast<float>(i) / 90.0F * 0.91F + 0.04F;
        // Points beyond the range between first and last are held at the edge too. A level of +12
        // dB gives 0.5298507 - 0.5 * 0.47014925, about 0.295.
        const float y = InRange(level)      ? kZeroY - (level / kRangeDb) * kYPerRange
                        : level < -kRangeDb ? kBottomY
                                            : kTopY;
        points.push_back({x, y});
    }
    KyPrimitiveControl* primitive = nullptr;
    if (graph_.GetPrimitive(0, primitive) != 0 || primitive == nullptr)
        return -1;
    auto* curve = dynamic_cast<KyPrimitiveGraph*>(primitive);
    return curve != nullptr ? curve->DrawCurve(points) : -1;
}
