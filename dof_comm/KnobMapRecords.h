// Knob-cell-array, knob-map and node-state records: a knob-cell array's
// assignment data, the items of the knob-map-set transfer between nodes, and
// the meter-information and visibility records.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "dof_comm/RecordFields.h"
#include "dof_comm/SharedRecords.h"
#include "platform/TString.h"

namespace DOF_RAZEV_Types {

struct tKnobCellArrayAssignData {
    int32_t knobCellOrder = 0;
    int32_t peerSubstituteSwitch = 0;
    std::vector<int32_t> pages;
    std::vector<int32_t> configurationPages;
    std::vector<OneKnobCellArrayGroupEntry> groups;
    KYDOF_RECORD(tKnobCellArrayAssignData, knobCellOrder, peerSubstituteSwitch, pages, configurationPages, groups);
};

// One knob-map set.
struct KnobMapSetRecordW {
    int32_t setKeyA = 0;
    int32_t setKeyB = 0;
    std::array<tString, 3> texts{};
    KYDOF_RECORD(KnobMapSetRecordW, setKeyA, setKeyB, texts);
};

// One knob map with its form factor.
struct KnobMapRecord {
    int32_t mapKeyA = 0;
    int32_t mapKeyB = 0;
    int32_t setKeyA = 0;
    int32_t setKeyB = 0;
    int32_t formFactorId = 0;
    int32_t shapeType = 0;
    int32_t dimension1 = 0;
    int32_t dimension2 = 0;
    int32_t layoutHints = 0;
    KYDOF_RECORD(KnobMapRecord, mapKeyA, mapKeyB, setKeyA, setKeyB, formFactorId, shapeType, dimension1, dimension2,
                 layoutHints);
};

// One entry of a knob map.
struct KnobMapEntryRecordW {
    int32_t entryKeyA = 0;
    int32_t entryKeyB = 0;
    int32_t mapKeyA = 0;
    int32_t mapKeyB = 0;
    int32_t position = 0;
    tString knob;
    tString knobTopSwitch;
    tString upperSwitch;
    tString lowerSwitch;
    int32_t color = 0;
    KYDOF_RECORD(KnobMapEntryRecordW, entryKeyA, entryKeyB, mapKeyA, mapKeyB, position, knob, knobTopSwitch,
                 upperSwitch, lowerSwitch, color);
};

// The arguments of the knob-map-set transfer between nodes, in wire order:
// mode 0 sends the whole store (link lists empty), mode 1 the pending changes.
struct KnobMapSetTransfer {
    int32_t mode = 0;
    std::vector<KnobMapSetRecordW> sets;
    std::vector<IdPair> setLinks;
    std::vector<KnobMapRecord> maps;
    std::vector<IdPair> mapLinks;
    std::vector<KnobMapEntryRecordW> entries;
    std::vector<IdPair> entryLinks;
    KYDOF_RECORD(KnobMapSetTransfer, mode, sets, setLinks, maps, mapLinks, entries, entryLinks);
};

// The information of one meter.
struct OneMeterInfo {
    int32_t meterId = 0;
    std::array<float, 3> values{};
    KYDOF_RECORD(OneMeterInfo, meterId, values);
};

// The visibility of one object of the receiving node; the ten values are
// single bytes with nothing added to fill a word.
struct OneVisibilityRecord {
    int32_t objectKeyA = 0;
    int32_t objectKeyB = 0;
    int32_t number = 0;
    int32_t flags = 0;
    std::array<uint8_t, 10> values{};
    KYDOF_RECORD(OneVisibilityRecord, objectKeyA, objectKeyB, number, flags, values);
};

}  // namespace DOF_RAZEV_Types
