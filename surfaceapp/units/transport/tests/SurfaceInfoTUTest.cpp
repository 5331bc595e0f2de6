// The transport unit's controls in the one control model: the pad-key map,
// names, sections and LED addresses; the routing of the unit's events; a
// second transport unit that builds nothing; a unit that moves from index
// 0 to 1; the information reply; the lit wheel keys' two colours at the
// simulated unit.
#include "surfaceapp/commandsets/CWheelModeMonitor.h"
#include "surfaceapp/units/base/tests/UnitLinkFixture.h"
#include "surfaceapp/units/transport/SurfaceInfoTU.h"

#include "surfaceapp/controls/CQVSurfaceControlMotion.h"
#include "surfaceapp/controls/CQVSurfaceControlSmartSwitch.h"
#include "surfaceapp/hardware/CQV2HWAdapter.h"
#include "surfaceapp/model/CQV2Surface.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

// The cast is unchecked and relies on the service name to make SurfaceUnits::Create return a
// transport unit. Only the label in the parentheses varies. A name that led to another kind of
// unit would make the result invalid to use.
std::shared_ptr<SurfaceInfoTU> MakeTransportUnit(const std::string& label)
{
    return std::static_pointer_cast<SurfaceInfoTU>(
        SurfaceUnits::Create("VO Rizizavuv Evi (" + label + ")", "MAC:00-1A-2B-3C-4D-5E", UnitModelTest::kLoopback));
}

// A null control and a control without a hardware address both give nullopt, so a caller can pass
// GetLed() straight in and compare the result with an expected "no LED".
std::optional<tControlAddress> AddressOf(const CQVSurfaceControl* control)
{
    tControlAddress address;
    if (control == nullptr || !control->GetHardwareAddress(address))
        return std::nullopt;
    return address;
}

// Looks at direct children only and compares addresses, so two controls with the same name are not
// confused.
bool IsChild(const CQVSurfaceControl& parent, const CQVSurfaceControl* child)
{
    for (int i = 0; i < parent.GetChildCount(); ++i)
        if (parent.GetChild(i) == child)
            return true;
    return false;
}

// Every control of the unit records (control, value) through hook 0.
class HookRecorder {
public:
    // The defaulted comparison lets a test check control and value together in one EXPECT_EQ.
    struct Entry {
        const CQVSurfaceControl* control;
        int32_t value;
        bool operator==(const Entry&) const = default;
    };
    // Null is skipped, because the unit's getters return null for controls it has not built. The
    // hook keeps a pointer to this recorder, so no event may reach the control once the recorder
    // is gone.
    void Watch(CQVSurfaceControl* control)
    {
        if (control != nullptr)
            control->SetHook(0, [this, control](int32_t value, int32_t) {
                entries_.push_back({control, value});
                return true;
            });
    }
    // Pad keys are fetched by hardware control number here, not by key number. Since all 16 are
    // watched, the difference does not matter.
    void WatchUnit(const SurfaceInfoTU& unit)
    {
        for (int i = 0; i < SurfaceInfoTU::kSoftKeyCount; ++i)
            Watch(unit.GetSoftKey(i));
        for (int h = 0; h < SurfaceInfoTU::kPadKeyCount; ++h)
            Watch(unit.GetPadKey(h));
        for (int i = 0; i < SurfaceInfoTU::kWheelKeyCount; ++i)
            Watch(unit.GetWheelKey(i));
        for (int i = 0; i < SurfaceInfoTU::kUnitSwitchCount; ++i)
            Watch(unit.GetUnitSwitch(i));
        Watch(unit.GetJogWheel());
        Watch(unit.GetShuttleWheel());
    }
    std::vector<Entry> entries_;
};

// The root must be the current surface before a unit builds its controls, as the unit puts its
// sections there. The destructor goes the other way round: controls leave the root first, then the
// root stops being current.
class TransportUnitModelTest : public ::testing::Test {
protected:
    TransportUnitModelTest() { CQV2Surface::SetCurrent(&root_); }
    ~TransportUnitModelTest() override
    {
        for (const auto& unit : units_)
            unit->RemoveControls();
        CQV2Surface::SetCurrent(nullptr);
    }
    // Building is only asked for, not checked: with an index other than 0 the unit comes back
    // without controls. The list keeps a share of each unit, so the destructor can remove the
    // controls even when a test has dropped its own pointer.
    std::shared_ptr<SurfaceInfoTU> Built(int32_t index)
    {
        auto unit = MakeTransportUnit("Desk " + std::to_string(index));
        unit->BuildControls(index);
        units_.push_back(unit);
        return unit;
    }

