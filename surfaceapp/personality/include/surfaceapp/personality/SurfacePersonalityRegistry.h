// SurfacePersonalityRegistry: the process's personalities, at most one per
// unit type, kept in the order they were registered. Registered on the
// worker thread; looked up there and by the main thread, which makes the
// units' screens.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/KyLock.h"
#include "platform/KyThreadSafety.h"
#include "surfaceapp/personality/SurfacePersonality.h"

class SurfacePersonalityRegistry {
public:
    static SurfacePersonalityRegistry& Instance();

    // Adds personality for its unit type; false (nothing changed) for a
    // null personality or a type that already has one.
    bool Register(std::shared_ptr<SurfacePersonality> personality);
    // The personality registered for unitType; empty when there is none.
    std::shared_ptr<SurfacePersonality> GetPersonality(int32_t unitType) const;
    // Lets go of every personality (shut-down).
    void Clear();

private:
    std::shared_ptr<SurfacePersonality> Find(int32_t unitType) const KY_REQUIRES(lock_);

    // A leaf: the list is read and changed under it, the personalities are
    // called and released after it.
    mutable KyLock lock_{"SurfacePersonalityRegistry"};
    std::vector<std::shared_ptr<SurfacePersonality>> personalities_ KY_GUARDED_BY(lock_);
};
