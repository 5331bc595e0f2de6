/*
 * Holds a primitive's current index, flags, attributes and the table that turns an index into a
 * value, and passes changes between its owner control, the peers and the clients. The table in use
 * is the shared one, the primitive's own or its kind's, in that order, and an own table is made
 * when a change first needs one. Messages and callbacks go through the owner, so a primitive
 * without one only keeps its state. Reset lets go of a shared table unless it is permanent, and
 * leaves a mark that a later thaw from the peer reports to the surface.
 */
#include "protocol/model/ImplKyPrimitiveControl.h"

#include "platform/KyLock.h"
#include "platform/KyOptionalLock.h"
#include "platform/QLSLog.h"
#include "protocol/core/KyBatchLock.h"
#include "protocol/core/KyStatus.h"
#include "protocol/model/ImplKyControl.h"
#include "protocol/model/KyProcessorBatchSender.h"
#include "protocol/model/KyProcessorClient.h"
#include "protocol/model/KySharedTables.h"
#include "protocol/model/KySurfaceClient.h"

namespace {

constexpr uint8_t kCallbacksCategory = 24;
constexpr int32_t kObjectTypeKey = 13;

}  // namespace

ImplKyPrimitiveControl::ImplKyPrimitiveControl(KyPrimitiveControlLegacy* interfaceObject)
    : m_attributes(kAttributeFlags), m_interface(interfaceObject)
{
    m_attributes.SetImplKyPrimitiveControl(this);
    m_attributes.SetAttribute2(kObjectTypeKey, kObjectTypePrimitive, false);
    UseOwnTable();
}

ImplKyPrimitiveControl::~ImplKyPrimitiveControl()
{
    m_state = kStateDestroying;
    // A primitive that goes makes no table of its own from the kind's.
    SetFlag(kKindTable, false);
    // The control must not keep a primitive that is gone.
    if (m_owner != nullptr)
        m_owner->ForgetPrimitive(this);
    // Whatever the flags say, no pending list keeps a link that is gone.
    KyProcessorBatchSender::GetInstance().Remove(m_batchLink);
    ForgetSurfaceBatching();
    // Released directly, because ReleaseSharedTable leaves a kPermanentSharedTable one in place.
    // The release comes before the pointer is cleared, since SharedRecord works from it.
    if (m_sharedTable != nullptr) {
        SharedRecord()->Release();
        m_sharedTable = nullptr;
        UseOwnTable();
    }
    // No shared table is left by now, so this resets the primitive's own table or, without one,
    // its stored flags.
    Reset();
    m_ownTable.reset();
    m_state = kStateDestroyed;
}

KyControlLegacy* ImplKyPrimitiveControl::GetParent() const
{
    KySharedTables* client = KySharedTables::Installed();
    return m_interface != nullptr && client != nullptr ? client->ParentOf(*m_interface) : nullptr;
}

KyPrimitiveTableRecord* ImplKyPrimitiveControl::SharedRecord() const
{
    // A shared table was made by the client side, which installed its tables
    // first.
    return m_sharedTable != nullptr ? &KySharedTables::Installed()->RecordOf(*m_sharedTable) : nullptr;
}

// ---- Flags and owner ----

void ImplKyPrimitiveControl::SetFlag(uint16_t flag, bool on)
{
    // Each change is one atomic step, so two threads that change different bits lose neither.
    // Clearing 0x0004 uses the mask 0xFFFB; the cast cuts the widened complement back to 16 bits.
    if (on)
        m_flags.fetch_or(flag);
    else
        m_flags.fetch_and(static_cast<uint16_t>(~flag));
}

int32_t ImplKyPrimitiveControl::SetOwnerControl(ImplKyControl* owner)
{
    // The pointer is not owned. The destructor uses it to make the control forget this primitive.
    m_owner = owner;
    return KyStatus::kOK;
}

KyLock* ImplKyPrimitiveControl::OwnerLock()
{
    return m_owner != nullptr ? m_owner->GetObjectLock() : nullptr;
}

bool ImplKyPrimitiveControl::OwnerHasSurface()
{
    return m_owner != nullptr && m_owner->GetParentSurfaceObject() != nullptr;
}

bool ImplKyPrimitiveControl::OwnerHasProcessor()
{
    return m_owner != nullptr && m_owner->GetParentProcessorObject() != nullptr;
}

