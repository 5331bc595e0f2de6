/*
 * Runs the left and right jog-wheel controllers: the wheel, nudge keys, mode keys, edit soft keys,
 * and a key that claims the active machine. BindParameter only records the host's parameter ids in
 * a table both sides share; SelectMachine later copies one entry of it onto the wheel and keys.
 * OnParametersComplete gives the active machine to the left side first. When one side's machine
 * key claims it, that key makes the other side let go, so the two do not drive it together.
 */
#include "adapters/kivas/processors/OmEditController.h"

#include <array>
#include <map>

#include "OmEditorDetail.h"
#include "client/KyCallbackArgForms.h"

namespace {

constexpr int32_t kFirstGroup = 10;
constexpr int32_t kSimpleUserVisibleName = 5;
constexpr int32_t kProcessorType = 17;
constexpr int32_t kLayoutRule0 = 27;
constexpr int32_t kContainsSoftKeys = 48;
constexpr int32_t kSide = 55;

constexpr uint32_t kWheelId = 0;
constexpr uint32_t kNudgeForwardId = 1;
constexpr uint32_t kNudgeBackwardId = 2;
constexpr uint32_t kScrollWheelId = 8;
constexpr uint32_t kMachineId = 9;

// The mode keys send a trigger of the Byte type.
constexpr uint16_t kModeTrigger = 8;
constexpr int32_t kKeyLedColor = 2;
constexpr uint16_t kKeyStates = 2;
constexpr int32_t kOffMode = 4;

// One tick of the wheel, as the nudge keys step: 1/31.5.
constexpr float kNudgeStep = 0.031746034F;
constexpr double kDefaultDivisor = 31.5;

struct ModeKeyRow {
    uint32_t controlId;
    const char16_t* name;
    int32_t layoutCode;
    const char16_t* detail;  // the host's name of the mode's parameter
};

constexpr ModeKeyRow kModeKeys[] = {
    {3, u"Jog", 6, u"Jog-Wheel Mode - Jog"},    {4, u"Shuttle", 7, u"Jog-Wheel Mode - Shuttle"},
    {5, u"Loop", -1, u"Jog-Wheel Mode - Loop"}, {6, u"Nav", -1, u"Jog-Wheel Mode - Navigate"},
    {7, u"Off", -1, u"Jog-Wheel Mode - Off"},
};

// The edit commands the controllers publish, with their labels.
struct EditCommand {
    const char16_t* detail;
    const char16_t* label;
};

constexpr EditCommand kEditCommands[] = {
    {u"Move", u"Move"},
    {u"Trim In", u"Trim In"},
    {u"Trim Out", u"Trim Out"},
    {u"Trim Fade In", u"Trim Fade In"},
    {u"Trim Fade Out", u"Trim Fade Out"},
    {u"Trim Sync Point", u"Trim Sync Point"},
    {u"Slide Media", u"Slide Media"},
    {u"Trim Fade In X", u"Trim Fade In-X"},
    {u"Trim Fade Out X", u"Trim Fade Out-X"},
    {u"Accept Current Edit", u"Accept"},
    {u"Abort Current Edit", u"Abort"},
};

// A machine's parameters: the jog set position, then the five modes.
using MachineEntry = std::array<int32_t, 1 + 5>;
constexpr MachineEntry kUndeclared{-1, -1, -1, -1, -1, -1};

// Shared by both controllers, used under the adapter lock.
std::map<int32_t, MachineEntry>& Machines()
{
    static std::map<int32_t, MachineEntry> machines;
    return machines;
}

// One slot per side, null until that side's OnParametersComplete fills it. The pointers are not
// owned, and the destructor clears its own.
std::array<OmKyControlSwitchMachine*, 2>& MachineKeys()
{
    static std::array<OmKyControlSwitchMachine*, 2> keys{};
    return keys;
}

MachineEntry& EntryOf(int32_t entry)
{
    // Adds an undeclared entry if there is none and leaves an existing one as it is. Map
    // references stay valid when other entries are added.
    return Machines().try_emplace(entry, kUndeclared).first->second;
}

}  // namespace

