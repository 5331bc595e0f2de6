// ImplKyControlMultiMeter: the multi-meter control kind. It keeps the meter
// format (leg count and the values every leg carries), one leg value per leg,
// its slot in the node's batched meter channel (held while surfaces show the
// meter) and its entry in the node's table of multi-meters, by which the
// visibility messages of the nodes name it and the node's visibility handling
// finds it (KyVisibleMeter). Its meter and LED primitives hand their values
// to the channel through it.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

#include "dof_comm/SharedRecords.h"
#include "framework/KyMeterRecord.h"
#include "protocol/model/ImplKyControl.h"
#include "protocol/nodes/ImplKyControlMultiMeterOperations.h"
#include "protocol/nodes/KyVisibilityRecord.h"
#include "protocol/nodes/KyVisibleMeter.h"

class KyHandleTable;
class KyMeterBatch;

class ImplKyControlMultiMeter : public ImplKyControl, public ImplKyControlMultiMeterOperations, public KyVisibleMeter {
public:
    static constexpr uint32_t kInitialFormat = 0x08002008;
    static constexpr int32_t kInitialMeterType = 2;
    static constexpr int32_t kInitialNodeAttribute = 2;
    static constexpr uint32_t kLegShift = 27;
    static constexpr uint32_t kMaxLegs = 10;
    // Older peers know at most 8 legs and the format bits 0, 1, 3 and 13.
    static constexpr uint32_t kOlderPeerLegs = 8;
    static constexpr uint32_t kOlderPeerBits = 0x0000200B;
    // Bits kept when the leg count changes: leg values and meter values.
    static constexpr uint32_t kLegValueBits = 0x000000FF;
    static constexpr uint32_t kMeterValueBits = 0x0000F000;
    // A feature bit of the format and the position of its first primitive.
    static constexpr uint32_t kLevelBit = 0x1, kPeakBit = 0x2, kClipBit = 0x8;
    static constexpr uint32_t kFirstPeak = 8, kFirstClip = 16;
    static constexpr uint32_t kLastValueId = 25;

    explicit ImplKyControlMultiMeter(KyControlLegacy* clientControl, KyControlClient* client = nullptr);
    ~ImplKyControlMultiMeter() override;

    // ---- The client's operations ----
    int32_t SetMasterMeterType(int32_t type);
    // Slot 59; also what remote browsers ask (node method 98).
    int32_t GetMasterMeterType(int32_t& type) override;
    int32_t SetUserData(int32_t value, void* pointer);
    int32_t GetUserData(int32_t& value, void*& pointer);
    // The meter slot: -1 while no surface shows the meter.
    int32_t GetVisibilityHandle(int32_t& slot);
    // The format and always ten leg values.
    int32_t GetFormat(uint32_t& format, std::vector<int32_t>& values);
    // Stores the format (adapted to an older peer) and the leg values (the
    // low byte of each, at most ten); with reRegister a held slot moves to
    // the slot class of the new format and the surfaces hear of it. 0.
    int32_t SetFormat(uint32_t format, const std::vector<int32_t>& values, bool reRegister) override;
    int32_t GetFormatWord(int32_t& format);
    // The number of legs the format gives, 1 to 10.
    uint32_t GetLegCount();

    // ---- The node's visibility handling (KyVisibleMeter) ----
    // One more surface shows the meter; the first takes a slot of the
    // channel. True when the meter was invisible before; slot: the meter slot.
    bool AcquireMeterSlot(int32_t& slot) override;
    // One surface less; the last gives the slot back. True when the meter
    // became invisible. A release without a use counts nothing.
    bool ReleaseMeterSlot() override;
    // The surface side: the slot the processor node reported (-1: hidden).
    void SetVisibilityValue(int32_t slot) override;
    // The handle (table index, unique id) in the node's table of
    // multi-meters; (0, 0) when not registered.
    DOF_RAZEV_Types::IdPair GetVisibilityRegistration();
    // What the client and the peers hear of this meter with the given
    // visibility value (the current meter slot with current).
    KyVisibilityRecord DescribeVisibility(bool current, int32_t visibility) override;
    DOF_RAZEV_Types::OneVisibilityRecord DescribeForWire() override;