bool ImplKyPrimitiveControl::SendToPeers(DOF_RAZEV_Types::ControlSendDataW_WN& message, int32_t kind)
{
    // False means that there was no owner to send through. True says nothing about delivery,
    // because no result of SendMessage is looked at.
    if (m_owner == nullptr)
        return false;
    // Kind and id are written here, over anything the caller put into these two words.
    message.ints[KyPrimitiveMessage::kWordKind] = kind;
    message.ints[KyPrimitiveMessage::kWordId] = m_id;
    m_owner->SendMessage(message, true);
    return true;
}

bool ImplKyPrimitiveControl::RaiseOn(KyHolderClient* holder, int32_t event, uint32_t timeStamp, uint16_t index,
                                     void* data, int32_t dataKind)
{
    if (holder == nullptr)
        return false;
    KyLogCallDepthGuard depth;
    holder->OnPrimitiveCallback(event, timeStamp, m_parentId, m_parentIndex, m_id, m_interface, index, data, dataKind);
    return true;
}

bool ImplKyPrimitiveControl::RaiseOnSurface(int32_t event, uint32_t timeStamp, uint16_t index, void* data,
                                            int32_t dataKind)
{
    // Lives until RaiseOn returns, so the lease covers the whole callback.
    KyObjectCallLease lease;
    return RaiseOn(m_owner != nullptr ? m_owner->LeaseParentSurface(lease) : nullptr, event, timeStamp, index, data,
                   dataKind);
}

bool ImplKyPrimitiveControl::RaiseOnProcessor(int32_t event, uint32_t timeStamp, uint16_t index, void* data,
                                              int32_t dataKind)
{
    KyObjectCallLease lease;
    return RaiseOn(m_owner != nullptr ? m_owner->LeaseParentProcessor(lease) : nullptr, event, timeStamp, index, data,
                   dataKind);
}

// Brings an index into the table's range. With 5 entries, -3 gives 0, 2 stays 2 and 7 gives 4.
int32_t ImplKyPrimitiveControl::ClampIndex(int32_t index, bool virtualForAlgorithmic)
{
    if (index < 0)
        return 0;
    uint16_t n = 0;
    int32_t status = KyStatus::kOK;
    if (virtualForAlgorithmic && IsAlgorithmic())
        status = TableToRead()->GetVirtualValueTableSize(n);
    else
        status = TableToRead()->GetValueTableSize(n);
    // A table that is not initialised reports no real size, and an empty
    // one has no last entry: for both, 0 is the one index that reaches
    // past neither.
    if (status != KyStatus::kOK || n == 0)
        return 0;
    return std::min<int32_t>(index, int32_t(n) - 1);
}

// ---- Identity ----

int32_t ImplKyPrimitiveControl::GetId(uint8_t& id)
{
    id = m_id;
    return KyStatus::kOK;
}

void ImplKyPrimitiveControl::SetId(uint8_t id)
{
    m_id = id;
    // The batch link is told as well, so a batch does not name the primitive by its old id.
    KyProcessorBatchSender::GetInstance().SetPrimitiveId(m_batchLink, id);
}

void ImplKyPrimitiveControl::SetBatchControlId(uint32_t controlId)
{
    KyProcessorBatchSender::GetInstance().SetControlId(m_batchLink, static_cast<int32_t>(controlId));
}

int32_t ImplKyPrimitiveControl::GetParentMemberControlId()
{
    int32_t memberId = 0;
    if (m_owner == nullptr)
        return 0;
    m_owner->GetAssignedMemberControlID(memberId);
    return memberId;
}

// ---- The kinds' hooks: nothing in the base ----

int32_t ImplKyPrimitiveControl::GetExtraState(KyPrimitiveExtraState&)
{
    return KyStatus::kOK;
}

int32_t ImplKyPrimitiveControl::SetExtraState(const KyPrimitiveExtraState&)
{
    return KyStatus::kOK;
}

int32_t ImplKyPrimitiveControl::OnProcessorIndexSet(int32_t)
{
    return KyStatus::kOK;
}

int32_t ImplKyPrimitiveControl::OnSurfaceIndexSet(int32_t, uint32_t)
{
    return KyStatus::kOK;
}

// ---- Table ----

