// The edit-controller sections on the running library without an
// application, over units of the test's own: their controls, the key LEDs by
// layer and wheel mode, the wheel-mode key names and key-lit notices by side
// and application, the control unit's wheel details, and that the units'
// list no longer reaches a section that is gone.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "client/KyControl.h"
#include "client/KyPrimitiveKinds.h"
#include "surfaceapp/sections/CEditControlUnits.h"
#include "surfaceapp/sections/CKySurfaceQV2EditControl.h"
#include "surfaceapp/sections/tests/support/SectionTestSupport.h"

namespace {

using SectionTest::FakeSectionNode;
using SectionTest::WorkerRig;
using Section = CKySurfaceQV2EditControl;

// Listeners kept weakly, as the units' signals keep them.
class Listeners {
public:
    // Only the caller owns the listener; the list holds it weakly. A section that drops its
    // connection, or is destroyed with it, is no longer counted by Raise, which is how the tests
    // tell whether a section still follows a signal.
    CEditControlUnits::Connection Connect(std::function<void()> listener)
    {
        auto kept = std::make_shared<std::function<void()>>(std::move(listener));
        std::lock_guard<std::mutex> held(mutex_);
        listeners_.push_back(kept);
        return kept;
    }
    // Calls the live listeners; their number.
    int Raise()
    {
        // The live listeners are gathered under the lock and called without it, so a listener may
        // connect again during its call. Each stays alive until the loop is done, even if its
        // owner drops it meanwhile.
        std::vector<std::shared_ptr<std::function<void()>>> live;
        {
            std::lock_guard<std::mutex> held(mutex_);
            for (const auto& weak : listeners_) {
                if (auto listener = weak.lock())
                    live.push_back(std::move(listener));
            }
        }
        for (const auto& listener : live)
            (*listener)();
        return int(live.size());
    }

private:
    std::mutex mutex_;
    std::vector<std::weak_ptr<std::function<void()>>> listeners_;
};

class FakeWheelMode : public CEditControlUnits::WheelMode {
public:
    // Each object is its own wheel, so giving the units another FakeWheelMode looks to a section
    // like a change of wheel.
    const void* Wheel() const override { return this; }
    CEditControlUnits::Connection ConnectChanged(std::function<void()> listener) override
    {
        return changed.Connect(std::move(listener));
    }
    tString CurrentId() override
    {
        std::lock_guard<std::mutex> held(mutex);
        return id;
    }
    void AddName(const tString& name) override
    {
        std::lock_guard<std::mutex> held(mutex);
        // A count is kept for each name, not just its presence, so a name added twice raises the
        // total and must also be removed twice.
        ++names[name];
    }
    void RemoveName(const tString& name) override
    {
        std::lock_guard<std::mutex> held(mutex);
        --names[name];
    }
    // The mode becomes `next`; the listeners hear of it.
    int Change(const tString& next)
    {
        {
            // The lock ends before the listeners are called, because they may ask for CurrentId,
            // which takes the same mutex. Holding it across Raise would have one thread lock a
            // std::mutex twice.
            std::lock_guard<std::mutex> held(mutex);
            id = next;
        }
        return changed.Raise();
    }
    int NameCount()
    {
        std::lock_guard<std::mutex> held(mutex);
        int count = 0;
        for (const auto& [name, times] : names)
            count += times;
        return count;
    }

    // Has a mutex of its own, so connecting and raising need no lock here.
    Listeners changed;
    std::mutex mutex;
    tString id;
    std::map<tString, int> names;
};

struct Led {
    int32_t led;
    bool lit;
    bool operator==(const Led&) const = default;
};

struct KeyLit {
    tString name;
    bool right;
    bool lit;
    bool operator==(const KeyLit&) const = default;
};

class FakeUnits : public CEditControlUnits {
public:
    Connection ConnectListChanged(std::function<void()> listener) override
    {
        return listChanged.Connect(std::move(listener));
    }
    // Both values are filled in even when the result is false. A test can therefore show that a
    // section goes by the result and does not take up values from a wheel that is not configured.
    bool FirstControlUnitWheel(uint16_t& first, uint16_t& second) override
    {
        std::lock_guard<std::mutex> held(mutex);
        ++wheelLookups;
        first = wheel.first;
        second = wheel.second;
        return wheelConfigured;
    }
    void SendKeyLed(int32_t led, bool lit) override
    {
        std::lock_guard<std::mutex> held(mutex);
        leds.push_back({led, lit});
    }
    // Read without the mutex, which is why layer is atomic.
    int32_t CurrentLayer() override { return layer; }
    std::shared_ptr<WheelMode> JogWheelMode() override
    {
        std::lock_guard<std::mutex> held(mutex);
        return mode;
    }
    void AnnounceKeyLit(const tString& name, bool rightSide, bool lit) override
    {
        std::lock_guard<std::mutex> held(mutex);
        keysLit.push_back({name, rightSide, lit});
    }
    // Taking empties the list, so LEDs sent while a test is being set up can be discarded before
    // the step under test. KeysLit, in contrast, returns a copy and keeps everything told so far.
    std::vector<Led> TakeLeds()
    {
        std::lock_guard<std::mutex> held(mutex);
        return std::exchange(leds, {});
    }
    std::vector<KeyLit> KeysLit()
    {
        std::lock_guard<std::mutex> held(mutex);
        return keysLit;
    }
    int WheelLookups()
    {
        std::lock_guard<std::mutex> held(mutex);
        return wheelLookups;
    }

