// OmStripBuilder: the four operations every knob-map builder of a channel
// strip has: take a parameter of its section, publish its knob sets and ask
// the host for their values.
#pragma once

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