KyPrimitiveTableRecord* ImplKyPrimitiveControl::TableInUse()
{
    // A shared table hides an own one, and an own one hides the kind's. Null means that there is
    // none yet, which TableMade and ChangeOwnTableFlags handle.
    if (m_sharedTable != nullptr)
        return SharedRecord();
    if (m_ownTable != nullptr)
        return m_ownTable.get();
    return HasFlag(kKindTable) ? KindTable() : nullptr;
}

KyPrimitiveTableRecord& ImplKyPrimitiveControl::TableMade()
{
    // The kind's table serves other primitives too, so a change must go to a table made for this
    // one alone. The flag is cleared only once that table exists.
    if (HasFlag(kKindTable)) {
        m_ownTable = MakeKindTable();
        SetFlag(kKindTable, false);
    } else if (TableInUse() == nullptr) {
        // Starts from the flags that ChangeOwnTableFlags collected while there was no table.
        m_ownTable = std::make_unique<KyPrimitiveTableRecord>(m_ownTableFlags);
    }
    // Asks again instead of returning m_ownTable, since a shared table takes precedence over it.
    return *TableInUse();
}

KyPrimitiveTableRecord& ImplKyPrimitiveControl::Table()
{
    return *LockedTable();
}

void ImplKyPrimitiveControl::UseKindTable()
{
    KyOptionalLock hold(OwnerLock());
    KyPrimitiveTableRecord* shared = KindTable();
    // A kind without a table and a primitive on a shared table stay as they are. The base
    // KindTable returns null, so the call has an effect only for a kind that overrides it.
    if (shared == nullptr || m_sharedTable != nullptr)
        return;
    // Values loaded into the own table are lost with it.
    m_ownTable.reset();
    SetFlag(kKindTable, true);
}

KyPrimitiveTableRecord* ImplKyPrimitiveControl::KindTable()
{
    return nullptr;
}

void ImplKyPrimitiveControl::SetUpKindTable(KyPrimitiveTableRecord&) {}

std::unique_ptr<KyPrimitiveTableRecord> ImplKyPrimitiveControl::MakeKindTable()
{
    // Builds the table afresh through SetUpKindTable instead of copying the kind's. The hook must
    // therefore produce the same content as KindTable, or the values would change at the first
    // write.
    auto table = std::make_unique<KyPrimitiveTableRecord>(KyPrimitiveTableRecord::kMakeTexts);
    SetUpKindTable(*table);
    return table;
}

// Spares a primitive without a table from getting one just for a flag. The change then runs on a
// blank record, and only the resulting flags are kept, so anything else it did is lost.
template <typename Change>
void ImplKyPrimitiveControl::ChangeOwnTableFlags(Change change)
{
    KyOptionalLock hold(OwnerLock());
    if (TableInUse() != nullptr) {
        change(TableMade());
        return;
    }
    // Starts from the flags kept so far, so changes add up: setting one flag and then another
    // leaves both set.
    KyPrimitiveTableRecord blank(m_ownTableFlags);
    change(blank);
    m_ownTableFlags = blank.Flags();
}

void ImplKyPrimitiveControl::SetTableFlag(uint8_t flag, bool on)
{
    // Texts are dropped (or kept) with their array, not by the flag alone.
    if ((flag & KyPrimitiveTableRecord::kNoTexts) != 0) {
        LockedTable()->SetFlag(flag, on);
        return;
    }
    ChangeOwnTableFlags([flag, on](KyPrimitiveTableRecord& table) { table.SetFlag(flag, on); });
}

void ImplKyPrimitiveControl::DropTableTexts()
{
    ChangeOwnTableFlags([](KyPrimitiveTableRecord& table) { table.DropTexts(); });
}

void ImplKyPrimitiveControl::ResetTableInUse()
{
    ChangeOwnTableFlags([](KyPrimitiveTableRecord& table) { table.Reset(); });
}

int32_t ImplKyPrimitiveControl::Initialize(int32_t type, uint16_t size)
{
    int32_t result = KyStatus::kOK;
    {
        KyOptionalLock hold(OwnerLock());
        result = LockedTable()->Initialize(type, size);
    }
    // Only the side with a processor refreshes, and only after a successful set-up; a failed one
    // just hands its status back.
    if (result == KyStatus::kOK && OwnerHasProcessor())
        Refresh();
    return result;
}

