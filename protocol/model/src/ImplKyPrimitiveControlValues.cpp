// The value traffic of a primitive: the surface side's requests, the
// processor side's answers (confirmation, algorithmic values) and setters,
// the sends to the peers and what the surface side does with them.
#include <algorithm>

#include "platform/KyOptionalLock.h"
#include "platform/QLSLog.h"
#include "protocol/core/KyHostProgram.h"
#include "protocol/core/KyStatus.h"
#include "protocol/model/ImplKyControl.h"
#include "protocol/model/ImplKyPrimitiveControl.h"
#include "protocol/model/KyProcessorBatchSender.h"
#include "protocol/model/KyProcessorClient.h"
#include "protocol/nodes/DOF_KyAppNode.h"

namespace {

constexpr uint8_t kCallbacksCategory = 24;
// The host whose answers to a delta request must be waited for.
constexpr int32_t kWaitingHostKind = 6;
constexpr uint32_t kWaitingHostMajor = 10;
// Processor-side stores and surface-side receives both pass this count, so the tables at the two
// ends are loaded with the same number of decimals. Changing it for one path alone would let the
// two ends hold different values.
constexpr int32_t kAlgorithmicFloatDecimals = 2;

// Both the host kind and the exact major version must match, so a later major version of the same
// host does not wait. The result decides whether a delta request raises kPendingAnswer.
bool HostWaitsForAnswers()
{
    return KyHostKind() == kWaitingHostKind && KyHostFileVersion().major == kWaitingHostMajor;
}

// 7 for a table that is not initialised, 9 for one without entries (no
// index can point into either), else 0.
int32_t EmptyTableStatus(const KyPrimitiveTableRecord& table)
{
    uint16_t size = 0;
    // Any failure of the size query is reported as an uninitialised table, whatever status the
    // query itself gave.
    if (table.GetValueTableSize(size) != KyStatus::kOK)
        return KyStatus::kTableNotInitialized;
    return size == 0 ? int32_t(KyStatus::kOutOfRange) : int32_t(KyStatus::kOK);
}

// The entry is filled by position: short, medium, then long, which TextEntry calls fullText.
// Reordering the words here would put a long text where the short one belongs, without a compile
// error.
KyPrimitiveTableRecord::TextEntry MessageTexts(const DOF_RAZEV_Types::ControlSendDataW_WN& message)
{
    using namespace KyPrimitiveMessage;
    return {message.texts[kTextShort], message.texts[kTextMedium], message.texts[kTextLong]};
}

}  // namespace

// ---- Surface side: requests ----
// RequestToChangeIndex and RequestToAdjustCurrentIndexByDelta, which may go
// to the batched-send manager: ImplKyPrimitiveControlSurfaceBatch.cpp.

int32_t ImplKyPrimitiveControl::RequestIndexByCommand(uint16_t index)
{
    // The order of the checks decides the status: an uninitialised table is an error, while a
    // frozen or ownerless primitive drops the request and still reports kOK.
    if (!IsInitializedByProcessorModeler())
        return KyStatus::kTableNotInitialized;
    if (IsFrozen() || m_owner == nullptr)
        return KyStatus::kOK;
    DOF_RAZEV_Types::ControlSendDataW_WN message;
    message.ints[KyPrimitiveMessage::kWordIndex] = index;
    // A command index goes straight to SendToPeers under its own message kind and never through
    // the batched-send manager, even when surface batching is on.
    SendToPeers(message, KyPrimitiveMessage::kIndexByCommand);
    return KyStatus::kOK;
}

// Turns a value into an index through the lookup and then makes an ordinary index request. The
// value itself is not sent; the peers receive the index under which this side's table holds it.
template <typename Lookup>
int32_t ImplKyPrimitiveControl::RequestByValue(Lookup lookup)
{
    if (!IsInitializedByProcessorModeler())
        return KyStatus::kTableNotInitialized;
    if (IsFrozen())
        return KyStatus::kOK;
    // An algorithmic table keeps its one current value in entry 0, so searching it for a value
    // cannot tell which index is wanted. The frozen check comes first, so a frozen algorithmic
    // primitive answers kOK rather than this status.
    if (IsAlgorithmic())
        return KyStatus::kAlgorithmicRequest;
    uint16_t index = 0;
    // A lookup that fails ends the request with the lookup's own status, and nothing is sent or
    // queued.
    if (const int32_t found = lookup(index); found != KyStatus::kOK)
        return found;
    // Passing true only permits batching; UsesSurfaceBatching still decides by the flags and the
    // owner. The request carries 0 as its time stamp.
    return RequestToChangeIndex(index, true, 0);
}

