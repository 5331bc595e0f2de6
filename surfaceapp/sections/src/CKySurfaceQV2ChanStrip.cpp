/*
 * Builds a channel strip from text, status and switch controls and routes the library's callbacks
 * for them. Control events go to the knob-set manager or to OnOtherControl, surface events change
 * the base state, and item changes are posted, then sent through the node to the strip's listeners
 * and to the channels that show it. controls_ and knobSets_ are guarded by the section lock, which
 * nested calls take again on the same thread. Teardown cancels posted calls before it removes the
 * controls.
 */
#include "surfaceapp/sections/CKySurfaceQV2ChanStrip.h"

#include <utility>

#include "client/KyCallbackArgForms.h"
#include "client/KyPrimitiveControl.h"
#include "surfaceapp/sections/CKyKnobSetManagerQV2.h"

namespace {

constexpr char kStripName[] = "FaderChannelStrip";
// Layout codes of the strip's own controls.
constexpr int32_t kLayoutLowerText = 4;
constexpr int32_t kLayoutName = 1;
constexpr int32_t kLayoutAutomation = 15;
constexpr int32_t kLayoutFirstStripSwitch = 76;
constexpr int32_t kLayoutSecondStripSwitch = 77;
constexpr uint32_t kNotifyPeer = 2;
// The length class of the name as the node keys strips by it.
constexpr int32_t kNameLength = 2;
// Enough for the 5 controls added here and the 14 that CKySurfaceQV2ChanStripFader adds, 19
// together.
constexpr uint32_t kReservedControls = 20;

}  // namespace

CKySurfaceQV2ChanStrip::CKySurfaceQV2ChanStrip(std::shared_ptr<KyProcessorBrowser> processor, tString processorId,
                                               CSectionNode* node, tString channelType)
    : CKySurfaceBase(kStripName, node),
      processor_(std::move(processor)),
      processorId_(std::move(processorId)),
      channelType_(std::move(channelType))
{
    if (node != nullptr)
        node->RegisterSection(*this);
    // Passes the member, as the processor parameter was moved from in the initializer list. The
    // manager keeps a bare pointer to this strip, so it must not be used after the strip is gone.
    auto knobSets = std::make_shared<CKyKnobSetManagerQV2>(node, this, processor_);
    {
        KyScopedLock held(lock_);
        knobSets_ = std::move(knobSets);
        controls_.reserve(kReservedControls);
    }
    AddStripControl(lowerText_, kLowerTextId, kLayoutLowerText, false);
    AddStripControl(nameDisplay_, kNameDisplayId, kLayoutName, true);
    AddStripControl(automationStatus_, kAutomationStatusId, kLayoutAutomation, true);
    AddStripControl(firstStripSwitch_, kFirstStripSwitchId, kLayoutFirstStripSwitch, true);
    AddStripControl(secondStripSwitch_, kSecondStripSwitchId, kLayoutSecondStripSwitch, true);
    lowerText_.GetPrimitive(0, lowerTextPrimitive_);
    nameDisplay_.GetPrimitive(0, namePrimitive_);
    automationStatus_.GetPrimitive(0, automationPrimitive_);
}

CKySurfaceQV2ChanStrip::~CKySurfaceQV2ChanStrip()
{
    // Queued calls hold this, and RemoveAllControls drops the manager they may use, so they are
    // cancelled first.
    CancelPosted();
    RemoveAllControls();
    EndLibraryCallbacks();
}

// Id, layout and parent are set before AddControl, so the library meets a finished control. The
// strip keeps just a pointer: the control must live until RemoveAllControls has run.
void CKySurfaceQV2ChanStrip::AddStripControl(KyControl& control, uint32_t id, int32_t layoutCode, bool setParent)
{
    control.SetId(id);
    control.SetAttributeInt32Int32(kAttrLayoutRule, kLayoutRuleByName, 0);
    control.SetAttributeInt32Int32(kAttrLayoutName, layoutCode, 0);
    if (setParent)
        control.SetParentSurface(*this);
    AddControl(&control);
    KyScopedLock held(lock_);
    controls_.push_back(&control);
}

