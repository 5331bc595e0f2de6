// The state transfer of a primitive: the snapshot that the processor side
// sends and the surface side applies, the full-state load, the marshalled
// form, and shared (and permanent shared) tables.
#include <algorithm>
#include <limits>
#include <optional>

#include "platform/KyLock.h"
#include "platform/KyOptionalLock.h"
#include "platform/QLSLog.h"
#include "protocol/core/CIFFHelper.h"
#include "protocol/core/KyStatus.h"
#include "protocol/model/ImplKyControl.h"
#include "protocol/model/ImplKyPrimitiveControl.h"
#include "protocol/model/KyPrimitiveSnapshot.h"
#include "protocol/model/KyProcessorBatchSender.h"
#include "protocol/model/KySharedTables.h"
#include "protocol/model/KySurfaceClient.h"

namespace {

using DOF_RAZEV_Types::OneControlAssignmentDataW;
using DOF_RAZEV_Types::OneControlAssignmentReplyW;

// The id that names this process's processor-side batches.
int32_t BatchSenderId()
{
    // The id travels as a signed word, and the side that joins the batch casts it back to uint32_t
    // before using it.
    return static_cast<int32_t>(KyProcessorBatchSender::GetInstance().GetSenderId());
}

bool TableReady(const KyPrimitiveTableRecord& table)
{
    return (table.Flags() & KyPrimitiveTableRecord::kInitialized) != 0;
}

// The client side's table of that TUID; none while the client side has no
// tables.
int32_t FindSharedTable(const tString& tuid, KyPrimitiveTableLegacy*& table)
{
    // With no tables installed the answer is kNotFound, the same as for an unknown TUID, so
    // callers handle both as a missing shared table.
    KySharedTables* tables = KySharedTables::Installed();
    return tables != nullptr ? tables->FindByTUID(tuid, table) : KyStatus::kNotFound;
}

}  // namespace

// ---- Indexes from peers ----

int32_t ImplKyPrimitiveControl::IndexFromPeer(int32_t index, bool virtualForAlgorithmic)
{
    // A table that is not initialised has no entry to point at.
    return TableReady(*TableToRead()) ? ClampIndex(index, virtualForAlgorithmic) : 0;
}

// ---- Shared tables ----

int32_t ImplKyPrimitiveControl::UseOwnTable()
{
    // Only the flag and the pointer change here; the use held on the shared table is not given
    // back. A caller has to release it first, or keep its record and release it afterwards as
    // DetachFromAlternateTable does.
    KyOptionalLock hold(OwnerLock());
    // The own table is made when it is first written; until then it may
    // read as the kind's.
    SetFlag(kSharedTable, false);
    m_sharedTable = nullptr;
    return KyStatus::kOK;
}

// The flag alone is not enough: while no shared table is attached this is false, so a snapshot or
// a marshalled form can still bring in the first table.
bool ImplKyPrimitiveControl::HasPermanentSharedTable() const
{
    return m_sharedTable != nullptr && HasFlag(kPermanentSharedTable);
}

// On success the primitive holds one use of the table, which is given back by the next attach or
// by a detach. The refusals come before the lock and the AddRef, so a refused table leaves the
// primitive as it was.
int32_t ImplKyPrimitiveControl::AttachSharedTable(KyPrimitiveTableLegacy* table)
{
    // A table handed in was made by the client side, which installed its
    // tables first.
    KySharedTables* tables = KySharedTables::Installed();
    if (table == nullptr || tables == nullptr)
        return KyStatus::kArgumentMissing;
    KyPrimitiveTableRecord& record = tables->RecordOf(*table);
    int32_t type = 0;
    record.GetValueType(type);
    if (type > kTYP_Text)
        return KyStatus::kPlainTableNeeded;
    KyOptionalLock hold(OwnerLock());
    // The new table's use is taken before an earlier one is given back, so
    // that attaching the same table again keeps it alive.
    record.AddRef();
    // Must be fetched before m_sharedTable is overwritten, or the earlier table could no longer be
    // released.
    KyPrimitiveTableRecord* previous = SharedRecord();
    m_sharedTable = table;
    SetFlag(kSharedTable, true);
    // An own table in use again later is a new, plain one.
    SetFlag(kKindTable, false);
    m_ownTable.reset();
    m_ownTableFlags = KyPrimitiveTableRecord::kMakeTexts;
    if (previous != nullptr)
        previous->Release();
    return KyStatus::kOK;
}

