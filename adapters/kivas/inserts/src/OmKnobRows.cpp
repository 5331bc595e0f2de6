/*
 * Returns the first entry that isn't a step and whose value type and three path tokens fit, with
 * type 0 and kAny fitting anything, so narrow entries must stand before broad ones.
 */
#include "adapters/kivas/inserts/OmKnobRows.h"

const OmKnobRow* FindKnobRow(std::span<const OmKnobRow> rows, const std::array<std::u16string, 3>& fields,
                             uint16_t valueType)
{
    for (const OmKnobRow& row : rows) {
        bool matches = !row.step && (row.valueType == 0 || row.valueType == valueType);
        for (size_t i = 0; i < fields.size() && matches; ++i)
            matches = row.match[i] == OmKnobRow::kAny || row.match[i] == fields[i];
        if (matches)
            return &row;
    }
    return nullptr;
}