bool ImplKyPrimitiveControl::IsInitializedByProcessorModeler()
{
    return (TableToRead()->Flags() & KyPrimitiveTableRecord::kInitialized) != 0;
}

bool ImplKyPrimitiveControl::IsAlgorithmic()
{
    return (TableToRead()->Flags() & KyPrimitiveTableRecord::kAlgorithmic) != 0;
}

bool ImplKyPrimitiveControl::IsValueIsCalculatedByTable()
{
    return TableToRead()->IsValueIsCalculatedByTable();
}

void ImplKyPrimitiveControl::SetValueIsCalculatedByTable(bool on)
{
    LockedTable()->SetValueIsCalculatedByTable(on);
}

uint8_t ImplKyPrimitiveControl::GetAlgorithmId()
{
    return TableToRead()->GetAlgorithmId();
}

void ImplKyPrimitiveControl::SetAlgorithmId(uint8_t id)
{
    LockedTable()->SetAlgorithmId(id);
}

int32_t ImplKyPrimitiveControl::GetValueType(int32_t& type)
{
    return TableToRead()->GetValueType(type);
}

int32_t ImplKyPrimitiveControl::GetValueTableSize(uint16_t& size)
{
    return TableToRead()->GetValueTableSize(size);
}

int32_t ImplKyPrimitiveControl::GetVirtualValueTableSize(uint16_t& size)
{
    return TableToRead()->GetVirtualValueTableSize(size);
}

int32_t ImplKyPrimitiveControl::LoadAndRepublish(int32_t result, uint32_t index)
{
    // Single loads pass the entry they wrote, whole-table loads the current index, because the
    // current entry is among those they replaced. A failed load keeps its status and republishes
    // nothing.
    if (result == KyStatus::kOK)
        RepublishIfCurrent(index);
    return result;
}

int32_t ImplKyPrimitiveControl::LoadValueAt(uint32_t index, const tString& text)
{
    return LoadAndRepublish(LockedTable()->LoadValueAt(index, text), index);
}

int32_t ImplKyPrimitiveControl::LoadValueAt(uint32_t index, const tString& shortText, const tString& mediumText,
                                            const tString& longText)
{
    return LoadAndRepublish(LockedTable()->LoadValueAt(index, shortText, mediumText, longText), index);
}

int32_t ImplKyPrimitiveControl::LoadValueAt(uint32_t index, float value, int32_t decimals, bool formatTexts)
{
    return LoadAndRepublish(LockedTable()->LoadValueAt(index, value, decimals, formatTexts), index);
}

int32_t ImplKyPrimitiveControl::LoadValueAt(uint32_t index, int32_t value, bool formatTexts)
{
    return LoadAndRepublish(LockedTable()->LoadValueAt(index, value, formatTexts), index);
}

int32_t ImplKyPrimitiveControl::LoadValueTableInterpolated(float first, float last, int32_t decimals)
{
    return LoadAndRepublish(LockedTable()->LoadValueTableInterpolated(first, last, decimals), uint32_t(m_currentIndex));
}

int32_t ImplKyPrimitiveControl::LoadValueTableInterpolated(int32_t first, int32_t last)
{
    return LoadAndRepublish(LockedTable()->LoadValueTableInterpolated(first, last), uint32_t(m_currentIndex));
}

int32_t ImplKyPrimitiveControl::LoadValueTable(const std::vector<tString>& texts)
{
    return LoadAndRepublish(LockedTable()->LoadValueTable(texts), uint32_t(m_currentIndex));
}

int32_t ImplKyPrimitiveControl::LoadValueTable(const std::vector<float>& values, int32_t decimals)
{
    return LoadAndRepublish(LockedTable()->LoadValueTable(values, decimals), uint32_t(m_currentIndex));
}

int32_t ImplKyPrimitiveControl::LoadValueTable(const std::vector<int32_t>& values)
{
    return LoadAndRepublish(LockedTable()->LoadValueTable(values), uint32_t(m_currentIndex));
}

// ---- Reads ----

int32_t ImplKyPrimitiveControl::GetCurrentIndex(uint16_t& index)
{
    index = CurrentIndex16();
    return KyStatus::kOK;
}

int32_t ImplKyPrimitiveControl::GetCurrentValue(tString& text, int32_t length)
{
    return TableToRead()->GetValueAt(uint32_t(m_currentIndex), text, length);
}

