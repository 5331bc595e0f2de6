/*
 * Models one control unit: it builds the unit's controls inside sections of the current surface,
 * turns hardware events into presses and turns of those controls, and keeps the unit's screen
 * window. BuildControls fills the sections and pointer tables and then sets controlsBuilt_;
 * OnControl and OnWheel do nothing while that flag is clear, and RemoveControls clears it before
 * it takes anything away. The window has a life of its own under windowLock_: allocGUIResources
 * installs it, freeGUIResources takes it out and shuts it, and the other methods work on a shared
 * copy.
 */
#include "surfaceapp/units/control/SurfaceInfoCU.h"

#include "platform/QLSLog.h"
#include "surfaceapp/controls/CQVSurfaceControlFader.h"
#include "surfaceapp/controls/CQVSurfaceControlKnob.h"
#include "surfaceapp/controls/CQVSurfaceControlMotion.h"
#include "surfaceapp/controls/CSurfaceHWAdapter.h"
#include "surfaceapp/hardware/DeravuHWConnection.h"
#include "surfaceapp/model/CQV2Surface.h"
#include "surfaceapp/units/base/SurfacePersonality.h"
#include "surfaceapp/units/base/SurfacePersonalityRegistry.h"
#include "surfaceapp/units/base/UnitModelParts.h"
#include "surfaceapp/units/control/CLCDSoftKeyHost.h"
#include "surfaceapp/units/control/ControlUnitScreen.h"

#include <iterator>
#include <string>
#include <utility>

namespace {

using UnitModelParts::Address;
using UnitModelParts::At;
constexpr auto Key = UnitModelParts::PressOrRelease;

const uint8_t* const kLifecycleTags = QLS::kTags<QLS::kVerbose, 128>;
const uint8_t* const kKeyTags = QLS::kTags<QLS::kUltraVerbose, 121>;
const uint8_t* const kShiftTags = QLS::kTags<121>;

using Unit = SurfaceInfoCU;

// The unit's keys in the order they are made: label, section they are made
// in (true: the transport section), their number there, and the hardware
// section, control and lit flag of their LED (section 0: unlit).
struct tKey {
    const char* label;
    bool transport;
    int number;
    uint32_t ledSection;
    int ledControl;
};
// The LED control numbers agree with the input tables: Page Left is lit at navigation control 1,
// and kNavKeys[1] is kPageLeft; Shift Right is lit at misc control 3, and kMiscKeys[3] is
// kShiftRight. The start/stop key is not listed, as BuildControls makes it separately.
constexpr tKey kKeys[] = {
    {"Back", false, Unit::kBack, 0, 0},
    {"Page Left", false, Unit::kPageLeft, Unit::kNavSection, 1},
    {"Page Right", false, Unit::kPageRight, Unit::kNavSection, 2},
    {"Nudge Left", false, Unit::kNudgeLeft, 0, 0},
    {"Nudge Right", false, Unit::kNudgeRight, 0, 0},
    {"Bank Left", false, Unit::kBankLeft, 0, 0},
    {"Bank Right", false, Unit::kBankRight, 0, 0},
    {"Application", false, Unit::kApplication, 0, 0},
    {"Shift Left", false, Unit::kShiftLeft, Unit::kMiscSection, 2},
    {"Shift Right", false, Unit::kShiftRight, Unit::kMiscSection, 3},
    {"Foot", false, Unit::kFoot, 0, 0},
    {"Power", false, Unit::kPower, Unit::kMiscSection, 0},
    {"Record", true, 0, Unit::kTransportSection, 0},
    {"Play", true, 1, Unit::kTransportSection, 1},
    {"Stop", true, 2, Unit::kTransportSection, 2},
    {"FF", true, 3, Unit::kTransportSection, 3},
    {"Rewind", true, 4, Unit::kTransportSection, 4},
};

// Hardware controls of the navigation, bank and misc sections: the key
// each drives (-1: none).
constexpr int kNavKeys[] = {Unit::kBack, Unit::kPageLeft, Unit::kPageRight};
constexpr int kBankKeys[] = {Unit::kNudgeLeft, Unit::kNudgeRight, Unit::kBankLeft, Unit::kBankRight};
// Indexed by hardware control, like kMiscLines, so the two tables must keep the same order and
// length.
constexpr int kMiscKeys[] = {Unit::kPower, Unit::kApplication, Unit::kShiftLeft, Unit::kShiftRight, Unit::kFoot};
// The transport keys' log lines, and the misc keys' (power first).
constexpr const char* kTransportLines[] = {"RECV (con: %d) record switch %d", "RECV (con: %d) play switch %d",
                                           "RECV (con: %d) stop switch %d", "RECV (con: %d) ff switch %d",
                                           "RECV (con: %d) rw switch %d"};
// The null entry is the application key, which LogKey therefore leaves out of the log.
constexpr const char* kMiscLines[] = {"RECV (con: %d) cu power %d", nullptr, "RECV (con: %d) cu left shift %d",
                                      "RECV (con: %d) cu right shift %d", "RECV (con: %d) cu footswitch %d"};

// A knob's primitives.
constexpr uint32_t kKnobTurn = 0;
constexpr uint32_t kKnobPush = 2;
constexpr uint32_t kKnobCentre = 3;

// Control is unsigned, so one comparison covers the range: for kNavKeys, control 2 gives
// kPageRight and control 3 gives -1.
template <size_t N>
int KeyOf(const int (&keys)[N], uint32_t control)
{
    return control < N ? keys[control] : -1;
}

}  // namespace

