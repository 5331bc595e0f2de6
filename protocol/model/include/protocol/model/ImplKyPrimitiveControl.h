// ImplKyPrimitiveControl: the library-side object behind every primitive
// control (one value of a control: a fader position, a switch state, a
// display text). It keeps the value model (a value table and the current
// index into it), the primitive's attribute store and its place in its
// owner control; it sends value changes to the peer primitives through the
// owner control and raises the client events of its side. The primitive
// kinds derive from it and override the hooks.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "dof_comm/AssignmentRecords.h"
#include "dof_comm/AttributeRecords.h"
#include "dof_comm/SendRecords.h"
#include "dof_comm/SharedRecords.h"
#include "platform/KyOptionalLock.h"
#include "platform/TString.h"
#include "protocol/core/KyAttributeOwner.h"
#include "protocol/core/KyAttributes.h"
#include "protocol/core/KyPrimitiveTableRecord.h"
#include "protocol/core/KyProtocolNumbers.h"
#include "protocol/model/KyPrimitiveBatchLink.h"

class CIFFHelper;
class ImplKyControl;
class KyHolderClient;
class KyControlLegacy;
class KyLock;
class KyPrimitiveControlLegacy;
class KyPrimitiveTableLegacy;

// The extra state of a primitive kind: eight integers and four floats.
using KyPrimitiveExtraState = DOF_RAZEV_Types::PrimitiveSpecialSettings;

// Data kinds of primitive events.
enum tKyPrimitivePayloadKind : int32_t {
    kPrimPayloadNone = 0,
    kPrimPayloadRequestWord = 5,      // int32_t request word
    kPrimPayloadAttributeChange = 8,  // AttributeChangeData
    kPrimPayloadAlgorithmic = 9,      // KyAlgorithmicRequest
    kPrimPayloadNotification = 15,    // KyPrimitiveNotification
};

// The record of event 44: what the processor side asks its client for an
// algorithmic table; the client fills the value and sets answered.
struct KyAlgorithmicRequest {
    int32_t valueType = 0;
    int32_t intValue = 0;
    float floatValue = 0.0F;
    tString shortText;
    tString mediumText;
    tString longText;
    uint16_t index = 0;
    uint8_t algorithmId = 0;
    uint32_t timeStamp = 0;
    bool answered = false;
};

// The record of event 57: the three integers of a peer's notification.
struct KyPrimitiveNotification {
    int32_t values[3] = {0, 0, 0};
};

// Words of a control-send record that a primitive fills or reads (w0 is
// the message kind, w2 the primitive id; the floats follow the integers).
namespace KyPrimitiveMessage {
enum Kind : int32_t {
    kIndex = 0,            // processor to surfaces: index w3, timestamp w4
    kIndexRequest = 1,     // surface to processor: index w3, timestamp w4
    kDeltaRequest = 2,     // surface to processor: delta w3
    kAttributeChange = 3,  // subtype 5 in w3 (below)
    kTexts = 4,            // index w3; long s0, 8-char s1, 4-char s2
    kFreeze = 5,
    kThaw = 7,
    kAlgorithmicValue = 11,  // index w3, integer w4, float f0; texts as kTexts
    kIndexByCommand = 14,    // index w3
    kReset = 15,
    kCommandRequest = 16,  // primitive command 4: index w3, w4, w5
    kDataRequest = 18,     // index w3, flag word w5
    kNotification = 23,    // w4, w5, w6
};
constexpr int32_t kWordKind = 0;
constexpr int32_t kWordId = 2;
constexpr int32_t kWordIndex = 3;
constexpr int32_t kWordTimeStamp = 4;
constexpr int32_t kWordDelta = 3;
constexpr int32_t kWordValue = 4;
constexpr int32_t kWordFlag = 5;
constexpr int32_t kWordThird = 6;
// Attribute changes of a primitive: w3 the subtype, w4 parent id, w5 id,
// w6 parent index, w7 event code, w8 key is text, w9 value is text, w10
// notify, w11 integer key, w12 integer value; s0 key text, s1 value text.
constexpr int32_t kAttributeSubtype = 5;
constexpr int32_t kWordParentId = 4;
constexpr int32_t kWordAttributeId = 5;
constexpr int32_t kWordParentIndex = 6;
constexpr int32_t kWordEvent = 7;
constexpr int32_t kWordKeyIsText = 8;
constexpr int32_t kWordValueIsText = 9;
constexpr int32_t kWordNotify = 10;
constexpr int32_t kWordIntKey = 11;
constexpr int32_t kWordIntValue = 12;
constexpr int32_t kTextLong = 0;
constexpr int32_t kTextMedium = 1;
constexpr int32_t kTextShort = 2;
constexpr int32_t kTextKey = 0;
constexpr int32_t kTextValue = 1;
}  // namespace KyPrimitiveMessage

