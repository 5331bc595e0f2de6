/*
 * Keeps the meter slot, format word and leg values of a control with several meter legs, and
 * queues its values on the node's batched meter channel. Binding to a node can register the
 * control in the channel's table; showing it takes a slot, counted by use. Slot, format, leg
 * values and registration are guarded by KyMeterBatch::GetLock(), which some methods take again
 * while they hold it, so it must allow that. Calls to primitives and to the node run after it is
 * let go. Format changes from the client, the processor and a level change all end in SetFormat.
 */
#include "protocol/model/ImplKyControlMultiMeter.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "framework/KyHandleTable.h"
#include "framework/KyMeterBatch.h"
#include "framework/KyMeterTables.h"
#include "protocol/model/ImplKyPrimitiveControl.h"
#include "protocol/model/ImplKyPrimitiveMeterLed.h"
#include "protocol/model/KyPeriodicUpdateThread.h"
#include "protocol/nodes/DOF_KyAppNode.h"

namespace {

constexpr int32_t kProcessorNodeKind = 1;

}  // namespace

ImplKyControlMultiMeter::ImplKyControlMultiMeter(KyControlLegacy* clientControl, KyControlClient* client)
    : ImplKyControl(clientControl, client)
{
    m_batchRecord.handle = m_meterSlot;
    m_batchRecord.format = m_format;
}

ImplKyControlMultiMeter::~ImplKyControlMultiMeter()
{
    SetState(kStateDestroying);
    // Out of the node's table first: a visibility message that found the
    // meter there holds a lease, which CloseToCalls waits for.
    Unregister();
    CloseToCalls();
    SetState(kStateDestroyed);
    // Comes after the wait: a call still under way could otherwise take a slot after this one was
    // given back.
    GiveUpSlot();
    // A meter send reads the record under the batched meter lock; the record
    // leaves its channel's pending list before it goes. A queued record's
    // channel is alive: a channel that goes unqueues its records first.
    KyScopedLock hold(KyMeterBatch::GetLock());
    if (m_batchRecord.queued && m_recordChannel != nullptr)
        m_recordChannel->Withdraw(m_batchRecord);
}

uint32_t ImplKyControlMultiMeter::Clamp(uint32_t value, uint32_t low, uint32_t high)
{
    // The upper bound is applied last. Clamp(0, 1, 8) gives 1 and Clamp(9, 1, 8) gives 8.
    return std::min(std::max(value, low), high);
}

uint32_t ImplKyControlMultiMeter::ForOlderPeer(uint32_t format)
{
    // A leg count of 0 becomes 1, one above kOlderPeerLegs becomes kOlderPeerLegs, and other bits
    // outside kOlderPeerBits are dropped.
    return (format & kOlderPeerBits) | (Clamp(LegsOf(format), 1, kOlderPeerLegs) << kLegShift);
}

KyMeterBatch* ImplKyControlMultiMeter::Channel()
{
    DOF_KyAppNode* node = m_boundNode.load();
    return node != nullptr ? node->Client().MeterChannel() : nullptr;
}

// ---- The client's operations ----

int32_t ImplKyControlMultiMeter::SetMasterMeterType(int32_t type)
{
    m_masterMeterType = type;
    return 0;
}

int32_t ImplKyControlMultiMeter::GetMasterMeterType(int32_t& type)
{
    type = m_masterMeterType;
    return 0;
}

int32_t ImplKyControlMultiMeter::SetUserData(int32_t value, void* pointer)
{
    KyScopedLock hold(KyMeterBatch::GetLock());
    m_userValue = value;
    m_userPointer = pointer;
    return 0;
}

int32_t ImplKyControlMultiMeter::GetUserData(int32_t& value, void*& pointer)
{
    KyScopedLock hold(KyMeterBatch::GetLock());
    value = m_userValue;
    pointer = m_userPointer;
    return 0;
}

int32_t ImplKyControlMultiMeter::GetVisibilityHandle(int32_t& slot)
{
    KyScopedLock hold(KyMeterBatch::GetLock());
    slot = m_meterSlot;
    return 0;
}

