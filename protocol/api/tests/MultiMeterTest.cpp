// The multi-meter control: its format and leg values, the older peer's
// reduction, its slot in the node's batched meter channel and its entry in
// the node's table of multi-meters.
#include <cstdint>
#include <limits>
#include <vector>

#include "framework/KyHandleTable.h"
#include "protocol/api/tests/MultiMeterFixtures.h"

namespace {

constexpr uint32_t Legs(uint32_t count)
{
    return count << ImplKyControlMultiMeter::kLegShift;
}

TEST_F(MultiMeterTest, StartsWithTheInitialFormatAndTenLegValues)
{
    EXPECT_EQ(Format(), ImplKyControlMultiMeter::kInitialFormat);
    EXPECT_EQ(Meter().GetLegCount(), 1u);
    EXPECT_EQ(LegValues(), std::vector<int32_t>(10, 0));
    int32_t slot = 0;
    Meter().GetVisibilityHandle(slot);
    EXPECT_EQ(slot, -1);
    int32_t type = 0;
    Meter().GetMasterMeterType(type);
    EXPECT_EQ(type, ImplKyControlMultiMeter::kInitialMeterType);
}

TEST_F(MultiMeterTest, SetFormatClampsTheLegCountAndKeepsAtMostTenValues)
{
    struct Case {
        uint32_t legs;
        std::vector<int32_t> values;
        uint32_t legCount;
        std::vector<int32_t> stored;
    };
    const std::vector<int32_t> ten = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    const Case cases[] = {
        // Twelve values: the first ten are stored, each as its low byte.
        {10, {1, 2, 3, 4, 5, 6, 7, 8, 9, 0x10A, 11, 12}, 10, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        // No legs count as one: leg 0 is cleared, the others stay.
        {0, {}, 1, {0, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        // 31 legs count as ten: legs without a value are cleared.
        {31, {7}, 10, {7, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const uint32_t format = Legs(c.legs) | 0x1;
        EXPECT_EQ(Meter().SetFormat(format, c.values, false), 0);
        EXPECT_EQ(Format(), format) << c.legs;
        EXPECT_EQ(Meter().GetLegCount(), c.legCount) << c.legs;
        EXPECT_EQ(LegValues(), c.stored) << c.legs;
    }
}

TEST_F(MultiMeterTest, AnOlderPeerGetsAtMostEightLegsAndFourBits)
{
    SetLevels(3, 2);
    Meter().SetFormat(Legs(31) | 0x07FFFFFF, {}, false);
    EXPECT_EQ(Format(), Legs(8) | 0x200B);
    EXPECT_EQ(Meter().GetLegCount(), 8u);

    // Without an older peer the format is stored as given.
    SetLevels(2, 2);
    Meter().SetFormat(Legs(10) | 0x0000F0FF, {}, false);
    EXPECT_EQ(Format(), Legs(10) | 0x0000F0FF);
}

TEST_F(MultiMeterTest, ANewerPeerResetsThePrimitivesOfTheFeaturesSwitchedOff)
{
    Meter().SetFormat(Legs(2) | 0xB, {}, false);
    for (uint32_t id : {0u, 1u, 8u, 9u, 16u, 17u, 2u}) {
        ImplKyPrimitiveControl& primitive = Primitive(id);
        // The clip LEDs come with a table of four values.
        if (id < 16) {
            ASSERT_EQ(primitive.Initialize(0, 4), 0);
        }
        ASSERT_EQ(primitive.SetCurrentIndex(3, 0), 0);
    }
    // The peer's level is above the node's: switching the level meters and
    // clip LEDs off resets the first two of each, not the peak holds.
    SetLevels(2, 3);
    Meter().SetFormat(Legs(2) | 0x2, {}, false);
    const auto index = [this](uint32_t id) {
        uint16_t value = 0;
        Primitive(id).GetCurrentIndex(value);
        return value;
    };
    EXPECT_EQ(index(0), 0);
    EXPECT_EQ(index(1), 0);
    EXPECT_EQ(index(16), 0);
    EXPECT_EQ(index(17), 0);
    EXPECT_EQ(index(8), 3) << "peak holds stay on";
    EXPECT_EQ(index(9), 3);
    EXPECT_EQ(index(2), 3) << "beyond the leg count";
}

TEST_F(MultiMeterTest, TheProcessorsLegCountTakesTheMeterRolesAsLegValues)
{
    for (uint32_t id = 0; id < 8; ++id)
        dynamic_cast<ImplKyPrimitiveMeter&>(Primitive(id)).SetRole(static_cast<int32_t>(10 + id));
    Meter().SetFormat(Legs(2) | 0x0000F0FF, {}, false);
    meter_->SetLegCountFromProcessor(12);
    EXPECT_EQ(Format(), Legs(8) | 0x0000F0FF) << "at most 8 legs, the value bits kept";
    EXPECT_EQ(LegValues(), (std::vector<int32_t>{10, 11, 12, 13, 14, 15, 16, 17, 0, 0}));
    // The same count again changes nothing.
    Meter().SetFormat(Legs(8) | 0x1, {1}, false);
    meter_->SetLegCountFromProcessor(8);
    EXPECT_EQ(LegValues()[0], 1);
}

TEST_F(MultiMeterTest, ANewPeerLevelReducesAFormatAnOlderPeerCannotShow)
{
    Meter().SetFormat(Legs(10) | 0x0000F0FF, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, false);
    // The node's own level stays 2: only the peer level reduces it.
    meter_->OnPeerLevelChange(2);
    EXPECT_EQ(Format(), Legs(8) | 0x0000F0FF) << "8 legs, the value bits kept";
    EXPECT_EQ(Meter().NodeAttribute94(false), 2);
    // A format an older peer can show stays as it is.
    Meter().SetFormat(Legs(4) | 0x200B, {}, false);
    meter_->OnPeerLevelChange(2);
    EXPECT_EQ(Format(), Legs(4) | 0x200B);
}

TEST_F(MultiMeterTest, WithoutANodeSetFormatStoresNothing)
{
    KyControlMultiMeterLegacy lone(u"lone");
    ImplKyControlMultiMeter& meter = lone.MultiMeter();
    EXPECT_EQ(meter.SetFormat(Legs(4) | 0x1, {1, 2, 3, 4}, false), 0);
    uint32_t format = 0;
    std::vector<int32_t> values;
    meter.GetFormat(format, values);
    EXPECT_EQ(format, ImplKyControlMultiMeter::kInitialFormat);
    EXPECT_EQ(values, std::vector<int32_t>(10, 0));
    int32_t slot = 0;
    EXPECT_FALSE(meter.AcquireMeterSlot(slot));
    EXPECT_FALSE(meter.ReleaseMeterSlot());
    EXPECT_EQ(meter.GetVisibilityRegistration().first, 0);
}

TEST_F(MultiMeterTest, TheSlotIsHeldWhileAnySurfaceShowsTheMeter)
{
    int32_t slot = -1;
    EXPECT_TRUE(Meter().AcquireMeterSlot(slot)) << "invisible before";
    EXPECT_NE(slot, -1);
    int32_t second = -1;
    EXPECT_FALSE(Meter().AcquireMeterSlot(second));
    EXPECT_EQ(second, slot);

    EXPECT_FALSE(Meter().ReleaseMeterSlot()) << "still shown";
    int32_t handle = 0;
    Meter().GetVisibilityHandle(handle);
    EXPECT_EQ(handle, slot);
    EXPECT_TRUE(Meter().ReleaseMeterSlot());
    Meter().GetVisibilityHandle(handle);
    EXPECT_EQ(handle, -1);
    // A release nobody acquired counts nothing: the next use shows it again.
    EXPECT_FALSE(Meter().ReleaseMeterSlot());
    EXPECT_TRUE(Meter().AcquireMeterSlot(slot));
}

TEST_F(MultiMeterTest, AFormatOfAnotherSlotClassMovesTheSlotAndTellsTheClient)
{
    int32_t slot = -1;
    ASSERT_TRUE(Meter().AcquireMeterSlot(slot));
    visibility_.clear();
    Meter().SetFormat(Legs(8) | 0xB, {}, true);
    int32_t moved = -1;
    Meter().GetVisibilityHandle(moved);
    EXPECT_NE(moved, -1);
    EXPECT_NE(moved >> 24, slot >> 24) << "another slot class";
    ASSERT_EQ(visibility_.size(), 1u);
    ASSERT_EQ(visibility_[0].shown.size(), 1u);
    EXPECT_EQ(visibility_[0].shown[0].visibility, moved);
    EXPECT_EQ(visibility_[0].shown[0].control, meter_.get());
    EXPECT_TRUE(visibility_[0].hidden.empty());
}

TEST_F(MultiMeterTest, TheProcessorNodesTableNamesTheMeter)
{
    const DOF_RAZEV_Types::IdPair handle = Meter().GetVisibilityRegistration();
    ASSERT_NE(handle.first, 0);
    void* object = nullptr;
    EXPECT_EQ(Channel().GetMeterControlTable().Lookup(handle.first, static_cast<uint32_t>(handle.second), object),
              KyHandleTable::kOk);
    EXPECT_EQ(object, &Meter());

    // Leaving the node gives the entry up.
    processor_.RemoveControl(*meter_);
    EXPECT_EQ(Meter().GetVisibilityRegistration().first, 0);
    object = nullptr;
    Channel().GetMeterControlTable().Lookup(handle.first, static_cast<uint32_t>(handle.second), object);
    EXPECT_EQ(object, nullptr);
}

TEST_F(MultiMeterTest, TheKindStateCarriesTheRegistrationAndTheSlot)
{
    int32_t slot = -1;
    ASSERT_TRUE(Meter().AcquireMeterSlot(slot));
    DOF_RAZEV_Types::PrimitiveSpecialSettings state;
    state.s[5] = 99;
    ASSERT_EQ(Meter().GetKindState(state), 0);
    const DOF_RAZEV_Types::IdPair handle = Meter().GetVisibilityRegistration();
    EXPECT_EQ(state.s[0], handle.first);
    EXPECT_EQ(state.s[1], handle.second);
    EXPECT_EQ(state.s[2], slot);
    EXPECT_EQ(state.s[5], 0) << "the rest is zero-filled";

    // A second meter takes the place the state names (a surface's mirror of
    // the processor's meter) once the first has left it.
    KyControlMultiMeterLegacy mirror(u"mirror");
    ASSERT_EQ(processor_.AddControl(mirror), 0);
    processor_.RemoveControl(*meter_);
    state.s[0] = 40;
    state.s[1] = 7;
    mirror.MultiMeter().SetKindState(state);
    EXPECT_EQ(mirror.MultiMeter().GetVisibilityRegistration().first, 40);
    EXPECT_EQ(mirror.MultiMeter().GetVisibilityRegistration().second, 7);
    int32_t mirrored = 0;
    mirror.MultiMeter().GetVisibilityHandle(mirrored);
    EXPECT_EQ(mirrored, slot);
    processor_.RemoveControl(mirror);
}

TEST_F(MultiMeterTest, AWantedPlaceFarOutIsRefusedAndTheTableStays)
{
    const uint32_t size = Channel().GetMeterControlTable().Size();
    DOF_RAZEV_Types::PrimitiveSpecialSettings state;
    for (int32_t index : {std::numeric_limits<int32_t>::max(), -5, KyHandleTable::kMaxWantedIndex + 1}) {
        state.s[0] = index;
        state.s[1] = 3;
        Meter().SetKindState(state);
        EXPECT_EQ(Meter().GetVisibilityRegistration().first, 0) << index;
        EXPECT_EQ(Channel().GetMeterControlTable().Size(), size) << index;
    }
}

TEST_F(MultiMeterTest, UserDataAndMasterMeterTypeAreKeptForTheClient)
{
    int marker = 0;
    Meter().SetUserData(17, &marker);
    int32_t value = 0;
    void* pointer = nullptr;
    Meter().GetUserData(value, pointer);
    EXPECT_EQ(value, 17);
    EXPECT_EQ(pointer, &marker);

    ASSERT_EQ(meter_->SetMasterMeterType(5), 0);
    int32_t type = 0;
    Meter().GetMasterMeterType(type);
    EXPECT_EQ(type, 5);
    for (uint32_t id : {0u, 15u}) {
        auto* primitive = dynamic_cast<ImplKyPrimitiveMeter*>(&Primitive(id));
        ASSERT_NE(primitive, nullptr);
        primitive->GetMeterType(type);
        EXPECT_EQ(type, 5) << id;
    }
}

TEST_F(MultiMeterTest, TheClipLedsAreTheMetersOwnTheMasterLedIsNot)
{
    for (uint32_t id = 16; id < 24; ++id) {
        auto* led = dynamic_cast<ImplKyPrimitiveLed*>(&Primitive(id));
        ASSERT_NE(led, nullptr) << id;
        EXPECT_TRUE(led->IsInMultiMeter()) << id;
    }
    auto* master = dynamic_cast<ImplKyPrimitiveLed*>(&Primitive(25));
    ASSERT_NE(master, nullptr);
    EXPECT_FALSE(master->IsInMultiMeter());
    // A further meter LED under a new id joins the control.
    ASSERT_EQ(meter_->InitializeMeterLED(40, u"ExtraLed"), 0);
    auto* extra = dynamic_cast<ImplKyPrimitiveLed*>(&Primitive(40));
    ASSERT_NE(extra, nullptr);
    EXPECT_TRUE(extra->IsInMultiMeter());
    EXPECT_NE(meter_->InitializeMeterLED(0, u"NotAnLed"), 0) << "id 0 is a meter";
}

}  // namespace
