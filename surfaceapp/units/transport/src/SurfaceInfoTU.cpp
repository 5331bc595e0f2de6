/*
 * Builds the transport unit's controls under the root surface, routes hardware events to them and
 * looks after the unit's display window. BuildControls makes the controls first, then publishes
 * them under controlsLock_ and raises controlsBuilt_ last; OnControl and OnWheel drop events while
 * that flag is down. RemoveControls goes the opposite way, flag first. Hardware numbers and the
 * model's key indexes differ, so the tables here translate between them. The window lives apart
 * from the controls in window_: allocGUIResources puts it there, OnInfoReply restarts it, and
 * freeGUIResources closes it.
 */
#include "surfaceapp/units/transport/SurfaceInfoTU.h"

#include "CTransportUnitOLedWindow.h"
#include "platform/QLSLog.h"
#include "surfaceapp/commandsets/CWheelModeMonitor.h"
#include "surfaceapp/controls/CQVSurfaceControlMotion.h"
#include "surfaceapp/controls/CQVSurfaceControlSmartSwitch.h"
#include "surfaceapp/model/CQV2Surface.h"
#include "surfaceapp/units/base/SurfacePersonalityRegistry.h"
#include "surfaceapp/units/base/UnitModelParts.h"

#include <algorithm>
#include <utility>

#include <string>

namespace {

const uint8_t* const kTags = QLS::kTags<QLS::kVerbose, 128>;

unsigned Address(const void* object)
{
    // Keeps the low 32 bits of a 64-bit pointer: enough to match log lines, not to get the object
    // back.
    return unsigned(reinterpret_cast<uintptr_t>(object));
}

// Hardware sections of the unit's events.
constexpr uint32_t kSoftKeyHwSection = 1;
constexpr uint32_t kPadHwSection = 2;
constexpr uint32_t kWheelHwSection = 3;
constexpr uint32_t kSwitchHwSection = 4;
// Section 3: the start/stop switches' primitive, the first wheel key's control.
constexpr uint32_t kStartStopPrimitive = 1;
constexpr uint32_t kFirstWheelKeyControl = 2;

// The pad's hardware control number to the numeric-pad section's key index.
constexpr int32_t kPadKeyOfControl[SurfaceInfoTU::kPadKeyCount] = {10, 6, 7, 8,  3,  4,  5,  0,
                                                                   1,  2, 9, 11, 12, 13, 14, 15};

// The unit switches in the order they are made: label, GetUnitSwitch
// number and LED address on section 4 (-1: none).
struct tUnitSwitch {
    const char* label;
    int number;
    int ledControl;
};
constexpr tUnitSwitch kUnitSwitches[] = {
    {"Application", SurfaceInfoTU::kApplicationSwitch, 1},
    {"Shift Left", SurfaceInfoTU::kShiftLeftSwitch, 3},
    {"Power", SurfaceInfoTU::kPowerSwitch, 0},
    {"Foot", SurfaceInfoTU::kFootSwitch, 4},
    {"Jog_StartStop", SurfaceInfoTU::kJogStartStopSwitch, -1},
    {"Shuttle_StartStop", SurfaceInfoTU::kShuttleStartStopSwitch, -1},
};

// The keys prefix1 to prefix<count> of a key section, numbered from 0; the
// table points into names, which the keys copy when they are made.
struct tKeyTable {
    tKeyTable(int32_t type, int count)
    {
        // All names are in place before the second loop takes their c_str(). Taking the pointers
        // while names still grows would leave them dangling once the vector reallocates and moves
        // its strings.
        for (int i = 0; i < count; ++i)
            names.push_back(FormatSoftKeyName(type, i));
        for (int i = 0; i < count; ++i)
            keys.push_back({i, names[size_t(i)].c_str(), 0});
    }
    std::vector<std::string> names;
    std::vector<tSectionKey> keys;
};

template <typename T, size_t N>
T* At(const std::array<T*, N>& list, int i)
{
    // An index out of range gives null, which lets OnControl pass on -1 for an invalid control id
    // without a check of its own.
    return i >= 0 && size_t(i) < N ? list[size_t(i)] : nullptr;
}

void Turn(CQVSurfaceControlWheel* wheel, int32_t value)
{
    // The value is cut to 16 bits: 300 arrives as 300, but 40000 would arrive as -25536.
    if (wheel != nullptr)
        wheel->OnTurn(static_cast<int16_t>(value));
}

}  // namespace

