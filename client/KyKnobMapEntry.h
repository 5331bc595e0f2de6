// The wrapper of one knob-map entry: the texts and colour of one knob
// position. Made over an entry the library reported and freed when the
// library reports it discarded.
#pragma once

#include <cstdint>

#include "client/KyRefCountedObj.h"
#include "client/KyText.h"
#include "client/RazevWrapperMethods.h"

class KyKnobMapEntry : public KyRefCountedObj {
public:
    explicit KyKnobMapEntry(void* object) : KyRefCountedObj(object) {}
    // Destroys the library entry only when this wrapper owns it.
    ~KyKnobMapEntry();

    RAZEV_WRAPPER_METHODS(KyKnobMapEntry);

    // Registers `wrapper` as the client wrapper of the library entry; 0.
    static int32_t SetClientWrapper(void* object, void* wrapper);
};
