// OmInsertRow: one plug-in kind of the insert catalogue: the text its name
// holds, its selector's labels, its entries and what it does with a
// parameter no entry takes.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "adapters/kivas/inserts/OmKnobRows.h"

// What an insert entry does (OmKnobRow::action).
enum OmInsertAction : int32_t {
    kInsertCell = 0,
    kInsertPair = 1,
    kInsertBypass = 2,
    kInsertWindow = 3,
    kInsertReserve = 4,
    kInsertIgnore = 5,
    kInsertAuto = 6,
    kInsertLink = 7,
    kInsertUnclaimed = 8,
};

struct OmInsertRow {
    std::u16string_view match;
    std::u16string_view id;
    std::u16string_view shortName;
    std::u16string_view name;
    std::span<const OmKnobRow> entries;
    OmInsertAction noMatch = kInsertIgnore;
};

// The catalogue in the order it is walked.
std::span<const OmInsertRow> InsertCatalogue();
// The first row whose match text the plug-in name holds, or null.
const OmInsertRow* FindInsertRow(std::u16string_view plugInName);