int32_t ImplKyPrimitiveControl::GetCurrentValue(float& value)
{
    return TableToRead()->GetValueAt(uint32_t(m_currentIndex), value);
}

int32_t ImplKyPrimitiveControl::GetCurrentValue(int32_t& value)
{
    return TableToRead()->GetValueAt(uint32_t(m_currentIndex), value);
}

int32_t ImplKyPrimitiveControl::GetValueAt(uint32_t index, float& value)
{
    return TableToRead()->GetValueAt(index, value);
}

int32_t ImplKyPrimitiveControl::GetValueAt(uint32_t index, int32_t& value)
{
    return TableToRead()->GetValueAt(index, value);
}

int32_t ImplKyPrimitiveControl::GetValueAt(uint32_t index, tString& text, int32_t length)
{
    return TableToRead()->GetValueAt(index, text, length);
}

int32_t ImplKyPrimitiveControl::GetIndexForValue(const tString&, const tString&, const tString& longText,
                                                 uint16_t& index)
{
    // Only the long text is looked up; the short and medium ones have no effect.
    return TableToRead()->GetIndexForValue(longText, index);
}

int32_t ImplKyPrimitiveControl::GetIndexForValue(float value, uint16_t& index)
{
    // A switch takes only an exact match, while other kinds leave the choice of index to the
    // table's GetIndexForValue.
    return m_kind == kPRM_Switch ? TableToRead()->FindExactIndex(value, index)
                                 : TableToRead()->GetIndexForValue(value, index);
}

int32_t ImplKyPrimitiveControl::GetIndexForValue(int32_t value, uint16_t& index)
{
    return m_kind == kPRM_Switch ? TableToRead()->FindExactIndex(value, index)
                                 : TableToRead()->GetIndexForValue(value, index);
}

// ---- Freezing, reset, unassignment ----

int32_t ImplKyPrimitiveControl::ChangeFrozen(bool frozen)
{
    if (IsFrozen() == frozen)
        return KyStatus::kOK;
    SetFlag(kFrozen, frozen);
    DOF_RAZEV_Types::ControlSendDataW_WN message;
    SendToPeers(message, frozen ? KyPrimitiveMessage::kFreeze : KyPrimitiveMessage::kThaw);
    return KyStatus::kOK;
}

int32_t ImplKyPrimitiveControl::Freeze()
{
    return ChangeFrozen(true);
}

int32_t ImplKyPrimitiveControl::Thaw()
{
    return ChangeFrozen(false);
}

int32_t ImplKyPrimitiveControl::FreezeFromPeer()
{
    // Sets the flag alone: going through ChangeFrozen would send the peer its own message back.
    SetFlag(kFrozen, true);
    return KyStatus::kOK;
}

int32_t ImplKyPrimitiveControl::ThawFromPeer()
{
    if (!IsFrozen())
        return KyStatus::kOK;
    SetFlag(kFrozen, false);
    // The mark left by Reset decides whether the surface hears of the thaw. Freeze, reset and thaw
    // raise kEVT_Thawed; a thaw with no reset since the last such event is silent. Without a
    // surface the mark stays set.
    if (HasFlag(kResetPending) && OwnerHasSurface()) {
        QLS::Log(QLS::kTags<0, kCallbacksCategory>,
                 "surf->OnPrimitiveCallback( kEVT_Thawed, ...) ky prim: 0x%x, impl prim: 0x%x, id: %d, ind: %d",
                 static_cast<const void*>(m_interface), static_cast<const void*>(this), int32_t(m_id),
                 m_currentIndex.load());
        RaiseOnSurface(kEVT_Thawed, 0, CurrentIndex16(), nullptr, kPrimPayloadNone);
        SetFlag(kResetPending, false);
    }
    return KyStatus::kOK;
}

void ImplKyPrimitiveControl::ReleaseSharedTable()
{
    KyOptionalLock hold(OwnerLock());
    // A permanent shared table stays in use through any number of resets.
    if (m_sharedTable == nullptr || HasFlag(kPermanentSharedTable))
        return;
    KyPrimitiveTableRecord* shared = SharedRecord();
    // The own table is in use before the last use of the shared one may
    // destroy it.
    UseOwnTable();
    shared->Release();
}

