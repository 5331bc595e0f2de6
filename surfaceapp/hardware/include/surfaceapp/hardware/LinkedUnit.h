// LinkedUnit: the unit object as its connection handler sees it; the
// handler delivers the unit's decoded messages to it on the worker thread
// (heartbeats at once, on the link's callback thread).
#pragma once

#include "surfaceapp/hardware/UnitInfoRecord.h"

#include <cstdint>

class LinkedUnit {
public:
    virtual ~LinkedUnit() = default;

    virtual void OnControl(uint32_t section, uint32_t control, uint32_t primitive, int32_t value,
                           uint32_t timeStamp) = 0;
    virtual void OnWheel(uint32_t section, uint32_t control, uint32_t primitive, int32_t value, int32_t speed) = 0;
    virtual void OnTrackball(uint32_t section, uint32_t control, uint32_t primitive, int32_t dx, int32_t dy,
                             int32_t speedX, int32_t speedY) = 0;
    // Called on the link's callback thread.
    virtual void UpdateHeartbeat() = 0;
    // True when the unit accepted the reply (its hardware address matched).
    virtual bool ProcessInfoReply(const UnitInfoRecord& record) = 0;
    virtual void ProcessPersistentStoreReply(const uint8_t* data, int32_t length) = 0;
    virtual void SetStatus(uint32_t percent, uint32_t code) = 0;
};
