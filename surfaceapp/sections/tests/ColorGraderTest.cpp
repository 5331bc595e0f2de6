// The colour grader on the running library without an application, over a
// host and a colour unit of the test's own: its controls, the acceleration
// tables at every count, the middle trackball as the mouse while key 31 is
// on, the key LEDs and grade mode handed to the colour unit, the unit list's
// refresh hook, and the notices held while the clutch is disengaged.
#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "client/KyControl.h"
#include "client/KyControlArrays.h"
#include "client/KyPrimitiveControl.h"
#include "surfaceapp/sections/CColorGraderHost.h"
#include "surfaceapp/sections/CKySurfaceQV2ColorGrader.h"
#include "surfaceapp/sections/tests/support/SectionTestSupport.h"

namespace {

using SectionTest::FakeSectionNode;
using SectionTest::WorkerRig;
using Grader = CKySurfaceQV2ColorGrader;

constexpr int32_t kIntegerTable = 0;

// Arguments that a call does not have stay 0, so {"refresh"} equals a record made from the name
// alone. The defaulted comparison lets a test compare a whole sequence of calls, in order, in one
// expectation.
struct Call {
    std::string name;
    int32_t a = 0, b = 0, c = 0, d = 0;
    bool operator==(const Call&) const = default;
};

// Both the colour unit's personality and the host: every call recorded.
class Recorder {
public:
    // The lock lets a call be recorded on one thread while the test takes the records on another.
    void Add(Call call)
    {
        std::lock_guard<std::mutex> held(mutex_);
        calls_.push_back(std::move(call));
    }
    // Taking also empties the list, so each expectation sees only the calls made since the last
    // Take, and a call left over from an earlier step would show up in the next one.
    std::vector<Call> Take()
    {
        std::lock_guard<std::mutex> held(mutex_);
        return std::exchange(calls_, {});
    }

private:
    std::mutex mutex_;
    std::vector<Call> calls_;
};

// Holds the recorder by reference, so it must not be called once the recorder is gone. Every
// override only records its arguments in order: SetKeyLed(5, 1) becomes {"led", 5, 1, 0, 0}.
class FakePersonality : public CColorGraderPersonality {
public:
    explicit FakePersonality(Recorder& recorder) : recorder_(recorder) {}
    void SetKeyLed(int32_t key, int32_t value) override { recorder_.Add({"led", key, value}); }
    void RefreshUnit() override { recorder_.Add({"refresh"}); }
    void ApplyModeKey(int32_t value) override { recorder_.Add({"mode key", value}); }
    void SetGradeMode(int32_t mode) override { recorder_.Add({"grade", mode}); }
    void ChangeLayer(bool grading) override { recorder_.Add({"layer", grading ? 1 : 0}); }

private:
    Recorder& recorder_;
};

class FakeHost : public CColorGraderHost {
public:
    // The returned connection is the only strong reference to the listener and the list keeps a
    // weak one. Dropping the connection is therefore all it takes to disconnect, and a caller that
    // ignores it is never called.
    Connection ConnectListChanged(std::function<void()> listener) override
    {
        auto kept = std::make_shared<std::function<void()>>(std::move(listener));
        std::lock_guard<std::mutex> held(mutex_);
        listeners_.push_back(kept);
        return kept;
    }
    void InjectMouseEvent(int32_t dx, int32_t dy, uint32_t flags, int32_t wheel) override
    {
        mouse.Add({"mouse", dx, dy, int32_t(flags), wheel});
    }
    std::shared_ptr<CColorGraderPersonality> ColorUnitPersonality() override { return personality; }
    // Calls the live listeners; their number.
    int RaiseListChanged()
    {
        // Strong copies are collected under the lock and called after it is released. The copies
        // keep a listener alive through its call, and a listener that connects another one does
        // not lock a mutex its own thread already holds.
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

    Recorder mouse;
    Recorder unit;
    // Declared after unit because its initializer binds a reference to that recorder. Tests may
    // set it to null, while unit stays readable either way.
    std::shared_ptr<CColorGraderPersonality> personality = std::make_shared<FakePersonality>(unit);

private:
    std::mutex mutex_;
    std::vector<std::weak_ptr<std::function<void()>>> listeners_;
};

class ColorGraderTest : public ::testing::Test {
protected:
    // The host is published before the grader is made, since a new grader has the unit refreshed.
    // The flush lets that refresh arrive and Take throws it away, so every test starts with an
    // empty unit record and an enabled grader.
    void SetUp() override
    {
        ASSERT_EQ(SectionTest::InitializationStatus(), 0);
        CColorGraderHost::Publish(host_);
        grader_ = std::make_unique<Grader>(&node_);
        ASSERT_NE(grader_->Handle(), nullptr);
        grader_->SetEnabled(true);
        rig_.Flush();
        host_->unit.Take();
    }
    // The grader goes first, then the flush lets work still posted run while the host and the node
    // exist, and only then is the host withdrawn.
    void TearDown() override
    {
        grader_.reset();
        rig_.Flush();
        CColorGraderHost::Publish(nullptr);
    }
    // Gives key's state primitive (0) a two-entry table at `value`, as the
    // application's state would, and reports the change.
    void SetKeyState(int32_t key, uint16_t value)
    {
        // A failed ASSERT leaves only this helper, not the test that called it, so a test goes on
        // with the key unchanged.
        KyPrimitiveControl* primitive = nullptr;
        ASSERT_EQ(grader_->Control(key)->GetPrimitive(0, primitive), 0);
        uint16_t size = 0;
        // The table is built on the first call for a key and kept afterwards. SetKeyState(31, 1)
        // loads entries for 0 and 1, and a later SetKeyState(31, 0) only moves the index.
        if (primitive->GetValueTableSize(size) != 0 || size != 2) {
            ASSERT_EQ(primitive->Initialize(kIntegerTable, 2), 0);
            ASSERT_EQ(primitive->LoadValueTableInterpolatedInt32(0, 1), 0);
        }
        // The index is set before the change is reported, so a grader that reads the primitive
        // during the callback finds the new value.
        ASSERT_EQ(primitive->SetCurrentIndex(value, 0), 0);
        RaiseState(key, 0, value);
    }
    // Reports a state change of the key's primitive and lets the posts run.
    void RaiseState(int32_t key, uint32_t primitiveIndex, uint16_t state)
    {
        // Calls the grader directly and leaves the primitive itself untouched; only the reported
        // state carries the value. Results must be looked for after the flush, because part of the
        // work may be posted.
        grader_->OnPrimitiveCallback(kEVT_PRIM_StateChange, 0, uint32_t(key), 0, primitiveIndex, nullptr, state,
                                     nullptr);
        rig_.Flush();
    }