int32_t ImplKyPrimitiveControl::Reset()
{
    {
        // ReleaseSharedTable and ResetTableInUse take this lock again, so it has to be one that
        // the same thread may enter twice.
        KyOptionalLock hold(OwnerLock());
        ReleaseSharedTable();
        // After the release the reset acts on an own table. A permanent shared one is left
        // untouched, since clearing it would empty it for anyone else who shares it.
        if (!HasFlag(kPermanentSharedTable) || m_sharedTable == nullptr)
            ResetTableInUse();
    }
    if (OwnerHasProcessor()) {
        // Taken off the pending list first, so that an index queued before the reset is not sent
        // after it.
        KyProcessorBatchSender::GetInstance().Remove(m_batchLink);
        AnnounceReset();
    }
    m_currentIndex = 0;
    // Needed here as well, because AnnounceReset runs only on the side with a processor.
    SetFlag(kResetPending, true);
    return KyStatus::kOK;
}

void ImplKyPrimitiveControl::AnnounceReset()
{
    SetFlag(kResetPending, true);
    if (m_owner == nullptr)
        return;
    DOF_RAZEV_Types::BackdoorSendData data;
    // The command number goes both into the data and as an argument; value 1 tells the peer which
    // primitive is meant. The reply is not read.
    data.values[0] = kResetCommand;
    data.values[1] = m_id;
    DOF_RAZEV_Types::BackdoorReplyData reply;
    m_owner->SendTwoWayBackdoorCommand(kResetCommand, data, reply);
}

void ImplKyPrimitiveControl::ResetFromPeer()
{
    Reset();
}

int32_t ImplKyPrimitiveControl::OnUnassigned()
{
    // Freezes through the peer's path, so no freeze message is sent.
    if (!IsFrozen())
        FreezeFromPeer();
    m_currentIndex = 0;
    // This is the fixed result, not a sign that one of the steps failed.
    return KyStatus::kTargetMissing;
}

// ---- Batching ----

void ImplKyPrimitiveControl::EnableProcessorBatching(bool on)
{
    // Passing false, or asking while the sender's batching is off, changes nothing.
    if (on && KyProcessorBatchSender::GetInstance().IsBatchingOn())
        SetFlag(kProcessorBatching, true);
}

// The surface side's batching: ImplKyPrimitiveControlSurfaceBatch.cpp.

// ---- Attributes ----

void ImplKyPrimitiveControl::NotifyAttributeChange(const AttributeChangeData& change)
{
    SendAttributeChange(change);
}

int32_t ImplKyPrimitiveControl::SendAttributeChange(const AttributeChangeData& change)
{
    // An uninitialised table is an error to the caller, whereas a frozen or ownerless primitive
    // answers kOK and drops the message. It is not kept for a later thaw.
    if (!IsInitializedByProcessorModeler())
        return KyStatus::kTableNotInitialized;
    if (IsFrozen() || m_owner == nullptr)
        return KyStatus::kOK;
    using namespace KyPrimitiveMessage;
    DOF_RAZEV_Types::ControlSendDataW_WN message;
    // AttributeChangeFromPeer reads the event, key, value and notify words by the same constants,
    // so the two methods must change together. SendToPeers adds the kind and the id.
    message.ints[kWordIndex] = kAttributeSubtype;
    message.ints[kWordParentId] = int32_t(m_parentId);
    message.ints[kWordAttributeId] = m_id;
    message.ints[kWordParentIndex] = int32_t(m_parentIndex);
    message.ints[kWordEvent] = int32_t(change.changeKind);
    message.ints[kWordKeyIsText] = change.keyIsString;
    message.ints[kWordValueIsText] = change.valueIsString;
    message.ints[kWordNotify] = int32_t(change.notify);
    message.ints[kWordIntKey] = int32_t(change.intKey);
    message.ints[kWordIntValue] = change.intValue;
    message.texts[kTextKey] = change.keyText;
    message.texts[kTextValue] = change.valueText;
    SendToPeers(message, kAttributeChange);
    return KyStatus::kOK;
}

