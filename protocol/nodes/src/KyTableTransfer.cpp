/*
 * Turns a primitive table into the record that is sent to another node. The header fields are
 * filled first, and then the table goes one of two ways. A range table sends only its two ends,
 * while other tables send one row per entry, with texts unless the table is flagged as having
 * none.
 */
#include "protocol/nodes/KyTableTransfer.h"

#include "protocol/core/KyPrimitiveTableRecord.h"
#include "protocol/core/KyStatus.h"

namespace {

// The ends of a range table as sent: equal ends that are not zero become
// zero to that end, zero ends become zero to fallback.
template <typename T>
void WidenEqualEnds(T& minimum, T& maximum, T fallback)
{
    if (minimum != maximum)
        return;
    if (minimum != T{})
        minimum = T{};
    else
        maximum = fallback;
}

}  // namespace

KyTableTransfer KyMakeTableTransfer(const KyPrimitiveTableRecord& table, const tString& tuid, const tString& owner)
{
    KyTableTransfer t;
    t.tuid = tuid;
    t.owner = owner;
    uint16_t size = 0;
    const bool initialized = table.GetValueTableSize(size) == KyStatus::kOK;
    // This is the size the table reported, even when the call failed; the rows are sized
    // separately below.
    t.size = size;
    table.GetValueType(t.valueType);
    t.calculatedByTable = table.IsValueIsCalculatedByTable() ? 1 : 0;
    t.algorithmId = table.GetAlgorithmId();
    const uint8_t flags = table.Flags();
    t.flag10 = (flags & KyPrimitiveTableRecord::kMakeTexts) != 0 ? 1 : 0;
    t.rangeTable = (flags & KyPrimitiveTableRecord::kRangeDefined) != 0 ? 1 : 0;

    if (t.rangeTable != 0) {
        bool rangeDefined = false;
        int32_t intLow = 0, intHigh = 0, decimals = 0;
        float floatLow = 0, floatHigh = 0;
        table.GetCalculationRange(rangeDefined, intLow, intHigh, floatLow, floatHigh, decimals);
        if (t.valueType == kTYP_Integer) {
            // With a size of 12, ends 0 and 0 are sent as 0 to 12, 7 and 7 as 0 to 7, and 3 and 9
            // unchanged.
            WidenEqualEnds(intLow, intHigh, t.size);
            t.integerMinimum = intLow;
            t.integerMaximum = intHigh;
        } else if (t.valueType == kTYP_Float) {
            // Ends 0 and 0 become 0 to 1, and 2.5 and 2.5 become 0 to 2.5.
            WidenEqualEnds(floatLow, floatHigh, 1.0f);
            t.floatMinimum = floatLow;
            t.floatMaximum = floatHigh;
            t.precision = decimals;
        }
        // A range table leaves with no rows, whatever its size says.
        return t;
    }

    const bool noTexts = (flags & KyPrimitiveTableRecord::kNoTexts) != 0;
    // A table never initialized reports 0xFFFF entries but holds none.
    t.rows.resize(initialized ? size : 0);
    for (uint32_t i = 0; i < t.rows.size(); ++i) {
        DOF_RAZEV_Types::OneValueTableEntryW& row = t.rows[i];
        if (t.valueType == kTYP_Integer)
            table.GetValueAt(i, row.intValue);
        else if (t.valueType == kTYP_Float)
            table.GetValueAt(i, row.floatValue);
        // The row's number is already set here, so a table without texts still sends its values.
        if (noTexts)
            continue;
        // The entry's texts from the last to the first.
        table.GetValueAt(i, row.text1, kSTRLEN_Full);
        table.GetValueAt(i, row.text2, kSTRLEN_Medium);
        table.GetValueAt(i, row.text3, kSTRLEN_Short);
    }
    return t;
}