    // ---- The processor's adaptations ----
    void SetLegCountFromProcessor(int32_t count);
    void OnPeerLevelChange(int32_t level);

    // ---- The meter and LED primitives ----
    // The copies of the node's attributes 94 and 95, read anew from the node
    // with refresh.
    int32_t NodeAttribute94(bool refresh);
    int32_t NodeAttribute95(bool refresh);
    // One value of the primitive with that id (0 to 25) for the channel;
    // nothing without a node. 0.
    int32_t PublishMeterValue(uint32_t id, float value);
    int32_t PublishClipState(uint32_t id, float value);

    // ---- Slots ----
    // Slot 1: a change of node gives up the registration and the slot held
    // in the old node; a processor-side node registers the meter anew.
    void SetNode(DOF_KyAppNode* node, uint32_t nodeId) override;
    int32_t GetKindState(DOF_RAZEV_Types::PrimitiveSpecialSettings& state) override;
    void SetKindState(const DOF_RAZEV_Types::PrimitiveSpecialSettings& state) override;

private:
    static uint32_t LegsOf(uint32_t format) { return format >> kLegShift; }
    static uint32_t Clamp(uint32_t value, uint32_t low, uint32_t high);
    // The client node object's batched meter channel; null without a node.
    KyMeterBatch* Channel();
    // The format reduced for an older peer.
    static uint32_t ForOlderPeer(uint32_t format);
    // Sets the primitives of every feature the new format switches off to 0.
    void ResetSwitchedOff(uint32_t oldFormat, uint32_t newFormat, uint32_t legs);
    // The meter roles of the primitives at positions 0 to 7 (0 where none).
    std::vector<int32_t> ReadLegRoles();
    // Under the batched meter lock.
    void Publish();
    void MoveSlot(uint32_t newFormat);
    void Register(DOF_KyAppNode* node, int32_t wantedIndex, uint32_t wantedId);
    void Unregister();
    void GiveUpSlot();
    // Runs publish on the node's channel under the batched meter lock for a
    // value id up to 25; nothing without a node. 0.
    int32_t PublishToChannel(uint32_t id, const std::function<void(KyMeterBatch&)>& publish);

    // Read and refreshed by the primitives' threads and the periodic update
    // thread.
    std::atomic<int32_t> m_masterMeterType = kInitialMeterType;
    std::atomic<int32_t> m_nodeAttribute94 = kInitialNodeAttribute;
    std::atomic<int32_t> m_nodeAttribute95 = kInitialNodeAttribute;
    // Guarded by the batched meter lock (KyMeterBatch::GetLock()).
    int32_t m_userValue = 0;
    void* m_userPointer = nullptr;
    uint32_t m_legCount = 1;
    int32_t m_slotUseCount = 0;
    int32_t m_meterSlot = -1;
    uint32_t m_format = kInitialFormat;
    std::array<uint8_t, kMaxLegs> m_legValues{};
    KyMeterRecord m_batchRecord;
    // The channel whose pending list the record may be in, and the one the
    // slot belongs to.
    KyMeterBatch* m_recordChannel = nullptr;
    KyMeterBatch* m_slotChannel = nullptr;
    // The registration and the table it is in; a registration at a wanted
    // index (the mirror of a processor's meter) goes back as a mirror.
    KyHandleTable* m_table = nullptr;
    // The node the registration and the slot belong to: the owning node as
    // slot 1 last set it, read by the primitives' and upkeep threads.
    std::atomic<DOF_KyAppNode*> m_boundNode = nullptr;
    uint32_t m_registrationIndex = 0;
    uint32_t m_registrationId = 0;
    bool m_mirror = false;
};
