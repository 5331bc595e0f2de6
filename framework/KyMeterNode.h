// KyMeterNode: what the batched meter sender needs of the node that owns it
// (its id and its integer attributes); the node of the protocol library
// implements it.
#pragma once

#include <cstdint>

class KyMeterNode {
public:
    // Integer attribute 94: the batched meter mode (batching runs at 3 or
    // more); attribute 95: the peer's batched meter mode.
    static constexpr int32_t kBatchedMeterModeAttribute = 94;
    static constexpr int32_t kPeerBatchedMeterModeAttribute = 95;

    virtual uint32_t GetMeterNodeId() = 0;
    // The integer attribute's value; 0 when the node has none.
    virtual int32_t GetMeterIntegerAttribute(int32_t key) = 0;

protected:
    ~KyMeterNode() = default;
};
