// SurfacePersonality: the behaviour of one unit type; one instance serves
// every unit of that type. The registry finds it by its unit type.
#pragma once

#include <cstdint>

class SurfacePersonality {
public:
    // 1 control unit, 2 mix unit, 3 colour-grading unit, 4 transport unit.
    explicit SurfacePersonality(int32_t unitType) : unitType_(unitType) {}
    virtual ~SurfacePersonality() = default;
    SurfacePersonality(const SurfacePersonality&) = delete;
    SurfacePersonality& operator=(const SurfacePersonality&) = delete;

    int32_t GetUnitType() const { return unitType_; }

    // A wheel of the unit type was given a new mode: the wheel's number and
    // the mode's function (0 edit, 1 custom keys, 2 assignable knob, 3
    // monitor level, -1 none). Nothing here.
    virtual void SetWheelFunction(int32_t wheel, int32_t function) { (void)wheel, (void)function; }

private:
    const int32_t unitType_;
};