int32_t ImplKyPrimitiveControl::RequestToChangeIntValue(int32_t value)
{
    return RequestByValue([&](uint16_t& index) { return GetIndexForValue(value, index); });
}

int32_t ImplKyPrimitiveControl::RequestToChangeFloatValue(float value)
{
    return RequestByValue([&](uint16_t& index) { return GetIndexForValue(value, index); });
}

int32_t ImplKyPrimitiveControl::RequestToChangeStringValues(const tString& shortText, const tString& mediumText,
                                                            const tString& longText)
{
    return RequestByValue([&](uint16_t& index) { return GetIndexForValue(shortText, mediumText, longText, index); });
}

// ---- Processor side: answering requests ----

bool ImplKyPrimitiveControl::ProcessorMayAnswer()
{
    // A true result also guarantees that m_owner is set, which ConfirmIndex relies on when it
    // dereferences the owner without a check of its own.
    if (!IsInitializedByProcessorModeler() || m_owner == nullptr || !OwnerHasProcessor())
        return false;
    // An owner without a node may still answer. Only a node that exists and is frozen or shutting
    // down silences the processor side.
    DOF_KyAppNode* node = m_owner->GetNode();
    return node == nullptr || !(node->NodeIsFrozen() || node->IsShuttingDown());
}

int32_t ImplKyPrimitiveControl::ConfirmIndex(int32_t index)
{
    // Without the flag, or without a processor client below, the index comes back unchanged and no
    // callback is made. Callers must have passed ProcessorMayAnswer first, since m_owner is used
    // unchecked.
    if (!HasFlag(kConfirmRequests))
        return index;
    KyProcessorClient* processor = m_owner->GetParentProcessorClient();
    if (processor == nullptr)
        return index;
    // The callback works on 16 bits, so the index is limited before the cast instead of wrapping:
    // 70000 would become 4464 by the cast alone, but is proposed as 65535, and -3 is proposed as
    // 0.
    const uint16_t proposed = static_cast<uint16_t>(std::clamp<int32_t>(index, 0, UINT16_MAX));
    // Starts out equal to the proposal, so a callback that leaves it alone confirms the index. A
    // callback that writes another value rejects the proposal and supplies the index to use
    // instead.
    uint16_t confirmed = proposed;
    QLS::Log(QLS::kTags<0, kCallbacksCategory>,
             "proc->callOnConfirmValueCallback() ky prim: 0x%x, impl prim: 0x%x, id: %d, ind: %d",
             static_cast<const void*>(m_interface), static_cast<const void*>(this), int32_t(m_id), int32_t(proposed));
    {
        // The inner braces limit the guard to the callback, so it has ended by the time the
        // outcome is logged below.
        KyLogCallDepthGuard depth;
        processor->ConfirmPrimitiveValue(m_parentId, m_parentIndex, m_id, m_interface, confirmed);
    }
    QLS::Log(QLS::kTags<0, kCallbacksCategory>, "%s. Setting ind to: %d",
             confirmed == proposed ? "confirmed" : "rejected", int32_t(confirmed));
    // The replacement index is returned as the callback gave it, so the callers clamp the result
    // into the table again.
    return confirmed;
}

// Raises the request event with a request record the callback can fill in. An answer given inside
// the callback is applied and sent at once; one that comes later arrives through the
// ChangeAlgorithmic methods.
void ImplKyPrimitiveControl::AskForAlgorithmicValue(uint32_t timeStamp, bool holdForAnswer)
{
    KyAlgorithmicRequest request;
    GetValueType(request.valueType);
    request.index = CurrentIndex16();
    request.algorithmId = GetAlgorithmId();
    request.timeStamp = timeStamp;
    QLS::Log(QLS::kTags<0, kCallbacksCategory>,
             "proc->OnPrimitiveCallback(kEVT_PRIM_SurfaceRequestingAlgorithmicValue, ...) ky prim: 0x%x, impl prim: "
             "0x%x, id: %d, ind: %d",
             static_cast<const void*>(m_interface), static_cast<const void*>(this), int32_t(m_id),
             m_currentIndex.load());
    RaiseOnProcessor(kEVT_PRIM_SurfaceRequestingAlgorithmicValue, timeStamp, CurrentIndex16(), &request,
                     kPrimPayloadAlgorithmic);
    // The flag goes up only after the callback has returned, so it does not filter values set from
    // inside the callback. While it is up, ChangeAlgorithmic ignores values meant for an index
    // other than the current one.
    if (holdForAnswer)
        SetFlag(kPendingAnswer, true);
    // The value is sent only if the table accepted it. An unanswered request, or one the table
    // refuses, sends nothing from here.
    if (request.answered && ApplyAlgorithmicAnswer(request) == KyStatus::kOK)
        SendOrQueueAlgorithmicValue();
}