void OmKyControlWheel::OnPrimitiveEvent(tEVT, uint32_t, uint32_t, uint32_t, uint32_t, KyPrimitiveControl*, uint16_t,
                                        void* request)
{
    const auto* record = static_cast<const KyIntValuesForm*>(request);
    // Two values are read below, the divisor and then the turn, so a shorter record is ignored.
    if (record == nullptr || record->count < 2)
        return;
    const auto divisor = static_cast<uint32_t>(record->values[0]);
    // A divisor of 0 or 29 is replaced by 31.5, which also rules out dividing by zero. Values {0,
    // 63} send 63 / 31.5 = 2.0, and {10, 5} send 0.5.
    const double by = divisor == 0 || divisor == 29 ? kDefaultDivisor : static_cast<double>(divisor);
    OmKyProcessor::SendValueFloat(static_cast<uint32_t>(parameterId),
                                  static_cast<float>(static_cast<double>(record->values[1]) / by));
}

void OmKyControlSwitchWheelInc::OnPrimitiveEvent(tEVT, uint32_t, uint32_t, uint32_t, uint32_t, KyPrimitiveControl*,
                                                 uint16_t, void*)
{
    // Each event sends one fixed step. The constructor gives the forward key a positive step and
    // the backward key the same step negated.
    OmKyProcessor::SendValueFloat(static_cast<uint32_t>(parameterId), step_);
}

void OmKyControlSwitchJogWheel::OnPrimitiveEvent(tEVT, uint32_t, uint32_t, uint32_t, uint32_t, KyPrimitiveControl*,
                                                 uint16_t value, void*)
{
    // Only the Off key has no off key of its own. Pressing it always leaves it lit, so it cannot
    // be switched off by a second press.
    if (off_ == nullptr) {
        SetSwitchIndex(1);
        if (IsBound())
            OmKyProcessor::SendValueTrigger(static_cast<uint32_t>(parameterId), kModeTrigger);
        return;
    }
    // Switching a mode key off means choosing Off, so the trigger goes to the Off key's parameter
    // and not to this key's own.
    if (value == 0) {
        if (off_->IsBound())
            OmKyProcessor::SendValueTrigger(static_cast<uint32_t>(off_->Parameter()), kModeTrigger);
    } else if (IsBound()) {
        OmKyProcessor::SendValueTrigger(static_cast<uint32_t>(parameterId), kModeTrigger);
    } else {
        // The host has no such mode yet.
        SetSwitchIndex(0);
    }
}

void OmKyControlSwitchMachine::Deselect()
{
    // SelectMachine does not touch the machine key itself, so its index is set separately
    // afterwards.
    if (owner_ != nullptr)
        owner_->SelectMachine(OmEditController::kNoMachine);
    SetSwitchIndex(0);
}

void OmKyControlSwitchMachine::OnPrimitiveEvent(tEVT, uint32_t, uint32_t, uint32_t, uint32_t, KyPrimitiveControl*,
                                                uint16_t value, void*)
{
    if (owner_ == nullptr)
        return;
    if (value == 0) {
        owner_->SelectMachine(OmEditController::kNoMachine);
    } else if (value == 1) {
        // 1 - side turns 0 into 1 and 1 into 0. The other side gives up the machine before this
        // one takes it; a side that is not set up yet has a null key and is passed over.
        OmKyControlSwitchMachine* other = OmEditController::MachineKeyOf(1 - owner_->GetSide());
        if (other != nullptr && other != this)
            other->Deselect();
        owner_->SelectMachine(OmEditController::kActiveMachine);
    }
}