class ImplKyPrimitiveControl : public KyAttributeOwner {
public:
    static constexpr uint32_t kStateAlive = 0xF00DF00D;
    static constexpr uint32_t kStateDestroying = 0xF00DBEEF;
    static constexpr uint32_t kStateDestroyed = 0xDEADBEEF;
    static constexpr uint32_t kAttributeFlags = 0x79;
    static constexpr uint8_t kNoId = 255;
    static constexpr int32_t kObjectTypePrimitive = 5;
    // Attribute 57: send only changed indices; 62: the request carries a
    // data word with bit 0 set; 14: the kind's tPRM.
    static constexpr int32_t kAttrSendChangesOnly = 57;
    static constexpr int32_t kAttrRequestWithData = 62;
    static constexpr int32_t kAttrSpecificType = 14;
    static constexpr int32_t kAttrFullPersistenceID = 4;
    // Two-way control backdoor command that announces a reset.
    static constexpr int32_t kResetCommand = 17;
    // Bit 31 of a batched timestamp word: a reset happened before it.
    static constexpr uint32_t kResetPendingStamp = 0x80000000U;

    enum Flag : uint16_t {
        kStateCallbacksOff = 0x0001,
        kSharedTable = 0x0002,
        kProcessorSide = 0x0004,
        kConfirmRequests = 0x0008,
        // The processor side waits for its client's algorithmic answer.
        kPendingAnswer = 0x0010,
        kFrozen = 0x0020,
        kSendChangesOnly = 0x0040,
        kSendChangesConsulted = 0x0080,
        kInSurfaceBatch = 0x0100,
        kSurfaceBatching = 0x0200,
        kCommandFlag = 0x0400,
        kProcessorBatching = 0x0800,
        kPermanentSharedTable = 0x1000,
        kResetPending = 0x2000,
        // The own table, not yet made, reads as the kind's shared table.
        kKindTable = 0x4000,
    };

    // The interface object receives this implementation (Adopt) from its
    // maker; the kind's constructor stores its tPRM afterwards.
    explicit ImplKyPrimitiveControl(KyPrimitiveControlLegacy* interfaceObject);
    ~ImplKyPrimitiveControl() override;
    ImplKyPrimitiveControl(const ImplKyPrimitiveControl&) = delete;
    ImplKyPrimitiveControl& operator=(const ImplKyPrimitiveControl&) = delete;

    // ---- Table and peer-driven value changes ----
    virtual int32_t Initialize(int32_t type, uint16_t size);
    virtual void SetIndexFromPeer(int32_t index, uint32_t timeStamp);
    virtual void SetAlgorithmicTextsFromPeer(int32_t index, const tString& shortText, const tString& mediumText,
                                             const tString& longText, uint32_t timeStamp);
    virtual void SetAlgorithmicFloatFromPeer(int32_t index, float value, const tString& shortText,
                                             const tString& mediumText, const tString& longText, uint32_t timeStamp);
    virtual void SetAlgorithmicIntFromPeer(int32_t index, int32_t value, const tString& shortText,
                                           const tString& mediumText, const tString& longText, uint32_t timeStamp);
    virtual void SetTextsFromPeer(int32_t index, const tString& shortText, const tString& mediumText,
                                  const tString& longText, uint32_t timeStamp);
    virtual void RequestToChangeIndexFromPeer(int32_t index, int32_t requestWord, bool withData, uint32_t timeStamp);
    virtual void RequestToAdjustIndexFromPeer(int16_t delta);
    virtual void SetAlgorithmicValueFromPeer(const DOF_RAZEV_Types::ControlSendDataW_WN& message);
    virtual void AttributeChangeFromPeer(const DOF_RAZEV_Types::ControlSendDataW_WN& message);