// Takes the controls and the manager out under the lock and works on them after it, so a callback
// during the removal finds no manager and can take the lock. A second call, from the base
// destructor after a derived one, finds both empty and does nothing.
void CKySurfaceQV2ChanStrip::RemoveAllControls()
{
    std::vector<KyControl*> controls;
    std::shared_ptr<CKyKnobSetManagerQV2> knobSets;
    {
        KyScopedLock held(lock_);
        controls.swap(controls_);
        knobSets.swap(knobSets_);
    }
    if (!controls.empty()) {
        SetAttributeInt32Int32(kAttrSurfaceIsVisible, 0, kNotifyPeer);
        for (KyControl* control : controls)
            RemoveControl(control);
    }
    // The manager removes its own controls as it goes.
    knobSets.reset();
}

// The shared pointer keeps the manager alive for the caller even if RemoveAllControls runs
// meanwhile.
std::shared_ptr<CKyKnobSetManagerQV2> CKySurfaceQV2ChanStrip::KnobSetManager()
{
    KyScopedLock held(lock_);
    return knobSets_;
}

KyPrimitiveControl* CKySurfaceQV2ChanStrip::StripSwitchPrimitive(bool first)
{
    KyPrimitiveControl* primitive = nullptr;
    (first ? firstStripSwitch_ : secondStripSwitch_).GetPrimitive(0, primitive);
    return primitive;
}

void CKySurfaceQV2ChanStrip::OnControlCallback(tEVT event, uint32_t kind, uint32_t controlId, uint32_t memberId,
                                               KyControl* control, void* converted)
{
    KyScopedLock held(lock_);
    // Knob cells are known by id range or by type. Without a control the type stays -1 and the id
    // decides.
    int32_t type = -1;
    if (control != nullptr)
        control->GetType(type);
    if (knobSets_ != nullptr && (controlId >= static_cast<uint32_t>(CKyKnobSetManager::kFirstControlId) ||
                                 type == CKyKnobSetManager::kTypeKnobCell)) {
        // An array member's edit arrives as the integer values {event,
        // member id}; the handler is given a pointer to them.
        const bool memberEdit = static_cast<uint32_t>(event) >= CKyKnobSetManager::kEvtMemberAdded &&
                                static_cast<uint32_t>(event) <= CKyKnobSetManager::kEvtChildReplaced;
        const auto* values = static_cast<const int32_t*>(converted);
        // For example {event, 42} passes 42 on; other events, or a null converted, pass -1, which
        // the cast turns into the largest uint32_t.
        const int32_t editedMember = memberEdit && values != nullptr ? values[1] : -1;
        knobSets_->ProcessControlCallback(static_cast<uint32_t>(event), kind, controlId, memberId, control,
                                          static_cast<uint32_t>(editedMember));
        return;
    }
    OnOtherControl(event, kind, controlId, memberId, control, converted);
}

bool CKySurfaceQV2ChanStrip::OnOtherControl(tEVT, uint32_t, uint32_t, uint32_t, KyControl*, void*)
{
    return false;
}

void CKySurfaceQV2ChanStrip::OnSurfaceCallback(tEVT event, uint32_t, void* converted)
{
    KyScopedLock held(lock_);
    switch (event) {
        case kEVT_AttributeChange: {
            const KyAttributeChangeForm* change = IntegerAttributeChange(converted);
            if (change == nullptr)
                break;
            if (change->key == kAttrStripHidden) {
                if (CSectionNode* node = GetNode())
                    node->AddResyncFlags(kResyncHiddenChanged);
            } else if (change->key == kAttrChannelColor) {
                PostSectionCall([this] { NotifyStripItem(kItemChannelColor); });
            }
            break;
        }
        case kEVT_Frozen:
            HandleSurfaceStateLocked(event);
            break;
        case kEVT_Thawed:
            HandleSurfaceStateLocked(event);
            // The state is handled first, so ProcessPendingEdits runs with frozen_ already false.
            if (knobSets_ != nullptr)
                knobSets_->ProcessPendingEdits();
            break;
        case kEVT_Unassignment:
            HandleSurfaceStateLocked(event);
            // The node is told from the queue, not under the lock this callback holds.
            PostSectionCall([this] {
                if (CSectionNode* node = GetNode())
                    node->MarkStripStale(processorId_);
            });
            break;
        default:
            break;
    }
}

