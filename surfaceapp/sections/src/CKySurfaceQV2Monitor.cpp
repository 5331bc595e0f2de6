/*
 * Mirrors the application's monitor controls on the surface: switches, two source arrays, two
 * level knobs and a text display, each known by its position in a fixed layout table. Attaching or
 * reattaching matches application controls to these by function code and rebuilds the members of
 * the source arrays. The views read values and texts through the item methods and send presses and
 * turns back as requests to the same controls. Library callbacks only update state under the
 * section lock and post the rest, so notices to the node and reattaching run as posted calls.
 */
#include "surfaceapp/sections/CKySurfaceQV2Monitor.h"

#include "SectionPrimitives.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "client/KyControlBrowser.h"
#include "client/KyPrimitiveControl.h"
#include "client/KyPrimitiveKinds.h"
#include "surfaceapp/knobsets/CycleSwitchState.h"
#include "surfaceapp/knobsets/KnobAcceleration.h"

namespace {

using SectionPrimitives::Adopt;
using SectionPrimitives::AdoptedBrowser;
using SectionPrimitives::IsModelled;
using SectionPrimitives::PrimitiveOf;
using SectionPrimitives::ReadIntAttribute;
using SectionPrimitives::TableSize;

constexpr char kMonitorName[] = "Monitor";
// Notification modes of the attribute writes.
constexpr uint32_t kNotifyNone = 0;
constexpr uint32_t kNotifyPeer = 2;
constexpr uint32_t kNotifyControl = 4;
// The member name read from the application and set on a mirrored switch.
constexpr uint32_t kAttrUserVisibleName = 5;
// The length class of the texts read for the views.
constexpr int32_t kItemTextLength = 2;
// Primitives of the controls the views read.
constexpr uint32_t kLedPrimitive = 1;
constexpr uint32_t kKnobTextPrimitive = 1;
constexpr uint32_t kMonitorKnobSwitch = 3;
// Display items by index (item minus 35).
constexpr int32_t kItemMonitorKnobSwitch = 3;
constexpr int32_t kItemDisplay = 8;
constexpr int32_t kEveryItem = -1;

// A row's position is the control's id and indexes controls_ and table_ as well. Moving a row
// changes the id that callbacks carry and the item number sent to the node, so rows must keep
// their places.
struct ControlLayout {
    int32_t functionCode;
    int32_t controlType;
};

// By id: control-room cut, control-room dim, talkback, a switch of no
// function (code 0 is never matched), the control-room and monitor source
// arrays, main level, monitor level and the monitor display.
constexpr std::array<ControlLayout, CKySurfaceQV2Monitor::kControlCount> kLayout = {{
    {4, CKySurfaceQV2Monitor::kSwitchType},
    {5, CKySurfaceQV2Monitor::kSwitchType},
    {18, CKySurfaceQV2Monitor::kSwitchType},
    {0, CKySurfaceQV2Monitor::kSwitchType},
    {3, CKySurfaceQV2Monitor::kSwitchArrayType},
    {14, CKySurfaceQV2Monitor::kSwitchArrayType},
    {1, CKySurfaceQV2Monitor::kKnobType},
    {10, CKySurfaceQV2Monitor::kKnobType},
    {2, CKySurfaceQV2Monitor::kTextDisplayType},
}};

std::unique_ptr<KyControl> CreateControl(int32_t controlType)
{
    switch (controlType) {
        case CKySurfaceQV2Monitor::kKnobType:
            return std::make_unique<KyControlKnob>();
        case CKySurfaceQV2Monitor::kSwitchType:
            return std::make_unique<KyControlSwitch>();
        case CKySurfaceQV2Monitor::kSwitchArrayType:
            return std::make_unique<KyControlSwitchArray>();
        case CKySurfaceQV2Monitor::kTextDisplayType:
            return std::make_unique<KyControlTextDisplay>();
        default:
            return nullptr;
    }
}

// The primitive when the application has taken it over; null otherwise.
KyPrimitiveControl* ModelledPrimitive(KyControl* control, uint32_t index)
{
    KyPrimitiveControl* primitive = PrimitiveOf(control, index);
    return IsModelled(primitive) ? primitive : nullptr;
}

}  // namespace