// Makes no controls yet; these need a current surface and come with BuildControls.
SurfaceInfoCU::SurfaceInfoCU(const std::string& name, const std::string& id, const KySocketAddress& address)
    : SurfaceInfo(name, id, address)
{
    type_ = kType;
    stripCount_ = kStripCount;
    QLS::Log(kLifecycleTags, "%s 0x%X name (%s)", __PRETTY_FUNCTION__, Address(this), name.c_str());
}

SurfaceInfoCU::~SurfaceInfoCU()
{
    QLS::Log(kLifecycleTags, "%s 0x%X name (%s)", __PRETTY_FUNCTION__, Address(this), GetName().c_str());
}

std::string SurfaceInfoCU::GetModelName() const
{
    return "QV Control";
}

bool SurfaceInfoCU::IsWheelIndex(int index) const
{
    return index == 0;
}

// Makes the sections, hangs them on the root under the unit's index, then makes the controls in
// them and notes where each lives. The flag set at the end opens the unit to events.
void SurfaceInfoCU::BuildControls(int32_t unitIndex)
{
    CQV2Surface* root = CQV2Surface::Current();
    // Returns before RemoveControls, so without a surface an earlier build stays as it was.
    if (root == nullptr)
        return;
    // A build over an earlier one starts afresh: its sections leave the root.
    RemoveControls();
    unitIndex_ = unitIndex;
    // These two sections are the root's own and not made here, which is why RemoveControls does
    // not take them off the root.
    faderSection_ = root->GetFaderSection();
    wheelSection_ = root->GetControlWheelSection();
    switchSection_ = std::make_shared<CQV2SurfaceSection>("Switches", root, -1, 0, 0, 0);
    physicalSoftKeys_ =
        std::make_shared<CQV2SurfaceSectionSoftKey>("Phy Soft Key", root, kPhysicalSoftKeyType, kSoftKeyCount);
    screenSoftKeys_ =
        std::make_shared<CQV2SurfaceSectionSoftKey>("LCD Soft Key", root, kScreenSoftKeyType, kScreenSoftKeyCount);
    knobSection_ = std::make_shared<CQV2SurfaceSection>("LCD Knob", root, -1, 0, 0, 0);
    monitorSection_ = std::make_shared<CQV2SurfaceSection>("Monitor", root, -1, 0, 0, 1);
    transportSection_ = std::make_shared<CQV2SurfaceSection>("Transport", root, -1, 0, 0, 2);
    root->AddSection(switchSection_, unitIndex);
    root->AddSection(wheelSection_, unitIndex);
    root->AddSection(monitorSection_, unitIndex);
    root->AddSection(transportSection_, unitIndex);
    root->AddSection(physicalSoftKeys_, unitIndex);
    root->AddSection(screenSoftKeys_, unitIndex);
    root->AddSection(knobSection_, unitIndex);

    const std::shared_ptr<DeravuHWConnection> link = GetConnection();
    const std::string prefix = "Control Unit_" + std::to_string(unitIndex) + "_";
    for (const tKey& key : kKeys) {
        // The class keeps plain pointers to the controls and never deletes them; the section is
        // given as parent. For unit 3 the Play row makes "Control Unit_3_Play" in the transport
        // section and stores it as transportSwitches_[1].
        auto* made = new CQVSurfaceControlSwitch((prefix + key.label).c_str(),
                                                 key.transport ? transportSection_.get() : switchSection_.get(), false);
        (key.transport ? transportSwitches_[size_t(key.number)] : unitSwitches_[size_t(key.number)]) = made;
        if (key.ledSection != 0)
            SetHardwareAddress(made->GetLed(), link, int(key.ledSection), key.ledControl, 1, 0);
    }
    if (wheelSection_) {
        // Wheel section children 0 and 1 sit at hardware controls 1 and 2, hence the control - 1
        // in OnControl. Control 0 is the start/stop key.
        SetHardwareAddress(wheelSection_->GetChild(0), link, int(kWheelKeySection), 1, 1, 0);
        SetHardwareAddress(wheelSection_->GetChild(1), link, int(kWheelKeySection), 2, 1, 0);
    }
    unitSwitches_[kStartStop] =
        new CQVSurfaceControlSwitch((prefix + "StartStop").c_str(), switchSection_.get(), false);

    if (faderSection_)
        strips_.Build(*faderSection_, link, prefix);
    for (int k = 0; k < kScreenKnobCount; ++k) {
        const std::string name = prefix + std::to_string(k) + "_LCD Knob";
        screenKnobs_[size_t(k)] = new CQVSurfaceControlKnob(name.c_str(), knobSection_.get());
    }
    // The section already has these keys. The two page keys made next take the places straight
    // after them, so OnControl can use the hardware control number as the index for all of them.
    for (int k = 0; k < kSoftKeyCount; ++k)
        physicalKeys_[size_t(k)] = physicalSoftKeys_->GetKey(k);
    physicalKeys_[kSoftKeyCount] = new CQVSurfaceControlSwitch("skpg_up", physicalSoftKeys_.get(), false);
    physicalKeys_[kSoftKeyCount + 1] = new CQVSurfaceControlSwitch("skpg_down", physicalSoftKeys_.get(), false);
    const std::string monitor = "Control Unit" + std::to_string(unitIndex) + "Monitor Knob";
    monitorKnob_ = new CQVSurfaceControlKnob(monitor.c_str(), monitorSection_.get());
    // Must stay last: event handlers test this flag before they read the tables filled above.
    controlsBuilt_.store(true);
}

