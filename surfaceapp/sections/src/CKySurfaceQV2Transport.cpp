/*
 * Keeps a table of fourteen transport controls, ties them to a processor's controls and mirrors
 * their switch LEDs on the control units' keys. AttachToProcessor matches members of switch arrays
 * to records by layout name, assigns the surface, then assigns the matched controls one by one.
 * Library callbacks run under lock_ and post their follow-up work: LED changes, display notices,
 * and Reattach after a thaw or an array change. The table and the attached processor are shared
 * between threads, so methods copy a record out under the lock and call the library on the copy.
 */
#include "surfaceapp/sections/CKySurfaceQV2Transport.h"

#include "SectionPrimitives.h"

#include <utility>
#include <vector>

#include "CSwitchArrayWalk.h"
#include "client/KyControlBrowser.h"
#include "client/KyControlKinds.h"
#include "client/KyPrimitiveControl.h"
#include "surfaceapp/knobsets/CycleSwitchState.h"
#include "surfaceapp/sections/CSectionUnitOutput.h"

namespace {

using SectionPrimitives::Adopt;
using SectionPrimitives::AdoptedBrowser;
using SectionPrimitives::PrimitiveOf;
using SectionPrimitives::ReadIntAttribute;

constexpr char kTransportName[] = "Transport";
// Notification modes of the attribute writes.
constexpr uint32_t kNotifyNone = 0;
constexpr uint32_t kNotifyPeer = 2;
constexpr uint32_t kNotifyControl = 4;
// The length class of the display texts read for the views.
constexpr int32_t kDisplayTextLength = 2;

// The fixed part of a control's record; the position in kLayout is the control's id. Id 4, for
// instance, has function code 2 and lights key 1.
struct ControlLayout {
    // Doubles as the layout name written to the control and as the key by which a processor's
    // controls are matched. The codes must stay unique, as the searches stop at the first hit.
    int32_t functionCode;
    int32_t controlType;
    // -1 means that no key shows this control.
    int32_t ledIndex;
};

// By id: the time display and three more, play, stop, fast forward, rewind,
// record, four functions the applications define, and return to zero. The
// LED index is the control unit's transport key that shows the switch.
constexpr std::array<ControlLayout, CKySurfaceQV2Transport::kControlCount> kLayout = {{
    {10, CKySurfaceQV2Transport::kTextDisplayType, -1},
    {11, CKySurfaceQV2Transport::kTextDisplayType, -1},
    {12, CKySurfaceQV2Transport::kTextDisplayType, -1},
    {13, CKySurfaceQV2Transport::kTextDisplayType, -1},
    {2, CKySurfaceQV2Transport::kSwitchType, 1},
    {1, CKySurfaceQV2Transport::kSwitchType, 2},
    {4, CKySurfaceQV2Transport::kSwitchType, 3},
    {5, CKySurfaceQV2Transport::kSwitchType, 4},
    {3, CKySurfaceQV2Transport::kSwitchType, 0},
    {6, CKySurfaceQV2Transport::kSwitchType, -1},
    {7, CKySurfaceQV2Transport::kSwitchType, -1},
    {8, CKySurfaceQV2Transport::kSwitchType, -1},
    {9, CKySurfaceQV2Transport::kSwitchType, -1},
    {14, CKySurfaceQV2Transport::kSwitchType, -1},
}};

}  // namespace

// Builds the records in a local table and copies each to table_ under a short lock. Both tables
// share ownership of a control until the local one goes out of scope.
CKySurfaceQV2Transport::CKySurfaceQV2Transport(CSectionNode* node) : CKySurfaceBase(kTransportName, node)
{
    // Built without the section lock: the library calls back into the
    // section, under its own locks, on other threads.
    std::array<TransportControl, kControlCount> table;
    for (tTransportID id = 0; id < kControlCount; ++id) {
        TransportControl& record = table[id];
        record.id = id;
        record.functionCode = kLayout[id].functionCode;
        record.controlType = kLayout[id].controlType;
        record.ledIndex = kLayout[id].ledIndex;
    }
    for (TransportControl& record : table) {
        std::shared_ptr<KyControl> control;
        if (record.controlType == kSwitchType)
            control = std::make_shared<KyControlSwitch>();
        else
            control = std::make_shared<KyControlTextDisplay>();
        // Id, parent and layout are set before the control is published or added, so a callback
        // can be traced to its record by id.
        control->SetId(record.id);
        control->SetParentSurface(*this);
        control->SetAttributeInt32Int32(kAttrLayoutRule, kLayoutRuleTransport, kNotifyNone);
        control->SetAttributeInt32Int32(kAttrLayoutName, record.functionCode, kNotifyNone);
        control->SetAttributeInt32Int32(kAttrControlVisible, 1, kNotifyControl);
        {
            // Published before it is added: a callback for it finds it.
            TransportControl changed = record;
            changed.control = control;
            KyScopedLock held(lock_);
            table_[record.id] = changed;
        }
        AddControl(control.get());
        record.control = std::move(control);
    }
}

