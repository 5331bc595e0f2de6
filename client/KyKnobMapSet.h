// The wrapper of a knob-map set: a named collection of knob maps. Made over
// a set the library reported and freed when the library reports it
// discarded.
#pragma once

#include <cstdint>

#include "client/KyRefCountedObj.h"

class KyKnobMapSet : public KyRefCountedObj {
public:
    explicit KyKnobMapSet(void* object) : KyRefCountedObj(object) {}
    // Destroys the library set only when this wrapper owns it.
    ~KyKnobMapSet();

    // Registers `wrapper` as the client wrapper of the library set; 0.
    static int32_t SetClientWrapper(void* object, void* wrapper);
};