void SurfaceInfoCU::RemoveControls()
{
    // No event reaches the controls from here on, and no pointer into the
    // sections that go is kept.
    controlsBuilt_.store(false);
    // Clears the tables while the sections still exist, so there is no moment when a table points
    // into a released section.
    ForgetControls();
    CQV2Surface* root = CQV2Surface::Current();
    // Takes a section off the root and then gives up this unit's reference. Without a root, the
    // reference alone is released; a section never built is skipped.
    auto drop = [root](auto& section) {
        if (section && root != nullptr)
            root->RemoveChild(section.get());
        section.reset();
    };
    drop(switchSection_);
    drop(physicalSoftKeys_);
    drop(screenSoftKeys_);
    drop(knobSection_);
    drop(monitorSection_);
    drop(transportSection_);
}

// Empties the pointer tables and deletes nothing.
void SurfaceInfoCU::ForgetControls()
{
    transportSwitches_.fill(nullptr);
    unitSwitches_.fill(nullptr);
    strips_.Forget();
    screenKnobs_.fill(nullptr);
    physicalKeys_.fill(nullptr);
    monitorKnob_ = nullptr;
}

// Undoes the addresses BuildControls gave to the first two wheel section children. They belong to
// the root's section and outlive this unit's own ones, so dropping those does not clear them, and
// RemoveControls does not call this.
void SurfaceInfoCU::ClearSharedControlAddresses()
{
    if (!wheelSection_)
        return;
    for (int child = 0; child < 2; ++child)
        if (CQVSurfaceControl* key = wheelSection_->GetChild(child))
            key->ClearHardwareAddress();
}

