// KyControlKinds: what a control of each kind (tCTL) is made of on the
// client side: its wide type name and its primitives, each with its name,
// its primitive kind (tPRM) and its id.
#pragma once

#include <cstdint>
#include <vector>

#include "protocol/model/KyProtocolNumbers.h"

struct KyKindPrimitive {
    const char16_t* name;
    tPRM kind;
    uint32_t id;
};

struct KyControlKind {
    tCTL type;
    const char16_t* typeName;  // null for a type without a kind
    std::vector<KyKindPrimitive> primitives;
};

// The description of type; a kind without type name or primitives for a
// number outside 0 to 17 or without a kind (the bitmap display).
const KyControlKind& KyFindControlKind(tCTL type);