// Cancels posted calls first, as they capture this, then empties the shared state and releases
// controls, processor and peers in that order.
CKySurfaceQV2Transport::~CKySurfaceQV2Transport()
{
    CancelPosted();
    std::array<TransportControl, kControlCount> table;
    std::shared_ptr<KyProcessorBrowser> processor;
    {
        KyScopedLock held(lock_);
        // Leaves default records in table_, so a callback that still arrives finds no control to
        // work on.
        table.swap(table_);
        processor.swap(attached_);
    }
    // The library is called with the section lock let go.
    for (TransportControl& record : table) {
        if (record.control == nullptr)
            continue;
        record.control->SetAttributeInt32Int32(kAttrControlVisible, 0, kNotifyControl);
        RemoveControl(record.control.get());
        record.control.reset();
    }
    processor.reset();
    for (TransportControl& record : table)
        record.peer.reset();
    EndLibraryCallbacks();
}

// Returns a copy, whose shared pointers keep control and peer alive after the lock is released.
// Changes to the copy do not reach table_; an id out of range gives a default record.
CKySurfaceQV2Transport::TransportControl CKySurfaceQV2Transport::Record(tTransportID id)
{
    KyScopedLock held(lock_);
    return id < kControlCount ? table_[id] : TransportControl{};
}

uint32_t CKySurfaceQV2Transport::PendingArrayChanges()
{
    KyScopedLock held(lock_);
    return arrayChanges_.Pending();
}

std::shared_ptr<KyProcessorBrowser> CKySurfaceQV2Transport::AttachedProcessor()
{
    KyScopedLock held(lock_);
    return attached_;
}

// Returns true on failure, a null processor included, and false on success.
bool CKySurfaceQV2Transport::AttachToProcessor(const std::shared_ptr<KyProcessorBrowser>& processor)
{
    if (processor == nullptr)
        return true;
    // Has to come before the surface is assigned: MarkUnmatchedAssigned relies on the matched
    // flags set here.
    MatchSwitchArrays(*processor);
    const bool failed = processor->AssignToSurface(*this, 0) != 0;
    if (!failed) {
        MarkUnmatchedAssigned();
        {
            KyScopedLock held(lock_);
            // Kept on success only; Reattach does nothing while no processor is stored.
            attached_ = processor;
        }
        SetAttributeInt32Int32(kAttrSurfaceIsVisible, 1, kNotifyPeer);
    }
    // Runs even if the surface assignment failed, as the matched controls are assigned through
    // their own peers.
    AssignMatchedControls();
    RefreshKeyLeds();
    return failed;
}

// Leaves the table untouched if the processor reports no soft keys or its controls cannot be
// listed. No control is then matched by this call.
void CKySurfaceQV2Transport::MatchSwitchArrays(KyProcessorBrowser& processor)
{
    int32_t containsSoftKeys = 0;
    if (processor.GetAttributeUint32Int32(kAttrContainsSoftKeys, containsSoftKeys, false, false) != 0 ||
        containsSoftKeys <= 0)
        return;
    std::vector<OneKyControlBrowserEntryW> entries;
    if (processor.GetAllContainedControls(entries) != 0)
        return;
    for (const OneKyControlBrowserEntryW& entry : entries) {
        const AdoptedBrowser browser = Adopt(entry);
        if (entry.controlType == kSwitchArrayControlType && browser != nullptr)
            MatchSwitchArray(*browser);
    }
}

// Makes each array member the peer of the record whose function code equals the member's layout
// name. A member with layout name 4 goes to id 6. If two members carry the same code, the later
// one replaces the earlier.
void CKySurfaceQV2Transport::MatchSwitchArray(KyControlBrowser& array)
{
    WalkSwitchArray(array, ListLibraryArrayMembers, [this](const std::shared_ptr<KyControlBrowser>& member) {
        int32_t code = 0;
        if (!ReadIntAttribute(*member, kAttrLayoutName, code))
            return;
        // An earlier peer is let go after the section lock: its deleter
        // calls the library.
        std::shared_ptr<KyControlBrowser> earlier;
        // Declared after the earlier peer, so it is destroyed first. Swapping the two declarations
        // would release that peer under the lock.
        KyScopedLock held(lock_);
        for (TransportControl& record : table_) {
            if (record.functionCode != code)
                continue;
            TransportControl changed = record;
            earlier = std::move(changed.peer);
            changed.peer = member;
            // Excludes the record from MarkUnmatchedAssigned and makes AssignMatchedControls pick
            // it up.
            changed.matched = true;
            record = std::move(changed);
            break;
        }
    });
}