// Confirms and stores the requested index, tells the processor program, then answers the peers. An
// ordinary table answers with the index; an algorithmic one has to obtain a value first and leaves
// early.
void ImplKyPrimitiveControl::RequestToChangeIndexFromPeer(int32_t index, int32_t requestWord, bool withData,
                                                          uint32_t timeStamp)
{
    if (!ProcessorMayAnswer())
        return;
    // A new absolute request ends the wait for an answer to an earlier delta request, so values
    // for other indices are accepted again.
    SetFlag(kPendingAnswer, false);
    // The callback is asked for an index the table holds, and what it
    // answers is brought into the table too.
    const bool algorithmic = IsAlgorithmic();
    // The clamp runs before and after the callback. With entries 0 to 9, a request for 12 is
    // proposed as 9; if the callback then answers 20, the stored index is again 9.
    index = ClampIndex(ConfirmIndex(ClampIndex(index, algorithmic)), algorithmic);
    m_currentIndex = index;
    // A table that calculates its own value needs no callback. Otherwise the request's time stamp
    // travels with the question; this branch is the only one that uses it.
    if (algorithmic) {
        OnProcessorIndexSet(m_currentIndex);
        if (!IsValueIsCalculatedByTable())
            AskForAlgorithmicValue(timeStamp, false);
        return;
    }
    OnProcessorIndexSet(m_currentIndex);
    // The callback receives the word by address, so it gets a local copy and the parameter stays
    // as it was.
    int32_t word = requestWord;
    // Only the lowest bit counts, and only when data came along: a word of 5 is flagged, a word of
    // 4 is not, and a word of 5 without data is not.
    const bool flagged = withData && (requestWord & 1) != 0;
    // The attribute is 1 only while the state-change callback runs, so the callback can query it.
    // It is set back to 0 below, before the index is sent.
    if (flagged)
        m_attributes.SetAttribute2(kAttrRequestWithData, 1, false);
    QLS::Log(QLS::kTags<0, kCallbacksCategory>,
             "proc->OnPrimitiveCallback(kEVT_PRIM_StateChange, ...) ky prim: 0x%x, impl prim: 0x%x, id: %d, ind: %d",
             static_cast<const void*>(m_interface), static_cast<const void*>(this), int32_t(m_id),
             m_currentIndex.load());
    if (withData)
        RaiseOnProcessor(kEVT_PRIM_StateChange, 0, CurrentIndex16(), &word, kPrimPayloadRequestWord);
    else
        RaiseOnProcessor(kEVT_PRIM_StateChange, 0, CurrentIndex16(), nullptr, kPrimPayloadNone);
    if (flagged)
        m_attributes.SetAttribute2(kAttrRequestWithData, 0, false);
    // Sent after the callback and read from m_currentIndex at that moment, so an index the
    // callback itself has set is the one that goes out. False leaves a pending reset mark for a
    // later index set by the processor program.
    SendOrQueueIndex(0, false);
}

void ImplKyPrimitiveControl::RequestToAdjustIndexFromPeer(int16_t delta)
{
    if (!ProcessorMayAnswer())
        return;
    const bool algorithmic = IsAlgorithmic();
    // The sum is formed in 32 bits and clamped before the confirmation callback sees it: from
    // index 3, a delta of -5 gives -2, which is brought into the table first.
    const int32_t adjusted = ClampIndex(m_currentIndex + delta, algorithmic);
    m_currentIndex = ClampIndex(ConfirmIndex(adjusted), algorithmic);
    OnProcessorIndexSet(m_currentIndex);
    if (!algorithmic) {
        RaiseOnProcessor(kEVT_PRIM_StateChange, 0, CurrentIndex16(), nullptr, kPrimPayloadNone);
        SendOrQueueIndex(0, false);
        return;
    }
    // Only on the waiting host does the primitive hold out for the value of the new index. Several
    // deltas in quick succession could otherwise be answered with a value computed for an index
    // already passed.
    if (!IsValueIsCalculatedByTable())
        AskForAlgorithmicValue(0, HostWaitsForAnswers());
}

