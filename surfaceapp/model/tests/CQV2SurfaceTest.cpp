// The model root: its three sections after a reset, the registry by index
// and by type with the indexes it refuses, the fader section's strips, and
// a registered section that outlives the root.
#include <climits>
#include <memory>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "surfaceapp/controls/CControlInterceptor.h"
#include "surfaceapp/model/CQV2Surface.h"
#include "surfaceapp/model/tests/ModelTestSupport.h"

namespace {

// Builds surface roots and checks how they register, find, reset and release their sections. A
// root is complete once constructed: its own three sections stand at indexes 0 to 2, so the first
// one added gets 3. AddSection hands out the next index and, for a section whose type has a list,
// also fills the slot in that list which the caller asks for; the two are looked up separately.
// Reset goes back to the root's own three. Tests that look at output create a recording adapter
// before the root, so that it outlives the root.
TEST(QV2SurfaceTest, AfterResetTheFirstThreeSectionsAreTheRootsOwn)
{
    CQV2Surface root;
    const auto extra = std::make_shared<CQV2SurfaceSectionSoftKey>("Extra", &root, 3, 2);
    ASSERT_EQ(root.AddSection(extra, 0), 3);
    root.Reset();

    EXPECT_EQ(root.GetName(), "/QV");
    ASSERT_EQ(root.GetSectionCount(), 3);
    EXPECT_EQ(root.GetSection(0), root.GetFaderSection());
    EXPECT_EQ(root.GetSection(1), root.GetTransportWheelSection());
    EXPECT_EQ(root.GetSection(2), root.GetControlWheelSection());
    EXPECT_EQ(root.GetSection(0)->GetName(), "FaderStrip");
    EXPECT_EQ(root.GetSection(1)->GetName(), "TU Wheel");
    EXPECT_EQ(root.GetSection(2)->GetName(), "CU Wheel");
    EXPECT_EQ(root.GetSection(1)->GetPath(), "/QV/TU Wheel");
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(root.GetSection(i)->GetRegistrationIndex(), i);
    // The section registered before the reset is no longer registered.
    EXPECT_FALSE(root.GetSection(3));
    // The test still holds extra, so the object survives the reset. It only gives up its places,
    // the one by index and the one in the list of type 3, and -1 is the index of a section that is
    // not registered.
    EXPECT_EQ(extra->GetRegistrationIndex(), -1);
    EXPECT_FALSE(root.GetFirstSectionOfType(3));
    // Only the transport wheel section stands in a type list.
    for (int32_t type = 0; type < CQV2Surface::kTypeListCount; ++type)
        EXPECT_EQ(root.GetFirstSectionOfType(type),
                  type == 12 ? std::shared_ptr<CQV2SurfaceSection>(root.GetTransportWheelSection()) : nullptr)
            << type;
}

TEST(QV2SurfaceTest, TheRootsSectionsBuildTheirControls)
{
    CQV2Surface root;
    const auto& wheel = *root.GetTransportWheelSection();
    ASSERT_EQ(wheel.GetKeyCount(), 52);
    // The 52 keys and two wheels. The keys are created first, so key k is also child k, and the
    // wheels are children 52 and 53.
    EXPECT_EQ(wheel.GetChildCount(), 54);
    EXPECT_EQ(wheel.GetKey(0)->GetName(), "WheelSoftKey1");
    // Names count from 1, numbers and indexes from 0, so the last key has the number 51 and not
    // 52.
    EXPECT_EQ(wheel.GetKey(51)->GetNumber(), 51);
    EXPECT_EQ(wheel.GetKey(51)->GetIndex(), 51);
    EXPECT_TRUE(wheel.GetKey(51)->IsBankBindable());
    // The first seven keys have the shift layer; the rest are plain and
    // bound through layer 0 only.
    EXPECT_EQ(wheel.GetKey(6)->GetHighestLayer(), 1);
    EXPECT_FALSE(wheel.GetKey(6)->IsPlain());
    EXPECT_EQ(wheel.GetKey(7)->GetHighestLayer(), 0);
    EXPECT_TRUE(wheel.GetKey(7)->IsPlain());
    EXPECT_EQ(wheel.GetChild(52)->GetName(), "Transport Jog Wheel");
    EXPECT_EQ(wheel.GetChild(53)->GetName(), "Transport Shuttle Wheel");
    // Child 52 exists but is the jog wheel, so the lookup by key does not answer it.
    EXPECT_FALSE(wheel.GetKey(52));
    EXPECT_FALSE(wheel.GetKey(-1));

    const auto& control = *root.GetControlWheelSection();
    // Four switches followed by the wheel. None of the four can be bound by a bank, in contrast to
    // the keys of the transport wheel section.
    ASSERT_EQ(control.GetChildCount(), 5);
    EXPECT_EQ(control.GetChild(0)->GetType(), CQVSurfaceControl::kTypeSwitch);
    EXPECT_EQ(control.GetChild(2)->GetType(), CQVSurfaceControl::kTypeSmartSwitch);
    EXPECT_EQ(control.GetChild(3)->GetName(), "Switch 4");
    EXPECT_EQ(control.GetChild(4)->GetName(), "Wheel 1");
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(control.GetChild(i)->IsBankBindable());
}

TEST(QV2SurfaceTest, TheTransportUnitsSectionsBelongToTheTransportGroup)
{
    CQV2Surface root;
    const std::vector<tSectionKey> keys = {{0, "Play", 0}};
    // The three transport unit sections answer group 2 and the others 0. The control wheel section
    // is among the others, although it holds a wheel too.
    const std::pair<std::shared_ptr<CQV2SurfaceSection>, int32_t> cases[] = {
        {root.GetTransportWheelSection(), 2},
        {std::make_shared<CQV2SurfaceSectionTransportUnitSoftKey>("TU Soft Keys", &root, 13, keys), 2},
        {std::make_shared<CQV2SurfaceSectionTransportUnitNumpad>("TU Numpad", &root, 15, keys), 2},
        {std::make_shared<CQV2SurfaceSectionSoftKey>("Soft Keys", &root, 3, 12), 0},
        {std::make_shared<CQV2SurfaceSectionColorGrader>(&root), 0},
        {root.GetControlWheelSection(), 0},
        {root.GetFaderSection(), 0},
    };
    for (const auto& [section, group] : cases)
        EXPECT_EQ(section->GetSurfaceGroup(), group) << section->GetName();
}

TEST(QV2SurfaceTest, RegistryRefusesWhatItCannotPlaceAndFindsNothingOutOfRange)
{
    CQV2Surface root;
    const auto grader = std::make_shared<CQV2SurfaceSectionColorGrader>(&root);
    EXPECT_EQ(root.AddSection(nullptr, 0), -1);
    EXPECT_EQ(root.AddSection(grader, -1), -1);
    // kMaxIndexInType itself is already out of range. A refused call registers nothing, as the
    // count of 3 shows, not even under an index.
    EXPECT_EQ(root.AddSection(grader, CQV2Surface::kMaxIndexInType), -1);
    EXPECT_EQ(root.GetSectionCount(), 3);

    // The refusals left grader free to be added now. Slot 5 is taken while slots 0 to 4 are empty,
    // so a type list may have gaps.
    ASSERT_EQ(root.AddSection(grader, 5), 3);
    EXPECT_EQ(root.GetSectionOfType(14, 5), grader);
    for (int32_t k : {0, 4, 6, 7, 8, -1})
        EXPECT_FALSE(root.GetSectionOfType(14, k)) << k;
    // First means slot 0 and not the lowest slot in use: slot 5 is filled, and the answer is still
    // null.
    EXPECT_FALSE(root.GetFirstSectionOfType(14));
    // A section of no type list is registered whatever the index in type.
    const auto knobs = std::make_shared<CQV2SurfaceSectionOfKnobCells>("Knobs", &root, -1);
    EXPECT_EQ(root.AddSection(knobs, -7), 4);

    // Five sections stand at 0 to 4, so 5 is the first index past the end. The extreme values make
    // sure that the range check itself does not overflow.
    for (int32_t index : {-1, 5, 1000, INT_MIN, INT_MAX})
        EXPECT_FALSE(root.GetSection(index)) << index;
    for (int32_t type : {-1, 18, INT_MIN, INT_MAX})
        EXPECT_FALSE(root.GetFirstSectionOfType(type)) << type;

    // The index list grows past its first room.
    std::vector<std::shared_ptr<CQV2SurfaceSection>> many;
    // Fills slots 0 to 19 of type 7. The last round, i = 19, gets index 5 + 19 = 24. All twenty
    // share one name, which the registry accepts.
    for (int i = 0; i < 20; ++i) {
        many.push_back(std::make_shared<CQV2SurfaceSectionOfKnobCells>("Cells", &root, 7));
        ASSERT_EQ(root.AddSection(many.back(), i), 5 + i);
    }
    EXPECT_EQ(root.GetSection(24), many.back());
    EXPECT_EQ(root.GetSectionOfType(7, 19), many.back());
    EXPECT_EQ(root.GetFirstSectionOfType(7), many.front());
}

TEST(QV2SurfaceTest, SoftKeySectionsAreListedInRegistrationOrder)
{
    CQV2Surface root;
    const auto soft = std::make_shared<CQV2SurfaceSectionSoftKey>("SoftKeys", &root, 1, 12);
    const auto knobs = std::make_shared<CQV2SurfaceSectionOfKnobCells>("Knobs", &root, 2);
    // Registered between the wheel section and soft, so a list that took in every section would
    // show knobs in the middle.
    root.AddSection(knobs, 0);
    root.AddSection(soft, 0);
    const auto listed = root.GetSoftKeySections();
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0], root.GetTransportWheelSection());
    EXPECT_EQ(listed[1], soft);
    EXPECT_EQ(soft->GetKeyCount(), 12);
    EXPECT_EQ(soft->GetKey(11)->GetName(), "SoftKey12");
}