// Called once the surface as a whole is assigned: controls without a peer of their own count as
// assigned with it. Matched ones stay open until their own assignment succeeds.
void CKySurfaceQV2Transport::MarkUnmatchedAssigned()
{
    KyScopedLock held(lock_);
    for (TransportControl& record : table_) {
        if (!record.matched && !record.assigned) {
            TransportControl changed = record;
            changed.assigned = true;
            record = std::move(changed);
        }
    }
}

void CKySurfaceQV2Transport::SetAssigned(tTransportID id, bool assigned)
{
    KyScopedLock held(lock_);
    // Ids also come from library callbacks, so the range is checked before the table is indexed.
    if (id >= kControlCount)
        return;
    TransportControl changed = table_[id];
    changed.assigned = assigned;
    table_[id] = std::move(changed);
}

// Works on copies, so this loop does not hold the lock while it calls AssignToControl. A control
// that fails keeps its flag clear and is tried again on the next call.
void CKySurfaceQV2Transport::AssignMatchedControls()
{
    for (tTransportID id = 0; id < kControlCount; ++id) {
        const TransportControl record = Record(id);
        if (!record.matched || record.assigned || record.peer == nullptr || record.control == nullptr)
            continue;
        if (record.peer->AssignToControl(*record.control) == 0)
            SetAssigned(id, true);
    }
}

// Tries the matched peers first, then offers the processor's directly contained controls to
// records that are still unassigned. A control with layout name 14, for example, is offered to id
// 13.
void CKySurfaceQV2Transport::ReassignControls(KyProcessorBrowser& processor)
{
    AssignMatchedControls();
    std::vector<OneKyControlBrowserEntryW> entries;
    if (processor.GetAllContainedControls(entries) != 0)
        return;
    for (const OneKyControlBrowserEntryW& entry : entries) {
        const AdoptedBrowser browser = Adopt(entry);
        int32_t code = 0;
        if (browser == nullptr || !ReadIntAttribute(*browser, kAttrLayoutName, code))
            continue;
        for (tTransportID id = 0; id < kControlCount; ++id) {
            const TransportControl record = Record(id);
            if (record.functionCode != code)
                continue;
            if (!record.assigned && record.control != nullptr && browser->AssignToControl(*record.control) == 0)
                SetAssigned(id, true);
            // Ends the search at the matching code even when nothing was assigned, since no second
            // record has that code.
            break;
        }
    }
}

// Restores lost assignments on the stored processor: the surface if needed, then the single
// controls.
void CKySurfaceQV2Transport::Reattach()
{
    const std::shared_ptr<KyProcessorBrowser> processor = AttachedProcessor();
    if (processor == nullptr)
        return;
    // A surface that is still assigned is left alone, and the flags of its unmatched controls with
    // it.
    if (!IsAssigned() && processor->AssignToSurface(*this, 0) == 0)
        MarkUnmatchedAssigned();
    ReassignControls(*processor);
    // Asked again because the attempt above may have failed; the node's switches are rebuilt only
    // for an assigned surface.
    if (IsAssigned()) {
        if (CSectionNode* node = GetNode())
            node->RebuildSwitchesOfKind(kTransportProcessorKind);
    }
}

// Steps the switch's state and returns what CycleSwitchState gives. Ids outside the switch range,
// such as the displays, and switches without a state primitive give 0.
uint16_t CKySurfaceQV2Transport::OnTransportSwitch(tTransportID id, bool pressed)
{
    if (id < kFirstSwitchId || id > kLastSwitchId)
        return 0;
    KyPrimitiveControl* state = PrimitiveOf(Record(id).control, 0);
    if (state == nullptr)
        return 0;
    return CycleSwitchState(state, pressed ? kCyclePressed : 0);
}

// Runs the callback for each connected control unit, or not at all without a node. Callers capture
// finished values, because the callback must not go back to the section lock or the library.
void CKySurfaceQV2Transport::SendKeyLeds(const std::function<void(CSectionUnitOutput&)>& send)
{
    if (CSectionNode* node = GetNode())
        node->ForEachConnectedUnit(kControlUnitType, send);
}

