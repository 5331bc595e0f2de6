// HuiSoftKeyCommands: the bridge's table of workstation commands for the
// surfaces' soft keys: each with its section, the section's order, its
// own order and the HUI switch steps that carry it out.
#pragma once

#include <string>
#include <vector>

#include "HuiSwitchStep.h"

struct HuiSoftKeyCommand {
    std::u16string section;
    int32_t sectionOrder = 0;
    std::u16string name;
    int32_t order = 0;
    HuiSwitchSteps steps{};
};

// The 93 commands of the ten sections, in the order they are added.
const std::vector<HuiSoftKeyCommand>& HuiSoftKeyCommandTable();