CQVSurfaceControlSwitch* SurfaceInfoCU::GetUnitSwitch(int i) const
{
    return At(unitSwitches_, i);
}

CQVSurfaceControlSwitch* SurfaceInfoCU::GetTransportSwitch(int i) const
{
    return At(transportSwitches_, i);
}

CQVSurfaceControlFader* SurfaceInfoCU::GetStripFader(int strip) const
{
    return strips_.Fader(strip);
}

CQVSurfaceControlSwitch* SurfaceInfoCU::GetStripSwitch(int strip, int k) const
{
    return strips_.Switch(strip, k);
}

CQVSurfaceControlKnob* SurfaceInfoCU::GetScreenKnob(int k) const
{
    return At(screenKnobs_, k);
}

CQVSurfaceControlSwitch* SurfaceInfoCU::GetPhysicalKey(int i) const
{
    return At(physicalKeys_, i);
}

CQVSurfaceControlKnob* SurfaceInfoCU::GetMonitorKnob() const
{
    return monitorKnob_;
}

// The cast gives null for a missing child and also for one that is not a switch, such as the wheel
// itself.
CQVSurfaceControlSwitch* SurfaceInfoCU::GetWheelSectionControl(int i) const
{
    if (!controlsBuilt_.load() || !wheelSection_)
        return nullptr;
    return dynamic_cast<CQVSurfaceControlSwitch*>(wheelSection_->GetChild(i));
}

// Each format must take two integers, the connection number and then the value. A null format logs
// nothing.
void SurfaceInfoCU::LogKey(const char* format, const uint8_t* tags, int32_t value) const
{
    if (format != nullptr)
        QLS::Log(tags, format, int32_t(GetConnectionNumber()), value);
}

void SurfaceInfoCU::OnControl(uint32_t section, uint32_t control, uint32_t primitive, int32_t value, uint32_t timeStamp)
{
    if (!controlsBuilt_.load())
        return;
    // The low section numbers are the channel strips, with the section number as the strip's
    // index; the strip model splits the event further by control and primitive.
    if (section < uint32_t(kStripCount)) {
        strips_.Route(int(section), control, primitive, value);
        return;
    }
    switch (section) {
        case kWheelKeySection:
            // Control 0 is start/stop, 1 and 2 are wheel section children 0 and 1, and higher ones
            // are ignored.
            if (control == 0)
                Key(GetUnitSwitch(kStartStop), value);
            else if (control <= 2)
                Key(GetWheelSectionControl(int(control) - 1), value);
            break;
        case kSoftKeySection:
            if (control < uint32_t(kPhysicalKeyCount))
                Key(GetPhysicalKey(int(control)), value);
            break;
        case kTransportSection:
            if (control < uint32_t(kTransportSwitchCount)) {
                LogKey(kTransportLines[control], kKeyTags, value);
                Key(GetTransportSwitch(int(control)), value);
            }
            break;
        case kKnobSection:
            if (control < uint32_t(kScreenKnobCount))
                OnKnobControl(GetScreenKnob(int(control)), primitive, value, timeStamp);
            break;
        case kNavSection:
            Key(GetUnitSwitch(KeyOf(kNavKeys, control)), value);
            break;
        case kBankSection:
            Key(GetUnitSwitch(KeyOf(kBankKeys, control)), value);
            break;
        case kMonitorSection:
            if (control == 0)
                OnKnobControl(monitorKnob_, primitive, value, timeStamp);
            break;
        case kMiscSection: {
            // The test for a negative key must come before kMiscLines is indexed, since it is what
            // keeps control within that table too.
            const int key = KeyOf(kMiscKeys, control);
            if (key < 0)
                break;
            LogKey(kMiscLines[control], key == kShiftLeft || key == kShiftRight ? kShiftTags : kKeyTags, value);
            // Power is only logged: its key is never pressed from the unit.
            if (key != kPower)
                Key(GetUnitSwitch(key), value);
            break;
        }
        default:
            break;
    }
}