// The result says only whether the table was attached. Peers are told through Refresh when the
// owner has a processor side, and what Refresh returns is not passed on.
int32_t ImplKyPrimitiveControl::SetAlternateTable(KyPrimitiveTableLegacy* table)
{
    const int32_t result = AttachSharedTable(table);
    if (result == KyStatus::kOK && OwnerHasProcessor())
        Refresh();
    return result;
}

int32_t ImplKyPrimitiveControl::DetachFromAlternateTable()
{
    // UseOwnTable takes the owner's lock again while it is held here, so that lock has to be
    // re-entrant. The same nesting occurs when ApplySnapshot loads or attaches a table.
    KyOptionalLock hold(OwnerLock());
    KyPrimitiveTableRecord* shared = SharedRecord();
    UseOwnTable();
    // The own table is in use before the last use of the shared one may
    // destroy it.
    if (shared != nullptr)
        shared->Release();
    return KyStatus::kOK;
}

// ---- Snapshots ----

int32_t ImplKyPrimitiveControl::Refresh()
{
    // A primitive without an owner has no peers to send to, which counts as success.
    if (m_owner == nullptr)
        return KyStatus::kOK;
    if (!TableReady(*TableToRead()))
        return KyStatus::kTableNotInitialized;
    SetFlag(kResetPending, true);

    OneControlAssignmentDataW snapshot;
    m_attributes.GetFullPersistenceID(snapshot.text1);
    snapshot.primitiveId = m_id;
    snapshot.active = 1;
    {
        // Index and table are read under one hold so that they belong together. The hold ends
        // before the owner is asked to send the snapshot.
        KyOptionalLock hold(OwnerLock());
        snapshot.currentIndex = m_currentIndex;
        // A shared table travels as its TUID only, without type, size or rows. The receiver
        // chooses its path by whether sharedTableId is empty.
        if (m_sharedTable != nullptr) {
            SharedRecord()->GetTableTUID(snapshot.sharedTableId);
        } else {
            const ReadTableRef table = TableToRead();
            uint16_t size = 0;
            table->GetValueType(snapshot.valueType);
            table->GetValueTableSize(size);
            snapshot.tableSize = size;
            // Only an algorithmic table reports a virtual size; for any other the snapshot's field
            // keeps its initial value.
            if ((table->Flags() & KyPrimitiveTableRecord::kAlgorithmic) != 0) {
                uint16_t virtualSize = 0;
                table->GetVirtualValueTableSize(virtualSize);
                snapshot.virtualTableSize = virtualSize;
            }
            snapshot.calculatedByTable = table->IsValueIsCalculatedByTable() ? 1 : 0;
            snapshot.algorithmId = table->GetAlgorithmId();
            KyDescribeTableRows(*table, snapshot.entries);
        }
    }
    // This has to come before the batch words below, which overwrite their own slots in the same
    // settings.
    GetExtraState(snapshot.specialSettings);
    DOF_RAZEV_Types::PrimitiveSpecialSettings& settings = snapshot.specialSettings;
    if (HasFlag(kProcessorBatching)) {
        // The control id that this primitive's batch records carry.
        settings.s[KyPrimitiveState::kBatchControlWord] = BatchOwnerControlId();
        settings.s[KyPrimitiveState::kBatchSourceWord] = BatchSenderId();
        settings.f[KyPrimitiveState::kBatchFloat] = KyPrimitiveState::kBatchingOn;
    } else {
        // Written explicitly, so that a value left in this slot by GetExtraState is not taken for
        // a request to join a batch.
        settings.f[KyPrimitiveState::kBatchFloat] = 0.0F;
    }
    OneControlAssignmentReplyW reply;
    return m_owner->RefreshOnePrimitiveOnPeers(m_id, snapshot, reply);
}

// Leaves kResetPending as the load left it, whereas ApplyAssignmentAndNotify puts back the value
// from before the call.
int32_t ImplKyPrimitiveControl::ApplyAssignment(const OneControlAssignmentDataW& snapshot,
                                                OneControlAssignmentReplyW& reply)
{
    SetFlag(kResetPending, true);
    return ApplySnapshot(snapshot, reply, false);
}