class HoldsMeterLevels : public CControlInterceptor {
public:
    // True means that the level has been taken and goes no further.
    bool OnMeterLevel(CQVSurfaceControl*, float) override { return true; }
};

TEST(QV2SurfaceTest, ResetStripLeavesTheFaderDownTheLedsDarkAndTheMetersAtTheFloor)
{
    ModelTest::RecordingAdapter adapter;
    CQV2Surface root;
    CQV2SurfaceSectionFader& section = *root.GetFaderSection();
    auto* strip = new CQVSurfaceControlFaderStrip("Strip 1", &section);
    new CQVSurfaceControlFaderStrip("Strip 2", &section);
    strip->GetFader()->SetPosition(700);
    strip->GetLed(9)->Output(true, false, 18);
    strip->GetSwitch(2)->GetLed()->Output(true, false, 0);
    strip->GetMeter(7)->SetLevel(-3.0f);
    // Drops the records of the two LEDs lit above, so the 20 counted below all come from
    // ResetStrip.
    adapter.leds_.clear();

    EXPECT_EQ(section.GetStrip(1)->GetName(), "Strip 2");
    EXPECT_FALSE(section.GetStrip(2));
    EXPECT_FALSE(section.GetStrip(-1));
    section.ResetStrip(7);  // out of range: nothing
    EXPECT_TRUE(adapter.leds_.empty());

    section.ResetStrip(0);
    EXPECT_EQ(strip->GetFader()->GetPosition(), 0);
    EXPECT_EQ(adapter.leds_.size(), 20u);
    for (const auto& led : adapter.leds_)
        EXPECT_FALSE(led.on);
    EXPECT_FALSE(strip->GetLed(9)->IsOn());
    EXPECT_FALSE(strip->GetSwitch(2)->GetLed()->IsOn());
    EXPECT_EQ(strip->GetMeter(7)->GetLevel(), -120.0f);
    // SetLevel(-3) above left no record: it stores the level without sending it. The two records
    // are the floor levels from ResetStrip, one for each meter of the strip.
    ASSERT_EQ(adapter.meters_.size(), 2u);
    EXPECT_EQ(adapter.meters_[0].second, -120.0f);
    ASSERT_EQ(adapter.meterStates_.size(), 2u);
    EXPECT_EQ(adapter.meterStates_[0], std::make_pair<const CQVSurfaceControl*>(strip->GetMeter(7), 0));
    EXPECT_EQ(adapter.meterStates_[1], std::make_pair<const CQVSurfaceControl*>(strip->GetMeter(8), 0));

    // A meter level an interceptor takes reaches neither meter nor adapter.
    const auto interceptor = std::make_shared<HoldsMeterLevels>();
    CControlInterceptors::Add(interceptor);
    // Stores -6 although the interceptor is in place, because SetLevel does not ask it. ResetStrip
    // sends its -120 along a path that does, so the reset is held back and -6 remains.
    strip->GetMeter(8)->SetLevel(-6.0f);
    section.ResetStrip(0);
    // The interceptors belong to no root or adapter. Left in the list, this one would go on taking
    // meter levels in later tests.
    CControlInterceptors::Remove(interceptor.get());
    EXPECT_EQ(strip->GetMeter(8)->GetLevel(), -6.0f);
    EXPECT_EQ(adapter.meters_.size(), 2u);
    EXPECT_EQ(adapter.meterStates_.size(), 4u);  // the states still reach the adapter

    // Takes out both strips and not just the one reset before, so index 0 finds nothing any more.
    section.Reset();
    EXPECT_EQ(section.GetChildCount(), 0);
    EXPECT_FALSE(section.GetStrip(0));
}

