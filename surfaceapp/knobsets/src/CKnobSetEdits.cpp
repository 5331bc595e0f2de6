// The application's edits of mirrored arrays: collected while frozen,
// queued once thawed, applied on the worker thread.
#include <algorithm>

#include "KnobSetLog.h"
#include "client/KyControlArrays.h"
#include "surfaceapp/knobsets/CKyKnobSetManager.h"

using namespace NKnobSetWorld;

namespace {

constexpr int32_t kNodeCommandHold = 2;

// A null array matches nothing, so callers can hand over the result of a failed look-up. A command
// for one member of the array counts as much as one for the whole array.
bool BatchHolds(const CKyKnobSetManager::CEditBatch& batch, const KyControlKnobCellArray* array)
{
    return array != nullptr &&
           std::any_of(batch.begin(), batch.end(), [&](const CEditCommand& command) { return command.array == array; });
}

}  // namespace

// Looks at the batch still being collected. Once QueueCurrentBatch has moved a batch to
// editQueue_, its arrays no longer count as pending here, even though the worker may not have
// applied it yet.
bool CKyKnobSetManager::HasPendingEdit(const KyControlKnobCellArray* array)
{
    KyScopedLock held(sectionLock_);
    return BatchHolds(currentBatch_, array);
}

// Returns a copy taken under the lock, so the caller can walk it while callbacks go on adding
// commands to currentBatch_.
CKyKnobSetManager::CEditBatch CKyKnobSetManager::CurrentEditBatch()
{
    KyScopedLock held(sectionLock_);
    return currentBatch_;
}

bool CKyKnobSetManager::IsEngaging(const KyControlKnobCellArray* array, int32_t memberId)
{
    KyScopedLock held(sectionLock_);
    return array != nullptr && engagingArray_ == array && engagingMember_ == memberId;
}

// Keeps one command per array and member by ORing kinds together. With {A, 3, removed} in the
// batch, pushing (A, 3, added) leaves one entry with both bits, and pushing (A, -1, replaced)
// merges into that entry as well. The reverse does not merge: an entry for (A, -1) does not absorb
// a later push for member 3. ProcessControlCallback calls this with sectionLock_ already held, so
// the lock has to be re-entrant.
void CKyKnobSetManager::PushEditCommand(KyControlKnobCellArray* array, int32_t memberId, uint32_t kind)
{
    KyScopedLock held(sectionLock_);
    for (CEditCommand& command : currentBatch_) {
        if (command.array == array && (command.memberId == memberId || memberId == -1)) {
            command.kind |= kind;
            return;
        }
    }
    KnobSetLog("  pushing edit command for KCA 0x%x (member id %d)", static_cast<const void*>(array), memberId);
    currentBatch_.push_back({array, memberId, kind});
}

// Takes the whole queue in one swap, then posts the batches in the order they were queued. A batch
// queued after the swap waits for the next call.
void CKyKnobSetManager::ProcessPendingEdits()
{
    std::vector<CEditBatch> queue;
    {
        KyScopedLock held(sectionLock_);
        queue.swap(editQueue_);
    }
    for (CEditBatch& batch : queue)
        PostUpdateArray(batch);
}

// True when the parent is frozen and has commands of its own in the current batch. In that case
// the parent's thaw is left to queue the batch, and the child's thaw must not do it early. Reads
// currentBatch_ without locking, so the caller must hold sectionLock_.
bool CKyKnobSetManager::ParentFrozenWithEdits(const KyControlKnobCellArray* parentArray)
{
    if (parentArray == nullptr || !BatchHolds(currentBatch_, parentArray))
        return false;
    const CRecord* parent = FindRecordByArray(parentArray);
    return parent != nullptr && parent->frozen;
}

// Queues the commands of every array collected so far, not just those of the array whose thaw led
// here. The caller must hold sectionLock_.
void CKyKnobSetManager::QueueCurrentBatch()
{
    editQueue_.push_back(std::move(currentBatch_));
    // A moved-from vector has an unspecified content, so it is cleared explicitly before the next
    // command is collected.
    currentBatch_.clear();
}