    // ---- Identity and the kind's hooks ----
    virtual int32_t GetId(uint8_t& id);
    // The kind's extra state; the base writes and reads nothing.
    virtual int32_t GetExtraState(KyPrimitiveExtraState& state);
    virtual int32_t SetExtraState(const KyPrimitiveExtraState& state);
    // After the processor side set the index.
    virtual int32_t OnProcessorIndexSet(int32_t index);
    // After the surface side set the index (timeStamp 0 where none came).
    virtual int32_t OnSurfaceIndexSet(int32_t index, uint32_t timeStamp);
    virtual int32_t GetType(tPRM& type) = 0;

    // ---- Table reads and loads ----
    virtual int32_t GetValueType(int32_t& type);
    virtual int32_t GetValueTableSize(uint16_t& size);
    virtual int32_t GetVirtualValueTableSize(uint16_t& size);
    virtual int32_t LoadValueAt(uint32_t index, const tString& text);
    virtual int32_t LoadValueAt(uint32_t index, const tString& shortText, const tString& mediumText,
                                const tString& longText);
    virtual int32_t LoadValueAt(uint32_t index, float value, int32_t decimals, bool formatTexts);
    virtual int32_t LoadValueAt(uint32_t index, int32_t value, bool formatTexts);
    virtual int32_t LoadValueTableInterpolated(float first, float last, int32_t decimals);
    virtual int32_t LoadValueTableInterpolated(int32_t first, int32_t last);
    virtual int32_t LoadValueTable(const std::vector<tString>& texts);
    virtual int32_t LoadValueTable(const std::vector<float>& values, int32_t decimals);
    virtual int32_t LoadValueTable(const std::vector<int32_t>& values);

    // ---- Processor side: setting the value ----
    virtual int32_t SetCurrentValue(float value);
    virtual int32_t SetCurrentValue(int32_t value);
    virtual int32_t SetCurrentIndex(uint16_t index, uint32_t timeStamp);
    // Sets the index without sending (clamped to size - 1).
    virtual int32_t SetCurrentIndexLocally(uint16_t index);

    // ---- Reads of the current value ----
    virtual int32_t GetCurrentIndex(uint16_t& index);
    virtual int32_t GetCurrentValue(tString& text, int32_t length);
    virtual int32_t GetCurrentValue(float& value);
    virtual int32_t GetCurrentValue(int32_t& value);
    virtual int32_t GetValueAt(uint32_t index, float& value);
    virtual int32_t GetValueAt(uint32_t index, int32_t& value);
    virtual int32_t GetValueAt(uint32_t index, tString& text, int32_t length);
    virtual int32_t GetIndexForValue(const tString& shortText, const tString& mediumText, const tString& longText,
                                     uint16_t& index);
    virtual int32_t GetIndexForValue(float value, uint16_t& index);
    virtual int32_t GetIndexForValue(int32_t value, uint16_t& index);

    // ---- Surface side: requests ----
    virtual int32_t RequestToChangeIndex(uint16_t index, bool mayBatch, uint32_t timeStamp);
    virtual int32_t RequestToAdjustCurrentIndexByDelta(int16_t delta, bool mayBatch);
    virtual int32_t RequestIndexByCommand(uint16_t index);
    virtual int32_t RequestToChangeIntValue(int32_t value);
    virtual int32_t RequestToChangeFloatValue(float value);
    virtual int32_t RequestToChangeStringValues(const tString& shortText, const tString& mediumText,
                                                const tString& longText);

    // ---- Lifecycle and freezing from peers ----
    virtual int32_t Reset();
    virtual int32_t FreezeFromPeer();
    virtual int32_t LoadFullState(uint16_t size, int32_t type,
                                  const std::vector<DOF_RAZEV_Types::OneValueTableEntryW>& entries, int32_t index);
    virtual int32_t ThawFromPeer();
    // Called by the attribute store for a notified change.
    virtual int32_t SendAttributeChange(const AttributeChangeData& change);
    virtual int32_t SetOwnerControl(ImplKyControl* owner);