// Stores an answer in entry 0 of the algorithmic table. It serves both ends: the processor side
// for an answer from its callback, the surface side for a value from the network.
int32_t ImplKyPrimitiveControl::ApplyAlgorithmicAnswer(const KyAlgorithmicRequest& answer)
{
    if (!IsAlgorithmic())
        return KyStatus::kNeedsAlgorithmicTable;
    // A table that calculates its own value must not be overwritten from outside.
    if (IsValueIsCalculatedByTable())
        return KyStatus::kNoObject;
    int32_t type = 0;
    TableToRead()->GetValueType(type);
    // The table's own type selects which number of the answer is stored; the other is ignored. A
    // text table has no number and goes directly to the texts, and an unknown type leaves before
    // anything is written.
    switch (type) {
        case kTYP_AlgorithmicInteger:
            LockedTable()->LoadValueAt(0, answer.intValue, true);
            break;
        case kTYP_AlgorithmicFloat:
            LockedTable()->LoadValueAt(0, answer.floatValue, kAlgorithmicFloatDecimals, true);
            break;
        case kTYP_AlgorithmicText:
            break;
        default:
            return KyStatus::kNeedsAlgorithmicTable;
    }
    return LockedTable()->LoadValueAt(0, answer.shortText, answer.mediumText, answer.longText);
}

// ---- Processor side: setting the value ----

template <typename T>
int32_t ImplKyPrimitiveControl::SetValueOnProcessorSide(T value)
{
    // An algorithmic table is set through ChangeAlgorithmicValueAt instead, which stores the value
    // and does not search for it.
    if (IsAlgorithmic())
        return KyStatus::kAlgorithmicTable;
    uint16_t index = 0;
    if (const int32_t found = GetIndexForValue(value, index); found != KyStatus::kOK)
        return found;
    {
        // The index is stored and sent under one hold of the owner's lock, so another setter
        // taking that lock cannot replace m_currentIndex between the two. The follow-up in
        // OnProcessorIndexSet runs after the hold has ended.
        KyOptionalLock hold(OwnerLock());
        m_currentIndex = index;
        SendOrQueueIndex(0, true);
    }
    OnProcessorIndexSet(index);
    return KyStatus::kOK;
}

int32_t ImplKyPrimitiveControl::SetCurrentValue(float value)
{
    return SetValueOnProcessorSide(value);
}

int32_t ImplKyPrimitiveControl::SetCurrentValue(int32_t value)
{
    QLS::Log(QLS::kTags<0>, "%s this = %x, ind: %d", "enum tERR __cdecl ImplKyPrimitiveControl::SetCurrentValue(int)",
             static_cast<const void*>(this), m_currentIndex.load());
    return SetValueOnProcessorSide(value);
}

int32_t ImplKyPrimitiveControl::SetCurrentIndex(uint16_t index, uint32_t timeStamp)
{
    if (IsAlgorithmic())
        return KyStatus::kAlgorithmicTable;
    KyOptionalLock hold(OwnerLock());
    // Checked before the clamp, because a table without entries has no index to clamp to.
    if (const int32_t empty = EmptyTableStatus(*TableToRead()); empty != KyStatus::kOK)
        return empty;
    // An index past the end is not an error here: in a table of 10 entries, 12 selects entry 9.
    m_currentIndex = ClampIndex(index, false);
    OnProcessorIndexSet(m_currentIndex);
    // The status of the send is passed on, so an uninitialised primitive reports it here although
    // the index has already been stored. True lets a batched index carry a pending reset mark.
    return SendOrQueueIndex(timeStamp, true);
}

int32_t ImplKyPrimitiveControl::SetCurrentIndexLocally(uint16_t index)
{
    // Only this side's index and its surface follow-up change: nothing is sent to the peers and no
    // state-change callback is raised.
    KyOptionalLock hold(OwnerLock());
    m_currentIndex = ClampIndex(index, false);
    OnSurfaceIndexSet(m_currentIndex, 0);
    return KyStatus::kOK;
}

int32_t ImplKyPrimitiveControl::ChangeTexts(const KyPrimitiveTableRecord::TextEntry& texts, uint32_t index)
{
    KyOptionalLock hold(OwnerLock());
    // Only a table without an entry refuses; any other status of the store
    // still sends the entry.
    if (const int32_t empty = EmptyTableStatus(*TableToRead()); empty != KyStatus::kOK)
        return empty;
    LockedTable()->LoadValueAt(index, texts.shortText, texts.mediumText, texts.fullText);
    // The entry that was changed travels with its own index (the table
    // keeps an index past the end in its last entry).
    const auto entry = uint32_t(ClampIndex(int32_t(std::min<uint32_t>(index, INT32_MAX)), false));
    // Batching puts the texts and their entry number into one queued record. The texts are read
    // back from the table, so what is sent is what the table kept, not the caller's strings.
    if (HasFlag(kProcessorBatching)) {
        const KyBatchLayout::Payload texts = EntryTexts(entry);
        KyProcessorBatchSender::GetInstance().QueueTexts(m_batchLink, entry, texts.longText, texts.eightCharText,
                                                         texts.fourCharText, 0.0F);
        return KyStatus::kOK;
    }
    // The texts go before the index, so a peer that acts on the index already has the new entry.
    SendTextsToPeers(entry);
    SendIndexToPeers(0);
    return KyStatus::kOK;
}