    Listeners listChanged;
    std::mutex mutex;
    std::atomic<int32_t> layer{0};
    std::shared_ptr<FakeWheelMode> mode = std::make_shared<FakeWheelMode>();
    bool wheelConfigured = true;
    std::pair<uint16_t, uint16_t> wheel{480, 12};
    int wheelLookups = 0;
    std::vector<Led> leds;
    std::vector<KeyLit> keysLit;
};

// Publishes the units while it lives.
class PublishedUnits {
public:
    // Tied to the fixture's lifetime so that units of one test are never left published for the
    // next, even when a test ends early.
    explicit PublishedUnits(std::shared_ptr<FakeUnits> units) { CEditControlUnits::Publish(std::move(units)); }
    ~PublishedUnits() { CEditControlUnits::Publish(nullptr); }
};

class EditControlTest : public ::testing::Test {
protected:
    // The sections are not made here, so a test can first change or withdraw the units and see
    // what a section does with them from its construction on.
    void SetUp() override { ASSERT_EQ(SectionTest::InitializationStatus(), 0); }
    // The sections are destroyed while the units and the node still exist, and the flush then runs
    // what they had posted. The fixture's members go only after this.
    void TearDown() override
    {
        left_.reset();
        right_.reset();
        rig_.Flush();
    }
    void MakeSections()
    {
        left_ = std::make_unique<Section>(Section::kLeftName, &node_, true);
        right_ = std::make_unique<Section>(Section::kRightName, &node_, false);
        ASSERT_NE(left_->Handle(), nullptr);
        // The sections fetch the wheel details through posted work, so the flush is needed before
        // a test reads the ticks or counts the lookups.
        rig_.Flush();
    }
    // The left wheel's ticks per revolution; -1 when they cannot be read.
    int32_t LeftWheelTicks()
    {
        // The -1 covers a failed primitive lookup, a primitive of another kind and a failed read
        // alike, so a caller can tell every failure from a real tick count by its sign.
        KyPrimitiveControl* primitive = nullptr;
        if (left_->Control(Section::kWheelId)->GetPrimitive(0, primitive) != 0)
            return -1;
        auto* wheel = dynamic_cast<KyPrimitiveWheel*>(primitive);
        int32_t ticks = -1;
        return wheel != nullptr && wheel->GetNumTicksPerRevolution(ticks) == 0 ? ticks : -1;
    }