    // ---- Further operations ----
    void SetId(uint8_t id);
    void SetParentID(uint32_t id) { m_parentId = id; }
    void SetParentIndex(uint32_t index) { m_parentIndex = index; }
    // The control the client primitive was given.
    KyControlLegacy* GetParent() const;
    // The record of the shared table in use; null without one.
    KyPrimitiveTableRecord* SharedRecord() const;
    uint32_t GetParentID() const { return m_parentId; }
    uint32_t GetParentIndex() const { return m_parentIndex; }
    int32_t GetParentMemberControlId();
    void MakeConfirmationCallback(bool on) { SetFlag(kConfirmRequests, on); }
    bool GetMakeConfirmationCallbackStatus() const { return HasFlag(kConfirmRequests); }
    void DisableStateChangeCallbacks(bool off) { SetFlag(kStateCallbacksOff, off); }
    bool IsInitializedByProcessorModeler();
    bool IsAlgorithmic();
    bool IsValueIsCalculatedByTable();
    void SetValueIsCalculatedByTable(bool on);
    uint8_t GetAlgorithmId();
    void SetAlgorithmId(uint8_t id);
    int32_t Freeze();
    int32_t Thaw();
    int32_t ChangeText(const tString& text, uint32_t index);
    int32_t ChangeText(const tString& shortText, const tString& mediumText, const tString& longText, uint32_t index);
    int32_t ChangeAlgorithmicValueAt(int32_t value, uint32_t index);
    int32_t ChangeAlgorithmicValueAt(float value, uint32_t index);
    int32_t ChangeAlgorithmicTextAt(const tString& text, uint32_t index);
    int32_t ChangeAlgorithmicTextAt(const tString& shortText, const tString& mediumText, const tString& longText,
                                    uint32_t index);
    int32_t SendIndexToPeers(uint32_t timeStamp);
    void RepublishIfCurrent(uint32_t index);
    // Processor side: the current value to every peer (or into the batch)
    // even when it went out already: a peer added after it went out has not
    // had it.
    void ResendCurrentValue();
    int32_t SendTextsToPeers(uint32_t index);
    int32_t SendAlgorithmicValueToPeers();
    // Applies a client's (or a peer's) algorithmic answer to entry 0.
    int32_t ApplyAlgorithmicAnswer(const KyAlgorithmicRequest& answer);
    void ApplyTextsFromPeer(const DOF_RAZEV_Types::ControlSendDataW_WN& message);
    void ResetFromPeer();
    void RaisePeerNotification(int32_t first, int32_t second, int32_t third);
    // Sends a record that the exported interface built (primitive commands
    // 4 to 6) to the peers; 0.
    int32_t SendCommandRecord(DOF_RAZEV_Types::ControlSendDataW_WN& message, int32_t kind);
    // Sends the reset to every peer (two-way backdoor command 17).
    void AnnounceReset();
    // The owner's surface control was unassigned: frozen, index 0; 29.
    int32_t OnUnassigned();
    void ApplyAttributeList(const std::vector<DOF_RAZEV_Types::OneFullAttributeW>& entries);
    int32_t SetAttributeAndNotifySurface(int32_t key, int32_t value);
    void EnableProcessorBatching(bool on);
    void EnableSurfaceBatching(bool on);
    void SetBatchControlId(uint32_t controlId);
    void LeaveSurfaceBatch();

    // ---- Surface batching ----
    // Drops every registration, received item and pending send of this
    // primitive with the batched-send manager, waiting for an application
    // to it that runs on another thread. Called before the primitive goes.
    void ForgetSurfaceBatching();
    // ---- end of surface batching ----