// Sends the LED values of all mapped keys in one pass, where SetKeyLed sends a single one.
void CKySurfaceQV2Transport::RefreshKeyLeds()
{
    // Read before the unit list's lock is taken: neither the section lock
    // nor the library is called under it.
    std::vector<std::pair<int32_t, int32_t>> leds;
    for (tTransportID id = 0; id < kControlCount; ++id) {
        const TransportControl record = Record(id);
        if (record.ledIndex == -1)
            continue;
        uint16_t index = 0;
        KyPrimitiveControl* led = PrimitiveOf(record.control, kKeyLedPrimitive);
        // A missing or unreadable LED counts as off; the reset discards whatever a failed read may
        // have left in the index.
        if (led == nullptr || led->GetCurrentIndex(index) != 0)
            index = 0;
        // Any state but 0 means lit: id 4 with index 2 is stored as key 1, value 1.
        leds.emplace_back(record.ledIndex, index != 0 ? 1 : 0);
    }
    SendKeyLeds([&leds](CSectionUnitOutput& unit) {
        for (const auto& [key, value] : leds)
            unit.SendControl(kKeySection, uint32_t(key), kKeyLedPrimitive, value);
    });
}

// Passes one LED change on to the units, unless the node is frozen or the control has no key. Id 8
// with state 3 sends 1 to key 0.
void CKySurfaceQV2Transport::SetKeyLed(tTransportID id, uint16_t state)
{
    CSectionNode* node = GetNode();
    if (node == nullptr || node->IsNodeFrozen())
        return;
    const int32_t ledIndex = Record(id).ledIndex;
    if (ledIndex == -1)
        return;
    SendKeyLeds([ledIndex, state](CSectionUnitOutput& unit) {
        unit.SendControl(kKeySection, uint32_t(ledIndex), kKeyLedPrimitive, state != 0 ? 1 : 0);
    });
}

// Lets through the items of two displays and drops any other, as well as everything while the node
// is frozen.
void CKySurfaceQV2Transport::NotifyDisplayChanged(int32_t item)
{
    CSectionNode* node = GetNode();
    if (node == nullptr || node->IsNodeFrozen())
        return;
    if (item == kItemTimeDisplay || item == kItemDisplayOne)
        node->Notify(-1, item, 0, 0);
}

// Uses the display index as the control id, which works because the displays come first in
// kLayout. The text is left as it was when the index is out of range or the primitive is missing,
// so the caller should set it beforehand.
void CKySurfaceQV2Transport::GetDisplayText(int32_t index, tString& text)
{
    if (index < 0 || index >= kDisplayCount)
        return;
    if (KyPrimitiveControl* primitive = PrimitiveOf(Record(tTransportID(index)).control, 0))
        primitive->GetCurrentValueString(text, kDisplayTextLength);
}

// Judged by the display's primitive, not by the assigned flag in its record, which
// MarkUnmatchedAssigned may set without looking at the control.
bool CKySurfaceQV2Transport::IsTimeDisplayAssigned()
{
    KyPrimitiveControl* primitive = PrimitiveOf(Record(kTimeDisplayId).control, 0);
    return primitive != nullptr && primitive->IsInitializedByProcessorModeler();
}

void CKySurfaceQV2Transport::OnPrimitiveCallback(tEVT event, uint32_t, uint32_t controlId, uint32_t,
                                                 uint32_t primitiveIndex, KyPrimitiveControl*, uint16_t state, void*)
{
    KyScopedLock held(lock_);
    if (!enabled_ || frozen_ || event != kEVT_PRIM_StateChange)
        return;
    if (controlId >= kFirstSwitchId && controlId <= kLastSwitchId) {
        // Changes of a switch's other primitives are ignored here; the keys follow the LED.
        if (primitiveIndex == kKeyLedPrimitive)
            PostSectionCall([this, controlId, state] { SetKeyLed(controlId, state); });
    } else if (controlId == kTimeDisplayId) {
        PostSectionCall([this] { NotifyDisplayChanged(kItemTimeDisplay); });
    } else if (controlId == 1) {
        PostSectionCall([this] { NotifyDisplayChanged(kItemDisplayOne); });
    }
}

void CKySurfaceQV2Transport::OnControlCallback(tEVT event, uint32_t flags, uint32_t controlId, uint32_t, KyControl*,
                                               void*)
{
    KyScopedLock held(lock_);
    // Clearing the flag lets the next ReassignControls try this control again. Other events go to
    // arrayChanges_, which decides whether a reattach is due.
    if (event == kEVT_Unassignment)
        SetAssigned(controlId, false);
    else if (arrayChanges_.OnControlEvent(event, flags))
        PostSectionCall([this] { Reattach(); });
}

// Uses the Locked variant of the state handler because the lock is already held. Reattach is
// posted, not called, since it assigns surface and controls through the library.
void CKySurfaceQV2Transport::OnSurfaceCallback(tEVT event, uint32_t, void*)
{
    KyScopedLock held(lock_);
    HandleSurfaceStateLocked(event);
    if (event == kEVT_Thawed)
        PostSectionCall([this] { Reattach(); });
}