int32_t NumpadKeyFromControl(uint32_t h)
{
    // Control 0 is key 10 and control 7 is key 0. A control of 16 or more also gives 0, so a
    // caller that must tell the two apart checks the range first.
    return h < uint32_t(SurfaceInfoTU::kPadKeyCount) ? kPadKeyOfControl[h] : 0;
}

int32_t NumpadControlFromKey(uint32_t k)
{
    // Searches the same table backwards, so the two directions cannot drift apart: key 10 gives
    // control 0. An unknown key gives 0 as well.
    for (uint32_t h = 0; h < uint32_t(SurfaceInfoTU::kPadKeyCount); ++h)
        if (uint32_t(kPadKeyOfControl[h]) == k)
            return int32_t(h);
    return 0;
}

SurfaceInfoTU::SurfaceInfoTU(const std::string& name, const std::string& id, const KySocketAddress& address)
    : SurfaceInfo(name, id, address)
{
    type_ = kType;
    stripCount_ = kStripCount;
    QLS::Log(kTags, "%s 0x%X name (%s)", __PRETTY_FUNCTION__, Address(this), name.c_str());
}

SurfaceInfoTU::~SurfaceInfoTU()
{
    QLS::Log(kTags, "%s 0x%X name (%s)", __PRETTY_FUNCTION__, Address(this), GetName().c_str());
}

std::string SurfaceInfoTU::GetModelName() const
{
    return "ZO Ridudovid";
}

bool SurfaceInfoTU::IsWheelIndex(int index) const
{
    return index == 0 || index == 1;
}

namespace {

// The registered wheels: the jog (wheel 0) and the shuttle (wheel 1) of
// transport unit 0.
struct RegisteredWheel {
    uint32_t wheel;
    const char* name;
};
constexpr RegisteredWheel kRegisteredWheels[] = {{0, "Transport Unit Jog Wheel"}, {1, "Transport Unit Shuttle Wheel"}};

CWheelModeWheelID RegisteredWheelID(const RegisteredWheel& wheel)
{
    // Registering and unregistering both build the ID here, so that the removal names the same
    // wheel as the creation.
    return CWheelModeWheelID::Make(uint32_t(SurfaceInfoTU::kType), 0, wheel.wheel);
}

}  // namespace

void SurfaceInfoTU::RegisterWheels()
{
    for (const RegisteredWheel& wheel : kRegisteredWheels)
        CreateWheelModeMonitor(RegisteredWheelID(wheel), wheel.name);
}

void SurfaceInfoTU::UnregisterWheels()
{
    for (const RegisteredWheel& wheel : kRegisteredWheels)
        RemoveWheelModeMonitor(RegisteredWheelID(wheel));
}

void SurfaceInfoTU::BuildControls(int32_t unitIndex)
{
    // Without a root surface nothing changes: controls from an earlier build and the old index
    // stay as they are.
    CQV2Surface* root = CQV2Surface::Current();
    if (root == nullptr)
        return;
    // A rebuild under another index first lets go of what the last one made.
    RemoveControls();
    unitIndex_ = unitIndex;
    // Controls are made for index 0 alone. Another index is still remembered, but the unit ends up
    // with no controls and its events are dropped.
    if (unitIndex != 0)
        return;
    // Made without holding controlsLock_, so the lock covers just the move and is not held during
    // calls into the surface tree.
    Controls made = MakeControls(*root, unitIndex);
    {
        KyScopedLock held(controlsLock_);
        controls_ = std::move(made);
    }
    // Raised after the move, so an event that sees the flag finds the new controls already in
    // place.
    controlsBuilt_.store(true);
}