    // Side and flags, as the owner control and the kinds read and set them.
    void SetProcessorSide(bool on) { SetFlag(kProcessorSide, on); }
    bool IsProcessorSide() const { return HasFlag(kProcessorSide); }
    bool IsFrozen() const { return HasFlag(kFrozen); }
    void SetCommandFlag() { SetFlag(kCommandFlag, true); }
    uint16_t GetFlags() const { return m_flags.load(); }
    uint32_t GetState() const { return m_state; }
    // The entry with the batch senders; its fields only under the batch lock.
    KyPrimitiveBatchLink& BatchLink() { return m_batchLink; }
    ImplKyControl* GetOwnerControl() const { return m_owner; }
    KyPrimitiveControlLegacy* GetInterfaceObject() const { return m_interface; }
    KyAttributes& Attributes() { return m_attributes; }
    // The table in use (own or shared); the own table is made here when it
    // was not yet.
    KyPrimitiveTableRecord& Table();
    // Whether the own table has been made: a primitive's own table is made
    // when it is first written, and until then reads as a blank table with
    // the kind's flags, or as the kind's shared table (UseKindTable).
    bool OwnTableMade() const { return m_ownTable != nullptr; }
    // The kind's flags of its own table (kMakeTexts, kRangeDefined), and
    // an own table without texts: written to the table when it is made,
    // else kept for when it is.
    void SetTableFlag(uint8_t flag, bool on);
    void DropTableTexts();
    uint8_t GetIdValue() const { return m_id; }

    // KyAttributeOwner: a notified change of the store.
    void NotifyAttributeChange(const AttributeChangeData& change) override;

    // ---- State transfer ----
    // Processor side: sends the snapshot to every peer.
    int32_t Refresh();
    int32_t ApplyAssignment(const DOF_RAZEV_Types::OneControlAssignmentDataW& snapshot,
                            DOF_RAZEV_Types::OneControlAssignmentReplyW& reply);
    int32_t ApplyAssignmentAndNotify(const DOF_RAZEV_Types::OneControlAssignmentDataW& snapshot,
                                     DOF_RAZEV_Types::OneControlAssignmentReplyW& reply);
    int32_t MarshalState(std::vector<uint8_t>& bytes);
    int32_t UnmarshalState(const std::vector<uint8_t>& bytes);
    // Surface side: tells the parent surface's client that this primitive's
    // assignment is complete (nothing without a parent surface).
    void ReportAssignmentCompleted();
    int32_t DescribeForPeer(DOF_RAZEV_Types::tOnePrimitveAssignmentData& record);
    int32_t DescribeAttributesForPeer(DOF_RAZEV_Types::AllAttributesForOneObjectW& record);
    int32_t SetAlternateTable(KyPrimitiveTableLegacy* table);
    int32_t DetachFromAlternateTable();
    int32_t UseOwnTable();
    void SetPermanentSharedTable(bool on) { SetFlag(kPermanentSharedTable, on); }
    KyPrimitiveTableLegacy* GetSharedTableObject() const { return m_sharedTable; }
    // The kind's own part of the marshalled form, written and read when
    // attribute 14 is 2 (a graph's drawing); the base has none. With apply
    // false the reader only checks what it reads and changes nothing; it
    // answers false when the data is cut short or does not hold together.
    virtual void WriteKindData(CIFFHelper& helper);
    virtual bool ReadKindData(CIFFHelper& helper, bool apply);

private:
    bool HasPermanentSharedTable() const;
    // SetAlternateTable without the refresh that follows it.
    int32_t AttachSharedTable(KyPrimitiveTableLegacy* table);
    int32_t ApplySnapshot(const DOF_RAZEV_Types::OneControlAssignmentDataW& snapshot,
                          DOF_RAZEV_Types::OneControlAssignmentReplyW& reply, bool notify);
    int32_t LoadSnapshotTable(const DOF_RAZEV_Types::OneControlAssignmentDataW& snapshot);
    void ClearOwnTable();
    void JoinSurfaceBatch(uint32_t source, uint32_t control, int32_t peerId);

protected:
    // ---- Surface batching ----
    // The node id of the owner's surface (0 without one): the key under
    // which its requests and registrations go.
    uint32_t SurfaceBatchKey();
    int32_t BatchOwnerControlId();
    // A request goes to the batched-send manager instead of the peers.
    bool UsesSurfaceBatching(bool mayBatch);
    // A surface request: the checks, then queued with the manager (queue
    // gets the manager and the batch key) or sent to the peers.
    template <typename Queue>
    int32_t RequestFromSurface(bool mayBatch, Queue queue, DOF_RAZEV_Types::ControlSendDataW_WN& message, int32_t kind);
    // ---- end of surface batching ----

private:
    void WriteState(CIFFHelper& helper);
    // Reads the marshalled form; with apply false into scratch objects only.
    bool ReadState(const std::vector<uint8_t>& bytes, bool apply);
    // An index that came with a snapshot or a form: clamped to the table,
    // 0 while the table is not initialised.
    int32_t IndexFromPeer(int32_t index, bool virtualForAlgorithmic);
    // Attribute 14 of a store (0 unless it holds a number).
    static int32_t SpecificType(const KyAttributes& store);

protected:
    // A kind whose primitives all start with the same table keeps one for
    // the process: until the own table is first changed it reads as that
    // one, and the first change makes it from SetUpKindTable, as the shared
    // one was made. Replaces the own table; none when the kind has no table.
    void UseKindTable();
    // The kind's shared table (null: none) and how it is set up from a
    // blank table. The shared table is never written.
    virtual KyPrimitiveTableRecord* KindTable();
    virtual void SetUpKindTable(KyPrimitiveTableRecord& table);
    // A table of the kind as SetUpKindTable makes it.
    std::unique_ptr<KyPrimitiveTableRecord> MakeKindTable();