    // Declared before the units, so that it is destroyed after the list lets go of them.
    CQV2Surface root_;
    std::vector<std::shared_ptr<SurfaceInfoTU>> units_;
};

TEST(NumpadKeyMapTest, MapsEachHardwareControlToItsKeyAndBack)
{
    // Indexed by hardware control: control 0 is key 10 and control 7 is key 0. The numbers 0 to 15
    // each occur once, which is what makes the way back possible.
    const int32_t keyOf[16] = {10, 6, 7, 8, 3, 4, 5, 0, 1, 2, 9, 11, 12, 13, 14, 15};
    for (uint32_t h = 0; h < 16; ++h) {
        EXPECT_EQ(NumpadKeyFromControl(h), keyOf[h]) << h;
        EXPECT_EQ(NumpadControlFromKey(uint32_t(keyOf[h])), int32_t(h)) << h;
    }
    // Numbers out of range give 0, which is also the proper answer for control 7. The result alone
    // cannot tell the two apart, so a caller has to check the range itself.
    EXPECT_EQ(NumpadKeyFromControl(16), 0);
    EXPECT_EQ(NumpadControlFromKey(16), 0);
    EXPECT_EQ(NumpadKeyFromControl(0xFFFFFFFF), 0);
}

TEST_F(TransportUnitModelTest, LayoutHasItsNamesSectionsAndAddresses)
{
    auto unit = Built(0);
    ASSERT_TRUE(unit->AreControlsBuilt());
    EXPECT_EQ(unit->GetModelName(), "ZO Ridudovid");
    EXPECT_EQ(unit->GetStripCount(), 0);

    // Asserted and not just expected, since the lines below read through these pointers.
    ASSERT_NE(unit->GetSoftKeySection(), nullptr);
    ASSERT_NE(unit->GetNumpadSection(), nullptr);
    ASSERT_NE(unit->GetSwitchSection(), nullptr);
    EXPECT_EQ(unit->GetSoftKeySection()->GetName(), "TU SK");
    EXPECT_EQ(unit->GetSoftKeySection()->GetSectionType(), 10);
    EXPECT_EQ(unit->GetNumpadSection()->GetName(), "TU Numpad");
    EXPECT_EQ(unit->GetNumpadSection()->GetSectionType(), 11);
    EXPECT_EQ(unit->GetSwitchSection()->GetName(), "Switches");
    EXPECT_EQ(unit->GetSwitchSection()->GetSectionType(), -1);
    // Registered after the root's own three, in the order pad, soft keys, switches.
    EXPECT_EQ(root_.GetSection(3), unit->GetNumpadSection());
    EXPECT_EQ(root_.GetSection(4), unit->GetSoftKeySection());
    EXPECT_EQ(root_.GetSection(5), unit->GetSwitchSection());
    // The wheel section is not the unit's own: the root holds it and the unit only refers to it.
    EXPECT_EQ(unit->GetWheelSection(), root_.GetTransportWheelSection());

    for (int i = 0; i < SurfaceInfoTU::kSoftKeyCount; ++i) {
        ASSERT_NE(unit->GetSoftKey(i), nullptr);
        EXPECT_EQ(unit->GetSoftKey(i)->GetName(), "SoftKey" + std::to_string(i + 1));
        // The LED's address has section 1, the key's own number as its control, and primitive 1.
        EXPECT_EQ(AddressOf(unit->GetSoftKey(i)->GetLed()), (tControlAddress{0, 1, i, 1, 0}));
    }
    // Two numberings meet here. The name follows the key number and the LED follows the hardware
    // control: control 0 is key 10, so it is called "NumpadSoftKey11" and its LED is at control 0
    // of section 2.
    const int keyOf[16] = {10, 6, 7, 8, 3, 4, 5, 0, 1, 2, 9, 11, 12, 13, 14, 15};
    for (int h = 0; h < SurfaceInfoTU::kPadKeyCount; ++h) {
        ASSERT_NE(unit->GetPadKey(h), nullptr);
        EXPECT_EQ(unit->GetPadKey(h), unit->GetNumpadSection()->GetKey(keyOf[h]));
        EXPECT_EQ(unit->GetPadKey(h)->GetName(), "NumpadSoftKey" + std::to_string(keyOf[h] + 1));
        EXPECT_EQ(AddressOf(unit->GetPadKey(h)->GetLed()), (tControlAddress{0, 2, h, 1, 0}));
    }
    for (int i = 0; i < SurfaceInfoTU::kWheelKeyCount; ++i) {
        ASSERT_NE(unit->GetWheelKey(i), nullptr);
        EXPECT_EQ(unit->GetWheelKey(i)->GetName(), "WheelSoftKey" + std::to_string(i + 1));
        // Controls 0 and 1 of section 3 are the jog and shuttle wheels, so the keys begin at 2:
        // key 4 has its LED at control 6. The last field holds the capability bits, 5 for keys 0
        // to 3 and 3 for keys 4 to 6.
        EXPECT_EQ(AddressOf(unit->GetWheelKey(i)->GetLed()), (tControlAddress{0, 3, i + 2, 1, i < 4 ? 5u : 3u}));
    }
    EXPECT_EQ(unit->GetJogWheel()->GetName(), "Transport Jog Wheel");
    EXPECT_EQ(unit->GetShuttleWheel()->GetName(), "Transport Shuttle Wheel");

    struct SwitchRow {
        int number;
        const char* name;
        std::optional<tControlAddress> led;
    };
    // The LED numbers do not follow the order of the rows. The two start/stop switches come from
    // the wheels and have no LED, which the nullopt states.
    const SwitchRow switches[] = {
        {SurfaceInfoTU::kApplicationSwitch, "Transport Unit_0_Application", tControlAddress{0, 4, 1, 1, 0}},
        {SurfaceInfoTU::kShiftLeftSwitch, "Transport Unit_0_Shift Left", tControlAddress{0, 4, 3, 1, 0}},
        {SurfaceInfoTU::kPowerSwitch, "Transport Unit_0_Power", tControlAddress{0, 4, 0, 1, 0}},
        {SurfaceInfoTU::kFootSwitch, "Transport Unit_0_Foot", tControlAddress{0, 4, 4, 1, 0}},
        {SurfaceInfoTU::kJogStartStopSwitch, "Transport Unit_0_Jog_StartStop", std::nullopt},
        {SurfaceInfoTU::kShuttleStartStopSwitch, "Transport Unit_0_Shuttle_StartStop", std::nullopt},
    };
    const std::shared_ptr<CQV2SurfaceSection> section = unit->GetSwitchSection();
    ASSERT_EQ(section->GetChildCount(), 6);
    for (size_t i = 0; i < std::size(switches); ++i) {
        SCOPED_TRACE(switches[i].name);
        CQVSurfaceControlSwitch* made = unit->GetUnitSwitch(switches[i].number);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(section->GetChild(int(i)), made) << "made in the layout's order";
        EXPECT_EQ(made->GetName(), switches[i].name);
        EXPECT_EQ(AddressOf(made->GetLed()), switches[i].led);
    }
    // The numbers one past the last soft key, pad key and wheel key, and a negative switch number,
    // give null instead of reading outside the arrays.
    EXPECT_EQ(unit->GetSoftKey(6), nullptr);
    EXPECT_EQ(unit->GetPadKey(16), nullptr);
    EXPECT_EQ(unit->GetWheelKey(7), nullptr);
    EXPECT_EQ(unit->GetUnitSwitch(-1), nullptr);
}