int32_t ImplKyPrimitiveControl::ApplyAssignmentAndNotify(const OneControlAssignmentDataW& snapshot,
                                                         OneControlAssignmentReplyW& reply)
{
    // Saved first because the flag is restored whether or not the snapshot was applied.
    const bool resetPending = HasFlag(kResetPending);
    const int32_t result = ApplySnapshot(snapshot, reply, true);
    SetFlag(kResetPending, resetPending);
    return result;
}

// Applies table, then settings, then index. The outcome is given twice, as the return value and as
// reply.status, and the two differ when a shared table is not found.
int32_t ImplKyPrimitiveControl::ApplySnapshot(const OneControlAssignmentDataW& snapshot,
                                              OneControlAssignmentReplyW& reply, bool notify)
{
    reply.primitiveId = m_id;
    reply.status = KyStatus::kTargetMissing;
    // Readers see the table before the snapshot or after it, never one
    // half loaded: the swap runs under the owner's lock.
    std::optional<KyOptionalLock> swapping(std::in_place, OwnerLock());
    if (snapshot.sharedTableId.empty()) {
        // Checked before anything is changed, so a malformed snapshot leaves the table in place.
        // The check also applies when a permanent shared table means the rows will not be used.
        if (const int32_t malformed = KyCheckSnapshotTable(snapshot)) {
            QLS::Log(QLS::kTags<QLS::kError>,
                     "ImplKyPrimitiveControl::ApplyAssignment refused: id: %d, type: %d, size: %d, virtual size: %d",
                     int32_t(m_id), snapshot.valueType, snapshot.tableSize, snapshot.virtualTableSize);
            reply.status = malformed;
            return malformed;
        }
        // With a permanent shared table the snapshot's own rows are ignored, but its settings and
        // index are still applied below.
        if (!HasPermanentSharedTable()) {
            if (const int32_t result = LoadSnapshotTable(snapshot)) {
                reply.status = result;
                return result;
            }
        }
    } else if (!HasPermanentSharedTable()) {
        // The earlier table is let go before the lookup, so a TUID that is not found does not
        // bring the earlier table back.
        ReleaseSharedTable();
        Reset();
        KyPrimitiveTableLegacy* table = nullptr;
        const int32_t lookup = FindSharedTable(snapshot.sharedTableId, table);
        if (lookup == KyStatus::kNotFound || (lookup == KyStatus::kOK && table == nullptr)) {
            QLS::Log(QLS::kTags<QLS::kWarning>, "ImplKyPrimitiveControl::ApplyAssignment: no shared table %ls",
                     snapshot.sharedTableId);
            // The call itself returns kOK here; only reply.status tells the sender that the table
            // is missing. Settings and index are not applied.
            reply.status = KyStatus::kSharedTableMissing;
            return KyStatus::kOK;
        }
        if (lookup != KyStatus::kOK) {
            reply.status = lookup;
            return lookup;
        }
        if (const int32_t attached = SetAlternateTable(table)) {
            reply.status = attached;
            return attached;
        }
    }
    // The lock is dropped before the batch join, the index handler and the completion report, so
    // that these do not run under this hold.
    swapping.reset();
    const DOF_RAZEV_Types::PrimitiveSpecialSettings& settings = snapshot.specialSettings;
    const bool joinBatch = settings.f[KyPrimitiveState::kBatchFloat] > KyPrimitiveState::kBatchThreshold;
    // A snapshot with a shared table joins the batch here, before its settings and index are
    // applied. One with its own rows joins at the end, after the completion report.
    if (joinBatch && !snapshot.sharedTableId.empty())
        JoinSurfaceBatch(static_cast<uint32_t>(settings.s[KyPrimitiveState::kBatchSourceWord]),
                         static_cast<uint32_t>(settings.s[KyPrimitiveState::kBatchControlWord]), snapshot.primitiveId);
    SetExtraState(settings);
    int32_t index = 0;
    {
        KyOptionalLock hold(OwnerLock());
        // Clamped against the table now in use, so this must follow the table swap. An
        // uninitialised table gives 0 whatever index the peer sent.
        index = IndexFromPeer(snapshot.currentIndex, true);
        m_currentIndex = index;
    }
    // Gets the clamped index, not the peer's raw one, and runs after the lock is released.
    OnSurfaceIndexSet(index, 0);
    m_attributes.GetFullPersistenceID(reply.persistenceId);
    if (notify)
        ReportAssignmentCompleted();
    reply.status = KyStatus::kOK;
    if (joinBatch && snapshot.sharedTableId.empty())
        JoinSurfaceBatch(static_cast<uint32_t>(settings.s[KyPrimitiveState::kBatchSourceWord]),
                         static_cast<uint32_t>(settings.s[KyPrimitiveState::kBatchControlWord]), snapshot.primitiveId);
    return KyStatus::kOK;
}