CKySurfaceQV2Monitor::CKySurfaceQV2Monitor(CSectionNode* node) : CKySurfaceBase(kMonitorName, node)
{
    // Built without the section lock: the library calls back into the
    // section, under its own locks, on other threads.
    for (int32_t id = 0; id < kControlCount; ++id) {
        MonitorControl record;
        record.id = id;
        record.functionCode = kLayout[size_t(id)].functionCode;
        record.controlType = kLayout[size_t(id)].controlType;
        std::unique_ptr<KyControl> control = CreateControl(record.controlType);
        if (control != nullptr) {
            control->SetId(uint32_t(id));
            control->SetParentSurface(*this);
            control->SetAttributeInt32Int32(kAttrLayoutRule, kLayoutRuleMonitor, kNotifyNone);
            // The function code is stored under the same attribute that BindByFunctionCode and
            // BuildArrayMembers read from the application's controls to find a match.
            control->SetAttributeInt32Int32(kAttrLayoutName, record.functionCode, kNotifyNone);
            control->SetAttributeInt32Int32(kAttrControlVisible, 1, kNotifyControl);
            record.control = control.get();
        }
        controls_[size_t(id)] = std::move(control);
        {
            // Published before it is added: a callback for it finds it.
            KyScopedLock held(lock_);
            table_[size_t(id)] = record;
        }
        if (record.control != nullptr)
            AddControl(record.control);
    }
}

CKySurfaceQV2Monitor::~CKySurfaceQV2Monitor()
{
    // Posted calls capture this object, so they go first; the array members follow while the
    // arrays that hold them still exist.
    CancelPosted();
    ClearArrayMembers();
    for (std::unique_ptr<KyControl>& control : controls_) {
        if (control == nullptr)
            continue;
        control->SetAttributeInt32Int32(kAttrControlVisible, 0, kNotifyControl);
        RemoveControl(control.get());
        control.reset();
    }
    std::shared_ptr<KyProcessorBrowser> processor;
    {
        KyScopedLock held(lock_);
        processor.swap(attached_);
    }
    EndLibraryCallbacks();
}

// One carry serves the whole process: instances and both level knobs share it whenever a turn
// comes without an acceleration context.
CKnobTickCarry& CKySurfaceQV2Monitor::KnobCarry()
{
    static CKnobTickCarry carry;
    return carry;
}

// Returns a copy taken under the lock, so the caller can work with it while callbacks change the
// table. An id out of range, such as the -1 of an unmatched function code, gives an empty record
// whose control is null.
CKySurfaceQV2Monitor::MonitorControl CKySurfaceQV2Monitor::Record(int32_t id)
{
    KyScopedLock held(lock_);
    return id >= 0 && id < kControlCount ? table_[size_t(id)] : MonitorControl{};
}

std::vector<uint32_t> CKySurfaceQV2Monitor::MemberIds(int32_t id)
{
    KyScopedLock held(lock_);
    if (id != kControlRoomSources && id != kMonitorSources)
        return {};
    return Mirrored(id).memberIds;
}

uint32_t CKySurfaceQV2Monitor::PendingArrayChanges()
{
    KyScopedLock held(lock_);
    return arrayChanges_.Pending();
}

// Returns a reference into shared state, so the caller must hold lock_ while it uses the result.
// Every id but kMonitorSources leads to the control-room list, so callers check the id first.
CKySurfaceQV2Monitor::MirroredArray& CKySurfaceQV2Monitor::Mirrored(int32_t id)
{
    return id == kMonitorSources ? monitorMembers_ : controlRoomMembers_;
}

// Searches the constant layout, so no lock is needed. Code 14 gives id 5; a code in no row gives
// -1. Code 0 would give id 3, which is why callers filter it out by range or by control type.
int32_t CKySurfaceQV2Monitor::IdOfFunctionCode(int32_t code) const
{
    for (int32_t id = 0; id < kControlCount; ++id) {
        if (kLayout[size_t(id)].functionCode == code)
            return id;
    }
    return -1;
}

KyControlSwitchArray* CKySurfaceQV2Monitor::SourceArray(int32_t functionCode)
{
    const int32_t id = IdOfFunctionCode(functionCode);
    if (id < 0 || kLayout[size_t(id)].controlType != kSwitchArrayType)
        return nullptr;
    return static_cast<KyControlSwitchArray*>(controls_[size_t(id)].get());
}

std::shared_ptr<KyProcessorBrowser> CKySurfaceQV2Monitor::AttachedProcessor()
{
    KyScopedLock held(lock_);
    return attached_;
}