TEST(QV2SurfaceTest, TheAdapterHoldsTheRootFromEachResetUntilItIsDestroyed)
{
    ModelTest::RecordingAdapter adapter;
    {
        CQV2Surface root;
        EXPECT_EQ(adapter.roots_, std::vector<const CQVSurfaceControl*>{&root});
        root.Reset();
        // Construction announced the root once, and Reset does so again without withdrawing the
        // first, so the same pointer stands there twice. The destructor has to take out both, as
        // the adapter lives on and would keep pointers to a dead root.
        EXPECT_EQ(adapter.roots_, (std::vector<const CQVSurfaceControl*>{&root, &root}));
    }
    EXPECT_TRUE(adapter.roots_.empty());
}

TEST(QV2SurfaceTest, ASectionMayOutliveTheRoot)
{
    std::shared_ptr<CQV2SurfaceSection> kept;
    std::shared_ptr<CQV2SurfaceSection> removed;
    {
        CQV2Surface root;
        CQV2Surface::SetCurrent(&root);
        EXPECT_EQ(CQV2Surface::Current(), &root);
        kept = std::make_shared<CQV2SurfaceSectionSoftKey>("Kept", &root, 1, 4);
        // Not added to the registry, but constructing it with &root already made it a child, which
        // RemoveChild undoes.
        removed = std::make_shared<CQV2SurfaceSectionSoftKey>("Removed", &root, 0, 4);
        root.AddSection(kept, 0);
        root.RemoveChild(removed.get());
        EXPECT_EQ(removed->GetParent(), nullptr);
    }
    // The root withdraws itself as the current one when destroyed. Otherwise Current() would point
    // to an object that has left the scope.
    EXPECT_EQ(CQV2Surface::Current(), nullptr);
    EXPECT_EQ(kept->GetParent(), nullptr);
    // A section with a parent leaves it on destruction. The root has to have cleared that pointer
    // when it went, or this would reach into a destroyed object.
    kept.reset();  // leaves no parent it no longer has
    removed.reset();
}

}  // namespace
