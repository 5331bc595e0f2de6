// KyControlKinds: what a control of each kind (tCTL) is made of on the
// client side: its control name ("FaderControl") and its primitives, each
// with its id, its primitive kind (tPRM), its name and the extra step the
// kind takes when it adds it.
#pragma once

#include <cstdint>
#include <vector>

#include "protocol/core/KyProtocolNumbers.h"

// What a kind does with a primitive beyond naming and adding it.
enum class KyKindStep : uint8_t {
    kNone,
    kNameAttribute,      // attribute 1 set to the name as well (the fader's first seven)
    kNameAttributeOnly,  // attribute 1 set to the name, no name call (the fader's 7 to 12)
    kCurrentIndexOne,    // index 1 made current once added (the knob cell's function LED)
};

struct KyKindPrimitive {
    const char16_t* name;
    tPRM kind;
    uint32_t id;
    KyKindStep step = KyKindStep::kNone;
};

struct KyControlKind {
    tCTL type;
    const char16_t* typeName;  // null for a number outside 0 to 17
    std::vector<KyKindPrimitive> primitives;
};

// The description of type; a kind without type name or primitives for a
// number outside 0 to 17.
const KyControlKind& KyFindControlKind(tCTL type);

// The control name of type ("FaderControl"); an empty text outside 0 to 17.
const char16_t* KyControlKindName(tCTL type);