TEST_F(TransportUnitModelTest, EventsReachTheControlsOfTheLayoutAndNothingElse)
{
    auto unit = Built(0);
    HookRecorder recorder;
    recorder.WatchUnit(*unit);
    using U = const SurfaceInfoTU&;
    struct RouteCase {
        bool wheelMessage;
        uint32_t section, control, primitive;
        int32_t value;
        // A function, not a pointer, so that the table can name a control by its role and look it
        // up in the unit when the case runs. Null means the event must reach no control.
        std::function<CQVSurfaceControl*(U)> target;
        // What the hook must receive, which can differ from the value sent: a soft key sent 7
        // reports 1.
        int32_t hookValue;
    };
    // Shuttle values are read as signed 16 bits, so 0xFFFF arrives as -1. Controls 2 and 3 of
    // section 4 both reach the shift switch. A wheel message is routed by its control alone, as
    // the row with section 9 shows, while the jog's movement sent as a control message is dropped.
    // Control 0x100 must not be cut to its low byte, or it would press soft key 0.
    const RouteCase cases[] = {
        {false, 2, 0, 0, 1, [](U u) { return u.GetNumpadSection()->GetKey(10); }, 1},
        {false, 2, 7, 0, 1, [](U u) { return u.GetNumpadSection()->GetKey(0); }, 1},
        {false, 2, 15, 3, 0, [](U u) { return u.GetNumpadSection()->GetKey(15); }, 0},
        {false, 1, 5, 9, 7, [](U u) { return u.GetSoftKey(5); }, 1},
        {false, 4, 2, 0, 1, [](U u) { return u.GetUnitSwitch(SurfaceInfoTU::kShiftLeftSwitch); }, 1},
        {false, 4, 3, 0, 1, [](U u) { return u.GetUnitSwitch(SurfaceInfoTU::kShiftLeftSwitch); }, 1},
        {false, 4, 1, 0, 0, [](U u) { return u.GetUnitSwitch(SurfaceInfoTU::kApplicationSwitch); }, 0},
        {false, 4, 4, 0, 1, [](U u) { return u.GetUnitSwitch(SurfaceInfoTU::kFootSwitch); }, 1},
        {false, 3, 1, 0, 300, [](U u) { return u.GetShuttleWheel(); }, 300},
        {false, 3, 1, 0, 0xFFFF, [](U u) { return u.GetShuttleWheel(); }, -1},
        {false, 3, 0, 1, 1, [](U u) { return u.GetUnitSwitch(SurfaceInfoTU::kJogStartStopSwitch); }, 1},
        {false, 3, 1, 1, 0, [](U u) { return u.GetUnitSwitch(SurfaceInfoTU::kShuttleStartStopSwitch); }, 0},
        {false, 3, 8, 5, 0, [](U u) { return u.GetWheelKey(6); }, 0},
        {false, 3, 2, 0, 1, [](U u) { return u.GetWheelKey(0); }, 1},
        {true, 3, 0, 0, -5, [](U u) { return u.GetJogWheel(); }, -5},
        {true, 9, 1, 4, 12, [](U u) { return u.GetShuttleWheel(); }, 12},
        // Outside the layout, power among them: nothing.
        {false, 3, 0, 0, 300, nullptr, 0},
        {false, 3, 1, 2, 1, nullptr, 0},
        {false, 3, 9, 0, 1, nullptr, 0},
        {false, 4, 0, 0, 1, nullptr, 0},
        {false, 4, 5, 0, 1, nullptr, 0},
        {false, 1, 6, 0, 1, nullptr, 0},
        {false, 2, 16, 0, 1, nullptr, 0},
        {false, 0, 0, 0, 1, nullptr, 0},
        {false, 5, 0, 0, 1, nullptr, 0},
        {false, 1, 0x100, 0, 1, nullptr, 0},
        {true, 3, 2, 0, 4, nullptr, 0},
    };
    for (const RouteCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.wheelMessage << " " << c.section << " " << c.control << " " << c.primitive
                                        << " " << c.value);
        // The recorder is shared by all the cases, so each one is judged by what it adds.
        const size_t before = recorder.entries_.size();
        if (c.wheelMessage)
            unit->OnWheel(c.section, c.control, c.primitive, c.value, 3);
        else
            unit->OnControl(c.section, c.control, c.primitive, c.value, 0);
        if (!c.target) {
            EXPECT_EQ(recorder.entries_.size(), before);
            continue;
        }
        // Exactly one new entry: an event that reached two controls would fail here, even if the
        // last of them were the right one.
        ASSERT_EQ(recorder.entries_.size(), before + 1);
        EXPECT_EQ(recorder.entries_.back(), (HookRecorder::Entry{c.target(*unit), c.hookValue}));
    }
}

