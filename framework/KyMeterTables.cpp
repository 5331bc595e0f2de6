/*
 * Turns a meter format code into its slot layout by table lookup. One constant set of tables holds
 * the value count and the ordinals for every leg mask and meter mask, and the slot class for every
 * value count. The public functions cut the masks out of the format and read those rows, so no
 * call recounts bits.
 */
#include "framework/KyMeterTables.h"

namespace KyMeterTables {
namespace {

// Words per slot of each class; a class holds the value counts above the
// previous class's size up to its own.
constexpr std::array<int32_t, kClassCount> kWordsPerSlot = {4, 8, 13, 17, 21, 25, 29, 33, 37, 42};

template <int32_t Bits>
struct OrdinalRow {
    int32_t count = 0;
    std::array<int8_t, Bits> ordinals{};
};

template <int32_t Bits>
constexpr std::array<OrdinalRow<Bits>, (1u << Bits)> BuildRows()
{
    // Carried values are packed without gaps, lowest bit first: in a four-bit row, mask 0b1010
    // gives the ordinals {-1, 0, -1, 1} and count 2.
    std::array<OrdinalRow<Bits>, (1u << Bits)> rows{};
    for (uint32_t mask = 0; mask < rows.size(); ++mask) {
        int32_t count = 0;
        for (int32_t bit = 0; bit < Bits; ++bit)
            rows[mask].ordinals[bit] = (mask >> bit) & 1u ? static_cast<int8_t>(count++) : int8_t{-1};
        rows[mask].count = count;
    }
    return rows;
}

struct Tables {
    std::array<OrdinalRow<kLegValueBits>, 256> perLeg;
    std::array<OrdinalRow<kMeterValueBits>, 16> perMeter;
    std::array<int8_t, kMaxValueCount> classOfCount;  // index: value count - 1
};

constexpr Tables BuildTables()
{
    Tables tables{BuildRows<kLegValueBits>(), BuildRows<kMeterValueBits>(), {}};
    int32_t slotClass = 0;
    // One step up per count is enough because the sizes rise strictly: count 4 stays in class 0,
    // count 5 moves to class 1. The last size equals kMaxValueCount, so slotClass cannot run past
    // the array.
    for (int32_t count = 1; count <= kMaxValueCount; ++count) {
        if (count > kWordsPerSlot[slotClass])
            ++slotClass;
        tables.classOfCount[count - 1] = static_cast<int8_t>(slotClass);
    }
    return tables;
}

// Built once, by the first caller, and only read afterwards.
const Tables& Get()
{
    static const Tables tables = BuildTables();
    return tables;
}

const OrdinalRow<kLegValueBits>& LegRow(uint32_t format)
{
    return Get().perLeg[format & 0xFFu];
}
const OrdinalRow<kMeterValueBits>& MeterRow(uint32_t format)
{
    return Get().perMeter[(format >> 12) & 0xFu];
}

}  // namespace

void EnsureBuilt()
{
    Get();
}

void Decompose(uint32_t format, uint32_t& legs, uint32_t& valuesPerLeg, uint32_t& meterValues)
{
    legs = format >> 27;
    valuesPerLeg = static_cast<uint32_t>(LegRow(format).count);
    meterValues = static_cast<uint32_t>(MeterRow(format).count);
}

int32_t SlotClass(uint32_t format)
{
    uint32_t legs = 0, valuesPerLeg = 0, meterValues = 0;
    Decompose(format, legs, valuesPerLeg, meterValues);
    // At most 31 legs of 8 values: the product cannot overflow.
    const uint32_t count = legs * valuesPerLeg + meterValues;
    // A count of 0 wraps to 0xFFFFFFFF, so one comparison refuses both 0 and anything above 42.
    // Format 0x8002008 has 1 * 1 + 1 = 2 values and gets class 0.
    if (count - 1u >= static_cast<uint32_t>(kMaxValueCount))
        return -1;
    return Get().classOfCount[count - 1];
}

int32_t WordsPerSlot(int32_t slotClass)
{
    if (slotClass < 0 || slotClass >= kClassCount)
        return -1;
    return kWordsPerSlot[slotClass];
}

int32_t BytesPerSlot(int32_t slotClass)
{
    const int32_t words = WordsPerSlot(slotClass);
    // The -1 is passed on, not scaled to -4; class 2 gives 13 words, 52 bytes.
    return words < 0 ? -1 : 4 * words;
}

LegOrdinalRow LegOrdinals(uint32_t format)
{
    return LegRow(format).ordinals;
}
MeterOrdinalRow MeterOrdinals(uint32_t format)
{
    return MeterRow(format).ordinals;
}

}  // namespace KyMeterTables
