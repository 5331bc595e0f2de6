// The wrapper of a knob map: for one knob form factor, the texts and colour
// of each knob position. Made over a map the library reported and deleted
// when the library reports it discarded.
#pragma once

#include <cstdint>
#include <vector>

#include "client/KyCommon.h"
#include "client/KyRefPtr.h"
#include "client/RazevWrapperMethods.h"

class KyKnobMapEntry;

class KyKnobMap : public KyCommon {
public:
    explicit KyKnobMap(void* object) : KyCommon(object) {}
    // Destroys the library map only when this wrapper owns it.
    ~KyKnobMap() override;

    // `entry` becomes the entry found or made (its wrapper, made when it has
    // none yet) or null, whatever the status, unless the export cannot be
    // bound. GetEntry makes a missing entry when `create` is set.
    tERR CreateEntry(int32_t position, KyRefPtr<KyKnobMapEntry>& entry);
    tERR GetEntry(int32_t position, KyRefPtr<KyKnobMapEntry>& entry, bool create);
    // `entry` must not be null (41 when it is).
    tERR DestroyEntryPtr(KyRefPtr<KyKnobMapEntry> entry);
    // DestroyEntryPos: removes the entry at the position; hands nothing back.
    //
    // GetFormFactorID, SetFormFactorShapeType, GetFormFactorShapeType, SetFormFactorDimensions,
    // GetFormFactorDimensions, SetFormFactorLayoutHints, GetFormFactorLayoutHints: the form factor the map was made for
    // and its shape, dimensions and layout hints.
    RAZEV_WRAPPER_METHODS(KyKnobMap);
    // The map's entries, one reference each; replaced only on status 0.
    tERR GetEntries(std::vector<KyRefPtr<KyKnobMapEntry>>& entries);

    // Registers `wrapper` as the client wrapper of the library map; 0.
    static int32_t SetClientWrapper(void* object, void* wrapper);
};
