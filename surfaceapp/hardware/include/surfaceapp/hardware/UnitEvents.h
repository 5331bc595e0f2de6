// UnitEvents: the decoded messages of a unit, one operation per kind, called
// by the reply parser on the thread that runs it.
#pragma once

#include "surfaceapp/hardware/UnitInfoRecord.h"

#include <cstdint>

class UnitEvents {
public:
    virtual ~UnitEvents() = default;
    virtual void OnControl(uint32_t section, uint32_t control, uint32_t primitive, int32_t value) = 0;
    virtual void OnWheel(uint32_t section, uint32_t control, uint32_t primitive, int32_t value, int32_t speed) = 0;
    virtual void OnTrackball(uint32_t section, uint32_t control, uint32_t primitive, int32_t dx, int32_t dy,
                             int32_t speedX, int32_t speedY) = 0;
    virtual void OnTimedControl(uint32_t section, uint32_t control, uint32_t primitive, int32_t value,
                                uint32_t timeStamp) = 0;
    virtual void OnScreenTouch(uint32_t message, uint32_t modifierMask, uint32_t x, uint32_t y) = 0;
    virtual void OnOtherMessage(uint32_t type) = 0;
    // The record exists only for the call: copy what is kept.
    virtual void OnInfoReply(const UnitInfoRecord& record) = 0;
    virtual void OnStatusInfo(uint32_t percent, uint32_t status) = 0;
    // length is 0 for an empty store; data is valid only for the call.
    virtual void OnPersStoreReply(const uint8_t* data, int32_t length) = 0;
};