void ImplKyPrimitiveControl::AttributeChangeFromPeer(const DOF_RAZEV_Types::ControlSendDataW_WN& message)
{
    using namespace KyPrimitiveMessage;
    AttributeChangeData change;
    change.changeKind = uint32_t(message.ints[kWordEvent]);
    change.objectType = kObjectTypePrimitive;
    change.keyIsString = message.ints[kWordKeyIsText];
    change.valueIsString = message.ints[kWordValueIsText];
    change.notify = uint32_t(message.ints[kWordNotify]);
    change.intKey = uint32_t(message.ints[kWordIntKey]);
    change.intValue = message.ints[kWordIntValue];
    change.keyText = message.texts[kTextKey];
    change.valueText = message.texts[kTextValue];
    // The key kind picks SetAttribute or SetAttribute2, and the value kind picks text or number. A
    // number key 7 with a text value, for instance, ends in SetAttribute2 with 7 and the text.
    if (change.keyIsString != 0) {
        if (change.valueIsString != 0)
            m_attributes.SetAttribute(change.keyText, change.valueText, 0);
        else
            m_attributes.SetAttribute(change.keyText, change.intValue, 0);
    } else if (change.valueIsString != 0) {
        m_attributes.SetAttribute2(int32_t(change.intKey), change.valueText, false);
    } else {
        m_attributes.SetAttribute2(int32_t(change.intKey), change.intValue, false);
    }
    // With notify 0 the attribute is stored and no client is told.
    if (change.notify == 0)
        return;
    const char* name = AttributeEventName(change.changeKind);
    const int32_t event = int32_t(change.changeKind);
    if (OwnerHasSurface()) {
        QLS::Log(QLS::kTags<0, kCallbacksCategory>,
                 "surf->OnPrimitiveCallback( %s, ... ) ky ctl: 0x%x, impl ctl: 0x%x, (\"%S\", \"%S\") (%d, %d)", name,
                 static_cast<const void*>(m_interface), static_cast<const void*>(this), change.keyText,
                 change.valueText, change.intValue, int32_t(change.intKey));
        // The payload is the local change, so its address is good only until the callback returns.
        RaiseOnSurface(event, 0, 0, &change, kPrimPayloadAttributeChange);
    }
    if (OwnerHasProcessor()) {
        QLS::Log(QLS::kTags<0, kCallbacksCategory>,
                 "proc->OnPrimitiveCallback( %s, ... ) ky ctl: 0x%x, impl ctl: 0x%x, (\"%S\", \"%S\") (%d, %d)", name,
                 static_cast<const void*>(m_interface), static_cast<const void*>(this), change.keyText,
                 change.valueText, change.intValue, int32_t(change.intKey));
        RaiseOnProcessor(event, 0, 0, &change, kPrimPayloadAttributeChange);
    }
}

int32_t ImplKyPrimitiveControl::SetAttributeAndNotifySurface(int32_t key, int32_t value)
{
    m_attributes.SetAttribute2(key, value, false);
    AttributeChangeData change;
    change.changeKind = kAttributeChanged;
    change.objectType = kObjectTypePrimitive;
    change.intKey = uint32_t(key);
    change.intValue = value;
    change.notify = 1;
    // Raised directly on the surface with the current index, while a change that came from a peer
    // is raised with index 0.
    RaiseOnSurface(kEVT_AttributeChange, 0, CurrentIndex16(), &change, kPrimPayloadAttributeChange);
    return KyStatus::kOK;
}

void ImplKyPrimitiveControl::ApplyAttributeList(const std::vector<DOF_RAZEV_Types::OneFullAttributeW>& entries)
{
    // Entries are applied in list order, so a later one with the same key is set last.
    for (const DOF_RAZEV_Types::OneFullAttributeW& entry : entries) {
        const bool textKey = entry.keyKind != 0;
        const bool textValue = entry.valueKind != 0;
        if (textKey) {
            if (textValue)
                m_attributes.SetAttribute(entry.keyText, entry.valueText, 0);
            else
                m_attributes.SetAttribute(entry.keyText, entry.valueNumber, 0);
            // Text keys are done here, so the check for reserved numbers below applies to number
            // keys only.
            continue;
        }
        // A reserved number is skipped silently, and the rest of the list is still applied.
        if (!IsUnreservedIntAttributeID(entry.keyNumber))
            continue;
        if (textValue)
            m_attributes.SetAttribute2(entry.keyNumber, entry.valueText, false);
        else
            m_attributes.SetAttribute2(entry.keyNumber, entry.valueNumber, false);
    }
}
