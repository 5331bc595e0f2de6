/*
 * Computes one entry of the volume table, its decibels and three texts, from an index. The law has
 * a floor at index 0, then 4/3 dB steps up to index 89, 0.16 dB steps up to 0 dB at 246 and 0.1 dB
 * steps above. The law is worked out in integer thousandths, so the texts all round from the same
 * value.
 */
#include <cstdlib>
#include <string>

#include "adapters/kivas/processors/OmMonitor.h"

namespace {

constexpr int32_t kZeroIndex = 246;
constexpr int32_t kFineIndex = 90;

// The entry's value in thousandths of a dB.
int64_t Thousandths(int32_t index)
{
    if (index == 0)
        return -144500;
    if (index < kFineIndex) {
        // 4/3 dB steps, rounded to the nearest thousandth.
        const int64_t steps = (kFineIndex - 1 - index) * int64_t{4000};
        // Index 89 gives -26.000 dB, 88 gives -27.333 and 87 gives -28.667.
        return -26000 - (steps + 1) / 3;
    }
    if (index <= kZeroIndex)
        return (index - kZeroIndex) * int64_t{160};
    return (index - kZeroIndex) * int64_t{100};
}

// `units` thousandths rounded half away from zero to whole `step`s.
int64_t RoundedTo(int64_t units, int64_t step)
{
    const int64_t magnitude = (std::llabs(units) + step / 2) / step;
    return units < 0 ? -magnitude : magnitude;
}

std::u16string Wide(const std::string& text)
{
    return {text.begin(), text.end()};
}

std::string RightAligned(std::string text, size_t width)
{
    return text.size() < width ? std::string(width - text.size(), ' ') + text : text;
}

// One decimal, from thousandths; no sign on a value that rounds to zero.
std::string OneDecimal(int64_t thousandths)
{
    const int64_t tenths = RoundedTo(thousandths, 100);
    const int64_t magnitude = std::llabs(tenths);
    return (tenths < 0 ? "-" : "") + std::to_string(magnitude / 10) + "." + std::to_string(magnitude % 10);
}

}  // namespace

OmVolumeEntry VolumeLawEntry(uint16_t index)
{
    // An index past the table takes the last entry.
    const int32_t at = index < kVolumeLawSize ? index : kVolumeLawSize - 1;
    const int64_t thousandths = Thousandths(at);
    OmVolumeEntry entry;
    entry.decibels = static_cast<float>(static_cast<double>(thousandths) / 1000.0);
    const std::string tenth = OneDecimal(thousandths);
    entry.longText = Wide(tenth + " dB");
    // Three digits and a decimal do not fit the five-character field, so these show whole dB:
    // index 0, -144.5 dB, gives "-145", "-145. dB" and the long "-144.5 dB".
    if (std::llabs(thousandths) >= 100000) {
        const std::string whole = std::to_string(RoundedTo(thousandths, 1000));
        entry.shortText = Wide(RightAligned(whole, 4));
        entry.mediumText = Wide(whole + ". dB");
    } else {
        const std::string five = RightAligned(tenth, 5);
        entry.shortText = Wide(five);
        entry.mediumText = Wide(five + " dB");
    }
    return entry;
}