    // Kinds store their tPRM at construction.
    void SetKind(tPRM kind) { m_kind = kind; }
    tPRM GetKind() const { return m_kind; }
    void SetFlag(uint16_t flag, bool on);
    bool HasFlag(uint16_t flag) const { return (m_flags.load() & flag) != 0; }
    int32_t CurrentIndexValue() const { return m_currentIndex; }
    void SetCurrentIndexValue(int32_t index) { m_currentIndex = index; }
    // The owner control's lock (none without an owner or a parent).
    KyLock* OwnerLock();
    // Sends a record to every peer of the owner control; false without
    // owner. Fills w0 and w2 (kind and id).
    bool SendToPeers(DOF_RAZEV_Types::ControlSendDataW_WN& message, int32_t kind);
    // Raises event on the owner's surface or processor (when it has one)
    // with this primitive's coordinates; false without.
    bool RaiseOnSurface(int32_t event, uint32_t timeStamp, uint16_t index, void* data, int32_t dataKind);
    bool RaiseOnProcessor(int32_t event, uint32_t timeStamp, uint16_t index, void* data, int32_t dataKind);
    uint16_t CurrentIndex16() const { return static_cast<uint16_t>(m_currentIndex); }
    bool OwnerHasSurface();
    bool OwnerHasProcessor();
    // Clamping rule: negative to 0, else at most n - 1 (virtual size for
    // algorithmic tables when virtualForAlgorithmic, else size).
    int32_t ClampIndex(int32_t index, bool virtualForAlgorithmic);

private:
    // Sets or clears frozen and tells the peers, when it changes.
    int32_t ChangeFrozen(bool frozen);
    bool RaiseOn(KyHolderClient* holder, int32_t event, uint32_t timeStamp, uint16_t index, void* data,
                 int32_t dataKind);
    int32_t LoadAndRepublish(int32_t result, uint32_t index);
    template <typename Lookup>
    int32_t RequestByValue(Lookup lookup);
    template <typename Store>
    void ReceiveAlgorithmic(int32_t index, Store store, const tString& shortText, const tString& mediumText,
                            const tString& longText, uint32_t timeStamp, const char* what);
    int32_t ConfirmIndex(int32_t index);
    bool ProcessorMayAnswer();
    void RaiseStateChangeOnSurface(uint32_t timeStamp, const char* what);
    template <typename T>
    int32_t SetValueOnProcessorSide(T value);
    template <typename Store>
    int32_t ChangeAlgorithmic(uint32_t index, Store store);
    void FillTexts(DOF_RAZEV_Types::ControlSendDataW_WN& message, uint32_t index);
    int32_t ChangeTexts(const KyPrimitiveTableRecord::TextEntry& texts, uint32_t index);
    void AskForAlgorithmicValue(uint32_t timeStamp, bool holdForAnswer);
    // The current index (or algorithmic value) to the peers, or into the
    // processor batch when this primitive batches; markReset sets bit 31 of
    // the batched word once after a reset.
    int32_t SendOrQueueIndex(uint32_t timeStamp, bool markReset);
    int32_t SendOrQueueAlgorithmicValue();
    // The long, 8-char and 4-char texts of a table entry.
    KyBatchLayout::Payload EntryTexts(uint32_t index);
    void ReleaseSharedTable();