void ImplKyPrimitiveControl::ReportAssignmentCompleted()
{
    // Without an owner or a surface client there is nobody to notify, and the call does nothing.
    if (KySurfaceClient* surface = m_owner != nullptr ? m_owner->GetParentSurfaceClient() : nullptr) {
        KyLogCallDepthGuard depth;
        surface->AssignmentCompleted(m_parentId, m_parentIndex, m_id, m_interface);
    }
}

// The caller holds the owner's lock across all these steps. The old table is released, reset and
// cleared before Initialize sets the new type and size; if Initialize fails, the earlier contents
// are already gone.
int32_t ImplKyPrimitiveControl::LoadSnapshotTable(const OneControlAssignmentDataW& snapshot)
{
    ReleaseSharedTable();
    UseOwnTable();
    Reset();
    ClearOwnTable();
    if (const int32_t result = Initialize(snapshot.valueType, KySnapshotInitSize(snapshot)))
        return result;
    const LockedTableRef table = LockedTable();
    table->SetValueIsCalculatedByTable(snapshot.calculatedByTable != 0);
    table->SetAlgorithmId(static_cast<uint8_t>(snapshot.algorithmId));
    // The row count comes from tableSize, not from the number of entries, and the rows can only be
    // loaded once Initialize has sized the table.
    KyLoadTableRows(*table, snapshot.valueType, snapshot.entries, static_cast<size_t>(snapshot.tableSize));
    return KyStatus::kOK;
}

void ImplKyPrimitiveControl::ClearOwnTable()
{
    // Kinds whose Reset keeps their table (an LED, a wheel) still take the
    // table that a snapshot or a full state brings.
    KyOptionalLock hold(OwnerLock());
    // A shared table is left alone, since other primitives may use it, and a table that is absent
    // or not initialised has nothing to clear.
    const KyPrimitiveTableRecord* table = TableInUse();
    if (m_sharedTable == nullptr && table != nullptr && TableReady(*table))
        TableMade().Reset();
}

int32_t ImplKyPrimitiveControl::LoadFullState(uint16_t size, int32_t type,
                                              const std::vector<DOF_RAZEV_Types::OneValueTableEntryW>& entries,
                                              int32_t index)
{
    // A full state does not replace a shared table. Only the index is taken, and kBadSize tells
    // the caller that the rows were not loaded.
    if (m_sharedTable != nullptr) {
        KyOptionalLock hold(OwnerLock());
        m_currentIndex = IndexFromPeer(index, false);
        return KyStatus::kBadSize;
    }
    if (!KyIsValidValueType(type))
        return KyStatus::kOutOfRange;
    // Nothing is reset until the shared-table and type checks have passed, so a bad type leaves
    // the primitive untouched.
    Reset();
    SetFlag(kResetPending, true);
    ClearOwnTable();
    if (const int32_t result = Initialize(type, size))
        return result;
    int32_t current = 0;
    {
        // Rows and index change under one hold, so a reader that takes the lock does not find new
        // rows with the old index.
        KyOptionalLock hold(OwnerLock());
        KyLoadTableRows(*LockedTable(), type, entries, size);
        current = IndexFromPeer(index, true);
        m_currentIndex = current;
    }
    OnSurfaceIndexSet(current, 0);
    return KyStatus::kOK;
}

// Joining the surface-side batch receiver: ImplKyPrimitiveControlSurfaceBatch.cpp.

// ---- The marshalled form ----

