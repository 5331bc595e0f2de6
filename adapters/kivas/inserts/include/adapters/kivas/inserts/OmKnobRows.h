// OmKnobRow: one row of a knob-map builder's table: the descriptor texts it
// matches and the cell it makes; FindKnobRow is the walker every table is
// read with.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "adapters/kivas/controls/OmKnobSet.h"

struct OmKnobRow {
    // A field that is not tested.
    static constexpr std::u16string_view kAny = u"*";
    static constexpr int32_t kKnob = 0;
    static constexpr int32_t kSwitch = 8;

    // The texts matched exactly, in the order the builder reads them.
    std::array<std::u16string_view, 3> match{kAny, kAny, kAny};
    // What the builder does with the row; each builder names its own.
    int32_t action = 0;
    int32_t control = kKnob;
    KnobSetKey key;
    // A second position the row's cell is paired with, -1 for none.
    int32_t pairPosition = -1;
    // The second position is that position's peer cell.
    bool pairPeer = false;
    int32_t scale = 0;
    int32_t ring = 0;
    bool hold = false;
    // The switch sends the opposite of its state.
    bool invert = false;
    // A further step of the row above, whose texts it repeats.
    bool step = false;
    // The descriptor's value type the row takes; 0 takes any.
    uint16_t valueType = 0;
    // The band and role of an equaliser cell.
    int32_t band = 0;
    int32_t role = 0;
    std::u16string shortLabel;
    std::u16string mediumLabel;
    std::u16string longLabel;
};

// The first row whose tested texts equal `fields` and that takes
// `valueType`, or null. A step is never the first row found.
const OmKnobRow* FindKnobRow(std::span<const OmKnobRow> rows, const std::array<std::u16string, 3>& fields,
                             uint16_t valueType = 0);
