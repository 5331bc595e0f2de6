// Small records that several record families share: a graph point, an int32
// pair (knob-cell-array group or object-key pair), a value-table entry and the
// kind-specific settings block of one primitive control.
#pragma once

#include <array>
#include <cstdint>

#include "dof_comm/RecordFields.h"
#include "platform/TString.h"

namespace DOF_RAZEV_Types {

// One point of a graph curve.
struct OnePoint {
    float x = 0;
    float y = 0;
    KYDOF_RECORD(OnePoint, x, y);
};

// One group of a knob-cell array; as IdPair, object keys A and B of an object.
struct OneKnobCellArrayGroupEntry {
    int32_t first = 0;
    int32_t second = 0;
    KYDOF_RECORD(OneKnobCellArrayGroupEntry, first, second);
};
using IdPair = OneKnobCellArrayGroupEntry;

// One entry of a value table: the value that matches the table's value type
// (the other left 0) and the table's three texts for the entry.
struct OneValueTableEntryW {
    int32_t intValue = 0;
    float floatValue = 0;
    tString text1;
    tString text2;
    tString text3;
    KYDOF_RECORD(OneValueTableEntryW, intValue, floatValue, text1, text2, text3);
};

// Kind-specific settings of one primitive control. f3 above 10.0 means that
// s6 and s7 carry the sender's registration numbers.
struct PrimitiveSpecialSettings {
    std::array<int32_t, 8> s{};
    std::array<float, 4> f{};
    KYDOF_RECORD(PrimitiveSpecialSettings, s, f);
};

}  // namespace DOF_RAZEV_Types
