// The shapes the catalogue's entries are written in: a name to test, what
// the entry makes, and its labels.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "adapters/kivas/inserts/OmInsertRow.h"

namespace insert_entries {

constexpr std::u16string_view kAny = OmKnobRow::kAny;

// The path tokens 4, 5 and 6 an entry tests.
struct Path {
    std::u16string_view group;
    std::u16string_view name = kAny;
    std::u16string_view subName = kAny;
};

struct Names {
    std::u16string_view shortLabel;
    std::u16string_view mediumLabel;
    std::u16string_view longLabel;
};

OmKnobRow Act(Path path, OmInsertAction action);
OmKnobRow Knob(Path path, KnobSetKey key, int32_t scale, int32_t ring, bool hold, Names names);
OmKnobRow Switch(Path path, KnobSetKey key, bool invert, Names names);
OmKnobRow Pair(Path path, int32_t first, int32_t second, int32_t scale, int32_t ring, Names names);
OmKnobRow Reserve(Path path, int32_t position);
// The same entry's later steps.
OmKnobRow Link(Path path, KnobSetKey first, KnobSetKey second);
OmKnobRow Then(OmKnobRow row);
// The entry taken only for a parameter of the value type.
OmKnobRow OfType(OmKnobRow row, uint16_t valueType);

// The entries `Make` builds, built on first use and kept.
template <std::vector<OmKnobRow> (*Make)()>
std::span<const OmKnobRow> Kept()
{
    static const std::vector<OmKnobRow> rows = Make();
    return rows;
}

// The five entries of a tool-set equaliser band: its frequency with the Q
// as peer, its gain with the type as peer, and the on/off on both gain
// cells, linked.
void AddToolSetBand(std::vector<OmKnobRow>& rows, int band, int32_t frequency, int32_t gain);

}  // namespace insert_entries