// Screen knobs and the monitor knob share this. The time stamp is put on the knob before a turn or
// push, so whatever the event sets off can read it from there; the centre switch gets none.
void SurfaceInfoCU::OnKnobControl(CQVSurfaceControlKnob* knob, uint32_t primitive, int32_t value, uint32_t timeStamp)
{
    if (knob == nullptr)
        return;
    switch (primitive) {
        case kKnobTurn:
            knob->SetHookContext(static_cast<int32_t>(timeStamp));
            // The low 16 bits are read as a signed step: 1 is one step one way, and 65535 becomes
            // -1, one step the other way.
            knob->OnTurn(static_cast<int16_t>(value));
            break;
        case kKnobPush:
            knob->SetHookContext(static_cast<int32_t>(timeStamp));
            knob->OnPush(value != 0);
            break;
        case kKnobCentre:
            Key(knob->GetCenterSwitch(), value);
            break;
        default:
            break;
    }
}

// Section and control are not looked at, as the unit has a single wheel; the value is read as a
// signed 16-bit step, like a knob's.
void SurfaceInfoCU::OnWheel(uint32_t section, uint32_t control, uint32_t primitive, int32_t value, int32_t speed)
{
    (void)section, (void)control, (void)primitive, (void)speed;
    if (CQVSurfaceControlWheel* wheel = GetWheel())
        wheel->OnTurn(static_cast<int16_t>(value));
}

CQVSurfaceControlWheel* SurfaceInfoCU::GetWheel() const
{
    if (!controlsBuilt_.load() || !wheelSection_)
        return nullptr;
    return dynamic_cast<CQVSurfaceControlWheel*>(wheelSection_->GetChild(kWheelChild));
}

// Copies the unit's reported data into its info, passes the fader resolution on and has the screen
// drawn anew. The reads go up to byte 77, so the record must hold at least 78 bytes.
bool SurfaceInfoCU::OnInfoReply(const UnitInfoRecord& record)
{
    const auto& bytes = record.Bytes();
    // Starts from the stored info, so fields not set below keep what they had.
    tUnitInfo info = GetUnitInfo();
    info.w[0] = record.Host16(60);
    // The record holds 62-63 as one 16-bit field: its low byte.
    info.w[7] = record.Host16(62) & 0xFF;
    info.w[8] = 1;
    info.w[5] = record.Host16(64);
    info.w[6] = record.Host16(66);
    info.c = bytes[68];
    info.b = bytes[69];
    info.w[3] = record.Host16(72);
    info.w[4] = record.Host16(74);
    info.a = bytes[76];
    info.displayType = bytes[77];
    SetUnitInfo(info);
    // Read as signed: the adapter refuses a resolution below 1.
    CSurfaceHWAdapter::Current().SetFaderResolution(static_cast<int16_t>(info.w[6]));
    if (const std::shared_ptr<ControlUnitScreen> window = GetScreenWindow())
        window->MarkWholeScreen(4);
    return true;
}