int32_t ImplKyPrimitiveControl::ChangeText(const tString& text, uint32_t index)
{
    return ChangeTexts(KyTableTexts(text), index);
}

int32_t ImplKyPrimitiveControl::ChangeText(const tString& shortText, const tString& mediumText, const tString& longText,
                                           uint32_t index)
{
    return ChangeTexts({shortText, mediumText, longText}, index);
}

// Common path of the algorithmic setters: the store writes the number or texts, and this method
// deals with the pending answer, the lock, the index and the send.
template <typename Store>
int32_t ImplKyPrimitiveControl::ChangeAlgorithmic(uint32_t index, Store store)
{
    if (!IsAlgorithmic())
        return KyStatus::kNeedsAlgorithmicTable;
    // With index 5 current and an answer pending, a value for index 4 is ignored with kOK and the
    // wait goes on; a value for 5 ends it. Comparing in 64 bits keeps a large unsigned index from
    // matching a negative one.
    if (HasFlag(kPendingAnswer) && int64_t(index) != int64_t(m_currentIndex))
        return KyStatus::kOK;
    SetFlag(kPendingAnswer, false);
    KyOptionalLock hold(OwnerLock());
    m_currentIndex = int32_t(index);
    // The stores passed in write entry 0 whatever the index is. The index only travels beside the
    // value, so entry 0 changes meaning as the index moves.
    store(*LockedTable());
    SendOrQueueAlgorithmicValue();
    return KyStatus::kOK;
}

int32_t ImplKyPrimitiveControl::ChangeAlgorithmicValueAt(int32_t value, uint32_t index)
{
    return ChangeAlgorithmic(index, [value](KyPrimitiveTableRecord& table) { table.LoadValueAt(0, value, true); });
}

int32_t ImplKyPrimitiveControl::ChangeAlgorithmicValueAt(float value, uint32_t index)
{
    return ChangeAlgorithmic(index, [value](KyPrimitiveTableRecord& table) {
        table.LoadValueAt(0, value, kAlgorithmicFloatDecimals, true);
    });
}

int32_t ImplKyPrimitiveControl::ChangeAlgorithmicTextAt(const tString& text, uint32_t index)
{
    return ChangeAlgorithmic(index, [&text](KyPrimitiveTableRecord& table) { table.LoadValueAt(0, text); });
}

int32_t ImplKyPrimitiveControl::ChangeAlgorithmicTextAt(const tString& shortText, const tString& mediumText,
                                                        const tString& longText, uint32_t index)
{
    return ChangeAlgorithmic(
        index, [&](KyPrimitiveTableRecord& table) { table.LoadValueAt(0, shortText, mediumText, longText); });
}

// ---- Sending to the peers ----

int32_t ImplKyPrimitiveControl::SendIndexToPeers(uint32_t timeStamp)
{
    // With processor batching on, indices leave through KyProcessorBatchSender; sending here as
    // well would deliver them twice.
    if (HasFlag(kProcessorBatching))
        return KyStatus::kOK;
    if (!IsInitializedByProcessorModeler())
        return KyStatus::kTableNotInitialized;
    if (IsFrozen())
        return KyStatus::kOK;
    // The attribute is read once, on the first send that gets this far, and remembered in flags.
    // Setting the attribute later does not change what this method does.
    if (!HasFlag(kSendChangesConsulted)) {
        int32_t changesOnly = 0;
        if (m_attributes.GetAttribute(kAttrSendChangesOnly, changesOnly) == KyStatus::kOK && changesOnly != 0)
            SetFlag(kSendChangesOnly, true);
        SetFlag(kSendChangesConsulted, true);
    }
    // With only changes sent, an index of 4 after a sent 4 is skipped, while 5 goes out.
    if (HasFlag(kSendChangesOnly) && m_currentIndex == m_lastSentIndex)
        return KyStatus::kOK;
    if (m_owner == nullptr)
        return KyStatus::kOK;
    DOF_RAZEV_Types::ControlSendDataW_WN message;
    message.ints[KyPrimitiveMessage::kWordIndex] = m_currentIndex;
    message.ints[KyPrimitiveMessage::kWordTimeStamp] = int32_t(timeStamp);
    SendToPeers(message, KyPrimitiveMessage::kIndex);
    // Recorded only after a send, so an index dropped by one of the checks above does not count as
    // known to the peers.
    m_lastSentIndex = m_currentIndex;
    return KyStatus::kOK;
}

