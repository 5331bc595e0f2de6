// KyVisibleMeter: what a node's multi-meter visibility handling asks of a
// multi-meter control that its client's table of multi-meters names: the
// slot uses of the surfaces that show it, the slot and format a processor
// node reported, and what the client and the peers hear of it. The table
// holds each meter as its ImplKyObject; the multi-meter control kind
// implements this interface.
#pragma once

#include <cstdint>
#include <vector>

#include "dof_comm/KnobMapRecords.h"
#include "protocol/nodes/KyVisibilityRecord.h"

class KyVisibleMeter {
public:
    // One more surface shows the meter: true when it was invisible before;
    // slot: the meter slot.
    virtual bool AcquireMeterSlot(int32_t& slot) = 0;
    // One surface less: true when the meter became invisible.
    virtual bool ReleaseMeterSlot() = 0;
    // The surface side: the slot the processor node reported (-1: hidden).
    virtual void SetVisibilityValue(int32_t slot) = 0;
    // The format and leg values the processor node reported; reRegister
    // moves a held slot to the new format's slot class.
    virtual int32_t SetFormat(uint32_t format, const std::vector<int32_t>& values, bool reRegister) = 0;
    // What the client hears with that visibility value (the current meter
    // slot with current), and what the peers hear.
    virtual KyVisibilityRecord DescribeVisibility(bool current, int32_t visibility) = 0;
    virtual DOF_RAZEV_Types::OneVisibilityRecord DescribeForWire() = 0;

protected:
    ~KyVisibleMeter() = default;
};
