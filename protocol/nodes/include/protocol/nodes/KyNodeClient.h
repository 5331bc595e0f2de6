// KyNodeClient: what a node object asks of the client-side node object that
// owns it (KyNodeLegacy, in protocol/api/KyNodeLegacy.h, implements it): the
// client node events with their payloads, the client's meter-information
// table and batched meter channel, its copies of node attributes 94 and 95,
// its relationship manager, its notes of registrations and its knob-map
// sets. Tests stand a fake in its place.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "dof_comm/KnobMapRecords.h"
#include "dof_comm/SendRecords.h"

class KyMeterBatch;
class KyRegisteredProcessor;
class KyRegisteredSurface;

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

// The record of the test event (55), raised as a data block (kind 15) with
// code 0 and size 288: sixteen zero bytes, three empty texts, the message's
// integers 1 to 3, three more empty texts and two null pointers.
struct KyTestEventRecord {
    uint8_t zeros[16] = {};
    const char16_t* firstTexts[3] = {u"", u"", u""};
    int32_t values[3] = {};
    const char16_t* secondTexts[3] = {u"", u"", u""};
    void* pointers[2] = {};
    uint8_t unused[288 - 16 - 3 * sizeof(void*) - 4 * 4 - 3 * sizeof(void*) - 2 * sizeof(void*)] = {};
};
static_assert(sizeof(KyTestEventRecord) == 288);

// Payload kind 17 of the knob-map events 58 to 63: the keys of the set
// concerned and seven numbers: set id a, set id b, form factor id, map id a,
// map id b, entry position and 0 (a field an event does not fill is 0, the
// form factor id -1).
struct KyKnobMapEventRecord {
    tString firstKey;
    tString secondKey;
    std::array<int32_t, 7> values{};
};

// A knob-map event (58 to 63) with the fields of its record.
using KyKnobMapEventRaiser = std::function<void(int32_t event, const tString& firstKey, const tString& secondKey,
                                                const std::array<int32_t, 7>& values)>;

// A knob-map transfer as a surface node received it from its processor node
// (node method 119), its lists borrowed for the call.
struct KyReceivedKnobMaps {
    static constexpr int32_t kComplete = 0;  // every set, map and entry; no events
    static constexpr int32_t kChanges = 1;   // removals and changes, each raising its event

    int32_t mode = kComplete;
    const std::vector<DOF_RAZEV_Types::KnobMapSetRecordW>& sets;
    const std::vector<DOF_RAZEV_Types::IdPair>& setLinks;
    const std::vector<DOF_RAZEV_Types::KnobMapRecord>& maps;
    const std::vector<DOF_RAZEV_Types::IdPair>& mapLinks;
    const std::vector<DOF_RAZEV_Types::KnobMapEntryRecordW>& entries;
    const std::vector<DOF_RAZEV_Types::IdPair>& entryLinks;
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

    // The client's copies of node attributes 94 and 95: the node hands over
    // every value it stores under either key.
    virtual void StoreNodeAttribute(int32_t id, int32_t value) = 0;
    // Node messages 14, 15 and 17 for the client's relationship manager
    // (made on first use), which routes 14 and 17 to one handler, 15 to the
    // other.
    virtual void ForwardRelationshipMessage(int32_t code, const DOF_RAZEV_Types::BackdoorSendData& record) = 0;
    // The periodic update thread's meter step: hands the pending meter
    // changes to the client's batched meter channel and sends one batched
    // meter datagram. A client without a meter channel has nothing to send.
    virtual void SendPendingMeters() {}
    // Whether SendPendingMeters has anything to send: a meter with a slot,
    // or meter changes waiting.
    virtual bool HasMeters() { return false; }
    // The client's batched meter channel, which also keeps the node's table
    // of multi-meter controls; none without a client object.
    virtual KyMeterBatch* MeterChannel() { return nullptr; }
    // A processor (surface) was registered on the node (registered), or its
    // unregistration was asked: the client notes it with the object, so that
    // an object destroyed first leaves the node. Told after the node's
    // record was added, and after it was taken out (when there was one) and
    // the object let the node go; nothing without a client object.
    virtual void ProcessorRegistration(KyRegisteredProcessor&, bool /*registered*/) {}
    virtual void SurfaceRegistration(KyRegisteredSurface&, bool /*registered*/) {}
    // The client's knob-map sets: a processor node packs them for its
    // surface nodes (mode 0 everything, mode 1 the changes since the last
    // mode-1 packing), a surface node hands over what its processor node
    // sent, for the client to rebuild them, each change of a mode-1 transfer
    // told through raise. A client without knob-map sets packs nothing and
    // drops what arrives.
    virtual void PackKnobMapSets(int32_t, DOF_RAZEV_Types::KnobMapSetTransfer&) {}
    virtual void ReceiveKnobMapSets(const KyReceivedKnobMaps&, const KyKnobMapEventRaiser&) {}
};
