// KyPrimitiveBitmapDisplayLegacy: the client-side bitmap-display primitive.
// It has no implementation object and no table: it answers its type, its
// Initialize changes nothing, and every operation that needs an
// implementation answers 41 through the primitive control object.
#pragma once

#include <cstdint>

#include "protocol/api/KyPrimitiveControlLegacy.h"

class KyPrimitiveBitmapDisplayLegacy final : public KyPrimitiveControlLegacy {
public:
    KyPrimitiveBitmapDisplayLegacy() = default;

    int32_t Initialize(int32_t, uint16_t) override { return 0; }
    int32_t GetType(tPRM& type) override
    {
        type = kPRM_BitmapDisplay;
        return 0;
    }
};