int32_t ImplKyControlMultiMeter::GetFormat(uint32_t& format, std::vector<int32_t>& values)
{
    KyScopedLock hold(KyMeterBatch::GetLock());
    format = m_format;
    values.assign(m_legValues.begin(), m_legValues.end());
    return 0;
}

int32_t ImplKyControlMultiMeter::GetFormatWord(int32_t& format)
{
    KyScopedLock hold(KyMeterBatch::GetLock());
    format = static_cast<int32_t>(m_format);
    return 0;
}

uint32_t ImplKyControlMultiMeter::GetLegCount()
{
    KyScopedLock hold(KyMeterBatch::GetLock());
    return m_legCount;
}

void ImplKyControlMultiMeter::ResetSwitchedOff(uint32_t oldFormat, uint32_t newFormat, uint32_t legs)
{
    const std::vector<KyControlPrimitive>& primitives = Primitives();
    // Acts only on a bit that goes from on to off. If the old format has kLevelBit and kPeakBit
    // and the new one only kLevelBit, the legs from kFirstPeak on go to index 0 and the level legs
    // stay.
    const auto reset = [&](uint32_t bit, uint32_t first) {
        if ((oldFormat & bit) == 0 || (newFormat & bit) != 0)
            return;
        for (uint32_t leg = 0; leg < legs; ++leg) {
            const size_t position = first + leg;
            if (position < primitives.size() && primitives[position].implementation != nullptr)
                primitives[position].implementation->SetCurrentIndex(0, 0);
        }
    };
    reset(kLevelBit, 0);
    reset(kPeakBit, kFirstPeak);
    reset(kClipBit, kFirstClip);
}

int32_t ImplKyControlMultiMeter::SetFormat(uint32_t format, const std::vector<int32_t>& values, bool reRegister)
{
    // Without a node the call reports 0 and stores nothing.
    DOF_KyAppNode* node = m_boundNode.load();
    if (node == nullptr)
        return 0;
    const int32_t level = NodeAttribute94(true);
    const int32_t peerLevel = NodeAttribute95(true);
    // The first number is GetMode's, the second GetPeerMode's. 2 against 3 resets primitives, 3
    // against 2 narrows the format, and 3 against 3 does neither.
    if (level <= 2 && peerLevel >= 3) {
        uint32_t oldFormat = 0;
        uint32_t legs = 0;
        {
            KyScopedLock hold(KyMeterBatch::GetLock());
            oldFormat = m_format;
            legs = std::min(m_legCount, kOlderPeerLegs);
        }
        // The primitives send to their peers: no lock held.
        ResetSwitchedOff(oldFormat, format, legs);
    } else if (level >= 3 && peerLevel <= 2) {
        format = ForOlderPeer(format);
    }
    bool moved = false;
    DOF_RAZEV_Types::IdPair registration;
    {
        KyScopedLock hold(KyMeterBatch::GetLock());
        // The clamped count is kept beside the format, whose own leg field is not clamped here: a
        // field of 0 gives an m_legCount of 1.
        m_legCount = Clamp(LegsOf(format), 1, kMaxLegs);
        const size_t given = std::min<size_t>(values.size(), kMaxLegs);
        // Keeps the low byte of each value: 300 is stored as 44 and -1 as 255. Values beyond
        // kMaxLegs are ignored.
        for (size_t leg = 0; leg < given; ++leg)
            m_legValues[leg] = static_cast<uint8_t>(static_cast<uint32_t>(values[leg]) & 0xFFu);
        // Legs that got no value must not keep one from the earlier format. With one value for two
        // legs, the second becomes 0.
        for (size_t leg = given; leg < m_legCount; ++leg)
            m_legValues[leg] = 0;
        if (reRegister && m_meterSlot != -1) {
            MoveSlot(format);
            moved = true;
        }
        // Stored after MoveSlot, which compares the old m_format with the new one. Storing it
        // first would make each change look like the same slot class.
        m_format = format;
        Publish();
        registration = GetVisibilityRegistration();
    }
    // The client and the surfaces learn the new slot; the node raises events
    // and calls its peers, so no lock is held.
    if (moved)
        node->ProcLocalModifyVisHandlesAndIssueCallbacks({}, {registration}, true);
    return 0;
}

// ---- Slots of the channel ----