    // The table in use for a change, held under the owner control's lock
    // for one expression: a snapshot from a peer may swap the table on a
    // receive thread, so the pointer is read only once the lock is taken.
    // An own table not yet made is made.
    class LockedTableRef {
    public:
        explicit LockedTableRef(ImplKyPrimitiveControl& primitive)
            : m_hold(primitive.OwnerLock()), m_table(primitive.TableMade())
        {}
        LockedTableRef(const LockedTableRef&) = delete;
        LockedTableRef& operator=(const LockedTableRef&) = delete;
        KyPrimitiveTableRecord* operator->() const { return &m_table; }
        KyPrimitiveTableRecord& operator*() const { return m_table; }

    private:
        KyOptionalLock m_hold;
        KyPrimitiveTableRecord& m_table;
    };
    // The table in use for reading, held the same way. An own table not
    // yet made reads as a blank one with the kind's flags, made on the
    // stack: reading never makes a table.
    class ReadTableRef {
    public:
        explicit ReadTableRef(ImplKyPrimitiveControl& primitive) : m_hold(primitive.OwnerLock())
        {
            if (const KyPrimitiveTableRecord* table = primitive.TableInUse())
                m_table = table;
            else
                m_table = &m_blank.emplace(primitive.m_ownTableFlags);
        }
        ReadTableRef(const ReadTableRef&) = delete;
        ReadTableRef& operator=(const ReadTableRef&) = delete;
        const KyPrimitiveTableRecord* operator->() const { return m_table; }
        const KyPrimitiveTableRecord& operator*() const { return *m_table; }

    private:
        KyOptionalLock m_hold;
        std::optional<KyPrimitiveTableRecord> m_blank;
        const KyPrimitiveTableRecord* m_table = nullptr;
    };
    LockedTableRef LockedTable() { return LockedTableRef(*this); }
    ReadTableRef TableToRead() { return ReadTableRef(*this); }
    // The table in use: the shared one, else the own one, else the kind's
    // while the own one is not made; null when none is.
    KyPrimitiveTableRecord* TableInUse();
    // The table in use, the own one made with the kind's flags when none is
    // (the caller holds the owner control's lock).
    KyPrimitiveTableRecord& TableMade();
    // Resets the table in use; an own table not yet made stays unmade,
    // its flags changed as the reset changes a blank table's.
    void ResetTableInUse();
    // Applies a change of flags to the table in use or, while the own table
    // is not made, to the flags it will be made with.
    template <typename Change>
    void ChangeOwnTableFlags(Change change);

    KyAttributes m_attributes;
    // The small fields share the state's word: primitives are made by the
    // thousand.
    uint32_t m_state = kStateAlive;
    tPRM m_kind = kPRM_Unset;
    uint8_t m_id = kNoId;
    uint8_t m_peerId = 0;
    // The flags the own table is made with (see SetTableFlag).
    uint8_t m_ownTableFlags = KyPrimitiveTableRecord::kMakeTexts;
    KyPrimitiveBatchLink m_batchLink;  // under the batch lock
    ImplKyControl* m_owner = nullptr;
    KyPrimitiveTableLegacy* m_sharedTable = nullptr;
    std::unique_ptr<KyPrimitiveTableRecord> m_ownTable;
    KyPrimitiveControlLegacy* m_interface = nullptr;
    uint32_t m_parentId = 0;
    uint32_t m_batchSource = 0;
    uint32_t m_batchControl = 0;
    uint32_t m_parentIndex = 0;
    // Read by the client's threads while a receive thread sets it.
    std::atomic<int32_t> m_currentIndex{0};
    int32_t m_lastSentIndex = 0;
    // Written from client and receive threads; each change is one atomic
    // read-modify-write so that no bit is lost.
    std::atomic<uint16_t> m_flags{0};
};