int32_t ImplKyPrimitiveControl::MarshalState(std::vector<uint8_t>& bytes)
{
    bytes.clear();
    {
        // The inner scope ends the helper and its stream, which write into this vector, before the
        // vector is resized below.
        CIFFHelper::CStreamVector stream(bytes);
        CIFFHelper helper(stream);
        WriteState(helper);
    }
    // The added bytes are zeros that follow the written form; a 200-byte form comes back as 200 +
    // kSlack bytes.
    bytes.resize(bytes.size() + KyPrimitiveState::kSlack);
    return KyStatus::kOK;
}

// The order here is a contract with ReadState: header, TUID or table, attributes, extra state,
// kind data for a graph, end marker. A change on one side needs the same change on the other.
void ImplKyPrimitiveControl::WriteState(CIFFHelper& helper)
{
    KyPrimitiveStateHeader header;
    m_attributes.GetFullPersistenceID(header.persistenceId);
    header.id = m_id;
    // The control id that this primitive's batch records carry.
    if (m_owner != nullptr)
        header.ownerControlId = BatchOwnerControlId();
    // Outside processor batching the sender id is 0, and the reader looks at it only when
    // processorBatching is set.
    header.batchSenderId = HasFlag(kProcessorBatching) ? BatchSenderId() : 0;
    header.processorBatching = HasFlag(kProcessorBatching) ? 1 : 0;
    header.currentIndex = m_currentIndex;
    header.sharedTable = m_sharedTable != nullptr ? 1 : 0;
    KyWritePrimitiveStateHeader(helper, header);
    if (m_sharedTable != nullptr) {
        tString tuid;
        SharedRecord()->GetTableTUID(tuid);
        helper.WriteWString(tuid);
    } else {
        TableToRead()->WriteTable(helper);
    }
    m_attributes.Marshal(helper, false);
    KyPrimitiveExtraState extra;
    GetExtraState(extra);
    KyWriteExtraState(helper, extra);
    // No flag announces the kind data. The reader decides from the same attribute, so the
    // attributes must be written first.
    if (SpecificType(m_attributes) == KyPrimitiveState::kGraphType)
        WriteKindData(helper);
    helper.WriteInt(KyPrimitiveState::kEndMarker);
    helper.EndChunk();
}

// Takes the store as an argument so that ReadState can ask either the live attributes or its
// checking copy.
int32_t ImplKyPrimitiveControl::SpecificType(const KyAttributes& store)
{
    int32_t type = 0;
    store.GetAttribute(kAttrSpecificType, type);
    return type;
}

int32_t ImplKyPrimitiveControl::UnmarshalState(const std::vector<uint8_t>& bytes)
{
    // The whole form is read and checked once without touching the
    // primitive; only a form that reads cleanly is applied.
    if (bytes.size() > size_t{std::numeric_limits<int32_t>::max()} || !ReadState(bytes, false)) {
        QLS::Log(QLS::kTags<QLS::kError>, "ImplKyPrimitiveControl::UnmarshalState refused %d bytes (id: %d)",
                 static_cast<int32_t>(std::min<size_t>(bytes.size(), std::numeric_limits<int32_t>::max())),
                 int32_t(m_id));
        return KyStatus::kOutOfRange;
    }
    // This second pass repeats the reading of the same bytes, now with the changes made to the
    // primitive.
    ReadState(bytes, true);
    return KyStatus::kOK;
}

