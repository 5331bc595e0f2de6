// The common persistence IDs of jog-wheel mode switches: an application family
// that names its wheel-mode switches by its own IDs has them rewritten to the
// wheel-mode table's "*/129/..." IDs when they enter the switch hierarchy.
#pragma once

#include "client/KyText.h"

// The first match replaces the whole ID: "Shuttle", "Scrub", "Zoom Horiz",
// "Zoom Vert" give "*/129/" and that word; any other ID stays.
void NormalizeWheelModeId(tString& id);
