/*
 * Runs the one assignable knob cell: its value, text and push switch. Turns and presses go to the
 * application as requests, and its callbacks come back as change notices that reach the node on
 * the worker thread. frozen_ and reassignPending_ steer what follows an unassignment: it marks the
 * knob pending, the cell's next own thaw posts Reassign, and that binds the cell again and
 * refreshes it. Reassign and Refresh call into the library with the section lock released.
 */
#include "surfaceapp/sections/CKySurfaceQV2AssignableKnob.h"

#include "SectionPrimitives.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "client/KyControlBrowser.h"
#include "client/KyPrimitiveControl.h"
#include "client/KyPrimitiveKinds.h"
#include "surfaceapp/runtime/KyWorkQueue.h"

namespace {

using SectionPrimitives::PrimitiveOf;
using SectionPrimitives::TableSize;

constexpr char kKnobName[] = "Assignable Knob";
constexpr uint32_t kNotifyNone = 0;
// The command that makes the push switch the application's.
constexpr uint32_t kSwitchCommand = 1;
// Length classes of the name texts: the long one, then the short one.
constexpr int32_t kLongText = 1;
constexpr int32_t kShortText = 0;

// Control events the section looks at, and the flag of the knob cell's own.
constexpr tEVT kFirstControlEvent = tEVT(4);
constexpr tEVT kLastControlEvent = tEVT(39);
constexpr uint32_t kOwnControlFlag = 1;

// False as well when queue 0 does not exist, which sends the caller down the posting path.
bool OnWorker()
{
    KyWorkQueue* worker = KyWorkQueue::GetQueue(0);
    return worker != nullptr && worker->IsOwnerThread();
}

}  // namespace

CKySurfaceQV2AssignableKnob::CKySurfaceQV2AssignableKnob(CSectionNode* node) : CKySurfaceBase(kKnobName, node)
{
    knobCell_.SetId(kKnobCellId);
    knobCell_.SetParentSurface(*this);
    knobCell_.SetAttributeInt32Int32(kAttrLayoutRule, kLayoutRuleKnob, kNotifyNone);
    value_ = PrimitiveOf(knobCell_, kValuePrimitive);
    text_ = PrimitiveOf(knobCell_, kTextPrimitive);
    AddControl(&knobCell_);
    if (KyPrimitiveControl* push = PrimitiveOf(knobCell_, kSwitchPrimitive))
        push->KyPrimitiveControlCommand(kSwitchCommand, 0, 0, nullptr, nullptr, nullptr);
}

CKySurfaceQV2AssignableKnob::~CKySurfaceQV2AssignableKnob()
{
    // The order matters: first no posted call can run on this object, then the cell leaves the
    // surface, then the library object ends. processor is declared outside the block so that its
    // reference is released after the lock and after the callbacks have ended.
    CancelPosted();
    RemoveControl(&knobCell_);
    std::shared_ptr<KyProcessorBrowser> processor;
    {
        KyScopedLock held(lock_);
        processor.swap(processor_);
    }
    EndLibraryCallbacks();
}

CKnobTickCarry& CKySurfaceQV2AssignableKnob::KnobCarry()
{
    // One carry shared by the instances of this class and built on the first call, so what it
    // holds is not tied to one section.
    static CKnobTickCarry carry;
    return carry;
}

void CKySurfaceQV2AssignableKnob::SetProcessor(const std::shared_ptr<KyProcessorBrowser>& processor)
{
    KyScopedLock held(lock_);
    processor_ = processor;
}

bool CKySurfaceQV2AssignableKnob::IsReassignPending()
{
    KyScopedLock held(lock_);
    return reassignPending_;
}

KyPrimitiveControl* CKySurfaceQV2AssignableKnob::Modelled(KyPrimitiveControl* primitive)
{
    return primitive != nullptr && primitive->IsInitializedByProcessorModeler() ? primitive : nullptr;
}

void CKySurfaceQV2AssignableKnob::SetKnobValue(int32_t ticks, int32_t divisor)
{
    if (IsFrozen() || divisor < 1)
        return;
    KyPrimitiveControl* value = Modelled(value_);
    if (value == nullptr)
        return;
    uint16_t size = 0;
    if (!TableSize(*value, size))
        return;
    // The carry is used after the checks above, so a turn that is refused leaves it as it was.
    const int32_t steps = KnobCarry().Steps(size, ticks, divisor);
    value->RequestToAdjustCurrentIndexByDelta(static_cast<int16_t>(steps));
}

void CKySurfaceQV2AssignableKnob::SetSwitch(bool pressed)
{
    if (IsFrozen())
        return;
    if (KyPrimitiveControl* push = Modelled(PrimitiveOf(knobCell_, kSwitchPrimitive)))
        push->RequestToChangeIndex(pressed ? 1 : 0);
}

// Gives the ring's own index when the primitive overrides it, otherwise the current table index. A
// failed override read falls through to the table index; a failed size or index read, or a table
// of fewer than two entries, gives 0.
int32_t CKySurfaceQV2AssignableKnob::GetValue()
{
    uint16_t size = 0;
    if (value_ == nullptr || value_->GetValueTableSize(size) != 0 || size < 2)
        return 0;
    auto* knob = dynamic_cast<KyPrimitiveKnob*>(value_);
    bool ringOverride = false;
    int32_t ringIndex = 0;
    if (knob != nullptr && knob->GetPositionRingOverride(ringOverride) == 0 && ringOverride &&
        knob->GetPositionRingIndex(ringIndex) == 0)
        return ringIndex;
    uint16_t index = 0;
    return value_->GetCurrentIndex(index) == 0 ? index : 0;
}