void CKySurfaceQV2Monitor::SetAssigned(int32_t id, bool assigned)
{
    KyScopedLock held(lock_);
    if (id >= 0 && id < kControlCount)
        table_[size_t(id)].assigned = assigned;
}

// Returns true on failure: no processor, or one that refused the surface. A failed attach leaves
// the earlier processor in attached_, and its arrays are then rebuilt. The node is notified in
// both cases.
bool CKySurfaceQV2Monitor::AttachToProcessor(const std::shared_ptr<KyProcessorBrowser>& processor)
{
    const bool failed = processor == nullptr || processor->AssignToSurface(*this, 1) != 0;
    if (!failed) {
        {
            KyScopedLock held(lock_);
            attached_ = processor;
        }
        SetAttributeInt32Int32(kAttrSurfaceIsVisible, 1, kNotifyPeer);
        BindByFunctionCode(*processor, true);
    }
    if (const std::shared_ptr<KyProcessorBrowser> attached = AttachedProcessor())
        BuildArrayMembers(*attached);
    KyScopedLock held(lock_);
    PostSectionCall([this] { NotifyItemChanged(kEveryItem, -1, -1); });
    return failed;
}

// Empties both source arrays, on each rebuild and on destruction. The switches must leave the
// array before they are freed, so the list is detached first, then the members are removed, and
// the switches go last.
void CKySurfaceQV2Monitor::ClearArrayMembers()
{
    for (const int32_t id : {kControlRoomSources, kMonitorSources}) {
        auto* array = static_cast<KyControlSwitchArray*>(controls_[size_t(id)].get());
        MirroredArray taken;
        {
            KyScopedLock held(lock_);
            // From here on callbacks for this array find no member ids and drop their events,
            // while the library calls below run without the lock.
            std::swap(taken, Mirrored(id));
        }
        if (array == nullptr)
            continue;
        std::vector<KyControl*> members;
        if (array->GetContainedControls(members) == 0) {
            for (KyControl* member : members) {
                if (member == nullptr)
                    continue;
                uint32_t memberId = std::numeric_limits<uint32_t>::max();
                member->GetMemberControlId(memberId);
                if (memberId != std::numeric_limits<uint32_t>::max())
                    array->Remove(memberId);
            }
        }
        // A member the list missed is taken out by the id it was given
        // before its switch is freed, so that the array holds none freed.
        for (const uint32_t memberId : taken.memberIds)
            array->Remove(memberId);
        array->UnassignThisRemoteSurfaceControl();
        // The switches are freed here, off the array.
    }
}

void CKySurfaceQV2Monitor::BuildArrayMembers(KyProcessorBrowser& processor)
{
    ClearArrayMembers();
    std::vector<OneKyControlBrowserEntryW> entries;
    if (processor.GetAllContainedControls(entries) != 0)
        return;
    // Each source array mirrors the first application array of its code.
    std::array<bool, kControlCount> mirrored{};
    for (const OneKyControlBrowserEntryW& entry : entries) {
        const AdoptedBrowser browser = Adopt(entry);
        int32_t code = 0;
        if (entry.controlType != kSwitchArrayType || browser == nullptr ||
            !ReadIntAttribute(*browser, kAttrLayoutName, code))
            continue;
        const int32_t id = IdOfFunctionCode(code);
        if (id < 0 || kLayout[size_t(id)].controlType != kSwitchArrayType || mirrored[size_t(id)])
            continue;
        // Set before the copy is tried: a second application array with the same code is skipped
        // even if the first one could not list its members.
        mirrored[size_t(id)] = true;
        MirrorArray(id, *browser);
    }
}

// Makes one surface switch for each application member, in the same order. memberIds and switches
// grow together, and the position in memberIds is the member number that OnPrimitiveCallback
// reports.
void CKySurfaceQV2Monitor::MirrorArray(int32_t id, KyControlBrowser& application)
{
    auto* array = static_cast<KyControlSwitchArray*>(controls_[size_t(id)].get());
    std::vector<OneKyControlBrowserEntryW> members;
    if (array == nullptr || application.GetAllContainedControls(members) != 0)
        return;
    for (const OneKyControlBrowserEntryW& entry : members) {
        const AdoptedBrowser member = Adopt(entry);
        auto mirror = std::make_unique<KyControlSwitch>();
        mirror->SetParentSurface(*this);
        uint32_t memberId = 0;
        // The array gives the mirror its member id here. Until the id is appended to memberIds
        // below, a callback carrying it finds no position and is dropped.
        array->PushBack(*mirror, &memberId);
        // A member without a browser still gets an unassigned mirror, so the positions after it
        // stay in step with the application's.
        if (member != nullptr) {
            member->AssignToControl(*mirror);
            tString name;
            if (member->GetAttributeAtribIDString(int32_t(kAttrUserVisibleName), name, false, false) == 0)
                mirror->SetAttributeInt32String(kAttrUserVisibleName, name, kNotifyNone);
        }
        KyScopedLock held(lock_);
        MirroredArray& list = Mirrored(id);
        list.memberIds.push_back(memberId);
        list.switches.push_back(std::move(mirror));
    }
}

