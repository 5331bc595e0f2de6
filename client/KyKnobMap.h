// The wrapper of a knob map: for one knob form factor, the texts and colour
// of each knob position. Made over a map the library reported and deleted
// when the library reports it discarded.
#pragma once

#include <cstdint>

#include "client/KyCommon.h"

class KyKnobMap : public KyCommon {
public:
    explicit KyKnobMap(void* object) : KyCommon(object) {}
    // Destroys the library map only when this wrapper owns it.
    ~KyKnobMap() override;

    // Registers `wrapper` as the client wrapper of the library map; 0.
    static int32_t SetClientWrapper(void* object, void* wrapper);
};