uint32_t CKySurfaceQV2AssignableKnob::GetValueCount()
{
    uint16_t size = 0;
    return value_ != nullptr && TableSize(*value_, size) ? size : 0;
}

tString CKySurfaceQV2AssignableKnob::GetText()
{
    // Tries the long text, then the short one when the long read fails or is empty. A failed read
    // clears text, so nothing half-written is returned.
    tString text;
    if (value_ == nullptr || text_ == nullptr)
        return text;
    if (text_->GetValueAtString(0, text, kLongText) != 0)
        text.clear();
    if (text.empty() && text_->GetValueAtString(0, text, kShortText) != 0)
        text.clear();
    return text;
}

void CKySurfaceQV2AssignableKnob::Refresh()
{
    // Once for the value, once for the text.
    NotifyKnobChanged();
    NotifyKnobChanged();
}

void CKySurfaceQV2AssignableKnob::NotifyKnobChanged()
{
    // On the worker the notice goes out before this returns. From other threads it is queued, and
    // the lock is there for PostSectionCall's closing_ test.
    if (OnWorker()) {
        NotifyKnobChangedOnWorker();
        return;
    }
    KyScopedLock held(lock_);
    PostSectionCall([this] { NotifyKnobChangedOnWorker(); });
}

void CKySurfaceQV2AssignableKnob::NotifyKnobChangedOnWorker()
{
    CSectionNode* node = GetNode();
    CKnobSetNode* live = node != nullptr ? node->GetKnobSetNode() : nullptr;
    if (IsFrozen() || live == nullptr || !live->IsNodeLive())
        return;
    // One modelled primitive of the two is enough for a notice.
    if (Modelled(value_) == nullptr && Modelled(text_) == nullptr)
        return;
    node->NotifyAssignableKnobChanged();
}

void CKySurfaceQV2AssignableKnob::Reassign()
{
    std::shared_ptr<KyProcessorBrowser> processor;
    {
        KyScopedLock held(lock_);
        // The copy keeps the browser alive while the calls below run without the lock, even if
        // SetProcessor replaces it meanwhile.
        processor = processor_;
    }
    if (processor == nullptr)
        return;
    knobCell_.UnassignThisRemoteSurfaceControl();
    std::vector<OneKyControlBrowserEntryW> entries;
    if (processor->GetAllContainedControls(entries) == 0 && !entries.empty() && entries.front().browser != nullptr)
        entries.front().browser->AssignToControl(knobCell_);
    // The cell uses the first entry at most, but the browsers of the whole list are destroyed
    // here, after the assignment is made.
    for (const OneKyControlBrowserEntryW& entry : entries)
        KyBrowser::Destroy(entry.browser);
    {
        KyScopedLock held(lock_);
        // The thaw that posted this call left frozen_ set. It must be cleared before Refresh,
        // because NotifyKnobChangedOnWorker gives no notice while the section is frozen.
        frozen_ = false;
    }
    Refresh();
}

void CKySurfaceQV2AssignableKnob::OnPrimitiveCallback(tEVT event, uint32_t, uint32_t controlId, uint32_t,
                                                      uint32_t primitiveIndex, KyPrimitiveControl*, uint16_t, void*)
{
    bool refresh = false;
    bool changed = false;
    {
        KyScopedLock held(lock_);
        if (!enabled_ || frozen_ || controlId != kKnobCellId)
            return;
        refresh = event == kEVT_Sync;
        changed =
            event == kEVT_PRIM_StateChange && (primitiveIndex == kValuePrimitive ||
                                               primitiveIndex == kSwitchPrimitive || primitiveIndex == kTextPrimitive);
    }
    // A callback raised on the worker itself reads the knob at once: with
    // the section's lock let go, since that read calls the library.
    if (refresh)
        Refresh();
    else if (changed)
        NotifyKnobChanged();
}

void CKySurfaceQV2AssignableKnob::OnControlCallback(tEVT event, uint32_t flags, uint32_t controlId, uint32_t,
                                                    KyControl*, void*)
{
    bool refresh = false;
    {
        KyScopedLock held(lock_);
        if (!enabled_ || event < kFirstControlEvent || event > kLastControlEvent)
            return;
        refresh = ApplyControlEvent(event, flags, controlId);
    }
    if (refresh)
        Refresh();
}

// The caller holds lock_, and the result says whether to refresh once it is released. A typical
// run: Frozen sets frozen_, Unassignment sets reassignPending_, then the cell's own Thawed clears
// the mark and posts Reassign but leaves frozen_ set, so primitive callbacks stay ignored until
// Reassign is through. A Thawed with nothing pending just clears frozen_.
bool CKySurfaceQV2AssignableKnob::ApplyControlEvent(tEVT event, uint32_t flags, uint32_t controlId)
{
    const bool own = (flags & kOwnControlFlag) != 0;
    const bool knobCell = controlId == kKnobCellId;
    switch (event) {
        case kEVT_Frozen:
            if (own && knobCell)
                frozen_ = true;
            break;
        case kEVT_Refreshed:
            return own;
        case kEVT_Thawed:
            if (!own || !knobCell)
                break;
            if (!reassignPending_) {
                frozen_ = false;
            } else {
                reassignPending_ = false;
                PostSectionCall([this] { Reassign(); });
            }
            break;
        case kEVT_Unassignment:
            if (knobCell)
                reassignPending_ = true;
            break;
        default:
            break;
    }
    return false;
}

void CKySurfaceQV2AssignableKnob::OnSurfaceCallback(tEVT event, uint32_t, void*)
{
    KyScopedLock held(lock_);
    if (event == kEVT_Unassignment) {
        // Nothing is posted here: the cell's next own thaw finds the mark and posts Reassign.
        frozen_ = false;
        reassignPending_ = true;
    }
}