bool CKySurfaceQV2Monitor::IsNodeLive()
{
    CSectionNode* node = GetNode();
    CKnobSetNode* live = node != nullptr ? node->GetKnobSetNode() : nullptr;
    return live != nullptr && live->IsNodeLive();
}

// Goes through the application's controls and takes up those whose function code belongs to an
// unassigned surface control. Source arrays are left to BuildArrayMembers. With assignedWhole the
// library has already assigned the whole surface and just the flag is set; otherwise each control
// is assigned by itself.
void CKySurfaceQV2Monitor::BindByFunctionCode(KyProcessorBrowser& processor, bool assignedWhole)
{
    std::vector<OneKyControlBrowserEntryW> entries;
    if (processor.GetAllContainedControls(entries) != 0)
        return;
    for (const OneKyControlBrowserEntryW& entry : entries) {
        const AdoptedBrowser browser = Adopt(entry);
        int32_t code = 0;
        if (browser == nullptr || !ReadIntAttribute(*browser, kAttrLayoutName, code) || code < 1 ||
            code > kLastFunctionCode)
            continue;
        const MonitorControl record = Record(IdOfFunctionCode(code));
        if (record.control == nullptr || record.assigned || record.controlType == kSwitchArrayType)
            continue;
        if (assignedWhole) {
            SetAssigned(record.id, true);
            continue;
        }
        // The old tie is dropped before the new one is made. If the assignment fails, the flag
        // stays false and a later Reattach can try this control again.
        record.control->UnassignThisRemoteSurfaceControl();
        if (browser->AssignToControl(*record.control) == 0)
            SetAssigned(record.id, true);
    }
}

// Runs as a posted call after a thaw or a change in the application's arrays. It assigns the
// surface again if that was lost, then binds the controls still unassigned and rebuilds the source
// arrays. With a node that is not live, nothing happens and no notice is sent.
void CKySurfaceQV2Monitor::Reattach()
{
    if (!IsNodeLive())
        return;
    if (const std::shared_ptr<KyProcessorBrowser> processor = AttachedProcessor()) {
        bool assigned = IsAssigned();
        if (!assigned && processor->AssignToSurface(*this, 0) == 0) {
            SetAssigned(true, IsKeptVisible());
            BindByFunctionCode(*processor, true);
            assigned = true;
        }
        if (assigned) {
            GetNode()->RebuildSwitchesOfKind(kMonitorProcessorKind);
            // After a whole assignment the pass above has set the flags, so this one skips those
            // controls. It matters when the surface stayed assigned and single controls lost their
            // tie through an unassignment event.
            BindByFunctionCode(*processor, false);
            BuildArrayMembers(*processor);
        }
    }
    KyScopedLock held(lock_);
    PostSectionCall([this] { NotifyItemChanged(kEveryItem, -1, -1); });
}

void CKySurfaceQV2Monitor::NotifyItemChanged(int32_t item, int32_t member, int32_t state)
{
    if (CSectionNode* node = GetNode())
        node->Notify(-1, item, member, state);
}

void CKySurfaceQV2Monitor::OnControl(int32_t id, int32_t delta, int32_t ticksPerRevolution,
                                     CKnobAccelerationContext* acceleration)
{
    if (id == kMainLevel || id == kMonitorLevel)
        AdjustKnob(id, delta, ticksPerRevolution, acceleration);
}

void CKySurfaceQV2Monitor::AdjustMainLevel(int32_t delta, int32_t divisor)
{
    AdjustKnob(kMainLevel, delta, divisor, nullptr);
}