SurfaceInfoTU::Controls SurfaceInfoTU::MakeControls(CQV2Surface& root, int32_t unitIndex)
{
    Controls made;
    // This section comes from the root and may be empty. The other three are created here, and
    // those are the ones RemoveControls takes out again.
    made.wheelSection = root.GetTransportWheelSection();
    made.switchSection = std::make_shared<CQV2SurfaceSection>("Switches", &root, -1, 0, 0, 0);
    // The temporary key table lives until the end of this statement, long enough for the keys to
    // copy the names it points into.
    made.numpadSection = std::make_shared<CQV2SurfaceSectionTransportUnitNumpad>(
        "TU Numpad", &root, kNumpadSectionType, tKeyTable(kNumpadSectionType, kPadKeyCount).keys);
    made.softKeySection = std::make_shared<CQV2SurfaceSectionTransportUnitSoftKey>(
        "TU SK", &root, kSoftKeySectionType, tKeyTable(kSoftKeySectionType, kSoftKeyCount).keys);
    root.AddSection(made.numpadSection, 0);
    root.AddSection(made.softKeySection, 0);
    root.AddSection(made.switchSection, 0);

    const std::shared_ptr<DeravuHWConnection> link = GetConnection();
    for (int i = 0; i < kSoftKeyCount; ++i) {
        made.softKeys[size_t(i)] = made.softKeySection->GetKey(i);
        if (made.softKeys[size_t(i)] != nullptr)
            SetHardwareAddress(made.softKeys[size_t(i)]->GetLed(), link, int(kSoftKeyHwSection), i, 1, 0);
    }
    // Runs over hardware control numbers, not key indexes, so that OnControl can use its control
    // id directly: padKeys[0] holds key 10, whose LED address is control 0.
    for (int h = 0; h < kPadKeyCount; ++h) {
        made.padKeys[size_t(h)] = made.numpadSection->GetKey(kPadKeyOfControl[h]);
        if (made.padKeys[size_t(h)] != nullptr)
            SetHardwareAddress(made.padKeys[size_t(h)]->GetLed(), link, int(kPadHwSection), h, 1, 0);
    }
    if (made.wheelSection) {
        made.jogWheel = dynamic_cast<CQVSurfaceControlWheel*>(made.wheelSection->GetChild(kJogWheelChild));
        made.shuttleWheel = dynamic_cast<CQVSurfaceControlWheel*>(made.wheelSection->GetChild(kShuttleWheelChild));
        // Controls 0 and 1 of this hardware section are the wheels themselves, so wheel key i sits
        // at control i + 2: key 0 at 2, key 4 at 6. The last address argument is 5 for keys 0 to 3
        // and 3 for the rest.
        for (int i = 0; i < kWheelKeyCount; ++i) {
            made.wheelKeys[size_t(i)] = made.wheelSection->GetKey(i);
            if (made.wheelKeys[size_t(i)] != nullptr)
                SetHardwareAddress(made.wheelKeys[size_t(i)]->GetLed(), link, int(kWheelHwSection),
                                   i + int(kFirstWheelKeyControl), 1, i < 4 ? 5 : 3);
        }
    }
    const std::string prefix = "Transport Unit_" + std::to_string(unitIndex) + "_";
    for (const tUnitSwitch& entry : kUnitSwitches) {
        auto* switchControl =
            new CQVSurfaceControlSwitch((prefix + entry.label).c_str(), made.switchSection.get(), false);
        // Stored by switch number, not by table position, because GetUnitSwitch looks it up by
        // that number. Reordering the table changes the order of creation and nothing else.
        made.unitSwitches[size_t(entry.number)] = switchControl;
        if (entry.ledControl >= 0)
            SetHardwareAddress(switchControl->GetLed(), link, int(kSwitchHwSection), entry.ledControl, 1, 0);
    }
    return made;
}

