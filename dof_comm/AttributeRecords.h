// Attribute records: an attribute as two texts, an attribute with its key and
// value kinds, and all attributes of one object.
#pragma once

#include <cstdint>
#include <vector>

#include "dof_comm/RecordFields.h"
#include "platform/TString.h"

namespace DOF_RAZEV_Types {

struct OneAttributeBindingW {
    tString key;
    tString value;
    KYDOF_RECORD(OneAttributeBindingW, key, value);
};

// Kind 0: the number field holds the key (value); kind 1: the text does.
struct OneFullAttributeW {
    int32_t keyKind = 0;
    tString keyText;
    int32_t keyNumber = 0;
    int32_t valueKind = 0;
    tString valueText;
    int32_t valueNumber = 0;
    KYDOF_RECORD(OneFullAttributeW, keyKind, keyText, keyNumber, valueKind, valueText, valueNumber);
};

// The object index is the object's place in its container (for the contained
// primitives of a control, the primitive's id).
struct AllAttributesForOneObjectW {
    int32_t objectIndex = 0;
    std::vector<OneFullAttributeW> attributes;
    KYDOF_RECORD(AllAttributesForOneObjectW, objectIndex, attributes);
};

}  // namespace DOF_RAZEV_Types
