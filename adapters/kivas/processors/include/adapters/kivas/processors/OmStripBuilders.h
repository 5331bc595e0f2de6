// The knob-map builders of a channel strip: each takes the strip's
// parameters of its section, publishes its knob sets and asks the host for
// their values. Until their sections are built they claim nothing.
#pragma once

#include <cstdint>
#include <string>

#include "adapters/kivas/controls/OmKyControl.h"
#include "adapters/kivas/core/OmParameterDescriptor.h"

// The four operations every builder has, in this order.
class OmStripBuilder {
public:
    virtual ~OmStripBuilder() = default;
    // The control that now handles the parameter, the null control, or null.
    virtual OmKyControl* AddParameter(OmParameterDescriptor&) { return nullptr; }
    virtual void Publish() {}
    virtual void Refresh() {}
};

class OmInserts final : public OmStripBuilder {};
