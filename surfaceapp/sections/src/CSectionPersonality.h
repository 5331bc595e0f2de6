// CSectionPersonality: a unit personality as the section surfaces ask it for
// the knob values and texts they answer the views with. The personalities
// live above the sections and implement it; a section is handed one per
// call and never keeps it.
#pragma once

#include <cstdint>

#include "client/KyText.h"

class CSectionPersonality {
public:
    virtual ~CSectionPersonality() = default;
    // The unit type the personality serves (1 control unit, 2 mix unit, ...).
    virtual uint32_t UnitType() const = 0;
    // The personality's context mode for (query, index): its delegate's
    // answer when the personality accepts it, else 0. Mode 2 counts
    // channels over the units of the personality's own type.
    virtual int32_t CallDelegateIfAccepted(int32_t query, int32_t index) = 0;
    // True for a personality that shows knob sets.
    virtual bool ShowsKnobSets() = 0;
    // The knob value and text of a role for a strip in a context mode.
    virtual int32_t GetKnobValue(int32_t role, int32_t strip, int32_t mode) = 0;
    virtual tString GetKnobText(int32_t role, int32_t strip, int32_t mode) = 0;
};
