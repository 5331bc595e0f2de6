// NoSurfacePersonality: the personality of no unit type, answered for a
// type that has none; it binds nothing.
#pragma once

#include "surfaceapp/units/base/SurfacePersonality.h"

class NoSurfacePersonality : public SurfacePersonality {
public:
    NoSurfacePersonality() : SurfacePersonality(0, 0) {}
    bool IsNullPersonality() const override { return true; }
    void BuildHandlerTable() override {}
    virtual void* GetNothing() const { return nullptr; }
};
