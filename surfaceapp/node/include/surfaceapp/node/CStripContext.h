// CStripContext: what a channel or a strip slot keeps of its knob set: the
// knob-set path and section, the page shown and the configuration page,
// the peer toggles and the page stack. The node keeps one per channel and
// per strip slot, and a default one for channels that show no strip.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "client/KyText.h"

struct CStripContext {
    std::string path;
    tString sectionName;
    int32_t page = 0;
    int32_t configurationPage = 0;
    std::vector<uint8_t> peerToggles;
    std::vector<uint8_t> pageStack;
    int32_t arrayId = -1;
    int8_t selectedSection = -1;
    uint8_t configurationMode = 0;
};