void ImplKyControlMultiMeter::Publish()
{
    // Callers hold the batched meter lock. After a change of slot or format the record must be
    // brought into step here, since a send reads the record and not the members.
    m_batchRecord.handle = m_meterSlot;
    m_batchRecord.format = m_format;
}

void ImplKyControlMultiMeter::MoveSlot(uint32_t newFormat)
{
    // The slot goes back to the channel that gave it, even if the node now offers another.
    KyMeterBatch* channel = m_slotChannel != nullptr ? m_slotChannel : Channel();
    if (channel == nullptr) {
        m_meterSlot = -1;
        return;
    }
    // Formats of one class share the kind of slot, so the number stays and is only retagged.
    // Otherwise the old slot is released before a new one is allocated, and the number can change.
    if (KyMeterTables::SlotClass(m_format) == KyMeterTables::SlotClass(newFormat)) {
        channel->RetagSlot(m_meterSlot);
        return;
    }
    channel->ReleaseSlot(m_meterSlot);
    m_meterSlot = channel->AllocateSlot(newFormat, this);
    m_slotChannel = channel;
    KyPeriodicUpdateThread::NotifyWork();  // a meter with a slot streams
}

bool ImplKyControlMultiMeter::AcquireMeterSlot(int32_t& slot)
{
    KyMeterBatch* channel = Channel();
    if (channel == nullptr)
        return false;
    KyScopedLock hold(KyMeterBatch::GetLock());
    // Returns true for the first use only. Two acquires give true, then false with the same slot;
    // two releases then give false, then true, and the second frees the slot.
    const bool first = m_slotUseCount++ == 0;
    if (first) {
        m_meterSlot = channel->AllocateSlot(m_format, this);
        m_slotChannel = channel;
        Publish();
        KyPeriodicUpdateThread::NotifyWork();
    }
    slot = m_meterSlot;
    return first;
}

bool ImplKyControlMultiMeter::ReleaseMeterSlot()
{
    if (Channel() == nullptr)
        return false;
    KyScopedLock hold(KyMeterBatch::GetLock());
    // A peer may report a meter hidden that it never showed: the count
    // does not go below 0.
    if (m_slotUseCount <= 0)
        return false;
    if (--m_slotUseCount > 0)
        return false;
    GiveUpSlot();
    return true;
}

void ImplKyControlMultiMeter::GiveUpSlot()
{
    KyScopedLock hold(KyMeterBatch::GetLock());
    // m_slotChannel is used because SetNode has already stored the new node when it calls this. It
    // is null if the control took no slot itself, so a number that only SetVisibilityValue stored
    // is dropped without a release.
    if (m_slotChannel != nullptr && m_meterSlot != -1)
        m_slotChannel->ReleaseSlot(m_meterSlot);
    m_slotChannel = nullptr;
    m_slotUseCount = 0;
    m_meterSlot = -1;
    Publish();
}

void ImplKyControlMultiMeter::SetVisibilityValue(int32_t slot)
{
    KyScopedLock hold(KyMeterBatch::GetLock());
    m_meterSlot = slot;
    Publish();
}

DOF_RAZEV_Types::IdPair ImplKyControlMultiMeter::GetVisibilityRegistration()
{
    KyScopedLock hold(KyMeterBatch::GetLock());
    DOF_RAZEV_Types::IdPair handle;
    handle.first = static_cast<int32_t>(m_registrationIndex);
    handle.second = static_cast<int32_t>(m_registrationId);
    return handle;
}

KyVisibilityRecord ImplKyControlMultiMeter::DescribeVisibility(bool current, int32_t visibility)
{
    KyScopedLock hold(KyMeterBatch::GetLock());
    KyVisibilityRecord record;
    record.control = GetClientControl();
    // With current false the caller's number is reported, which matters once GiveUpSlot has set
    // m_meterSlot to -1.
    record.visibility = current ? m_meterSlot : visibility;
    record.format = static_cast<int32_t>(m_format);
    std::copy(m_legValues.begin(), m_legValues.end(), record.legs.begin());
    record.clientValue = m_userValue;
    record.clientValue64 = static_cast<int64_t>(reinterpret_cast<intptr_t>(m_userPointer));
    return record;
}

