// CStripContext: where one unit (or one channel of the node) stands in the
// knob-set tree: the knob set's key and display name, the page shown in each
// layer, one flag per knob and the pages of the levels walked. The unit
// personalities keep one each and hand it to the knob-set managers, which
// change it as they walk.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "client/KyText.h"

// The walk's names for the fields: path = key, section name = display name,
// configuration page = alternate page, peer toggles = knob flags, page stack
// = second flag list, array id = knob-set id, selected section = flag byte 1
// (255 = none), configuration mode = flag byte 2 (the alternate-layer flag).
struct CStripContext {
    static constexpr size_t kSelectedSectionByte = 1;
    static constexpr size_t kAlternateLayerByte = 2;

    std::string key;
    tString displayName;
    int32_t page = 0;
    int32_t alternatePage = 0;
    std::vector<uint8_t> knobFlags;
    std::vector<uint8_t> secondFlags;
    int32_t knobSetId = -1;
    std::array<uint8_t, 5> flagBytes{0, 255, 0, 0, 0};
    tString wideLabel;

    // Copies every field of `other` into this context.
    void CopyFrom(const CStripContext& other);

    // The section selected on the root, -1 for none.
    int8_t SelectedSection() const { return static_cast<int8_t>(flagBytes[kSelectedSectionByte]); }
    void SetSelectedSection(int8_t section) { flagBytes[kSelectedSectionByte] = static_cast<uint8_t>(section); }
    // Whether the alternate (configuration) layer is shown.
    bool ConfigurationMode() const { return flagBytes[kAlternateLayerByte] != 0; }
    void SetConfigurationMode(bool on) { flagBytes[kAlternateLayerByte] = on ? 1 : 0; }
    // The page of the layer shown.
    int32_t& PageOfMode() { return ConfigurationMode() ? alternatePage : page; }
    int32_t PageOfMode() const { return ConfigurationMode() ? alternatePage : page; }
};