// Keeps the frozen flags of the mirrored records in step with the library's events, collects edits
// into the current batch, and queues that batch when the thaw that completes it arrives. The
// section lock is held throughout, because flags, batch and queue have to change together.
void CKyKnobSetManager::ProcessControlCallback(uint32_t event, uint32_t flags, uint32_t controlId,
                                               uint32_t controlIndex, KyControl* control, uint32_t infoMemberId)
{
    KyScopedLock held(sectionLock_);
    // Asked before this event changes a frozen flag. The answer is used at the very end, where it
    // holds back the posting of queued batches.
    const bool busy = IsFrozen(event, flags, controlId);
    int32_t type = -1;
    if (control != nullptr)
        control->GetType(type);
    // Stays null for a control that is neither a cell nor a cell array. Such an event skips the
    // large block below and can still cause queued batches to be posted at the end.
    KyControlKnobCellArray* array = nullptr;
    if (type == kTypeKnobCellArray)
        array = static_cast<KyControlKnobCellArray*>(control);
    else if (type == kTypeKnobCell)
        array = FindArrayOfCell(control);
    const bool isCell = type == kTypeKnobCell;
    CRecord* record = FindRecordByArray(array);
    KyControlKnobCellArray* parentArray = nullptr;
    if (record != nullptr)
        if (CRecord* parent = FindRecord(record->parentPath))
            parentArray = parent->surfaceArray;
    const int32_t channel = GetStripIndex();
    KnobSetLog(
        "  ProcessControlCallback (channel %d), type %d  flags 0x%x  kca 0x%x  parent 0x%x  info 0x%x  "
        "affected 0x%x  cid %d  memId %d",
        channel, event, flags, static_cast<const void*>(array), static_cast<const void*>(parentArray),
        static_cast<const void*>(record), static_cast<const void*>(control), controlId, controlIndex);
    // The add, remove and replace events name their member by this id, while the member forms of
    // frozen and thawed use controlIndex. It is signed to match engagingMember_ and the -1 that
    // stands for a whole array.
    const int32_t memberId = static_cast<int32_t>(infoMemberId);

    // The branches below compare event codes by range, so they depend on the order of the kEvt
    // values from kEvtFrozen to kEvtChildReplaced.
    if (record != nullptr && array != nullptr && event >= kEvtFrozen && event <= kEvtChildReplaced) {
        const std::string& path = record->path;
        if (event == kEvtFrozen) {
            // With bit 0 clear the event is about a member, named by controlIndex. With it set, it
            // is about the control itself, either a cell or an array.
            if ((flags & 1) == 0) {
                KnobSetLog("  >>array member %d>> frozen in kca %s 0x%x (channel %d)", controlIndex, path,
                           static_cast<const void*>(array), channel);
                if (CMember* member = FindMemberById(*record, static_cast<int32_t>(controlIndex)))
                    member->frozen = true;
            } else if (isCell) {
                KnobSetLog("  >>Knobcell>> %s in KCA 0x%x FROZEN (channel %d)", path, static_cast<const void*>(array),
                           channel);
                for (CMember& member : record->members)
                    if (member.cell == control)
                        member.frozen = true;
            } else {
                KnobSetLog("  >>KCA>> %s 0x%x FROZEN (channel %d)", path, static_cast<const void*>(array), channel);
                record->frozen = true;
            }
        } else if (event == kEvtThawed && (flags & 1) == 0) {
            KnobSetLog("  <<array member %d<< thawed on kca %s 0x%x (channel %d)", controlIndex, path,
                       static_cast<const void*>(array), channel);
            if (CMember* member = FindMemberById(*record, static_cast<int32_t>(controlIndex)))
                member->frozen = false;
            // The last thaw queues the batch. If the array is still frozen, or its parent is
            // frozen with edits of its own, their later thaw does it instead.
            if (BatchHolds(currentBatch_, array) && !record->frozen && !ParentFrozenWithEdits(parentArray)) {
                KnobSetLog(" ===> Q2 KCA UpdateArray %s 0x%x member:%d (channel %d) <===", path,
                           static_cast<const void*>(array), controlIndex, channel);
                QueueCurrentBatch();
            }
        } else if (event == kEvtThawed) {
            if (isCell)
                KnobSetLog("  <<Knobcell<< in KCA %s 0x%x (parent:0x%x) thawed (channel %d), control: 0x%x", path,
                           static_cast<const void*>(array), static_cast<const void*>(parentArray), channel,
                           static_cast<const void*>(control));
            else
                KnobSetLog(" <<KCA<< %s 0x%x (parent:0x%x) THAWED (channel %d)", path, static_cast<const void*>(array),
                           static_cast<const void*>(parentArray), channel);
            const auto thawOwn = [&] {
                if (isCell) {
                    for (CMember& member : record->members)
                        if (member.cell == control)
                            member.frozen = false;
                } else {
                    record->frozen = false;
                }
            };
            // Read before thawOwn clears anything. It matters only when the array itself thaws.
            const bool someMemberFrozen = std::any_of(record->members.begin(), record->members.end(),
                                                      [](const CMember& member) { return member.frozen; });
            // Decides whether this thaw is the one that completes the batch. With no edits for
            // this array, or with a parent that will queue them, just the flag is cleared. A cell
            // thawing inside a frozen array leaves the queueing to the array, and an array thawing
            // around a frozen member leaves it to that member. For example, array frozen, cell
            // frozen, edit, array thawed, cell thawed: the batch is queued at the last step.
            if (!BatchHolds(currentBatch_, array) || ParentFrozenWithEdits(parentArray)) {
                thawOwn();
            } else if (isCell && record->frozen) {
                thawOwn();
            } else if (!isCell && someMemberFrozen) {
                record->frozen = false;
            } else {
                thawOwn();
                KnobSetLog(" ===> Q1 KCA UpdateArray %s 0x%x (channel %d) <===", path, static_cast<const void*>(array),
                           channel);
                QueueCurrentBatch();
            }
        } else if (event >= kEvtMemberAdded && event <= kEvtMemberReplaced) {
            // An edit reported for the very member being engaged is dropped and never reaches the
            // batch. Edits of other members of the same array are still collected.
            if (array == engagingArray_ && memberId == engagingMember_) {
                KnobSetLog(
                    "  IGNORING attempted knobcell edit type %d while engaging! member id %d, KCA %s 0x%x, "
                    "(channel %d)",
                    event, memberId, path, static_cast<const void*>(array), channel);
            } else {
                const uint32_t kind = event == kEvtMemberRemoved ? kEditRemoved
                                      : event == kEvtMemberAdded ? kEditAdded
                                                                 : kEditReplaced;
                const char* format =
                    event == kEvtMemberRemoved ? "  array member %d removed from KCA %s 0x%x (channel %d)"
                    : event == kEvtMemberAdded ? "  array member %d added to KCA %s 0x%x (channel %d)"
                                               : "  array member %d replaced on KCA %s 0x%x (channel %d)";
                KnobSetLog(format, memberId, path, static_cast<const void*>(array), channel);
                PushEditCommand(array, memberId, kind);
            }
        } else if (event >= kEvtChildAdded) {
            if (array == engagingArray_ && memberId == engagingMember_) {
                KnobSetLog(
                    "  IGNORING attempted kca edit type %d while engaging! member id %d, KCA %s 0x%x, (channel "
                    "%d)",
                    event, memberId, path, static_cast<const void*>(array), channel);
            } else {
                const uint32_t kind = event == kEvtChildRemoved ? kEditRemoved
                                      : event == kEvtChildAdded ? kEditAdded
                                                                : kEditReplaced;
                const char* format =
                    event == kEvtChildRemoved ? "  knobcell child array %d removed from KCA %s 0x%x (channel %d)"
                    : event == kEvtChildAdded ? "  knobcell child array %d added to KCA %s 0x%x (channel %d)"
                                              : "  knobcell child array %d replaced on KCA %s 0x%x (channel %d)";
                KnobSetLog(format, memberId, path, static_cast<const void*>(array), channel);
                // This entry puts the parent array into the batch, so that BatchHolds finds it
                // when the parent thaws. UpdateArray skips a command of exactly this kind and does
                // not remove the parent for it.
                if (path != "/")
                    PushEditCommand(array, memberId, kEditChildChanged);
                if (CMember* member = FindMemberById(*record, memberId)) {
                    const std::string childPath = ChildPath(path, member->key);
                    CRecord* child = FindRecord(childPath);
                    if (child != nullptr && child->surfaceArray != nullptr) {
                        KnobSetLog(
                            "  knobcell child removed/replace; %d pushing edit command for CHILD KCA %s 0x%x "
                            "(parent 0x%x  channel %d)",
                            memberId, childPath, static_cast<const void*>(child->surfaceArray),
                            static_cast<const void*>(array), channel);
                        // The real kind goes to the child's own array, since that is the knob set
                        // to be removed. The -1 lets it merge with a command the child already
                        // has.
                        PushEditCommand(child->surfaceArray, -1, kind);
                    }
                }
            }
        }
    }
    if (!busy && !editQueue_.empty())
        ProcessPendingEdits();
}