DOF_RAZEV_Types::OneVisibilityRecord ImplKyControlMultiMeter::DescribeForWire()
{
    KyScopedLock hold(KyMeterBatch::GetLock());
    DOF_RAZEV_Types::OneVisibilityRecord record;
    record.objectKeyA = static_cast<int32_t>(m_registrationIndex);
    record.objectKeyB = static_cast<int32_t>(m_registrationId);
    record.number = m_meterSlot;
    record.flags = static_cast<int32_t>(m_format);
    record.values = m_legValues;
    return record;
}

// ---- The processor's adaptations ----

std::vector<int32_t> ImplKyControlMultiMeter::ReadLegRoles()
{
    // A leg with no primitive, or with one that is not a meter, keeps role 0.
    std::vector<int32_t> roles(kOlderPeerLegs, 0);
    const std::vector<KyControlPrimitive>& primitives = Primitives();
    for (size_t leg = 0; leg < kOlderPeerLegs && leg < primitives.size(); ++leg) {
        if (auto* meter = dynamic_cast<ImplKyPrimitiveMeter*>(primitives[leg].implementation))
            meter->GetRole(roles[leg]);
    }
    // Taken only after the primitives have answered. The call also overwrites m_legValues with the
    // low bytes, while the caller gets the full numbers.
    KyScopedLock hold(KyMeterBatch::GetLock());
    for (size_t leg = 0; leg < kOlderPeerLegs; ++leg)
        m_legValues[leg] = static_cast<uint8_t>(static_cast<uint32_t>(roles[leg]) & 0xFFu);
    return roles;
}

void ImplKyControlMultiMeter::SetLegCountFromProcessor(int32_t count)
{
    // Negative counts become 0 before the cast. Without that, -1 would turn into 4294967295 and
    // clamp to kOlderPeerLegs instead of 1.
    const uint32_t legs = Clamp(static_cast<uint32_t>(std::max(count, 0)), 1, kOlderPeerLegs);
    uint32_t format = 0;
    {
        KyScopedLock hold(KyMeterBatch::GetLock());
        format = m_format;
    }
    if (legs == LegsOf(format) || m_boundNode.load() == nullptr)
        return;
    const std::vector<int32_t> roles = ReadLegRoles();
    SetFormat((format & kLegValueBits) | (format & kMeterValueBits) | (legs << kLegShift), roles, true);
}

void ImplKyControlMultiMeter::OnPeerLevelChange(int32_t level)
{
    m_nodeAttribute94 = level;
    if (m_boundNode.load() == nullptr)
        return;
    const int32_t peerLevel = NodeAttribute95(true);
    std::vector<int32_t> values;
    // Level 3 with peer level 2 reads the roles anew, 3 with 3 keeps the stored leg values, and 4
    // with 4 changes nothing.
    if (level >= 3 && peerLevel <= 2) {
        values = ReadLegRoles();
    } else if (level >= 2 && peerLevel <= 3) {
        KyScopedLock hold(KyMeterBatch::GetLock());
        values.assign(m_legValues.begin(), m_legValues.end());
    } else {
        return;
    }
    uint32_t format = 0;
    {
        KyScopedLock hold(KyMeterBatch::GetLock());
        format = m_format;
    }
    const uint32_t legs = Clamp(LegsOf(format), 1, kOlderPeerLegs);
    if (LegsOf(format) <= kOlderPeerLegs && format == ForOlderPeer(format))
        return;
    SetFormat((format & kLegValueBits) | (format & kMeterValueBits) | (legs << kLegShift), values, true);
}

// ---- The meter and LED primitives ----

int32_t ImplKyControlMultiMeter::NodeAttribute94(bool refresh)
{
    if (refresh) {
        if (KyMeterBatch* channel = Channel())
            m_nodeAttribute94 = channel->GetMode();
    }
    return m_nodeAttribute94;
}

int32_t ImplKyControlMultiMeter::NodeAttribute95(bool refresh)
{
    if (refresh) {
        if (KyMeterBatch* channel = Channel())
            m_nodeAttribute95 = channel->GetPeerMode();
    }
    return m_nodeAttribute95;
}

int32_t ImplKyControlMultiMeter::PublishMeterValue(uint32_t id, float value)
{
    return PublishToChannel(id, [&](KyMeterBatch& channel) { channel.SetValue(m_batchRecord, id, value); });
}