OmEditController::OmEditController(OmAdapterLink* adapter, int32_t side)
    : OmKyProcessorSoftKey(adapter, kFirstGroup),
      nudgeForward_(kNudgeStep),
      nudgeBackward_(-kNudgeStep),
      side_(side),
      groupName_(u"Jog-Wheel Editing")
{
    SetAttributeInt32Int32(kProcessorType, 1, 0);
    SetAttributeInt32Int32(kLayoutRule0, 5, 0);
    SetAttributeInt32Int32(kContainsSoftKeys, 1, 0);
    SetAttributeInt32Int32(kSide, side, 0);
    const std::u16string name = side == 0 ? u"Left Edit" : u"Right Edit";
    SetAttributeInt32String(kSimpleUserVisibleName, name, 0);
    SetPersistenceID(name);

    for (int32_t mode = 0; mode < kModes; ++mode) {
        const ModeKeyRow& key = kModeKeys[mode];
        // Keys start without a parameter, shown by -1, and SelectMachine supplies one later.
        modes_[mode].Bind(OmKyControlSwitch::kTwoState, -1, kModeTrigger, key.controlId, key.name, key.layoutCode,
                          kKeyLedColor, true, false, kKeyStates, nullptr);
        AddControl(&modes_[mode].Switch());
        // The pointer refers to an element of the member array, so it stays valid as long as the
        // controller does.
        modes_[mode].SetOffKey(mode == kOffMode ? nullptr : &modes_[kOffMode]);
        RegisterControl(key.controlId, &modes_[mode]);
    }
    wheel_.Wrapper().SetId(kWheelId);
    wheel_.Wrapper().SetAttributeInt32Int32(kLayoutName0, 1, 0);
    KyPrimitiveControl* turns = nullptr;
    if (wheel_.Wrapper().GetPrimitive(0, turns) == 0 && turns != nullptr)
        turns->SetPersistenceID(u"Om-Wheel");
    AddControl(&wheel_.Wrapper());
    nudgeForward_.Bind(OmKyControlSwitch::kTrigger, -1, 0, kNudgeForwardId, u"Nudge Forward", 2, kKeyLedColor, false,
                       false, kKeyStates, nullptr);
    AddControl(&nudgeForward_.Switch());
    nudgeBackward_.Bind(OmKyControlSwitch::kTrigger, -1, 0, kNudgeBackwardId, u"Nudge Backward", 3, kKeyLedColor, false,
                        false, kKeyStates, nullptr);
    AddControl(&nudgeBackward_.Switch());
    RegisterControl(kWheelId, &wheel_);
    RegisterControl(kNudgeForwardId, &nudgeForward_);
    RegisterControl(kNudgeBackwardId, &nudgeBackward_);

    // The left controller resets the shared table, so it must be built before either side binds
    // parameters, or the ids recorded by then would be lost. Both entries must also exist before
    // the machine key counts them.
    if (side == 0) {
        Machines()[kNoMachine] = kUndeclared;
        Machines()[kActiveMachine] = kUndeclared;
    }
}

OmEditController::~OmEditController()
{
    DestroyLibraryObject();
    RemoveControl(&scrollWheel_.Switch());
    RemoveControl(&machine_.Switch());
    // Cleared only while it still points to this key, since another controller for the same side
    // may have taken the slot.
    OmKyControlSwitchMachine*& recorded = MachineKeys()[side_ == 0 ? 0 : 1];
    if (recorded == &machine_)
        recorded = nullptr;
    if (wheel_.IsBound()) {
        RemoveControl(&wheel_.Wrapper());
        RemoveControl(&nudgeForward_.Switch());
        RemoveControl(&nudgeBackward_.Switch());
    }
    // The bound mode keys leave the parameter map with the controller.
    for (OmKyControlSwitchJogWheel& key : modes_) {
        if (!key.IsBound())
            continue;
        // The parameter is read from the key, so this has to happen while the key still holds it.
        UnregisterParameter(static_cast<uint32_t>(key.Parameter()));
        RemoveControl(&key.Switch());
    }
}

OmKyControl* OmEditController::BindParameter(OmParameterDescriptor& descriptor)
{
    OmEditorDetail d;
    if (!d.Read(descriptor))
        return nullptr;
    const int32_t id = descriptor.parameterId;
    if (d.area == u"Editor" && d.group == u"Controllers") {
        for (int32_t mode = 0; mode < kModes; ++mode) {
            if (d.name == kModeKeys[mode].detail) {
                // The id is stored for the active machine and not put on the key here. "Jog-Wheel
                // Mode - Shuttle" is mode 1 and goes to slot 2; the key receives it when
                // SelectMachine runs.
                EntryOf(kActiveMachine)[1 + mode] = id;
                return &modes_[mode];
            }
        }
        return nullptr;
    }
    if (d.area == u"Editor" && d.group == u"Edit") {
        // The host's command name is matched exactly and the table supplies the label shown. Group
        // and key order come from the descriptor, not from the table's order.
        for (const EditCommand& command : kEditCommands)
            if (d.name == command.detail)
                return CreateSoftKey(id, descriptor.valueType, groupName_, d.groupOrder, command.label, d.keyOrder);
        return nullptr;
    }
    if (d.area == u"Machines" && d.group == u"Active" && d.name == u"Jog Set Position") {
        // The nudge keys use this same parameter; SelectMachine gives it to all three.
        EntryOf(kActiveMachine)[0] = id;
        return &wheel_;
    }
    return nullptr;
}

