// CSectionUnitOutput: the output of one connected unit as a section writes to
// it directly (a control unit's transport key LEDs): one value of one
// primitive of a control of one of the unit's sections.
#pragma once

#include <cstdint>

class CSectionUnitOutput {
public:
    virtual ~CSectionUnitOutput() = default;
    virtual void SendControl(uint32_t section, uint32_t control, uint32_t primitive, int32_t value) = 0;
};