// A strip of this class has no fader, so the fader, switch and focus calls do nothing and the
// position is 0. CKySurfaceQV2ChanStripFader defines versions that act.
void CKySurfaceQV2ChanStrip::SetFaderPosition(int, int) {}

void CKySurfaceQV2ChanStrip::SetFaderTouch(int, bool) {}

void CKySurfaceQV2ChanStrip::OnStripSwitch(int, int, bool) {}

void CKySurfaceQV2ChanStrip::AdjustFader(int, CKnobAccelerationContext*) {}

uint16_t CKySurfaceQV2ChanStrip::GetFaderPosition()
{
    return 0;
}

void CKySurfaceQV2ChanStrip::ReleaseFaderTouch() {}

void CKySurfaceQV2ChanStrip::SetFocusIndicator(uint16_t) {}

tERR CKySurfaceQV2ChanStrip::AttachToProcessor()
{
    // A call after a successful one returns 0 at once; after a failed assignment it tries again.
    if (IsAttached())
        return 0;
    if (!processor_)
        return kNoSuchPath;
    // Without the section lock: the assignment is a call to the application,
    // whose answers reach this strip's callbacks on the library's threads.
    const tERR status = processor_->AssignToSurface(*this, 0);
    // Looked up after the assignment, and the answer is kept so that IsFirstSwitchModelled and the
    // callbacks can use it without asking the library.
    KyPrimitiveControl* first = nullptr;
    firstStripSwitch_.GetPrimitive(0, first);
    const bool modelled = first != nullptr && first->IsInitializedByProcessorModeler();
    KyScopedLock held(lock_);
    attached_ = status == 0;
    firstSwitchModelled_ = modelled;
    return status;
}

bool CKySurfaceQV2ChanStrip::IsAttached()
{
    KyScopedLock held(lock_);
    return attached_;
}

bool CKySurfaceQV2ChanStrip::IsFirstSwitchModelled()
{
    KyScopedLock held(lock_);
    return firstSwitchModelled_;
}

tString CKySurfaceQV2ChanStrip::GetNameText()
{
    tString text;
    if (namePrimitive_ != nullptr)
        namePrimitive_->GetCurrentValueString(text, kNameLength);
    return text;
}

int32_t CKySurfaceQV2ChanStrip::GetStripIndex()
{
    KyScopedLock held(lock_);
    return stripIndex_;
}

void CKySurfaceQV2ChanStrip::SetStripIndex(int32_t index)
{
    KyScopedLock held(lock_);
    stripIndex_ = index;
}

void CKySurfaceQV2ChanStrip::PostItemChanged(int32_t item, int32_t a, int32_t b)
{
    // Read here, with the caller holding lock_, so the notice goes to the index the strip had when
    // the change came, even if SetStripIndex runs before the queued call does.
    const int32_t stripIndex = stripIndex_;
    PostSectionCall([this, stripIndex, item, a, b] { NotifyItemChanged(stripIndex, item, a, b); });
}

void CKySurfaceQV2ChanStrip::NotifyChannels(int32_t stripIndex, int32_t item, int32_t a, int32_t b)
{
    CSectionNode* node = GetNode();
    if (node == nullptr || node->IsNodeFrozen())
        return;
    std::vector<int32_t> channels;
    node->GetStripChannels(stripIndex, channels);
    for (const int32_t channel : channels)
        node->FireChannelSignal(channel, item, a, b);
}

void CKySurfaceQV2ChanStrip::NotifyItemChanged(int32_t stripIndex, int32_t item, int32_t a, int32_t b)
{
    CSectionNode* node = GetNode();
    if (node == nullptr || node->IsNodeFrozen())
        return;
    NotifyChannels(stripIndex, item, a, b);
    node->NotifyStrip(stripIndex, item, a, b);
}

// Unlike NotifyItemChanged, this reads the index when it runs and tells the strip's listeners but
// not the channels.
void CKySurfaceQV2ChanStrip::NotifyStripItem(int32_t item)
{
    if (CSectionNode* node = GetNode())
        node->NotifyStrip(GetStripIndex(), item, 0, 0);
}
