// HuiKnobShared: the knob state all strips' knob sets share, touched only
// under the bridge lock: the assign view, send index, flip flag and
// assignment texts, the DSP Insert click's pacing, the display reading's
// memory, the recognition timer and the plug-in catalogue.
#pragma once

#include <cstdint>
#include <string>

#include "HuiPlugInCatalogue.h"

struct HuiKnobShared {
    static constexpr int32_t kNoView = 9;
    int32_t assignView = kNoView;
    int32_t sendIndex = 0;
    bool flip = false;
    // The names of strip v-pot cells while the assignment is input or output.
    bool hasAssignTexts = false;
    std::u16string assignTexts[3];
    // Set again whenever a handled display left an insert list shown.
    bool dspInsertFirst = true;
    int64_t dspInsertClickedUs = 0;
    // The display page type after the last handled text (4: none yet).
    int32_t previousDisplayType = 4;
    // What last set the page LEDs: "Insert 1-4", "Insert 5" or a page's
    // first 7 characters.
    std::u16string rememberedText;
    // The plug-in recogniser's timer, started on first use.
    bool recogniserStarted = false;
    int64_t recogniserStartUs = 0;
    HuiPlugInCatalogue catalogue;
};
