// Test support: the attributes the attribute-object peer adds to its second
// object, so that a test can build the same store locally.
#pragma once

#include "protocol/core/KyAttributes.h"

inline constexpr const char* kAttributeObjectServiceType = "RAZEV_Attribute";

// One text-keyed entry and two numeric keys outside the reserved sets.
inline void AddSampleAttributes(KyAttributes& store)
{
    store.SetAttribute(u"Colour", u"Blue", 0);
    store.SetAttribute2(20, 7, false);
    store.SetAttribute2(50, u"fifty", false);
}