void ImplKyPrimitiveControl::RepublishIfCurrent(uint32_t index)
{
    // The 64-bit comparison keeps an index of 4294967295 from matching a current index of -1, as
    // it would in 32 unsigned bits.
    if (!IsProcessorSide() || int64_t(index) != int64_t(m_currentIndex))
        return;
    // The entry's new value goes out even though the index stays.
    if (HasFlag(kProcessorBatching))
        KyProcessorBatchSender::GetInstance().QueueIndex(m_batchLink, uint32_t(m_currentIndex),
                                                         KyProcessorBatchSender::kForceStamp);
    else
        SendIndexToPeers(0);
}

void ImplKyPrimitiveControl::ResendCurrentValue()
{
    if (!IsProcessorSide())
        return;
    // An algorithmic primitive resends value and texts along with the index, since the index alone
    // would not give the peers the value.
    if (IsAlgorithmic()) {
        SendOrQueueAlgorithmicValue();
        return;
    }
    if (HasFlag(kProcessorBatching)) {
        KyProcessorBatchSender::GetInstance().QueueIndex(m_batchLink, uint32_t(m_currentIndex),
                                                         KyProcessorBatchSender::kForceStamp);
        return;
    }
    // No index is negative: the send does not take it for the one last sent.
    m_lastSentIndex = -1;
    SendIndexToPeers(0);
}

int32_t ImplKyPrimitiveControl::SendOrQueueIndex(uint32_t timeStamp, bool markReset)
{
    if (!HasFlag(kProcessorBatching))
        return SendIndexToPeers(timeStamp);
    // The reset bit is taken and cleared in one atomic step, so of two setters running at once
    // only one puts the mark on its record. Requests answered with markReset false leave the bit
    // standing.
    uint32_t word = timeStamp;
    // The surface learns of a reset through the first batched index after it.
    if (markReset && (m_flags.fetch_and(static_cast<uint16_t>(~kResetPending)) & kResetPending) != 0)
        word |= kResetPendingStamp;
    KyProcessorBatchSender::GetInstance().QueueIndex(m_batchLink, uint32_t(m_currentIndex), word);
    return KyStatus::kOK;
}

KyBatchLayout::Payload ImplKyPrimitiveControl::EntryTexts(uint32_t index)
{
    KyBatchLayout::Payload texts;
    auto table = TableToRead();
    // The payload fields are named by size: longText takes the full text, eightCharText the medium
    // one and fourCharText the short one.
    table->GetValueAt(index, texts.longText, kSTRLEN_Full);
    table->GetValueAt(index, texts.eightCharText, kSTRLEN_Medium);
    table->GetValueAt(index, texts.fourCharText, kSTRLEN_Short);
    return texts;
}

int32_t ImplKyPrimitiveControl::SendOrQueueAlgorithmicValue()
{
    if (!HasFlag(kProcessorBatching))
        return SendAlgorithmicValueToPeers();
    // The same two refusals as in SendAlgorithmicValueToPeers, so a caller gets the same status
    // whether or not batching is on.
    if (!IsAlgorithmic())
        return KyStatus::kNeedsAlgorithmicTable;
    if (IsValueIsCalculatedByTable())
        return KyStatus::kNoObject;
    // Value and texts come from entry 0, where an algorithmic table keeps them; m_currentIndex is
    // only passed along as the index they belong to.
    KyBatchLayout::Payload entry = EntryTexts(0);
    int32_t type = 0;
    TableToRead()->GetValueType(type);
    KyProcessorBatchSender& sender = KyProcessorBatchSender::GetInstance();
    const auto index = uint32_t(m_currentIndex);
    switch (type) {
        case kTYP_AlgorithmicInteger:
            TableToRead()->GetValueAt(0, entry.integer);
            sender.QueueAlgorithmicInt(m_batchLink, index, entry.integer, entry.longText, entry.eightCharText,
                                       entry.fourCharText, 0);
            return KyStatus::kOK;
        case kTYP_AlgorithmicFloat:
            TableToRead()->GetValueAt(0, entry.first);
            sender.QueueAlgorithmicFloat(m_batchLink, index, entry.first, entry.longText, entry.eightCharText,
                                         entry.fourCharText, 0);
            return KyStatus::kOK;
        case kTYP_AlgorithmicText:
            sender.QueueAlgorithmicTexts(m_batchLink, index, entry.longText, entry.eightCharText, entry.fourCharText,
                                         0);
            return KyStatus::kOK;
        default:
            return KyStatus::kNeedsAlgorithmicTable;
    }
}

void ImplKyPrimitiveControl::FillTexts(DOF_RAZEV_Types::ControlSendDataW_WN& message, uint32_t index)
{
    using namespace KyPrimitiveMessage;
    TableToRead()->GetValueAt(index, message.texts[kTextLong], kSTRLEN_Full);
    TableToRead()->GetValueAt(index, message.texts[kTextMedium], kSTRLEN_Medium);
    TableToRead()->GetValueAt(index, message.texts[kTextShort], kSTRLEN_Short);
}