    // The order matters both ways: published_ is initialized from units_ and so comes after it,
    // and the sections come last so that they are destroyed before everything they use.
    WorkerRig rig_;
    FakeSectionNode node_;
    std::shared_ptr<FakeUnits> units_ = std::make_shared<FakeUnits>();
    PublishedUnits published_{units_};
    std::unique_ptr<Section> left_;
    std::unique_ptr<Section> right_;
};

TEST_F(EditControlTest, EveryRecordIsAControlOfItsKindWithTheEditRuleAndItsLayoutCode)
{
    MakeSections();
    std::vector<void*> wrappers;
    ASSERT_EQ(left_->GetContainedControls(wrappers), 0);
    std::map<uint32_t, int32_t> layoutCodes;
    for (void* wrapper : wrappers) {
        auto* control = static_cast<KyControl*>(wrapper);
        ASSERT_NE(control, nullptr);
        uint32_t id = 0;
        ASSERT_EQ(control->GetId(id), 0);
        int32_t rule = 0;
        int32_t visible = 0;
        int32_t type = 0;
        EXPECT_EQ(control->GetAttributeUint32Int32(Section::kAttrLayoutRule, rule), 0) << id;
        EXPECT_EQ(rule, Section::kLayoutRuleEdit) << id;
        // Indexing creates the entry even if the read fails, so the final comparison checks the
        // complete set of ids as well as their codes.
        EXPECT_EQ(control->GetAttributeUint32Int32(Section::kAttrLayoutName, layoutCodes[id]), 0) << id;
        EXPECT_EQ(control->GetAttributeUint32Int32(Section::kAttrControlVisible, visible), 0) << id;
        EXPECT_EQ(visible, 1) << id;
        ASSERT_EQ(control->GetType(type), 0) << id;
        // The wheel is the one control of type 17; every key in the section must report type 13.
        EXPECT_EQ(type, id == uint32_t(Section::kWheelId) ? 17 : 13) << id;
        EXPECT_EQ(left_->Control(int32_t(id)), control) << id;
    }
    // The codes do not follow the order of the ids: key 7 has 10 while key 6 has 11. Ids 2 and 3
    // are absent, and looking up such an id gives null, as checked below for 2.
    const std::map<uint32_t, int32_t> expected = {{0, 3}, {1, 2}, {4, 6}, {5, 7}, {7, 10}, {6, 11}, {8, 9}, {9, 1}};
    EXPECT_EQ(layoutCodes, expected);
    EXPECT_EQ(left_->Control(2), nullptr);
    EXPECT_TRUE(left_->GetControlName(6).empty()) << "named before any processor";
}

// A key's LED on the control units for a key layer and a wheel mode.
struct LedCase {
    int32_t layer;
    const char16_t* mode;
    int32_t key;
    // An empty list means that nothing may be sent for the key, which differs from an entry with
    // false, where the LED is sent and goes dark.
    std::vector<Led> sent;
};

class EditKeyLedTest : public EditControlTest, public ::testing::WithParamInterface<LedCase> {};

TEST_P(EditKeyLedTest, OnlyAKeyOfTheCurrentLayerIsSentLitWhenItSelectsTheMode)
{
    const LedCase& c = GetParam();
    MakeSections();
    units_->mode->Change(c.mode);
    // The mode change may itself have sent LEDs, so they are dropped here. What is compared below
    // then comes from RefreshKeyLeds alone.
    units_->TakeLeds();
    units_->layer = c.layer;
    left_->RefreshKeyLeds(c.key);
    EXPECT_EQ(units_->TakeLeds(), c.sent);
}

// Keys 4 and 7 belong to layer 0, and 5 and 6 to layer 1. Keys 4 and 5 share LED 1, and 6 and 7
// share LED 2, so a key outside the current layer must send nothing or it would overwrite its
// partner. In layer 1 with the Jog mode, key 4 sends nothing and key 5 sends LED 1 dark; with Jog
// Shuttle, key 5 lights it. Keys 0, 8, 9 and -1 have no LED to send.
INSTANTIATE_TEST_SUITE_P(Keys, EditKeyLedTest,
                         ::testing::Values(LedCase{0, u"*/Left Edit/Jog", 4, {{1, true}}},
                                           LedCase{0, u"*/Left Edit/Jog", 5, {}}, LedCase{1, u"*/Left Edit/Jog", 4, {}},
                                           LedCase{1, u"*/Left Edit/Jog", 5, {{1, false}}},
                                           LedCase{1, u"*/Left Edit/Jog Shuttle", 5, {{1, true}}},
                                           LedCase{0, u"*/LeftEditControl/Zoom Horiz", 7, {{2, true}}},
                                           LedCase{1, u"*/LeftEditControl/Zoom Vert", 6, {{2, true}}},
                                           LedCase{0, u"*/LeftEditControl/Zoom Vert", 7, {{2, false}}},
                                           LedCase{0, u"", 4, {{1, false}}}, LedCase{0, u"*/Left Edit/Jog", 0, {}},
                                           LedCase{1, u"*/Left Edit/Jog", 8, {}}, LedCase{0, u"*/Left Edit/Jog", 9, {}},
                                           LedCase{0, u"*/Left Edit/Jog", -1, {}}),
                         [](const ::testing::TestParamInfo<LedCase>& info) {
                             // A test name may not contain a minus sign, so the key -1 is written
                             // as None.
                             const int32_t key = info.param.key;
                             return "Layer" + std::to_string(info.param.layer) + "Key" +
                                    (key < 0 ? "None" : std::to_string(key)) + "Case" + std::to_string(info.index);
                         });

TEST_F(EditControlTest, WithoutAWheelModeTheKeysAreSentUnlitAndAModeChangeRefreshesThemAll)
{
    // The mode is put aside and withdrawn before the sections are made, so they start with none to
    // follow. It comes back below, and the left section takes it up at its next Refresh.
    auto mode = units_->mode;
    units_->mode = nullptr;
    MakeSections();
    left_->RefreshAllKeyLeds();
    // Layer 0 is current, so one entry for each LED is expected, from keys 4 and 7. The keys of
    // layer 1 add nothing.
    const std::vector<Led> unlit = {{1, false}, {2, false}};
    EXPECT_EQ(units_->TakeLeds(), unlit);

    units_->mode = mode;
    left_->Refresh();
    units_->TakeLeds();
    EXPECT_EQ(mode->Change(u"*/Right Edit/Jog"), 1) << "only the refreshed section follows the mode";
    // The mode named for the right side lights LED 1 on the left section too, so the side in the
    // name does not matter for the match. There is no flush, so the LEDs must be sent within the
    // change itself.
    const std::vector<Led> scrub = {{1, true}, {2, false}};
    EXPECT_EQ(units_->TakeLeds(), scrub);
}

TEST_F(EditControlTest, ANewWheelReplacesTheOneFollowed)
{
    MakeSections();
    left_->Refresh();
    // Held here so that the old mode outlives its replacement. Its count of 0 then shows that the
    // section let go of the connection, not that the mode was destroyed.
    auto first = units_->mode;
    units_->mode = std::make_shared<FakeWheelMode>();
    left_->Refresh();
    EXPECT_EQ(first->Change(u"*/Left Edit/Jog"), 0);
    EXPECT_EQ(units_->mode->Change(u"*/Left Edit/Jog"), 1);
}

// Only the left section adds the names of its four mode keys to the wheel
// mode, while assigned, and takes them off when it is unassigned.
TEST_F(EditControlTest, OnlyTheAssignedLeftSectionAddsAndRemovesTheModeKeyNames)
{
    MakeSections();
    // The count is back at 0 when the right section's turn comes, so both are measured from the
    // same start. A Refresh while unassigned must add nothing, on either side.
    for (Section* section : {left_.get(), right_.get()}) {
        section->Refresh();
        EXPECT_EQ(units_->mode->NameCount(), 0) << section->GetName() << " not assigned";
        section->SetAssigned(true, false);
        section->Refresh();
        EXPECT_EQ(units_->mode->NameCount(), section->IsLeftSide() ? 4 : 0) << section->GetName();
        // Disabled before the unassignment arrives, so the names have to be removed even though
        // the section no longer takes part in anything else.
        section->SetEnabled(false);
        section->OnSurfaceCallback(kEVT_Unassignment, 0, nullptr);
        EXPECT_FALSE(section->IsAssigned());
        // Unlike the adding, which is checked straight after Refresh, the removal is checked only
        // once posted work has run.
        rig_.Flush();
        EXPECT_EQ(units_->mode->NameCount(), 0) << section->GetName();
    }
}

// A key-state change of a key's LED primitive, by section side and
// application.
struct KeyLitCase {
    bool left;
    bool lumenar;
    uint32_t control;
    uint16_t state;
    std::vector<KeyLit> told;
};

class EditKeyLitTest : public EditControlTest, public ::testing::WithParamInterface<KeyLitCase> {};

TEST_P(EditKeyLitTest, TellsTheWheelModesWithTheSectionsSideUnlessLumenar)
{
    const KeyLitCase& c = GetParam();
    // Set before the sections are made, so the application is already known if a section reads it
    // in its constructor.
    node_.SetLumenarApplication(c.lumenar);
    MakeSections();
    Section& section = c.left ? *left_ : *right_;
    section.SetEnabled(true);
    section.OnPrimitiveCallback(kEVT_PRIM_StateChange, 0, c.control, 0, 1, nullptr, c.state, nullptr);
    rig_.Flush();
    EXPECT_EQ(units_->KeysLit(), c.told);
}

// Keys 4 to 7 are told with the side of their section, and any state other than 0 counts as lit in
// these cases: state 3 on key 7 gives true. The Lumenar cases use keys that would otherwise be
// told, while controls 8 and 0 are told for no application.
INSTANTIATE_TEST_SUITE_P(Sides, EditKeyLitTest,
                         ::testing::Values(KeyLitCase{true, false, 4, 1, {{u"", false, true}}},
                                           KeyLitCase{false, false, 6, 0, {{u"", true, false}}},
                                           KeyLitCase{false, false, 7, 3, {{u"", true, true}}},
                                           KeyLitCase{true, true, 4, 1, {}}, KeyLitCase{false, true, 5, 1, {}},
                                           KeyLitCase{true, false, 8, 1, {}}, KeyLitCase{true, false, 0, 1, {}}),
                         [](const ::testing::TestParamInfo<KeyLitCase>& info) {
                             // These names have no index, so a further case needs a side,
                             // application and control not used together yet; gtest does not
                             // accept duplicate names.
                             return std::string(info.param.left ? "Left" : "Right") +
                                    (info.param.lumenar ? "Lumenar" : "") + "Control" +
                                    std::to_string(info.param.control);
                         });

TEST_F(EditControlTest, AKeyStateIsToldOnlyForTheLedPrimitiveOfAnEnabledSection)
{
    MakeSections();
    // Three calls, each differing in one thing from a change that would be told: the section is
    // still disabled, the primitive is 0 instead of 1, or the event is another one. Enabling the
    // section afterwards must not bring back the first.
    left_->OnPrimitiveCallback(kEVT_PRIM_StateChange, 0, 4, 0, 1, nullptr, 1, nullptr);
    left_->SetEnabled(true);
    left_->OnPrimitiveCallback(kEVT_PRIM_StateChange, 0, 4, 0, 0, nullptr, 1, nullptr);
    left_->OnPrimitiveCallback(tEVT(1), 0, 4, 0, 1, nullptr, 1, nullptr);
    rig_.Flush();
    EXPECT_TRUE(units_->KeysLit().empty());
}

TEST_F(EditControlTest, TheControlUnitsWheelDetailsReachTheWheelAndFollowTheList)
{
    MakeSections();
    EXPECT_EQ(LeftWheelTicks(), 480);

    // A disabled section still follows the list.
    units_->wheel = {960, 24};
    left_->SetEnabled(false);
    // Both sections answer, the disabled left one included. The new ticks are read after the flush
    // because the list change only sets the update going.
    EXPECT_EQ(units_->listChanged.Raise(), 2);
    rig_.Flush();
    EXPECT_EQ(LeftWheelTicks(), 960);
}

TEST_F(EditControlTest, AnUnconfiguredWheelKeepsItsDetails)
{
    units_->wheelConfigured = false;
    units_->wheel = {960, 24};
    MakeSections();
    // The wheel's own default is not fixed here. The test asks only that it can be read and that
    // it is not the 960 offered by the units.
    const int32_t ticks = LeftWheelTicks();
    EXPECT_GE(ticks, 0);
    EXPECT_NE(ticks, 960);
    // One lookup for each section shows that the units were asked and that their answer was turned
    // down. Without this the ticks would also be unchanged if no section had looked.
    EXPECT_EQ(units_->WheelLookups(), 2);
}

TEST_F(EditControlTest, AListChangeAfterASectionWentReachesNoSection)
{
    MakeSections();
    // Counted after the sections made their own lookups, so a further one could come only from the
    // list change. The flush below gives any posted lookup the chance to show up.
    const int lookups = units_->WheelLookups();
    left_.reset();
    right_.reset();
    EXPECT_EQ(units_->listChanged.Raise(), 0);
    rig_.Flush();
    EXPECT_EQ(units_->WheelLookups(), lookups);
}

TEST_F(EditControlTest, WithoutPublishedUnitsTheSectionsDriveNothing)
{
    // Withdrawn before the sections are made, while the fixture keeps the object so its records
    // can still be read. The steps that follow would add four names, send LEDs and tell one lit
    // key if the units were published.
    CEditControlUnits::Publish(nullptr);
    MakeSections();
    left_->SetAssigned(true, false);
    left_->Refresh();
    left_->SetEnabled(true);
    left_->OnPrimitiveCallback(kEVT_PRIM_StateChange, 0, 4, 0, 1, nullptr, 1, nullptr);
    rig_.Flush();
    EXPECT_TRUE(units_->TakeLeds().empty());
    EXPECT_TRUE(units_->KeysLit().empty());
    EXPECT_EQ(units_->mode->NameCount(), 0);
}

}  // namespace