// Removes the knob sets named in the batch, then walks each strip context back to where it was.
// Handled commands are erased from the batch, so the caller's batch is changed. If the node is not
// live, nothing is done.
void CKyKnobSetManager::UpdateArray(CEditBatch& batch)
{
    KnobSetLog("********* BEGINNING UpdateArray");
    std::vector<CStripContext*> contexts;
    GetContexts(contexts);
    // Taken before the removals, because RemoveChildKnobSet sends a context that shows a removed
    // child up to its parent. A null context keeps an empty snapshot so that both vectors share
    // their indexes.
    std::vector<CStripContext> snapshots(contexts.size());
    for (size_t i = 0; i < contexts.size(); ++i)
        if (contexts[i] != nullptr)
            snapshots[i].CopyFrom(*contexts[i]);
    CKnobSetNode* node = GetNodeManager();
    if (node != nullptr && node->IsNodeLive()) {
        node->SendNodeCommand(kNodeCommandHold, 1);
        {
            // The removals call the library: the section lock is taken only
            // by the look-ups and the flag changes inside them.
            size_t at = 0;
            while (at < batch.size()) {
                // Copied, because the erase below compares against its array while it destroys the
                // entry.
                const CEditCommand command = batch[at];
                CRecord* record = FindRecordByArray(command.array);
                // The comparison is exact: a command that merged this kind with another one is
                // carried out.
                if (record == nullptr || command.kind == kEditChildChanged) {
                    ++at;
                    continue;
                }
                // The root is not removed; it just gets its frozen flag cleared below.
                if (record->path != "/") {
                    KnobSetLog("REMOVING child array %s on channel %d", record->path, GetStripIndex());
                    if (record->applicationArray != nullptr)
                        RemoveKnobSet(*record, false);
                }
                // Looked up anew, since the removal may have taken the record out of the table.
                // The flag is changed under the lock that the callbacks hold when they read it.
                if (CRecord* still = FindRecordByArray(command.array)) {
                    KyScopedLock held(sectionLock_);
                    still->frozen = false;
                }
                std::erase_if(batch, [&](const CEditCommand& other) { return other.array == command.array; });
                // Erasing may also have removed entries before this position, so the scan starts
                // over. It ends because each pass either advances or erases at least the current
                // command.
                at = 0;
            }
        }
        node->SendNodeCommand(kNodeCommandHold, 0);
        if (node->IsFocusedNode()) {
            for (size_t i = 0; i < contexts.size(); ++i) {
                CStripContext* live = contexts[i];
                // The pointers were collected before the removals, so a context is checked again
                // before it is used.
                if (live == nullptr || !IsContextCurrent(live))
                    continue;
                const CStripContext& was = snapshots[i];
                // If the old path no longer exists in full, the walk ends at the deepest level it
                // can still reach, without the old page and toggles.
                GoToKnobCell(live, was.key, was.ConfigurationMode(), was.knobFlags, was.PageOfMode(), 0xf);
            }
        }
    }
    KnobSetLog("********* ENDING UpdateArray");
}

// Removes the knob set below one member. On teardown it stops after that; otherwise contexts that
// show the child are moved to its parent.
void CKyKnobSetManager::RemoveChildKnobSet(CRecord& parent, CMember& member, bool teardown)
{
    // Built before the removal and used afterwards in place of the child record, which is not
    // touched again.
    const std::string childPath = ChildPath(parent.path, member.key);
    CRecord* child = FindRecord(childPath);
    if (child == nullptr)
        return;
    RemoveKnobSet(*child, teardown);
    // GetItemText falls back on this name, which would otherwise outlive the child.
    member.name.clear();
    if (teardown)
        return;
    std::vector<CStripContext*> contexts;
    GetContexts(contexts);
    // The match is exact, so a context on a deeper path is not moved by this loop. GoUp itself can
    // refuse to move when the parent is the root.
    for (CStripContext* context : contexts)
        if (context != nullptr && context->key == childPath)
            GoUp(context, false, 0);
    KnobSetLog(" ERASING FROM MAP %s on channel %d", childPath, GetStripIndex());
}