int32_t ImplKyPrimitiveControl::SendTextsToPeers(uint32_t index)
{
    if (!IsInitializedByProcessorModeler())
        return KyStatus::kTableNotInitialized;
    if (m_owner == nullptr)
        return KyStatus::kOK;
    DOF_RAZEV_Types::ControlSendDataW_WN message;
    // The entry's own index is sent, not the current one, so texts can be changed for an entry
    // that is not selected.
    message.ints[KyPrimitiveMessage::kWordIndex] = int32_t(index);
    FillTexts(message, index);
    SendToPeers(message, KyPrimitiveMessage::kTexts);
    return KyStatus::kOK;
}

int32_t ImplKyPrimitiveControl::SendAlgorithmicValueToPeers()
{
    if (!IsAlgorithmic())
        return KyStatus::kNeedsAlgorithmicTable;
    if (IsValueIsCalculatedByTable())
        return KyStatus::kNoObject;
    using namespace KyPrimitiveMessage;
    DOF_RAZEV_Types::ControlSendDataW_WN message;
    int32_t type = 0;
    TableToRead()->GetValueType(type);
    // Number, index and texts share one message, and SetAlgorithmicValueFromPeer reads them from
    // the same places, so the two must change together. An unknown type returns before anything is
    // sent.
    switch (type) {
        case kTYP_AlgorithmicInteger:
            TableToRead()->GetValueAt(0, message.ints[kWordValue]);
            break;
        case kTYP_AlgorithmicFloat:
            TableToRead()->GetValueAt(0, message.floats[0]);
            break;
        case kTYP_AlgorithmicText:
            break;
        default:
            return KyStatus::kNeedsAlgorithmicTable;
    }
    message.ints[kWordIndex] = m_currentIndex;
    FillTexts(message, 0);
    SendToPeers(message, kAlgorithmicValue);
    return KyStatus::kOK;
}

// ---- Surface side: what the peers send ----

void ImplKyPrimitiveControl::RaiseStateChangeOnSurface(uint32_t timeStamp, const char* what)
{
    // Callers have updated index and table by now; this check holds back only the callback. The
    // text in what serves the log alone.
    if (HasFlag(kStateCallbacksOff) || !OwnerHasSurface())
        return;
    QLS::Log(QLS::kTags<0, kCallbacksCategory>,
             "surf->OnPrimitiveCallback( kEVT_PRIM_StateChange, %s, ... ) ky prim: 0x%x, impl prim: 0x%x, id: %d, "
             "ind: %d",
             what, static_cast<const void*>(m_interface), static_cast<const void*>(this), int32_t(m_id),
             m_currentIndex.load());
    RaiseOnSurface(kEVT_PRIM_StateChange, timeStamp, CurrentIndex16(), nullptr, kPrimPayloadNone);
}

void ImplKyPrimitiveControl::SetIndexFromPeer(int32_t index, uint32_t timeStamp)
{
    if (!IsInitializedByProcessorModeler())
        return;
    // The index is stored and followed up before the callback is raised, so a callback that reads
    // the primitive sees the new state.
    m_currentIndex = ClampIndex(index, false);
    OnSurfaceIndexSet(m_currentIndex, timeStamp);
    RaiseStateChangeOnSurface(timeStamp, "set index");
}

// Shared by the three typed receivers. The store writes the number, if there is one, and the texts
// follow for every type; both are in the table before the surface is told.
template <typename Store>
void ImplKyPrimitiveControl::ReceiveAlgorithmic(int32_t index, Store store, const tString& shortText,
                                                const tString& mediumText, const tString& longText, uint32_t timeStamp,
                                                const char* what)
{
    if (!IsInitializedByProcessorModeler())
        return;
    m_currentIndex = ClampIndex(index, true);
    store(*LockedTable());
    LockedTable()->LoadValueAt(0, shortText, mediumText, longText);
    OnSurfaceIndexSet(m_currentIndex, timeStamp);
    RaiseStateChangeOnSurface(timeStamp, what);
}

void ImplKyPrimitiveControl::SetAlgorithmicTextsFromPeer(int32_t index, const tString& shortText,
                                                         const tString& mediumText, const tString& longText,
                                                         uint32_t timeStamp)
{
    // A text value has no number, so the store does nothing and only the texts are loaded.
    ReceiveAlgorithmic(
        index, [](KyPrimitiveTableRecord&) {}, shortText, mediumText, longText, timeStamp, "set alg string values");
}