TEST_F(TransportUnitModelTest, ASecondTransportUnitBuildsNothingAndDropsEveryEvent)
{
    auto first = Built(0);
    // Counted between the two builds, so that a section added by the second unit would show.
    const int children = root_.GetChildCount();
    auto second = Built(1);
    EXPECT_FALSE(second->AreControlsBuilt());
    EXPECT_EQ(root_.GetChildCount(), children);
    EXPECT_EQ(second->GetSoftKeySection(), nullptr);
    EXPECT_EQ(second->GetPadKey(0), nullptr);
    HookRecorder recorder;
    // The first unit is watched while the second gets the events. They are ones that would press a
    // pad key, press shift and turn the jog if they were routed by the root's controls and not by
    // the unit's own.
    recorder.WatchUnit(*first);
    second->OnControl(2, 0, 0, 1, 0);
    second->OnControl(4, 2, 0, 1, 0);
    second->OnWheel(3, 0, 0, 5, 0);
    EXPECT_TRUE(recorder.entries_.empty()) << "the first unit's controls are its own";
}

// The unit list changed so that unit 0 becomes unit 1: its sections leave
// the root, and its events must reach nothing, neither its old controls
// (freed with their sections) nor anything else.
TEST_F(TransportUnitModelTest, AUnitMovedFromIndexZeroToOneLetsGoOfItsControls)
{
    auto unit = Built(0);
    // The addresses are noted before the removal, since the unit's getters return null afterwards.
    const CQVSurfaceControl* sections[] = {unit->GetNumpadSection().get(), unit->GetSoftKeySection().get(),
                                           unit->GetSwitchSection().get()};
    // These hooks also sit on the wheel keys, which belong to the root's wheel section and stay
    // with it. An event sent on through a pointer the unit had kept would therefore be recorded.
    HookRecorder old;
    old.WatchUnit(*unit);
    unit->RemoveControls();
    EXPECT_FALSE(unit->AreControlsBuilt());
    for (const CQVSurfaceControl* section : sections)
        EXPECT_FALSE(IsChild(root_, section)) << section->GetName();
    EXPECT_EQ(unit->GetSwitchSection(), nullptr);
    EXPECT_TRUE(IsChild(root_, root_.GetTransportWheelSection().get())) << "the wheel section stays";
    EXPECT_EQ(unit->GetPadKey(0), nullptr);
    // The wheel section is still under the root, yet the unit has to drop its own pointers into
    // it.
    EXPECT_EQ(unit->GetJogWheel(), nullptr);

    // Index 1 builds nothing, so the unit must stay as empty as the removal left it.
    unit->BuildControls(1);
    EXPECT_FALSE(unit->AreControlsBuilt());
    EXPECT_EQ(unit->GetWheelKey(0), nullptr);
    // Under the address sanitizer a freed control would be reported here.
    for (uint32_t section = 1; section <= 4; ++section)
        for (uint32_t control = 0; control < 16; ++control)
            unit->OnControl(section, control, 0, 1, 0);
    // The wheels take their movement by a separate call, so they are tried apart from the loop
    // over the control messages.
    unit->OnWheel(3, 0, 0, 5, 0);
    unit->OnWheel(3, 1, 0, 5, 0);
    EXPECT_TRUE(old.entries_.empty()) << "events reached the controls the unit let go of";

    // Back at index 0 it builds and routes again.
    unit->BuildControls(0);
    // A new recorder is needed, because the pad, soft key and switch controls were made anew and
    // carry no hooks yet.
    HookRecorder recorder;
    recorder.WatchUnit(*unit);
    // Control 7 of the pad is key 0, as in the key map.
    unit->OnControl(2, 7, 0, 1, 0);
    ASSERT_EQ(recorder.entries_.size(), 1u);
    EXPECT_EQ(recorder.entries_[0].control, unit->GetNumpadSection()->GetKey(0));
}