void OmEditController::OnParametersComplete()
{
    OmKyProcessorSoftKey::OnParametersComplete();
    // Bound here and not in the constructor, because the number of states is the number of machine
    // entries.
    machine_.Bind(OmKyControlSwitch::kStepped, -1, 0, kMachineId, u"Active", -1, kKeyLedColor, false, false,
                  static_cast<uint16_t>(Machines().size()), nullptr);
    machine_.SetOwner(this);
    MachineKeys()[side_ == 0 ? 0 : 1] = &machine_;
    AddControl(&machine_.Switch());
    RegisterControl(kMachineId, &machine_);
    scrollWheel_.Bind(OmKyControlSwitch::kStepped, -1, 0, kScrollWheelId, u"Scroll Wheel", 9, -1, false, false,
                      kKeyStates, nullptr);
    AddControl(&scrollWheel_.Switch());
    RegisterControl(kScrollWheelId, &scrollWheel_);
    // The left side starts with the active machine and the right side with none. The entry number
    // doubles as the machine key's switch index. Both keys must be bound by now, since
    // SelectMachine also sets the scroll wheel key.
    const int32_t entry = side_ == 0 ? kActiveMachine : kNoMachine;
    SelectMachine(entry);
    machine_.SetSwitchIndex(static_cast<uint16_t>(entry));
}

void OmEditController::OnHostTick()
{
    // Asks the host for the bound modes on each tick, so the key lights can follow a mode changed
    // elsewhere. Keys without a parameter are skipped.
    for (OmKyControlSwitchJogWheel& key : modes_)
        if (key.IsBound())
            RequestValue(static_cast<uint32_t>(key.Parameter()));
}

void OmEditController::SelectMachine(int32_t entry)
{
    // Points the wheel, nudge and mode keys at the ids of one entry. Parameters must be recorded
    // before this runs, because an id stored later reaches the keys only at the next selection.
    const MachineEntry ids = EntryOf(entry);
    if (entry == kNoMachine) {
        // Without a machine, the Off key is lit, the other modes are dark, and the scroll wheel
        // key is on.
        for (int32_t mode = 0; mode < kModes; ++mode)
            modes_[mode].SetSwitchIndex(mode == kOffMode ? 1 : 0);
        scrollWheel_.SetSwitchIndex(1);
    } else {
        scrollWheel_.SetSwitchIndex(0);
    }
    wheel_.SetParameter(ids[0]);
    nudgeForward_.SetParameter(ids[0]);
    nudgeBackward_.SetParameter(ids[0]);
    for (int32_t mode = 0; mode < kModes; ++mode)
        RebindModeKey(modes_[mode], ids[1 + mode]);
}

void OmEditController::RebindModeKey(OmKyControlSwitchJogWheel& key, int32_t parameter)
{
    // The old parameter is unregistered while the key still knows it. After SetParameter that id
    // is lost, and the map would keep sending its values to this key. A key given -1 is left
    // unregistered.
    if (key.IsBound())
        UnregisterParameter(static_cast<uint32_t>(key.Parameter()));
    key.SetParameter(parameter);
    if (key.IsBound())
        RegisterParameter(static_cast<uint32_t>(parameter), &key);
}

OmKyControlSwitchMachine* OmEditController::MachineKeyOf(int32_t side)
{
    return side == 0 || side == 1 ? MachineKeys()[side] : nullptr;
}

OmKyControlSwitchJogWheel& OmEditController::ModeKey(int32_t mode)
{
    // An unknown mode gives the Off key, so the returned reference is always valid: both -1 and 7
    // lead to Off.
    return modes_[mode < 0 || mode >= kModes ? kOffMode : mode];
}