void SurfaceInfoTU::RemoveControls()
{
    // No event reaches the controls from here on, and no pointer to them is
    // kept: a unit moved from index 0 to 1 builds nothing again, and its
    // events must not find the controls the root let go of.
    controlsBuilt_.store(false);
    // The old controls move into a local under the lock, and the root is called after the lock is
    // released. The local also keeps the sections alive until the function ends.
    Controls gone;
    {
        KyScopedLock held(controlsLock_);
        std::swap(gone, controls_);
    }
    CQV2Surface* root = CQV2Surface::Current();
    if (root == nullptr)
        return;
    // The wheel section is left out on purpose: it was taken from the root, not added by this
    // unit.
    for (const std::shared_ptr<CQV2SurfaceSection>& section :
         {gone.switchSection, std::shared_ptr<CQV2SurfaceSection>(gone.numpadSection),
          std::shared_ptr<CQV2SurfaceSection>(gone.softKeySection)})
        if (section)
            root->RemoveChild(section.get());
}

void SurfaceInfoTU::ClearSharedControlAddresses()
{
    // The wheel keys belong to the root's own section and outlive this unit's controls, so their
    // LEDs would keep pointing at its connection. This reads the keys from controls_, so it has to
    // run before RemoveControls empties that.
    for (CQVSurfaceControlSmartSwitch* key : Read(&Controls::wheelKeys))
        if (key != nullptr && key->GetLed() != nullptr)
            key->GetLed()->ClearHardwareAddress();
}

CQVSurfaceControlSmartSwitch* SurfaceInfoTU::GetSoftKey(int i) const
{
    return At(Read(&Controls::softKeys), i);
}

CQVSurfaceControlSmartSwitch* SurfaceInfoTU::GetPadKey(int h) const
{
    return At(Read(&Controls::padKeys), h);
}

CQVSurfaceControlSmartSwitch* SurfaceInfoTU::GetWheelKey(int i) const
{
    return At(Read(&Controls::wheelKeys), i);
}

CQVSurfaceControlSwitch* SurfaceInfoTU::GetUnitSwitch(int i) const
{
    return At(Read(&Controls::unitSwitches), i);
}

void SurfaceInfoTU::OnControl(uint32_t section, uint32_t control, uint32_t primitive, int32_t value, uint32_t timeStamp)
{
    (void)timeStamp;
    if (!controlsBuilt_.load())
        return;
    // Control ids are 8-bit: a wider one names no key.
    const int c = control <= 0xFF ? int(control) : -1;
    switch (section) {
        case kSoftKeyHwSection:
            UnitModelParts::PressOrRelease(GetSoftKey(c), value);
            break;
        case kPadHwSection:
            UnitModelParts::PressOrRelease(GetPadKey(c), value);
            break;
        case kWheelHwSection:
            // The jog wheel's rotation is not handled here but in OnWheel; this branch takes its
            // start/stop switch alone.
            if (control == 0) {
                if (primitive == kStartStopPrimitive)
                    UnitModelParts::PressOrRelease(GetUnitSwitch(kJogStartStopSwitch), value);
            } else if (control == 1) {
                // The shuttle uses two primitives: 1 is its start/stop switch and 0 carries a turn
                // value. OnWheel can deliver a turn to the same wheel too.
                if (primitive == kStartStopPrimitive)
                    UnitModelParts::PressOrRelease(GetUnitSwitch(kShuttleStartStopSwitch), value);
                else if (primitive == 0)
                    Turn(GetShuttleWheel(), value);
            } else if (control >= kFirstWheelKeyControl) {
                // Control 2 becomes key 0. A control id above 255 has c = -1, which gives index -3
                // and so a null key.
                UnitModelParts::PressOrRelease(GetWheelKey(c - int(kFirstWheelKeyControl)), value);
            }
            break;
        case kSwitchHwSection:
            switch (control) {
                case 1:
                    UnitModelParts::PressOrRelease(GetUnitSwitch(kApplicationSwitch), value);
                    break;
                // Both controls act on the one Shift Left switch; its LED is addressed at control
                // 3.
                case 2:
                case 3:
                    UnitModelParts::PressOrRelease(GetUnitSwitch(kShiftLeftSwitch), value);
                    break;
                case 4:
                    UnitModelParts::PressOrRelease(GetUnitSwitch(kFootSwitch), value);
                    break;
                default:  // power among them: driven through its LED only
                    break;
            }
            break;
        default:
            break;
    }
}

