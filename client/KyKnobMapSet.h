// The wrapper of a knob-map set: a named collection of knob maps. Made over
// a set the library reported and freed when the library reports it
// discarded.
#pragma once

#include <cstdint>
#include <vector>

#include "client/KyRefCountedObj.h"
#include "client/KyRefPtr.h"
#include "client/KyText.h"
#include "client/RazevWrapperMethods.h"

class KyKnobMap;

class KyKnobMapSet : public KyRefCountedObj {
public:
    explicit KyKnobMapSet(void* object) : KyRefCountedObj(object) {}
    // Destroys the library set only when this wrapper owns it.
    ~KyKnobMapSet();

    RAZEV_WRAPPER_METHODS(KyKnobMapSet);

    // `map` becomes the map made (its wrapper, made when it has none yet) or
    // null, whatever the status, unless the export cannot be bound.
    tERR CreateKnobMap(uint32_t formFactor, KyRefPtr<KyKnobMap>& map);
    // `map` must not be null (41 when it is).
    tERR DestroyKnobMapPtr(KyRefPtr<KyKnobMap> map);
    // The set's maps, one reference each; replaced only on status 0.
    tERR GetKnobMaps(std::vector<KyRefPtr<KyKnobMap>>& maps);

    // Registers `wrapper` as the client wrapper of the library set; 0.
    static int32_t SetClientWrapper(void* object, void* wrapper);
};