// Both passes run through this one function, so checking and applying follow the same layout. With
// apply false the primitive stays unchanged; with it true, parts take effect as they are read.
bool ImplKyPrimitiveControl::ReadState(const std::vector<uint8_t>& bytes, bool apply)
{
    // CStreamMem takes a writable buffer; a reading helper never writes.
    std::vector<uint8_t>& readable = const_cast<std::vector<uint8_t>&>(bytes);
    CIFFHelper::CStreamMem stream(readable.data(), static_cast<int32_t>(readable.size()));
    CIFFHelper helper(stream);
    // Decided once, before the table is touched, and used for every later table decision in this
    // pass.
    const bool keepShared = HasPermanentSharedTable();
    if (apply) {
        if (!keepShared) {
            ReleaseSharedTable();
            UseOwnTable();
        }
        // Runs even when a permanent shared table is kept.
        Reset();
    }
    KyPrimitiveStateHeader header;
    int32_t listEnd = 0;
    if (!KyReadPrimitiveStateHeader(helper, static_cast<int32_t>(bytes.size()), header, listEnd))
        return false;
    if (apply && header.processorBatching != 0)
        JoinSurfaceBatch(static_cast<uint32_t>(header.batchSenderId), static_cast<uint32_t>(header.ownerControlId),
                         header.id);

    if (header.sharedTable != 0) {
        // The TUID is read even when it will not be used, because the attributes follow it in the
        // stream.
        const tString tuid = helper.ReadWString();
        if (helper.Failed())
            return false;
        if (apply && !keepShared) {
            KyPrimitiveTableLegacy* table = nullptr;
            // A table that is not found is only logged. Reading goes on, and the attributes, extra
            // state and index are still applied.
            if (FindSharedTable(tuid, table) == KyStatus::kOK && table != nullptr)
                SetAlternateTable(table);
            else
                QLS::Log(QLS::kTags<QLS::kWarning>, "ImplKyPrimitiveControl::UnmarshalState: no shared table %ls",
                         tuid);
        }
    } else {
        // A permanent shared table stays in use; the form's own table is
        // read past.
        const bool own = apply && !keepShared;
        KyPrimitiveTableRecord scratch;
        // Reading into scratch touches nothing shared, so that case passes no lock; only the
        // primitive's own table needs the owner's.
        KyOptionalLock hold(own ? OwnerLock() : nullptr);
        if (!(own ? TableMade().ReadTable(helper) : scratch.CheckTable(helper)))
            return false;
        if (own)
            SetFlag(kSharedTable, false);
    }

    // Checking reads the attributes into a copy of this store, so that
    // attribute 14 (which says whether a graph's drawing follows) ends as
    // it will when the form is applied.
    KyAttributes copy(kATRF_NoAttributes);
    if (!apply) {
        std::vector<uint8_t> own;
        m_attributes.MarshalToOctetStream(own, false);
        copy.UnmarshalFromOctetStream(own);
    }
    KyAttributes& attributes = apply ? m_attributes : copy;
    if (!attributes.Unmarshal(helper))
        return false;
    KyPrimitiveExtraState extra;
    // Read into a local first, so that SetExtraState sees only a completely read state.
    if (!KyReadExtraState(helper, extra))
        return false;
    if (apply)
        SetExtraState(extra);
    int32_t index = 0;
    if (apply) {
        KyOptionalLock hold(OwnerLock());
        // The header brought the index long before, but it can be clamped only now that the table
        // it points into is in place.
        index = IndexFromPeer(header.currentIndex, true);
        m_currentIndex = index;
    }
    if (SpecificType(attributes) == KyPrimitiveState::kGraphType && !ReadKindData(helper, apply))
        return false;
    if (apply)
        OnSurfaceIndexSet(index, 0);
    // The marker is read to move past it. Reading too far may land in bytes that exist without
    // failing the stream, so the position is compared too: with listEnd at 180, ending at 180
    // passes and ending at 184 does not.
    helper.ReadInt();
    return !helper.Failed() && helper.Tell() <= listEnd;
}

void ImplKyPrimitiveControl::WriteKindData(CIFFHelper&) {}

// By default there is no kind data, so nothing is consumed and the read succeeds. An override must
// consume exactly what its WriteKindData wrote, in both passes, and change the primitive only when
// apply is true.
bool ImplKyPrimitiveControl::ReadKindData(CIFFHelper&, bool)
{
    return true;
}

// ---- Descriptions for peers ----

int32_t ImplKyPrimitiveControl::DescribeForPeer(DOF_RAZEV_Types::tOnePrimitveAssignmentData& record)
{
    record.primitiveId = m_id;
    record.tableFlag = TableReady(*TableToRead()) ? 1 : 0;
    // Says whether the image carries a shared table's TUID rather than the table itself, matching
    // the choice made in WriteState.
    record.primitiveFlag = m_sharedTable != nullptr ? 1 : 0;
    return MarshalState(record.primitiveImage);
}

int32_t ImplKyPrimitiveControl::DescribeAttributesForPeer(DOF_RAZEV_Types::AllAttributesForOneObjectW& record)
{
    // The primitive's id serves as the object index in this record.
    record.objectIndex = m_id;
    return m_attributes.RemoteGetAllAttributesForOneObjectW(record.attributes);
}
