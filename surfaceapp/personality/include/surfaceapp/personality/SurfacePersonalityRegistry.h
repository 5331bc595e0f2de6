// SurfacePersonalityRegistry: the process's personalities, at most one per
// unit type, kept in the order they were registered. Used on the worker
// thread, under the global application lock; it takes no lock of its own.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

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
    std::vector<std::shared_ptr<SurfacePersonality>> personalities_;
};