    // Members are destroyed in reverse order, so a grader still alive goes before the host and the
    // node it was given, and the worker rig goes last. Keep the rig first when adding members.
    WorkerRig rig_;
    FakeSectionNode node_;
    std::shared_ptr<FakeHost> host_ = std::make_shared<FakeHost>();
    std::unique_ptr<Grader> grader_;
};

TEST_F(ColorGraderTest, EveryControlCarriesItsIdLayoutCodeAndTheGraderRule)
{
    std::vector<void*> wrappers;
    ASSERT_EQ(grader_->GetContainedControls(wrappers), 0);
    std::map<uint32_t, int32_t> codes;
    for (void* wrapper : wrappers) {
        auto* control = static_cast<KyControl*>(wrapper);
        uint32_t id = 0;
        ASSERT_EQ(control->GetId(id), 0);
        int32_t rule = 0;
        EXPECT_EQ(control->GetAttributeUint32Int32(Grader::kAttrLayoutRule, rule), 0) << id;
        EXPECT_EQ(rule, Grader::kLayoutRule) << id;
        // Indexing the map creates the entry before the attribute is read, so every contained
        // control appears in codes. An additional or absent id then fails the comparison with
        // expected below.
        EXPECT_EQ(control->GetAttributeUint32Int32(Grader::kAttrLayoutName, codes[id]), 0) << id;
        EXPECT_EQ(grader_->Control(int32_t(id)), control) << id;
    }
    std::map<uint32_t, int32_t> expected = {{0, 1}, {1, 2}, {2, 3}, {3, 4}};
    // Indexed by key id minus 4, with 29 entries for keys 4 to 32. Key 10 takes entry 6, code 20,
    // and key 31 takes entry 27, code 41. The codes do not rise with the ids, so they cannot be
    // computed.
    const int32_t keyCodes[] = {5,  6,  7,  8,  9,  10, 20, 21, 22, 23, 24, 25, 26, 27, 33,
                                34, 35, 36, 37, 38, 39, 40, 28, 29, 30, 31, 32, 41, 54};
    for (uint32_t key = 4; key <= 32; ++key)
        expected[key] = keyCodes[key - 4];
    // Two rows of six: ids 33 to 38 carry codes 42 to 47, and ids 39 to 44 carry codes 48 to 53.
    for (uint32_t column = 0; column < 6; ++column) {
        expected[33 + column] = int32_t(42 + column);
        expected[39 + column] = int32_t(48 + column);
    }
    EXPECT_EQ(codes, expected) << "the knob cells are in the array, not on the surface";

    // The cast gives null for a control of another kind, and the assert then ends the test before
    // the pointer is used.
    auto* array = dynamic_cast<KyControlKnobCellArray*>(grader_->Control(Grader::kKnobArrayId));
    ASSERT_NE(array, nullptr);
    for (uint32_t at = 0; at < 6; ++at) {
        KyControl* cell = nullptr;
        EXPECT_EQ(array->GetContainedControlByIndex(at, cell), 0) << at;
        EXPECT_NE(cell, nullptr) << at;
    }
}

struct TableCase {
    const char* table;
    int32_t count;
    int32_t value;
};

class GraderTableTest : public ::testing::TestWithParam<TableCase> {};

TEST_P(GraderTableTest, AMovementTakesTheEntryOfItsMagnitudeClampedWithItsSign)
{
    const TableCase& c = GetParam();
    const std::string table = c.table;
    // Any table name other than "ring" or "wheel" selects the mouse movement table, so a misspelt
    // name in a case would silently test that one.
    const int32_t value = table == "ring"    ? Grader::TableValue(Grader::kRingTable, c.count)
                          : table == "wheel" ? Grader::TableValue(Grader::kMouseWheelTable, c.count)
                                             : Grader::TableValue(Grader::kMouseMoveTable, c.count);
    EXPECT_EQ(value, c.value);
}

// The cases sit on both sides of a step and beyond the ends: ring 40 gives 90, 41 gives 100, and
// 60 or INT_MAX stay at 100. Negative counts mirror positive ones, as -8 gives -3. INT_MIN has its
// own case in each table because its magnitude does not fit in an int32_t, so simply negating it
// would overflow.
INSTANTIATE_TEST_SUITE_P(Counts, GraderTableTest,
                         ::testing::Values(TableCase{"ring", 3, 1}, TableCase{"ring", 60, 100},
                                           TableCase{"ring", -8, -3}, TableCase{"ring", 0, 0}, TableCase{"ring", 7, 2},
                                           TableCase{"ring", 21, 17}, TableCase{"ring", 40, 90},
                                           TableCase{"ring", 41, 100}, TableCase{"ring", INT_MIN, -100},
                                           TableCase{"ring", INT_MAX, 100}, TableCase{"wheel", 5, 1},
                                           TableCase{"wheel", 6, 2}, TableCase{"wheel", -50, -10},
                                           TableCase{"wheel", INT_MIN, -10}, TableCase{"move", 4, 2},
                                           TableCase{"move", -4, -2}, TableCase{"move", 12, 11},
                                           TableCase{"move", 15, 15}, TableCase{"move", INT_MIN, -15}),
                         [](const ::testing::TestParamInfo<TableCase>& info) {
                             // The index keeps names unique and stands in for the count, since a
                             // test name may not contain a minus sign.
                             return std::string(info.param.table) + "Case" + std::to_string(info.index);
                         });

TEST_F(ColorGraderTest, KeyThirtyOneMakesTheMiddleBallTheMouseUntilItGoesOff)
{
    // The same inputs are sent before, during and after mouse mode, so only key 31 can explain the
    // difference in what the host receives.
    grader_->OnBall(1, 4, 4);
    grader_->OnKey(6, true);
    EXPECT_TRUE(host_->mouse.Take().empty()) << "no mouse before key 31";

    SetKeyState(Grader::kMouseModeKeyId, 1);
    ASSERT_TRUE(grader_->IsMouseMode());
    grader_->OnBall(1, 4, 4);
    grader_->OnBall(0, 4, 4);
    grader_->OnBall(2, 4, 4);
    grader_->OnRing(1, 6);
    grader_->OnRing(0, 6);
    grader_->OnKey(6, true);
    grader_->OnKey(6, false);
    grader_->OnKey(7, true);
    grader_->OnKey(7, false);
    grader_->OnKey(8, true);
    grader_->OnBall(1, INT_MIN, INT_MIN);
    // Ball 1 moved by 4, 4 looks up 2 for each axis and negates the horizontal one, giving -2, 2.
    // Ring 1 moved by 6 gives wheel 2. Keys 6 and 7 each send one flag on press and another on
    // release. INT_MIN on both axes is clamped to -15 and comes out as 15, -15.
    const std::vector<Call> mouse = {{"mouse", -2, 2, 1, 0},  {"mouse", 0, 0, 0x800, 2}, {"mouse", 0, 0, 2, 0},
                                     {"mouse", 0, 0, 4, 0},   {"mouse", 0, 0, 8, 0},     {"mouse", 0, 0, 16, 0},
                                     {"mouse", 15, -15, 1, 0}};
    EXPECT_EQ(host_->mouse.Take(), mouse) << "trackballs 0 and 2, ring 0 and key 8 stay the application's";

    SetKeyState(Grader::kMouseModeKeyId, 0);
    EXPECT_FALSE(grader_->IsMouseMode());
    grader_->OnBall(1, 4, 4);
    grader_->OnRing(1, 6);
    grader_->OnKey(6, true);
    EXPECT_TRUE(host_->mouse.Take().empty());
}

// Primitive 1 carries the LED and primitive 0 the key's state, so the same key gives different
// results by index. Key 11 going on sends grade 3 and enters the layer; key 12 going on sends
// grade 3 again with no second layer change; key 12 going off sends grade 0 and leaves the layer.
// Key 32 is told through its state primitive, as a mode key.
TEST_F(ColorGraderTest, KeyStatesReachTheColourUnitAndTheGradeKeysChangeTheLayerOnce)
{
    RaiseState(5, 1, 1);
    RaiseState(30, 1, 0);
    SetKeyState(5, 1);
    RaiseState(11, 1, 1);
    RaiseState(12, 1, 1);
    RaiseState(12, 1, 0);
    SetKeyState(32, 1);
    const std::vector<Call> unit = {{"led", 5, 1}, {"led", 30, 0}, {"grade", 3}, {"layer", 1},
                                    {"grade", 3},  {"grade", 0},   {"layer", 0}, {"mode key", 1}};
    EXPECT_EQ(host_->unit.Take(), unit) << "key 5's state primitive lights nothing";

    grader_->SetEnabled(false);
    RaiseState(5, 1, 1);
    EXPECT_TRUE(host_->unit.Take().empty()) << "a disabled grader hands nothing on";
}

TEST_F(ColorGraderTest, RefreshHandsOnTheLedOfEveryKeyInOrder)
{
    grader_->Refresh();
    rig_.Flush();
    std::vector<Call> unit;
    // The whole sequence is compared, so Refresh may hand on nothing besides these LEDs. They are
    // all 0 because no key has been lit in this test.
    for (int32_t key = Grader::kFirstKeyId; key <= Grader::kLastKeyId; ++key)
        unit.push_back({"led", key, 0});
    EXPECT_EQ(host_->unit.Take(), unit);
}

// Every grader made has the unit refreshed (its tick counts reach the
// grader of a node attached later); the list is hooked once per host.
TEST_F(ColorGraderTest, EachGraderMadeRefreshesTheUnitAndTheListIsHookedOncePerHost)
{
    const std::vector<Call> once = {{"refresh"}};
    auto second = std::make_unique<Grader>(&node_);
    rig_.Flush();
    EXPECT_EQ(host_->unit.Take(), once) << "the second grader";
    // Two graders are alive here but one listener answers, and the unit is refreshed once. A hook
    // for each grader would return 2.
    EXPECT_EQ(host_->RaiseListChanged(), 1);
    rig_.Flush();
    EXPECT_EQ(host_->unit.Take(), once) << "the list change";

    auto next = std::make_shared<FakeHost>();
    CColorGraderHost::Publish(next);
    // Raised before another grader is made, so it is publishing the new host that has to drop the
    // old hook.
    EXPECT_EQ(host_->RaiseListChanged(), 0) << "the old host's hook is dropped";
    auto third = std::make_unique<Grader>(&node_);
    rig_.Flush();
    EXPECT_EQ(next->unit.Take(), once);
    // Three graders are alive by now, yet the new host also has a single listener and gets a
    // single refresh.
    EXPECT_EQ(next->RaiseListChanged(), 1);
    rig_.Flush();
    EXPECT_EQ(next->unit.Take(), once);
    EXPECT_TRUE(host_->unit.Take().empty()) << "nothing reaches the old host's unit";
    third.reset();
    second.reset();
}

TEST_F(ColorGraderTest, NoticesRaisedWhileDisengagedArriveInOrderOnlyWhenDelivered)
{
    std::vector<std::array<int32_t, 3>> seen;
    std::mutex mutex;
    // The listener may run on the worker while the test reads, so seen is touched only under the
    // mutex, here and in take.
    Grader::Connection connection = grader_->ConnectChanged([&](int32_t item, int32_t index, int32_t value) {
        std::lock_guard<std::mutex> held(mutex);
        seen.push_back({item, index, value});
    });
    auto take = [&] {
        std::lock_guard<std::mutex> held(mutex);
        return std::exchange(seen, {});
    };

    // The clutch is a count, and any value above 0 holds notices back. It falls from 2 to 1
    // between the first two changes and the next two, and all four must still be waiting at the
    // check.
    node_.SetClutchCount(2);
    grader_->SetDisplayHighlight(2, false, true);
    grader_->OnPrimitiveCallback(kEVT_PRIM_StateChange, 0, 34, 0, 0, nullptr, 0, nullptr);
    rig_.Flush();
    node_.SetClutchCount(1);
    grader_->OnPrimitiveCallback(kEVT_PRIM_StateChange, 0, 42, 0, 0, nullptr, 0, nullptr);
    grader_->OnPrimitiveCallback(kEVT_PRIM_StateChange, 0, Grader::kKnobArrayId, 4, 0, nullptr, 0, nullptr);
    rig_.Flush();
    EXPECT_TRUE(take().empty());

    node_.SetClutchCount(0);
    grader_->DeliverHeldNotices();
    // Notices keep the order they were raised in, whatever their source. Group 2 with false
    // arrives as column 5, control 34 as column 1, control 42 as column 3, and member 4 of the
    // knob array as item 83, index 4. No flush precedes the check, so delivery is complete when
    // DeliverHeldNotices returns.
    const std::vector<std::array<int32_t, 3>> held = {{84, 5, 0}, {84, 1, 0}, {84, 3, 0}, {83, 4, 0}};
    EXPECT_EQ(take(), held);
    grader_->DeliverHeldNotices();
    EXPECT_TRUE(take().empty()) << "delivered once";

    grader_->SetDisplayHighlight(0, true, false);
    grader_->SetDisplayHighlight(3, true, true);
    rig_.Flush();
    const std::vector<std::array<int32_t, 3>> engaged = {{84, 0, 0}};
    EXPECT_EQ(take(), engaged) << "engaged: at once; group 3 has no column";

    // Dropping the connection ends the notices. The highlight that follows names group 0, which
    // was told a moment ago, so silence can only come from the disconnection.
    connection.reset();
    grader_->SetDisplayHighlight(0, true, true);
    rig_.Flush();
    EXPECT_TRUE(take().empty());
}

TEST_F(ColorGraderTest, ArrayChangesCountedWhileFrozenAreClearedByAThawWithBitZero)
{
    grader_->OnSurfaceCallback(kEVT_Frozen, 0, nullptr);
    for (const tEVT event :
         {kEVT_CTRL_ControlArrayMemberAdded, kEVT_CTRL_ControlArrayMemberRemoved, kEVT_CTRL_ControlArrayMemberReplaced})
        grader_->OnControlCallback(event, 0, Grader::kKnobArrayId, 0, nullptr, nullptr);
    EXPECT_EQ(grader_->PendingArrayChanges(), 3u);
    // A thaw without bit 0 leaves the count at 3, and only the thaw carrying 1 brings it to 0.
    // Both name the same control, so the flag alone makes the difference.
    grader_->OnControlCallback(kEVT_Thawed, 0, Grader::kKnobArrayId, 0, nullptr, nullptr);
    EXPECT_EQ(grader_->PendingArrayChanges(), 3u);
    grader_->OnControlCallback(kEVT_Thawed, 1, Grader::kKnobArrayId, 0, nullptr, nullptr);
    EXPECT_EQ(grader_->PendingArrayChanges(), 0u);
}

TEST_F(ColorGraderTest, WithoutAPersonalityOrHostNothingIsHandedOn)
{
    // Taken away after the grader was made, so a grader that had kept the first personality would
    // still record calls here. The recorder belongs to the host and can be read without it.
    host_->personality = nullptr;
    RaiseState(5, 1, 1);
    RaiseState(11, 1, 1);
    EXPECT_TRUE(host_->unit.Take().empty());

    CColorGraderHost::Publish(nullptr);
    // Made with no host published, so its constructor and its input methods have to cope without
    // one. It is local and is destroyed before TearDown runs.
    Grader alone(&node_);
    alone.SetEnabled(true);
    alone.OnKey(6, true);
    alone.OnBall(1, 4, 4);
    rig_.Flush();
    EXPECT_TRUE(host_->mouse.Take().empty());
}

}  // namespace
