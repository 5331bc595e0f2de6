// Brighten: each pixel through hue, saturation and value, the saturation
// lowered and the value lifted by a polynomial largest in the dark tones.
// Each conversion answers a repeated argument from its memory of the last
// one, kept per thread so that filters may run on any thread.
#include <algorithm>
#include <array>
#include <cstdint>

#include "surfaceapp/draw/src/CQDImageFilter.h"

namespace {

using Triple = std::array<float, 3>;

struct Memory {
    Triple argument{-1, -1, -1};
    Triple result{-1, -1, -1};
};

struct LiftMemory {
    float argument = -1;
    float factor = -1;
    float result = -1;
};

thread_local Memory toHsv;
thread_local Memory toRgb;
thread_local LiftMemory lift;

Triple RgbToHsv(const Triple& rgb)
{
    if (rgb == toHsv.argument)
        return toHsv.result;
    const float r = rgb[0];
    const float g = rgb[1];
    const float u = rgb[2];
    const float max = std::max({r, g, u});
    const float min = std::min({r, g, u});
    const float delta = max - min;
    const float s = max != 0 ? delta / max : 0.0f;
    float h = -1;
    if (s != 0) {
        if (r == max)
            h = (g - u) / delta;
        else if (g == max)
            h = 2 + (u - r) / delta;
        else
            h = 4 + (r - g) / delta;
        h *= 60;
        if (h < 0)
            h += 360;
    }
    toHsv = {rgb, {h, s, max}};
    return toHsv.result;
}

Triple HsvToRgb(const Triple& hsv)
{
    if (hsv == toRgb.argument)
        return toRgb.result;
    const float s = hsv[1];
    const float v = hsv[2];
    Triple rgb{v, v, v};
    if (s != 0) {
        const float h = hsv[0] >= 360 ? 0.0f : hsv[0] / 60;
        const int i = static_cast<int>(h);
        const float f = h - static_cast<float>(i);
        const float p = v * (1 - s);
        const float q = v * (1 - s * f);
        const float t = v * (1 - s * (1 - f));
        switch (i) {
            case 0:
                rgb = {v, t, p};
                break;
            case 1:
                rgb = {q, v, p};
                break;
            case 2:
                rgb = {p, v, t};
                break;
            case 3:
                rgb = {p, q, v};
                break;
            case 4:
                rgb = {t, p, v};
                break;
            default:
                rgb = {v, p, q};
                break;
        }
    }
    toRgb = {hsv, rgb};
    return rgb;
}

// v + factor x P(v), clamped to 0 to 1.
float LiftValue(float v, float factor)
{
    if (v == lift.argument && factor == lift.factor)
        return lift.result;
    static constexpr std::array<double, 10> kCoefficients = {
        0.00021789879, 9.3318504,  -89.204925, 531.80521, -2042.702,
        4948.4323,     -7468.5254, 6791.3063,  -3399.179, 718.73542,
    };
    double sum = 0;
    float power = 1;
    for (double coefficient : kCoefficients) {
        sum += coefficient * static_cast<double>(power);
        power *= v;
    }
    const auto lifted = static_cast<float>(static_cast<double>(v) + static_cast<double>(factor) * sum);
    lift = {v, factor, std::clamp(lifted, 0.0f, 1.0f)};
    return lift.result;
}

uint32_t Channel(float value)
{
    return static_cast<uint32_t>(static_cast<int32_t>(value * 255.0f)) & 0xFFu;
}

}  // namespace

uint32_t CQDImageFilterBrighten::FilterPixel(uint32_t argb)
{
    const Triple rgb{static_cast<float>((argb >> 16) & 0xFF) / 255.0f, static_cast<float>((argb >> 8) & 0xFF) / 255.0f,
                     static_cast<float>(argb & 0xFF) / 255.0f};
    const Triple hsv = RgbToHsv(rgb);
    const float s = hsv[1] * (1.0f - 0.18f * factor_ * factor_);
    const float v = LiftValue(hsv[2], factor_);
    const Triple out = HsvToRgb({hsv[0], s, v});
    return (argb & 0xFF000000u) | Channel(out[0]) << 16 | Channel(out[1]) << 8 | Channel(out[2]);
}