void SurfaceInfoTU::OnWheel(uint32_t section, uint32_t control, uint32_t primitive, int32_t value, int32_t speed)
{
    (void)section, (void)primitive, (void)speed;
    if (!controlsBuilt_.load())
        return;
    // The control number alone picks the wheel; section, primitive and speed play no part, and
    // other control numbers are ignored.
    if (control == 0)
        Turn(GetJogWheel(), value);
    else if (control == 1)
        Turn(GetShuttleWheel(), value);
}

bool SurfaceInfoTU::OnInfoReply(const UnitInfoRecord& record)
{
    const auto& bytes = record.Bytes();
    // Starts from the current record, so fields that the reply does not fill keep their values.
    tUnitInfo info = GetUnitInfo();
    info.w[7] = record.Host16(60);
    info.w[8] = 6;
    info.w[9] = record.Host16(62);
    info.w[3] = record.Host16(68);
    info.w[4] = record.Host16(70);
    info.a = bytes[72];
    info.displayType = bytes[73];
    SetUnitInfo(info);
    // Comes after SetUnitInfo, so the restarted window and the stored record agree on the display
    // type. Before allocGUIResources there is no window, and the reply is just stored.
    if (const std::shared_ptr<CTransportUnitOLedWindow> window = GetScreenWindow())
        UnitOLedWindow::Restart(*window, info.displayType);
    return true;
}

std::shared_ptr<CTransportUnitOLedWindow> SurfaceInfoTU::GetScreenWindow() const
{
    return window_.Get();
}

bool SurfaceInfoTU::HasScreenWindow() const
{
    return GetScreenWindow() != nullptr;
}

tSurfaceStatus SurfaceInfoTU::allocGUIResources(const std::shared_ptr<SurfaceInfo>& self, int stripOffset)
{
    (void)self;
    UnitModelParts::LogAllocGUIResources(kTags, __PRETTY_FUNCTION__, *this, stripOffset);
    // The display reads the jog's function from the personality of the
    // transport units, when there is one.
    const std::shared_ptr<CTransportUnitDisplaySource> source = std::dynamic_pointer_cast<CTransportUnitDisplaySource>(
        SurfacePersonalityRegistry::Instance().GetPersonality(int32_t(kType)));
    auto window = std::make_shared<CTransportUnitOLedWindow>(GetConnection(), source);
    // The window before is released, not closed.
    window_.Replace(window);
    // The window is already in window_ at this point, so GetScreenWindow can return one whose page
    // does not exist yet.
    UnitOLedWindow::Create(*window, GetUnitInfo().displayType, GetConnectionNumber());
    return GetStatus();
}

int SurfaceInfoTU::disconnectCallbacks()
{
    QLS::Log(kTags, "%s 0x%X name (%s)", __PRETTY_FUNCTION__, Address(this), GetName().c_str());
    // The window is cut off from the unit but stays in window_, where freeGUIResources still finds
    // it to close.
    if (const std::shared_ptr<CTransportUnitOLedWindow> window = GetScreenWindow())
        window->LetGoOfUnit();
    return 0;
}

void SurfaceInfoTU::freeGUIResources(const std::shared_ptr<SurfaceInfo>& self)
{
    (void)self;
    UnitOLedWindow::Close(window_.Take());
}