// The wheels join the wheel-mode registry under the first transport unit's
// identifiers, and leave it with the first stage of the unit's teardown; a
// second leave changes nothing.
TEST_F(TransportUnitModelTest, TheWheelsJoinAndLeaveTheWheelModeRegistry)
{
    const std::shared_ptr<SurfaceInfoTU> unit = Built(0);
    // The two keys differ by 0x100, the wheel's number shifted left by eight bits. The registry's
    // names contain "Unit", unlike the names of the wheel controls themselves.
    const struct {
        uint32_t wheel;
        uint32_t key;
        const char* name;
    } rows[] = {{0, 0x04000000, "Transport Unit Jog Wheel"}, {1, 0x04000100, "Transport Unit Shuttle Wheel"}};
    // Looks a wheel up by the unit's type, unit index 0 and the wheel's number. Null means it is
    // not registered.
    const auto monitor = [](uint32_t wheel) {
        return CWheelModeMonitor::FindMonitor(CWheelModeWheelID{SurfaceInfoTU::kType, 0, wheel, 0, 0});
    };
    unit->RegisterWheels();
    for (const auto& row : rows) {
        const std::shared_ptr<CWheelModeMonitor> registered = monitor(row.wheel);
        ASSERT_NE(registered, nullptr) << row.name;
        EXPECT_EQ(registered->GetName(), row.name);
        EXPECT_EQ(registered->GetWheel().key, row.key) << row.name;
    }
    // The first stage of the teardown takes both wheels out by itself, without a call to
    // UnregisterWheels before it.
    unit->DestroySurfaceResourcesPart1Worker();
    for (const auto& row : rows)
        EXPECT_EQ(monitor(row.wheel), nullptr) << row.name << " stayed registered";
    // Called when the wheels are already gone, as happens when both ways of leaving are taken. It
    // has to be harmless.
    unit->UnregisterWheels();
    EXPECT_EQ(monitor(0), nullptr);
}

