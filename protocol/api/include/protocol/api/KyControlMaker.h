// KyMakeControl: the client-side control object of a kind: the kind's
// own client class where it has one (switch, knob cell, ...), else the
// plain control, each with its kind's implementation and primitives.
#pragma once

#include <memory>

#include "platform/TString.h"
#include "protocol/core/KyProtocolNumbers.h"

class KyControlLegacy;

std::unique_ptr<KyControlLegacy> KyMakeControl(tCTL type, const tString& name);
