// KyNodeClient: what a node object asks of the client-side node object that
// owns it (KyNodeLegacy, in protocol/api/KyNodeLegacy.h, implements it): the
// client node events with their payloads, and the client's meter-information
// table. Tests stand a fake in its place.
#pragma once

#include <array>
#include <cstdint>

#include "dof_comm/KnobMapRecords.h"

// Payload kinds of a client node event, and what the data pointer points to.
enum tKyNodePayloadKind : int32_t {
    kPayloadNone = 0,
    kPayloadInt = 4,              // int32_t (a bool as 0 or 1); the client may change it
    kPayloadWideText = 7,         // const tString
    kPayloadAttributeChange = 8,  // AttributeChangeData
    kPayloadDataBlock = 15,       // KyNodeDataBlock; the client may fill size and bytes
    kPayloadNarrowTexts = 16,     // KyNodeNarrowTexts
    kPayloadTextsAndInts = 17,
    kPayloadVisibilityList = 18,
};

// Payload kind 15: a byte block with a code. The library copies the bytes
// that a client hands over; the client keeps its block.
struct KyNodeDataBlock {
    int32_t code = 0;
    int32_t size = 0;
    const uint8_t* bytes = nullptr;
};

// Payload kind 16: two zero-terminated narrow texts.
struct KyNodeNarrowTexts {
    const char* first = nullptr;
    const char* second = nullptr;
};

struct KyNodeEventPayload {
    int32_t kind = kPayloadNone;
    void* data = nullptr;
};
using KyNodeEventPayloads = std::array<KyNodeEventPayload, 3>;

class KyNodeClient {
public:
    virtual ~KyNodeClient() = default;

    // Raises one client node event; answer comes preset by the caller and
    // holds what the client left in it.
    virtual void DispatchNodeEvent(int32_t event, const KyNodeEventPayloads& payloads, int32_t& answer) = 0;

    // The meter-information table (indexes 0 to 19). A remote change with
    // notify raises event 64 with the index; the table's answer.
    virtual int32_t SetMeterInfo(const DOF_RAZEV_Types::OneMeterInfo& meter, bool remote, bool notify) = 0;
    virtual int32_t GetMeterInfo(int32_t index, DOF_RAZEV_Types::OneMeterInfo& meter) = 0;
};