TEST_F(TransportUnitModelTest, ClearSharedControlAddressesClearsTheWheelKeysLeds)
{
    auto unit = Built(0);
    unit->ClearSharedControlAddresses();
    // The keys are reached through the root and not through the unit, because the root's section
    // outlives the unit. An address left there would go on naming an LED of a unit that is gone.
    for (int i = 0; i < SurfaceInfoTU::kWheelKeyCount; ++i)
        EXPECT_EQ(AddressOf(root_.GetTransportWheelSection()->GetKey(i)->GetLed()), std::nullopt) << i;
    EXPECT_NE(AddressOf(unit->GetSoftKey(0)->GetLed()), std::nullopt) << "the unit's own sections keep theirs";
}

TEST_F(TransportUnitModelTest, InfoReplyStoresItsValues)
{
    auto unit = MakeTransportUnit("Desk A");
    const UnitWire::Frame frame =
        UnitWire::Build(11, {4, 0, 0x01040207, std::span<const uint8_t>(UnitModelTest::kMac)});
    // Zeroed to the full record size, then overlaid with the frame from the start, so the bytes
    // set below change only the chosen offsets of an otherwise valid reply.
    std::array<uint8_t, UnitInfoRecord::kSize> raw{};
    std::copy(frame.data(), frame.data() + frame.size(), raw.begin());
    // Pairs are read with the high byte first: bytes 60 and 61 become 0x0102, 68 and 69 become
    // 0x0607, and 70 and 71 become 0x0809. Bytes 72 and 73 are read singly. 0x44 and 0x45 are
    // there to be noticed if they were stored by mistake.
    const std::pair<size_t, uint8_t> bytes[] = {{60, 0x01}, {61, 0x02}, {62, 0x00}, {63, 0x0E}, {64, 0x44}, {65, 0x45},
                                                {68, 0x06}, {69, 0x07}, {70, 0x08}, {71, 0x09}, {72, 0x72}, {73, 3}};
    for (const auto& [offset, value] : bytes)
        raw[offset] = value;
    // The record is given the frame's length, not the size of the buffer behind it.
    ASSERT_TRUE(unit->ProcessInfoReply(UnitInfoRecord(raw.data(), frame.size())));
    const SurfaceInfo::tUnitInfo info = unit->GetUnitInfo();
    EXPECT_EQ(info.w[7], 0x0102);
    EXPECT_EQ(info.w[8], 6);
    EXPECT_EQ(info.w[9], 14);
    EXPECT_EQ(info.w[3], 0x0607);
    EXPECT_EQ(info.w[4], 0x0809);
    EXPECT_EQ(info.a, 0x72u);
    EXPECT_EQ(info.displayType, 3u);
    EXPECT_EQ(info.w[0], 1) << "bytes 64 and 65 are not the transport unit's";
}