int32_t ImplKyControlMultiMeter::PublishClipState(uint32_t id, float value)
{
    // NaN counts as clipped, and -0.0 as not clipped because it equals 0.
    const bool on = value != 0.0F || std::isnan(value);
    return PublishToChannel(id, [&](KyMeterBatch& channel) { channel.SetFlag(m_batchRecord, id, on); });
}

int32_t ImplKyControlMultiMeter::PublishToChannel(uint32_t id, const std::function<void(KyMeterBatch&)>& publish)
{
    KyMeterBatch* channel = Channel();
    // Such a value is dropped and still answered with 0, so the caller cannot tell it from one
    // that was queued.
    if (channel == nullptr || id > kLastValueId)
        return 0;
    KyScopedLock hold(KyMeterBatch::GetLock());
    m_recordChannel = channel;
    const bool queued = m_batchRecord.queued;
    publish(*channel);
    // Once per record that starts waiting, not once per value.
    if (!queued && m_batchRecord.queued)
        KyPeriodicUpdateThread::NotifyWork();
    return 0;
}

// ---- Registration in the node's table of multi-meters ----

void ImplKyControlMultiMeter::Register(DOF_KyAppNode* node, int32_t wantedIndex, uint32_t wantedId)
{
    KyMeterBatch* channel = node != nullptr ? node->Client().MeterChannel() : nullptr;
    if (channel == nullptr)
        return;
    KyScopedLock hold(KyMeterBatch::GetLock());
    KyHandleTable& table = channel->GetMeterControlTable();
    uint32_t index = 0, id = 0;
    // A wanted place comes from the peer; the table refuses one beyond its
    // bound or taken, and the meter stays unregistered. The table holds the
    // object base, which the node leases before it asks the meter anything.
    table.Register(static_cast<ImplKyObject*>(this), wantedIndex, wantedId, index, id);
    if (index == 0)
        return;
    m_table = &table;
    m_registrationIndex = index;
    m_registrationId = id;
    // Unregister hands this back to Free, so the table learns whether the place was a wanted one
    // or its own choice.
    m_mirror = wantedIndex != 0;
}

void ImplKyControlMultiMeter::Unregister()
{
    KyScopedLock hold(KyMeterBatch::GetLock());
    // A second call finds m_table null and frees nothing, so SetNode and the destructor can both
    // call this.
    if (m_table != nullptr)
        m_table->Free(m_registrationIndex, m_registrationId, m_mirror);
    m_table = nullptr;
    m_registrationIndex = 0;
    m_registrationId = 0;
    m_mirror = false;
}

void ImplKyControlMultiMeter::SetNode(DOF_KyAppNode* node, uint32_t nodeId)
{
    ImplKyControl::SetNode(node, nodeId);
    if (node == m_boundNode.load())
        return;
    // From here Channel() answers for the new node. Unregister and GiveUpSlot still reach the old
    // one through m_table and m_slotChannel.
    m_boundNode.store(node);
    // The old node's table and channel are still there while it lets go.
    Unregister();
    GiveUpSlot();
    // The first processor of a node binds its controls before the node
    // takes the processor kind: a processor's control counts as on a
    // processor-side node.
    if (node != nullptr && (node->GetNodeKind() == kProcessorNodeKind || IsProcessorSide()))
        Register(node, 0, 0);
}

int32_t ImplKyControlMultiMeter::GetKindState(DOF_RAZEV_Types::PrimitiveSpecialSettings& state)
{
    ImplKyControl::GetKindState(state);
    KyScopedLock hold(KyMeterBatch::GetLock());
    state.s[0] = static_cast<int32_t>(m_registrationIndex);
    state.s[1] = static_cast<int32_t>(m_registrationId);
    state.s[2] = m_meterSlot;
    return 0;
}

void ImplKyControlMultiMeter::SetKindState(const DOF_RAZEV_Types::PrimitiveSpecialSettings& state)
{
    // Must come before Register, which overwrites m_table and would leave the old place taken.
    Unregister();
    Register(m_boundNode.load(), state.s[0], static_cast<uint32_t>(state.s[1]));
    SetVisibilityValue(state.s[2]);
}
