/*
 * Searches a row table for three texts; the first row wins whose fields each equal their text or
 * are kAny, so narrower rows must precede wildcard ones.
 */
#include "adapters/kivas/processors/OmKnobRows.h"

const OmKnobRow* FindKnobRow(std::span<const OmKnobRow> rows, const std::array<std::u16string, 3>& fields)
{
    for (const OmKnobRow& row : rows) {
        bool matches = true;
        for (size_t i = 0; i < fields.size() && matches; ++i)
            matches = row.match[i] == OmKnobRow::kAny || row.match[i] == fields[i];
        if (matches)
            return &row;
    }
    return nullptr;
}