// Turns a knob movement into table steps, either through the caller's acceleration context or
// through the shared carry. ticksPerRevolution must be at least 1, and the turn is dropped while
// the section is frozen or the value is not modelled.
void CKySurfaceQV2Monitor::AdjustKnob(int32_t id, int32_t delta, int32_t ticksPerRevolution,
                                      CKnobAccelerationContext* acceleration)
{
    if (ticksPerRevolution < 1 || IsFrozen())
        return;
    KyPrimitiveControl* value = ModelledPrimitive(controls_[size_t(id)].get(), 0);
    uint16_t size = 0;
    if (value == nullptr || !TableSize(*value, size))
        return;
    int32_t steps = 0;
    if (acceleration != nullptr)
        steps = KnobAccelerationStep(*acceleration, delta, uint32_t(ticksPerRevolution), size);
    else
        steps = KnobCarry().Steps(size, delta, ticksPerRevolution);
    // The request takes an int16_t: without the clamp a result of 40000 would wrap to -25536, with
    // it the request is 32767.
    steps = std::clamp<int32_t>(steps, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max());
    value->RequestToAdjustCurrentIndexByDelta(static_cast<int16_t>(steps));
}

// Gives 0 for any item or primitive that cannot be read, so 0 can also mean no value. Items 0 to 3
// ignore the primitive argument. For a level, primitive 1 gives 0 because it is the knob's text,
// which GetItemText reads.
void CKySurfaceQV2Monitor::GetItemValue(int32_t item, uint32_t primitive, uint32_t& value)
{
    value = 0;
    KyPrimitiveControl* read = nullptr;
    if (item >= 0 && item < kItemMonitorKnobSwitch)
        read = ModelledPrimitive(controls_[size_t(item)].get(), kLedPrimitive);
    else if (item == kItemMonitorKnobSwitch)
        read = ModelledPrimitive(controls_[kMonitorLevel].get(), kMonitorKnobSwitch);
    else if ((item == kMainLevel || item == kMonitorLevel) && (primitive == 0 || (primitive >= 2 && primitive <= 6)))
        read = ModelledPrimitive(controls_[size_t(item)].get(), primitive);
    uint16_t index = 0;
    if (read != nullptr && read->GetCurrentIndex(index) == 0)
        value = index;
}

void CKySurfaceQV2Monitor::GetItemText(int32_t item, tString& text)
{
    text.clear();
    KyPrimitiveControl* read = nullptr;
    if (item == kItemDisplay)
        read = ModelledPrimitive(controls_[kItemDisplay].get(), 0);
    else if (item == kMainLevel || item == kMonitorLevel)
        read = ModelledPrimitive(controls_[size_t(item)].get(), kKnobTextPrimitive);
    if (read != nullptr && read->GetCurrentValueString(text, kItemTextLength) != 0)
        text.clear();
}

void CKySurfaceQV2Monitor::GetItemRange(int32_t item, int32_t& minimum, int32_t& maximum)
{
    minimum = 0;
    maximum = 0;
    if (item != kMainLevel && item != kMonitorLevel)
        return;
    KyPrimitiveControl* value = ModelledPrimitive(controls_[size_t(item)].get(), 0);
    uint16_t size = 0;
    if (value != nullptr && TableSize(*value, size))
        maximum = size;
}

// Items 0 to 3 are pressed, whatever primitive and value say. For the two levels the value is sent
// as a new index to primitive 0 or 3 to 6; primitive 2 can be read through GetItemValue but not
// set here.
void CKySurfaceQV2Monitor::DoItemAction(int32_t item, uint32_t primitive, uint16_t value)
{
    if (item >= 0 && item <= kItemMonitorKnobSwitch) {
        PressItem(item);
        return;
    }
    if ((item != kMainLevel && item != kMonitorLevel) || (primitive != 0 && (primitive < 3 || primitive > 6)))
        return;
    if (KyPrimitiveControl* target = ModelledPrimitive(controls_[size_t(item)].get(), primitive))
        target->RequestToChangeIndex(value);
}

// The caller must pass an item from 0 to 3, since the item indexes controls_ directly. Item 3 does
// not press control 3 but primitive 3 of the monitor level knob.
void CKySurfaceQV2Monitor::PressItem(int32_t item)
{
    KyPrimitiveControl* pressed = item == kItemMonitorKnobSwitch
                                      ? PrimitiveOf(controls_[kMonitorLevel].get(), kMonitorKnobSwitch)
                                      : PrimitiveOf(controls_[size_t(item)].get(), 0);
    if (pressed != nullptr)
        CycleSwitchState(pressed, kCyclePressed);
}