// Goes straight to the window; with no window the number is not kept.
void SurfaceInfoCU::SetFirstStripNumber(int16_t number)
{
    if (const std::shared_ptr<ControlUnitScreen> window = GetScreenWindow())
        window->SetStripOffset(number);
}

bool SurfaceInfoCU::RefreshScreenPages()
{
    const std::shared_ptr<ControlUnitScreen> window = GetScreenWindow();
    if (!window)
        return false;
    window->RefreshPages();
    return true;
}

// Returns a copy of the pointer, so a caller's window stays alive after the lock is released, even
// if freeGUIResources takes it out meanwhile. Callers work on the window without holding
// windowLock_.
std::shared_ptr<ControlUnitScreen> SurfaceInfoCU::GetScreenWindow() const
{
    KyScopedLock held(windowLock_);
    return window_;
}

bool SurfaceInfoCU::HasScreenWindow() const
{
    return GetScreenWindow() != nullptr;
}

tSurfaceStatus SurfaceInfoCU::allocGUIResources(const std::shared_ptr<SurfaceInfo>& self, int stripOffset)
{
    (void)self;
    UnitModelParts::LogAllocGUIResources(kLifecycleTags, __PRETTY_FUNCTION__, *this, stripOffset);
    // The personality feeds the screen's node accessor and, as the control
    // unit's, takes its soft-key hook.
    const std::shared_ptr<SurfacePersonality> personality =
        SurfacePersonalityRegistry::Instance().GetPersonality(kType);
    // The same personality is passed twice, as itself and as soft-key host; the second is null if
    // it does not implement that interface.
    std::shared_ptr<ControlUnitScreen> window =
        MakeControlUnitScreen(personality, std::dynamic_pointer_cast<CLCDSoftKeyHost>(personality));
    // With no window made, the one already installed stays in place.
    if (!window)
        return GetStatus();
    std::shared_ptr<ControlUnitScreen> earlier;  // released, not closed, after the lock
    {
        KyScopedLock held(windowLock_);
        // The new window is reachable through GetScreenWindow from here on, before it is created
        // and connected below.
        earlier = std::exchange(window_, window);
    }
    window->CreateDefault(GetConnectionNumber());
    window->SetConnection(GetConnection());
    // Without a connection the window stays installed, but sending is not enabled here.
    if (const std::shared_ptr<DeravuHWConnection> link = window->GetConnection()) {
        link->SendResetBitmaps();
        link->SendInitBitmap();
        // Enabled after the reset and init messages have been handed to the link, so that the
        // window's own drawing does not get ahead of them.
        window->SetSendingEnabled(true);
    }
    return GetStatus();
}

// Cuts the window's connections but leaves it installed; freeGUIResources removes it.
int SurfaceInfoCU::disconnectCallbacks()
{
    QLS::Log(kLifecycleTags, "%s 0x%X name (%s)", __PRETTY_FUNCTION__, Address(this), GetName().c_str());
    if (const std::shared_ptr<ControlUnitScreen> window = GetScreenWindow())
        window->DisconnectAll();
    return 0;
}

void SurfaceInfoCU::freeGUIResources(const std::shared_ptr<SurfaceInfo>& self)
{
    (void)self;
    std::shared_ptr<ControlUnitScreen> window;
    {
        KyScopedLock held(windowLock_);
        // Moved out under the lock and shut outside it, so Shut may take its time or call back
        // into GetScreenWindow without deadlock. The member is null afterwards, so a second call
        // returns early and the window is not shut twice.
        window = std::move(window_);
    }
    if (!window)
        return;
    QLS::Log(kLifecycleTags, "mLCDWindowPtr stop and destroy.  0x%X name (%s)", Address(window.get()),
             GetName().c_str());
    window->Shut();
}
