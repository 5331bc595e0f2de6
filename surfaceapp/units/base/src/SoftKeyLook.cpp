#include "surfaceapp/units/base/SoftKeyLook.h"

namespace SoftKeyLook {

namespace {

constexpr uint32_t kDarkText = 0xFF191919u;
constexpr uint32_t kLightText = 0xFFFFFFFFu;

}  // namespace

uint32_t Scaled(uint32_t argb, float factor)
{
    const auto channel = [&](int shift) {
        const float value = static_cast<float>((argb >> shift) & 0xFFu) * factor;
        return static_cast<uint32_t>(value < 0 ? 0 : value > 255 ? 255 : value + 0.5f) << shift;
    };
    return 0xFF000000u | channel(16) | channel(8) | channel(0);
}

uint32_t Fill(uint32_t argb, bool pressed, bool lit)
{
    const float factor = pressed && lit ? 0.3f : pressed || lit ? 0.6f : 1.0f;
    return Scaled(argb, factor);
}

float Brightness(uint32_t argb)
{
    const uint32_t sum = ((argb >> 16) & 0xFFu) + ((argb >> 8) & 0xFFu) + (argb & 0xFFu);
    return static_cast<float>(sum) / (3.0f * 255.0f);
}

bool IsBright(uint32_t argb)
{
    return Brightness(argb) >= kBrightFill;
}

uint32_t TextColour(uint32_t fill, bool dimmed)
{
    const uint32_t text = IsBright(fill) ? kDarkText : kLightText;
    return dimmed ? Scaled(text, kDimmedText) : text;
}

}  // namespace SoftKeyLook