// Appends to the three lists, which are not cleared here, one entry in each per member. A member
// that is not modelled adds an empty name and two zeros, so the entries keep the positions that
// PressArrayMember takes.
void CKySurfaceQV2Monitor::GetArrayInfo(int32_t functionCode, std::vector<tString>& names, std::vector<int32_t>& modes,
                                        std::vector<int32_t>& states)
{
    KyControlSwitchArray* array = SourceArray(functionCode);
    std::vector<KyControl*> members;
    if (array == nullptr || array->GetContainedControls(members) != 0)
        return;
    for (KyControl* member : members) {
        KyPrimitiveControl* state = ModelledPrimitive(member, 0);
        tString name;
        int32_t mode = 0;
        uint16_t index = 0;
        if (state != nullptr) {
            if (member->GetAttributeUint32String(kAttrUserVisibleName, name) != 0)
                name.clear();
            auto* button = dynamic_cast<KyPrimitiveSwitch*>(state);
            if (button == nullptr || button->GetSwitchMode(mode) != 0)
                mode = 0;
            if (state->GetCurrentIndex(index) != 0)
                index = 0;
        }
        names.push_back(name);
        modes.push_back(mode);
        states.push_back(index);
    }
}

// The position counts the array's current members, in the order GetArrayInfo lists them. With 3
// members, positions 0 to 2 are valid and 3 is ignored.
void CKySurfaceQV2Monitor::PressArrayMember(int32_t functionCode, uint32_t position)
{
    KyControlSwitchArray* array = SourceArray(functionCode);
    std::vector<KyControl*> members;
    if (array == nullptr || array->GetContainedControls(members) != 0 || position >= members.size())
        return;
    if (KyPrimitiveControl* pressed = ModelledPrimitive(members[position], 0))
        CycleSwitchState(pressed, kCyclePressed);
}

// Turns a primitive's state change into an item number and posts the notice. Switches and arrays
// report through their LED, the main level through its value and the monitor level through its
// switch; other changes are dropped, and nothing is posted while the section is disabled or
// frozen.
void CKySurfaceQV2Monitor::OnPrimitiveCallback(tEVT event, uint32_t, uint32_t controlId, uint32_t controlIndex,
                                               uint32_t primitiveIndex, KyPrimitiveControl*, uint16_t state, void*)
{
    KyScopedLock held(lock_);
    if (!enabled_ || frozen_ || event != kEVT_PRIM_StateChange || controlId > uint32_t(kMonitorLevel))
        return;
    const auto id = int32_t(controlId);
    int32_t item = 0;
    int32_t member = -1;
    if (id < kControlRoomSources && primitiveIndex == kLedPrimitive) {
        item = kFirstItem + id;
    } else if ((id == kControlRoomSources || id == kMonitorSources) && primitiveIndex == kLedPrimitive) {
        // The member is reported by position, not by id: with memberIds 7, 9, 12 a change of
        // member 9 is sent as member 1. An id no longer in the list is dropped.
        const std::vector<uint32_t>& ids = Mirrored(id).memberIds;
        const auto found = std::find(ids.begin(), ids.end(), controlIndex);
        if (found == ids.end())
            return;
        item = kFirstItem + id;
        member = int32_t(found - ids.begin());
    } else if (id == kMainLevel && primitiveIndex == 0) {
        item = kFirstItem + kMainLevel;
    } else if (id == kMonitorLevel && primitiveIndex == kMonitorKnobSwitch) {
        item = kFirstItem + kItemMonitorKnobSwitch;
    } else {
        return;
    }
    PostSectionCall([this, item, member, state] { NotifyItemChanged(item, member, state); });
}

// An unassignment just clears the flag, which lets a later BindByFunctionCode take the control up
// again. Other events go to the array tracker, which decides whether a reattach is posted.
void CKySurfaceQV2Monitor::OnControlCallback(tEVT event, uint32_t flags, uint32_t controlId, uint32_t, KyControl*,
                                             void*)
{
    KyScopedLock held(lock_);
    if (event == kEVT_Unassignment) {
        if (controlId < uint32_t(kControlCount))
            table_[controlId].assigned = false;
    } else if (arrayChanges_.OnControlEvent(event, flags)) {
        PostSectionCall([this] { Reattach(); });
    }
}

void CKySurfaceQV2Monitor::OnSurfaceCallback(tEVT event, uint32_t, void*)
{
    KyScopedLock held(lock_);
    HandleSurfaceStateLocked(event);
    if (event == kEVT_Thawed)
        PostSectionCall([this] { Reattach(); });
}