// The transport unit linked to a simulated unit, with the units' hardware
// adapter and the model root.
class TransportUnitAtTheSimulatorTest : public UnitModelTest::SurfaceInfoLinkTest {
protected:
    TransportUnitAtTheSimulatorTest()
    {
        CQV2Surface::SetCurrent(&root_);
        unit_ = SurfaceUnits::Create("VO Rizizavuv Evi (Desk A)", "MAC:00-1A-2B-3C-4D-5E",
                                     KySocketAddress(0x7F000001u, sim_.Port()));
        transport_ = std::static_pointer_cast<SurfaceInfoTU>(unit_);
    }
    // The controls have to leave here: root_ is a member of this class and is destroyed before the
    // base fixture lets go of unit_. The removal runs under the application lock, which the inner
    // braces release before the root stops being current.
    ~TransportUnitAtTheSimulatorTest() override
    {
        {
            KyScopedLock held(KyGlobalAppLock());
            transport_->RemoveControls();
        }
        CQV2Surface::SetCurrent(nullptr);
    }
    // The sim's line of a CONTROL message it received for that address.
    bool Received(int section, int control, int primitive, int64_t value)
    {
        // The closing brace is part of the text searched for, so that a wanted value of 5 does not
        // match a line with 53.
        const std::string wanted =
            "\"section\":" + std::to_string(section) + ",\"control\":" + std::to_string(control) +
            ",\"primitive\":" + std::to_string(primitive) + ",\"value\":" + std::to_string(value) + "}";
        // The class name is needed, because this method hides the base's Received, which returns
        // the lines.
        for (const std::string& line : SurfaceInfoLinkTest::Received())
            if (line.find(wanted) != std::string::npos)
                return true;
        return false;
    }

    CQV2HWAdapter adapter_;
    // Declared after the adapter it refers to, so that it is taken down while the adapter still
    // exists.
    UnitModelTest::InstalledAdapter installed_{adapter_};
    CQV2Surface root_;
    std::shared_ptr<SurfaceInfoTU> transport_;
};

// Wheel keys 0 to 3 light in their second colour for a greenish label
// (capability bits 5), keys 4 to 6 for a reddish one (bits 3).
TEST_F(TransportUnitAtTheSimulatorTest, LitWheelKeysTakeTheirSecondColourFromTheLabel)
{
    // The link must be up on both sides before a key is lit, since the test reads the colours from
    // what the simulator receives.
    ASSERT_EQ(unit_->AllocConnection(unit_, 0), kSurfaceConnected);
    ASSERT_TRUE(UnitWireTest::Eventually([&] { return sim_.Linked(); }));
    // The labels are passed by address and live outside the locked block, so they remain valid
    // while the test waits for the messages.
    CQV_LCDLabel reddish(u"Mark", 12);
    reddish.SetColour(200, 100, 0);
    CQV_LCDLabel greenish(u"Loop", 12);
    greenish.SetColour(0, 200, 0);
    {
        // Building and lighting are done under the application lock. It is released at the end of
        // the block, before the waits begin.
        KyScopedLock held(KyGlobalAppLock());
        transport_->BuildControls(0);
        // Wheel key 4 is the first with capability bits 3. Its LED is control 6 in section 3, and
        // that is the address waited for below.
        CQVSurfaceControlSmartSwitch* red = transport_->GetWheelKey(4);
        red->SetLayerLabels({&reddish}, 0);
        // The label is set before the LED is lit, because the colour sent is chosen from the
        // label.
        red->GetLed()->Output(true, false, 0);
        CQVSurfaceControlSmartSwitch* green = transport_->GetWheelKey(0);
        green->SetLayerLabels({&greenish}, 0);
        green->GetLed()->Output(true, false, 0);
        // Bits 5 take a reddish label for the first colour.
        CQVSurfaceControlSmartSwitch* other = transport_->GetWheelKey(1);
        // The same reddish label that gives key 4 its second colour is put on a key with bits 5,
        // so the colour is shown to depend on label and key together.
        other->SetLayerLabels({&reddish}, 0);
        other->GetLed()->Output(true, false, 0);
    }
    EXPECT_TRUE(UnitWireTest::Eventually([&] { return Received(3, 6, 1, CQV2HWAdapter::kColourTwo); }))
        << "00 03 06 01 20000002";
    EXPECT_TRUE(UnitWireTest::Eventually([&] { return Received(3, 2, 1, CQV2HWAdapter::kColourTwo); }));
    // Wheel key 1 is control 3. This case would fail if lit keys took the second colour whatever
    // their label.
    EXPECT_TRUE(UnitWireTest::Eventually([&] { return Received(3, 3, 1, CQV2HWAdapter::kColourOne); }));
}

}  // namespace
