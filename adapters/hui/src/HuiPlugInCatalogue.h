// HuiPlugInCatalogue: the plug-ins the dynamics and EQ views know: their
// insert names, the HUI pages that carry their parameters and the layout
// of their knob cells, as one data table, and the page descriptors built
// from it once per bridge.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class HuiKnobSet;

struct PlugInParameterEntry {
    std::u16string name;  // 4 characters, as line 2 of the main display shows it
    int32_t cell = -1;    // -1: an empty entry
    bool seen = false;
};

struct PlugInPageItem {
    int32_t page = 0;
    std::array<PlugInParameterEntry, 4> entries;
};

// One cell of a layout: role 7 on a HUI page, with its v-pot (13 none),
// switch port and second LED port (8 none) and the partner sharing its knob.
struct PlugInCellRow {
    int32_t cell;
    std::u16string names[3];
    int32_t page;
    uint8_t vpot;
    uint8_t port;
    uint8_t secondLedPort;
    int32_t partner;  // -1 none
};

struct PlugInLayout {
    std::vector<int32_t> cleared;
    std::vector<PlugInCellRow> cells;
};

struct PlugInPageDescriptor {
    static constexpr int32_t kMaxItems = 12;
    std::vector<std::u16string> displayNames;
    std::array<PlugInPageItem, kMaxItems> items;
    int32_t itemCount = 0;
    int32_t lastPage = -1;
    const PlugInLayout* layout = nullptr;
    int32_t protocolPageCount = 0;
};

using HuiPlugInMap = std::map<std::u16string, PlugInPageDescriptor*>;

// The two maps, each built on its first request; they live as long as the
// bridge (the process).
class HuiPlugInCatalogue {
public:
    static constexpr int32_t kEq = 0;
    static constexpr int32_t kDynamics = 1;

    // The map of a view (kEq or kDynamics), its descriptors built and
    // entered the first time.
    HuiPlugInMap& Map(int32_t which);
    // How often the descriptors of a map were built.
    int32_t Builds(int32_t which) const { return m_builds[size_t(which)]; }

private:
    std::array<HuiPlugInMap, 2> m_maps;
    std::array<std::vector<PlugInPageDescriptor>, 2> m_descriptors;
    std::array<int32_t, 2> m_builds{};
};
