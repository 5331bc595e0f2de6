// The control units of "My Surfaces" and the control unit's jog wheel as the
// edit-controller sections see them: the list's changes, the key layer, and
// the wheel's mode through its monitor (the mode's ID, the counted key
// names, the change listeners and the key-lit notices by side).
#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "surfaceapp/app/src/CEditControlUnitsOfSurfaces.h"
#include "surfaceapp/commandsets/CWheelModeMonitor.h"
#include "surfaceapp/controls/CModifierLayer.h"
#include "surfaceapp/hardware/UnitInfoRecord.h"
#include "surfaceapp/units/control/SurfaceInfoCU.h"

namespace {

const CWheelModeWheelID kControlJog = CWheelModeWheelID::Make(1, 0, 0);

CWheelMode ApplicationFunction(const std::u16string& name, uint32_t eci)
{
    CWheelMode mode;
    mode.function = CWheelMode::kApplicationFunction;
    mode.name = name;
    mode.eci = eci;
    return mode;
}

class EditControlUnitsOfSurfacesTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        RemoveWheelModeMonitor(kControlJog);
        SetCurrentModifierLayer(0);
    }

    QV2SurfaceList mySurfaces_;
    const std::shared_ptr<CEditControlUnits> units_ = MakeEditControlUnits(mySurfaces_);
};

TEST_F(EditControlUnitsOfSurfacesTest, TheListsChangesAndTheKeyLayerAreTheUnits)
{
    int changes = 0;
    CEditControlUnits::Connection connection = units_->ConnectListChanged([&] { ++changes; });
    mySurfaces_.Add(std::make_shared<SurfaceInfoCU>("Control", "MAC:00-00-00-00-00-02", KySocketAddress(127, 0, 0, 1)));
    mySurfaces_.Changed();
    EXPECT_EQ(changes, 1);
    connection.reset();
    mySurfaces_.Changed();
    EXPECT_EQ(changes, 1);

    SetCurrentModifierLayer(1);
    EXPECT_EQ(units_->CurrentLayer(), 1);
    SetCurrentModifierLayer(0);
    EXPECT_EQ(units_->CurrentLayer(), 0);
    units_->SendKeyLed(1, true);  // a control unit without a link: nothing to send to
}

// The first control unit's wheel details are those its information reply
// configured: the low byte of the field at 62 per revolution, 1 per coarse
// tick; none before the reply and none without a control unit.
TEST_F(EditControlUnitsOfSurfacesTest, TheWheelsDetailsComeFromTheFirstControlUnitsInformationReply)
{
    uint16_t ticks = 0;
    uint16_t coarse = 0;
    EXPECT_FALSE(units_->FirstControlUnitWheel(ticks, coarse)) << "no control unit";
    const auto unit =
        std::make_shared<SurfaceInfoCU>("Control", "MAC:00-00-00-00-00-02", KySocketAddress(127, 0, 0, 1));
    mySurfaces_.Add(unit);
    EXPECT_FALSE(units_->FirstControlUnitWheel(ticks, coarse)) << "no reply has configured the wheel";

    std::array<uint8_t, UnitInfoRecord::kSize> reply{};
    reply[0] = 11;
    reply[7] = UnitInfoRecord::kSize;
    reply[9] = uint8_t(unit->GetType());
    reply[21] = 0x02;
    reply[62] = 0x12;
    reply[63] = 0x60;
    reply[69] = 0;
    ASSERT_TRUE(unit->ProcessInfoReply(UnitInfoRecord(reply.data(), UnitInfoRecord::kSize)));
    ASSERT_TRUE(units_->FirstControlUnitWheel(ticks, coarse));
    EXPECT_EQ(ticks, 0x60);
    EXPECT_EQ(coarse, 1);
}

TEST_F(EditControlUnitsOfSurfacesTest, TheJogWheelsModeIsItsMonitors)
{
    EXPECT_EQ(units_->JogWheelMode(), nullptr) << "no monitor yet";
    CreateWheelModeMonitor(kControlJog, "Control Unit Jog Wheel");
    const std::shared_ptr<CWheelModeMonitor> monitor = CWheelModeMonitor::FindMonitor(kControlJog);
    ASSERT_NE(monitor, nullptr);
    const std::shared_ptr<CEditControlUnits::WheelMode> mode = units_->JogWheelMode();
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(mode->Wheel(), units_->JogWheelMode()->Wheel()) << "one wheel, one identity";

    int heard = 0;
    CEditControlUnits::Connection changed = mode->ConnectChanged([&] { ++heard; });
    monitor->SetMode(ApplicationFunction(u"*/Left Edit/Jog", 0), false);
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(mode->CurrentId(), u"*/Left Edit/Jog");
    CWheelMode knob;
    knob.function = CWheelMode::kAssignableKnob;
    monitor->SetMode(knob, false);
    EXPECT_EQ(mode->CurrentId(), u"") << "no application switch";
    changed.reset();
    monitor->Notify();
    EXPECT_EQ(heard, 2);

    mode->AddName(u"*/Jog");
    mode->AddName(u"*/Jog");
    mode->RemoveName(u"*/Jog");
    EXPECT_EQ(monitor->ApplicationFunctionCount(u"*/Jog"), 1);
}

// A lit key of the left side selects the function registered under its
// name; the right side's notice is of another group and leaves a wheel that
// shows a left function alone.
TEST_F(EditControlUnitsOfSurfacesTest, AKeyLitNoticeSelectsTheKeysFunctionInItsSidesGroup)
{
    CreateWheelModeMonitor(kControlJog, "Control Unit Jog Wheel");
    const std::shared_ptr<CWheelModeMonitor> monitor = CWheelModeMonitor::FindMonitor(kControlJog);
    ASSERT_NE(monitor, nullptr);
    units_->JogWheelMode()->AddName(u"*/Jog");
    units_->AnnounceKeyLit(u"*/Jog", false, true);
    EXPECT_EQ(monitor->GetMode().function, CWheelMode::kApplicationFunction);
    EXPECT_EQ(monitor->GetMode().name, u"*/Jog");
    units_->AnnounceKeyLit(u"*/Jog", true, false);
    EXPECT_EQ(monitor->GetMode().name, u"*/Jog") << "the right side's group";
    units_->AnnounceKeyLit(u"*/Jog", false, false);
    EXPECT_EQ(monitor->GetMode().function, CWheelMode::kNone);
}

}  // namespace