void ImplKyPrimitiveControl::SetAlgorithmicFloatFromPeer(int32_t index, float value, const tString& shortText,
                                                         const tString& mediumText, const tString& longText,
                                                         uint32_t timeStamp)
{
    ReceiveAlgorithmic(
        index, [value](KyPrimitiveTableRecord& table) { table.LoadValueAt(0, value, kAlgorithmicFloatDecimals, true); },
        shortText, mediumText, longText, timeStamp, "set alg float value");
}

void ImplKyPrimitiveControl::SetAlgorithmicIntFromPeer(int32_t index, int32_t value, const tString& shortText,
                                                       const tString& mediumText, const tString& longText,
                                                       uint32_t timeStamp)
{
    ReceiveAlgorithmic(
        index, [value](KyPrimitiveTableRecord& table) { table.LoadValueAt(0, value, true); }, shortText, mediumText,
        longText, timeStamp, "set alg int value");
}

void ImplKyPrimitiveControl::SetTextsFromPeer(int32_t index, const tString& shortText, const tString& mediumText,
                                              const tString& longText, uint32_t timeStamp)
{
    if (!IsInitializedByProcessorModeler())
        return;
    // This also makes the entry current and raises a state change, unlike ApplyTextsFromPeer,
    // which only rewrites the entry.
    m_currentIndex = ClampIndex(index, false);
    LockedTable()->LoadValueAt(uint32_t(m_currentIndex), shortText, mediumText, longText);
    OnSurfaceIndexSet(m_currentIndex, timeStamp);
    RaiseStateChangeOnSurface(timeStamp, "batch text change");
}

void ImplKyPrimitiveControl::SetAlgorithmicValueFromPeer(const DOF_RAZEV_Types::ControlSendDataW_WN& message)
{
    using namespace KyPrimitiveMessage;
    const KyPrimitiveTableRecord::TextEntry texts = MessageTexts(message);
    // Both numeric fields are copied without knowing the type; ApplyAlgorithmicAnswer picks the
    // one that matches this side's table.
    KyAlgorithmicRequest answer;
    answer.intValue = message.ints[kWordValue];
    answer.floatValue = message.floats[0];
    answer.shortText = texts.shortText;
    answer.mediumText = texts.mediumText;
    answer.longText = texts.fullText;
    // A refused value leaves the index as it was and raises no callback, so the index never moves
    // without its value.
    if (ApplyAlgorithmicAnswer(answer) != KyStatus::kOK)
        return;
    // The index comes from the network: kept inside the virtual table.
    m_currentIndex = ClampIndex(message.ints[kWordIndex], true);
    OnSurfaceIndexSet(m_currentIndex, 0);
    RaiseStateChangeOnSurface(0, "change alg value");
}

void ImplKyPrimitiveControl::ApplyTextsFromPeer(const DOF_RAZEV_Types::ControlSendDataW_WN& message)
{
    const int32_t index = message.ints[KyPrimitiveMessage::kWordIndex];
    uint16_t size = 0;
    // An entry the table does not have is not written in its neighbour's place.
    if (TableToRead()->GetValueTableSize(size) != KyStatus::kOK || index < 0 || index >= int32_t(size)) {
        QLS::Log(QLS::kTags<QLS::kWarning>, "ImplKyPrimitiveControl: texts for entry %d of %d dropped", index,
                 int32_t(size));
        return;
    }
    const KyPrimitiveTableRecord::TextEntry texts = MessageTexts(message);
    // Neither the current index nor a callback is touched here. On the straight path ChangeTexts
    // follows the texts with an index message, which is what raises the state change.
    LockedTable()->LoadValueAt(uint32_t(index), texts.shortText, texts.mediumText, texts.fullText);
}

int32_t ImplKyPrimitiveControl::SendCommandRecord(DOF_RAZEV_Types::ControlSendDataW_WN& message, int32_t kind)
{
    // The checks the other sends make for initialisation, freezing and owner are not made here, so
    // a caller that depends on them makes them first.
    SendToPeers(message, kind);
    return KyStatus::kOK;
}

void ImplKyPrimitiveControl::RaisePeerNotification(int32_t first, int32_t second, int32_t third)
{
    // The record lives on the stack and is passed by address, so a receiver may use it only during
    // the call.
    KyPrimitiveNotification notification{{first, second, third}};
    // The surface is tried first, and the processor is notified only when that call returns false,
    // so a notification taken by the surface is not delivered a second time.
    if (!RaiseOnSurface(kEVT_PrimitiveNotification, 0, CurrentIndex16(), &notification, kPrimPayloadNotification))
        RaiseOnProcessor(kEVT_PrimitiveNotification, 0, CurrentIndex16(), &notification, kPrimPayloadNotification);
}
