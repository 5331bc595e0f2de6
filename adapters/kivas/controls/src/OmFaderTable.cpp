#include "adapters/kivas/controls/OmFaderTable.h"

#include <array>
#include <cstdlib>
#include <memory>

#include "adapters/kivas/controls/OmSharedTable.h"

namespace {

// Gain knots (index, dB) between which the entries are interpolated.
struct Knot {
    int32_t index;
    int32_t decibels;
};
constexpr std::array<Knot, 11> kKnots{{{6, -100},
                                       {7, -98},
                                       {8, -96},
                                       {9, -92},
                                       {10, -90},
                                       {16, -84},
                                       {32, -72},
                                       {128, -40},
                                       {464, -12},
                                       {992, 12},
                                       {1023, 12}}};

// Entries below the first knot mean a muted channel.
constexpr int32_t kMuteThousandths = -144500;
constexpr int32_t kFloatType = 1;
constexpr int32_t kDecimals = 2;

// numerator / denominator rounded to the nearest integer, halves away from
// zero; the denominator is positive.
int64_t DivideRounded(int64_t numerator, int64_t denominator)
{
    const int64_t magnitude = (std::llabs(numerator) * 2 + denominator) / (denominator * 2);
    return numerator < 0 ? -magnitude : magnitude;
}

// The entry's gain in thousandths of a dB: interpolated, rounded to 1/16 dB,
// then to three decimals. Integer arithmetic keeps every half exact.
int64_t GainThousandths(int32_t index)
{
    if (index < kKnots.front().index)
        return kMuteThousandths;
    size_t upper = 1;
    while (upper + 1 < kKnots.size() && kKnots[upper].index < index)
        ++upper;
    const Knot& a = kKnots[upper - 1];
    const Knot& b = kKnots[upper];
    const int64_t sixteenths =
        int64_t{16} * a.decibels +
        DivideRounded(int64_t{16} * (b.decibels - a.decibels) * (index - a.index), b.index - a.index);
    return DivideRounded(sixteenths * 1000, 16);
}

// Thousandths of a dB as text with 0, 1 or 2 decimals, rounded half away
// from zero; positive values carry a "+".
std::u16string FormatThousandths(int64_t thousandths, int decimals)
{
    int64_t divisor = 1000;
    for (int i = 0; i < decimals; ++i)
        divisor /= 10;
    const int64_t scaled = DivideRounded(std::llabs(thousandths), divisor);
    int64_t unit = 1;
    for (int i = 0; i < decimals; ++i)
        unit *= 10;
    std::string text = thousandths > 0 ? "+" : thousandths < 0 ? "-" : "";
    text += std::to_string(scaled / unit);
    if (decimals > 0) {
        std::string fraction = std::to_string(scaled % unit);
        text += "." + std::string(static_cast<size_t>(decimals) - fraction.size(), '0') + fraction;
    }
    return std::u16string(text.begin(), text.end());
}

// The registered table; the library keeps its address, so it stays put
// until the process ends or a later start registers a new one.
std::unique_ptr<KyPrimitiveTable>& FaderTable()
{
    static std::unique_ptr<KyPrimitiveTable> table;
    return table;
}

bool LoadEntries(KyPrimitiveTable& table)
{
    if (table.Handle() == nullptr || table.Initialize(kFloatType, kFaderTableSize) != 0)
        return false;
    for (uint16_t i = 0; i < kFaderTableSize; ++i) {
        const OmFaderEntry entry = FaderTableEntry(i);
        if (table.LoadValueAtFloat(i, entry.gain, kDecimals) != 0 ||
            table.LoadValueAtStringAll(i, entry.shortText, entry.mediumText, entry.longText) != 0)
            return false;
    }
    return true;
}

}  // namespace

OmFaderEntry FaderTableEntry(uint16_t index)
{
    const int32_t at = index < kFaderTableSize ? index : kFaderTableSize - 1;
    OmFaderEntry entry;
    const int64_t thousandths = GainThousandths(at);
    entry.gain = static_cast<float>(static_cast<double>(thousandths) / 1000.0);
    if (at < kKnots.front().index) {
        entry.shortText = entry.mediumText = entry.longText = u"Mute";
        return entry;
    }
    const int64_t magnitude = std::llabs(thousandths);
    entry.shortText = FormatThousandths(thousandths, magnitude < 10000 ? 2 : magnitude < 100000 ? 1 : 0);
    entry.mediumText = FormatThousandths(thousandths, 2);
    entry.longText = entry.mediumText + u" dB";
    return entry;
}

void CreateFaderTable()
{
    RegisterSharedTable(kFaderTableName, FaderTable(), LoadEntries);
}
