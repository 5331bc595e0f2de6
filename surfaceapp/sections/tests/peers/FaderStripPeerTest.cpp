// The fader strip between a real application and the surface program in
// one process (needs the test namespace's DNS-SD daemon): an application
// node publishes a channel-strip processor with a fader and a switch; the
// surface node finds it, attaches, and a fader strip is assigned to the
// processor. The application's changes reach the strip's node as strip
// events; the strip's requests reach the application's primitives.
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "client/KyBrowser.h"
#include "client/KyControlKinds.h"
#include "client/KyNode.h"
#include "client/KyNodeBrowser.h"
#include "client/KyPrimitiveControl.h"
#include "client/KyProcessor.h"
#include "client/KyProcessorBrowser.h"
#include "client/RazevManager.h"
#include "surfaceapp/controls/CSurfaceHWAdapter.h"
#include "surfaceapp/sections/CKySurfaceQV2ChanStripFader.h"
#include "surfaceapp/sections/tests/support/SectionTestSupport.h"

namespace {

using SectionTest::ConfirmingProcessor;
using SectionTest::FakeSectionNode;
using SectionTest::PublishPrimitive;
using SectionTest::StripEvent;
using SectionTest::WorkerRig;

constexpr std::chrono::seconds kLimit{60};
constexpr uint32_t kLayoutNameAttribute = 35;
// The application's ids of its controls (those its callbacks report).
constexpr uint32_t kAppFaderId = 6;
constexpr uint32_t kAppSwitchId = 1;
// The layout codes the strip's fader and switch 1 carry.
constexpr int32_t kFaderLayout = 6;
constexpr int32_t kSwitchOneLayout = 9;
constexpr uint32_t kAppAutomationId = 10000;
constexpr uint32_t kAppAutomationSwitchId = 23;
constexpr int32_t kAutomationLayout = 15;
constexpr int32_t kAutomationSwitchLayout = 14;
constexpr uint16_t kAutomationModes = 4;
constexpr int32_t kFloatTable = 1;

// The application's fader table and its switch 1.
struct Setup {
    uint16_t faderSize;
    int32_t switchMode;
    uint16_t switchStates;
    // A level table from kLowestLevel in steps of 1 dB instead of indexes.
    bool levels = false;
};
constexpr float kLowestLevel = -110.0F;

// Test names carry the set-up's fields, not its bytes (padding included).
void PrintTo(const Setup& setup, std::ostream* out)
{
    *out << setup.faderSize << (setup.levels ? " levels" : " entries") << ", switch mode " << setup.switchMode << " of "
         << setup.switchStates;
}

tString Wide(const std::string& text)
{
    return tString(text.begin(), text.end());
}

// The application and the surface program's side, attached and with the
// strip assigned; the fader table's size is the parameter.
class FaderStripPeerTest : public ::testing::TestWithParam<Setup> {
protected:
    void SetUp() override
    {
        ASSERT_EQ(SectionTest::InitializationStatus(), 0);
        Razev* razev = Razev::GetInstance();
        ASSERT_NE(razev, nullptr);
        const std::string pid = std::to_string(getpid());
        processorId_ = Wide("SectionsStrip-" + pid);

        ASSERT_EQ(processor_.SetPersistenceID(processorId_), 0);
        ASSERT_EQ(fader_.SetId(kAppFaderId), 0);
        ASSERT_EQ(fader_.SetAttributeInt32Int32(kLayoutNameAttribute, kFaderLayout, 0), 0);
        ASSERT_EQ(switch_.SetId(kAppSwitchId), 0);
        ASSERT_EQ(switch_.SetAttributeInt32Int32(kLayoutNameAttribute, kSwitchOneLayout, 0), 0);
        ASSERT_EQ(switch_.SetSwitchMode(GetParam().switchMode), 0);
        ASSERT_EQ(automation_.SetId(kAppAutomationId), 0);
        ASSERT_EQ(automation_.SetAttributeInt32Int32(kLayoutNameAttribute, kAutomationLayout, 0), 0);
        ASSERT_EQ(automationSwitch_.SetId(kAppAutomationSwitchId), 0);
        ASSERT_EQ(automationSwitch_.SetAttributeInt32Int32(kLayoutNameAttribute, kAutomationSwitchLayout, 0), 0);
        for (KyControl* control : std::vector<KyControl*>{&fader_, &switch_, &automation_, &automationSwitch_})
            ASSERT_EQ(processor_.AddControl(control), 0);
        if (GetParam().levels) {
            KyPrimitiveControl* levels = AppPrimitive(fader_, 0);
            ASSERT_NE(levels, nullptr);
            ASSERT_EQ(levels->Initialize(kFloatTable, GetParam().faderSize), 0);
            ASSERT_EQ(levels->LoadValueTableInterpolatedFloat(kLowestLevel, kLowestLevel + GetParam().faderSize - 1, 0),
                      0);
            levels->MakeConfirmationCallback(true);
        } else {
            PublishPrimitive(fader_, 0, GetParam().faderSize);
        }
        PublishPrimitive(fader_, 1, 2);
        PublishPrimitive(switch_, 0, GetParam().switchStates);
        PublishPrimitive(automation_, 0, kAutomationModes);
        PublishPrimitive(automationSwitch_, 0, kAutomationModes);
        const auto shared = SectionTest::ConnectInProcess(
            {application_, processor_, surfaceNode_, applicationRegistered_, surfaceRegistered_, browser_}, "Sections",
            kLimit);
        ASSERT_NE(shared, nullptr) << "the application node was not found on the network, or not attached";
        strip_ = std::make_unique<CKySurfaceQV2ChanStripFader>(shared, processorId_, &node_, u"Audio");
        EXPECT_EQ(node_.Registrations(), 1);
        strip_->SetEnabled(true);
        ASSERT_EQ(strip_->AttachToProcessor(), 0);
        EXPECT_TRUE(strip_->IsAttached());
        // Attached once, a second attach answers 0 at once.
        EXPECT_EQ(strip_->AttachToProcessor(), 0);
    }
    void TearDown() override
    {
        strip_.reset();
        SectionTest::DisconnectInProcess(
            {application_, processor_, surfaceNode_, applicationRegistered_, surfaceRegistered_, browser_});
    }

    KyPrimitiveControl* AppPrimitive(KyControl& control, uint32_t id)
    {
        KyPrimitiveControl* primitive = nullptr;
        control.GetPrimitive(id, primitive);
        return primitive;
    }

    // The strip's own primitive of its control with that id (null when none).
    KyPrimitiveControl* StripPrimitive(uint32_t controlId, uint32_t primitiveId)
    {
        std::vector<void*> controls;
        strip_->GetContainedControls(controls);
        for (void* wrapper : controls) {
            auto* control = static_cast<KyControl*>(wrapper);
            uint32_t id = 0;
            KyPrimitiveControl* primitive = nullptr;
            if (control != nullptr && control->GetId(id) == 0 && id == controlId &&
                control->GetPrimitive(primitiveId, primitive) == 0)
                return primitive;
        }
        return nullptr;
    }

    // Waits until the primitive's current index is `index`.
    static bool Reaches(KyPrimitiveControl* primitive, uint16_t index)
    {
        const auto deadline = std::chrono::steady_clock::now() + kLimit;
        uint16_t now = 0;
        while (primitive != nullptr && (primitive->GetCurrentIndex(now) != 0 || now != index)) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return primitive != nullptr;
    }

    // Waits until the strip reads the fader at `position`.
    bool StripReads(uint16_t position)
    {
        const auto deadline = std::chrono::steady_clock::now() + kLimit;
        while (strip_->GetFaderPosition() != position) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }

    // A request of the fader touch, which must arrive: what the strip sent
    // before it has arrived by then.
    void TouchAndWait()
    {
        const size_t before = processor_.RequestsOf(kAppFaderId, 1);
        strip_->SetFaderTouch(0, true);
        uint16_t touched = 0;
        ASSERT_TRUE(processor_.WaitForRequest(kAppFaderId, 1, before + 1, touched));
        EXPECT_EQ(touched, 1);
    }

    WorkerRig rig_;
    KyNode application_;
    ConfirmingProcessor processor_;
    KyControlFader fader_;
    KyControlSwitch switch_;
    KyControlAutomationStatus automation_;
    KyControlSwitch automationSwitch_;
    KyNode surfaceNode_;
    FakeSectionNode node_{&surfaceNode_};
    tString processorId_;
    bool applicationRegistered_ = false;
    bool surfaceRegistered_ = false;
    KyNodeBrowser* browser_ = nullptr;
    std::unique_ptr<CKySurfaceQV2ChanStripFader> strip_;
};

class FullFader : public FaderStripPeerTest {};
class ShortFader : public FaderStripPeerTest {};

TEST_P(FullFader, TheApplicationsValueBecomesAStripEvent)
{
    KyPrimitiveControl* value = AppPrimitive(fader_, 0);
    ASSERT_NE(value, nullptr);
    ASSERT_EQ(value->SetCurrentIndex(512, 0), 0);
    EXPECT_TRUE(node_.WaitForStripEvent({0, 6, 0, 512}, kLimit));
    EXPECT_TRUE(StripReads(512));
}

TEST_P(FullFader, AMoveToTheTopRequestsTheLastEntry)
{
    strip_->SetFaderPosition(0, 1023);
    uint16_t requested = 0;
    ASSERT_TRUE(processor_.WaitForRequest(kAppFaderId, 0, 1, requested));
    EXPECT_EQ(requested, 1023);
    EXPECT_TRUE(StripReads(1023));

    strip_->SetFaderPosition(0, 0);
    ASSERT_TRUE(processor_.WaitForRequest(kAppFaderId, 0, 2, requested));
    EXPECT_EQ(requested, 0);
    // Out of the unit's range: nothing.
    strip_->SetFaderPosition(0, 1024);
    strip_->SetFaderPosition(0, -1);
    TouchAndWait();
    EXPECT_EQ(processor_.RequestsOf(kAppFaderId, 0), 2u);
}

TEST_P(FullFader, AFrozenStripSendsNothing)
{
    strip_->OnSurfaceCallback(kEVT_Frozen, 0, nullptr);
    strip_->SetFaderPosition(0, 700);
    strip_->AdjustFader(10, nullptr);
    strip_->OnStripSwitch(0, 1, true);
    strip_->SetFaderTouch(0, true);
    strip_->OnSurfaceCallback(kEVT_Thawed, 0, nullptr);
    TouchAndWait();
    EXPECT_EQ(processor_.RequestsOf(kAppFaderId, 0), 0u);
    EXPECT_EQ(processor_.RequestsOf(kAppSwitchId, 0), 0u);
    EXPECT_EQ(processor_.RequestsOf(kAppFaderId, 1), 1u);
}

TEST_P(FullFader, SwitchPressesStepAMode1SwitchAndReleasesSendNothing)
{
    int32_t mode = -1;
    EXPECT_EQ(strip_->GetSwitchMode(1, mode), 0);
    EXPECT_EQ(mode, 1);
    const uint16_t expected[] = {1, 2, 0};
    for (size_t i = 0; i < std::size(expected); ++i) {
        strip_->OnStripSwitch(0, 1, true);
        strip_->OnStripSwitch(0, 1, false);
        uint16_t requested = 99;
        ASSERT_TRUE(processor_.WaitForRequest(kAppSwitchId, 0, i + 1, requested)) << i;
        EXPECT_EQ(requested, expected[i]) << i;
        // The next press steps from the state the application confirmed,
        // once the strip's switch has it.
        ASSERT_TRUE(Reaches(StripPrimitive(kAppSwitchId, 0), expected[i])) << i;
    }
    TouchAndWait();
    EXPECT_EQ(processor_.RequestsOf(kAppSwitchId, 0), 3u);
}

TEST_P(FullFader, EncoderTicksMoveTheFader)
{
    KyPrimitiveControl* value = AppPrimitive(fader_, 0);
    ASSERT_NE(value, nullptr);
    ASSERT_EQ(value->SetCurrentIndex(100, 0), 0);
    ASSERT_TRUE(node_.WaitForStripEvent({0, 6, 0, 100}, kLimit));
    // An acceleration record running backwards in time moves by 0 steps
    // and takes the current time stamp.
    CKnobAccelerationContext backwards{500, 0, 400};
    strip_->AdjustFader(5, &backwards);
    EXPECT_EQ(backwards.previousTimeStamp, 400u);
    // Slow: one step a tick.
    CKnobAccelerationContext slow{0, 0, 1000};
    strip_->AdjustFader(3, &slow);
    ASSERT_TRUE(node_.WaitForStripEvent({0, 6, 0, 103}, kLimit));
}

TEST_P(FullFader, TheAutomationSwitchStepsThroughTheFourModes)
{
    KyPrimitiveControl* mode = AppPrimitive(automation_, 0);
    ASSERT_NE(mode, nullptr);
    const uint16_t next[] = {1, 2, 3, 0};
    for (uint16_t now = 0; now < kAutomationModes; ++now) {
        ASSERT_EQ(mode->SetCurrentIndex(now, 0), 0);
        const auto deadline = std::chrono::steady_clock::now() + kLimit;
        while (strip_->GetAutomationMode() != now && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_EQ(strip_->GetAutomationMode(), now);
        strip_->OnStripSwitch(0, kAppAutomationSwitchId, false);
        strip_->OnStripSwitch(0, kAppAutomationSwitchId, true);
        uint16_t requested = 99;
        ASSERT_TRUE(processor_.WaitForRequest(kAppAutomationSwitchId, 0, now + 1u, requested)) << now;
        EXPECT_EQ(requested, next[now]) << now;
    }
    TouchAndWait();
    EXPECT_EQ(processor_.RequestsOf(kAppAutomationSwitchId, 0), kAutomationModes);
}

TEST_P(FullFader, TheTouchIsReleasedOnlyWhileHeld)
{
    strip_->ReleaseFaderTouch();
    TouchAndWait();
    ASSERT_TRUE(Reaches(StripPrimitive(kAppFaderId, 1), 1));
    strip_->ReleaseFaderTouch();
    uint16_t requested = 99;
    ASSERT_TRUE(processor_.WaitForRequest(kAppFaderId, 1, 2, requested));
    EXPECT_EQ(requested, 0);
    EXPECT_EQ(processor_.RequestsOf(kAppFaderId, 1), 2u);
}

INSTANTIATE_TEST_SUITE_P(Of1024, FullFader, ::testing::Values(Setup{1024, 1, 3}));

// A switch's presses and releases by its mode and table, as the
// application receives them.
struct SwitchRow {
    const char* name;
    Setup setup;
    std::vector<uint16_t> requests;
};

class SwitchModes : public FaderStripPeerTest {};

const SwitchRow kSwitchRows[] = {
    {"Mode0SendsOneOnEveryPress", {1024, 0, 3}, {1, 1}},
    {"Mode3WithTwoEntriesFollowsTheKey", {1024, 3, 2}, {1, 0, 1, 0}},
    {"Mode3WithOneEntrySendsNothing", {1024, 3, 1}, {}},
};

const SwitchRow& RowOf(const Setup& setup)
{
    for (const SwitchRow& row : kSwitchRows)
        if (row.setup.switchMode == setup.switchMode && row.setup.switchStates == setup.switchStates)
            return row;
    return kSwitchRows[0];
}

TEST_P(SwitchModes, TwoPressesAndReleases)
{
    const SwitchRow& row = RowOf(GetParam());
    for (int i = 0; i < 2; ++i) {
        strip_->OnStripSwitch(0, 1, true);
        strip_->OnStripSwitch(0, 1, false);
    }
    TouchAndWait();
    std::vector<uint16_t> seen;
    for (size_t i = 1; i <= processor_.RequestsOf(kAppSwitchId, 0); ++i) {
        uint16_t value = 0;
        ASSERT_TRUE(processor_.WaitForRequest(kAppSwitchId, 0, i, value));
        seen.push_back(value);
    }
    EXPECT_EQ(seen, row.requests) << row.name;
}

INSTANTIATE_TEST_SUITE_P(Rows, SwitchModes,
                         ::testing::Values(kSwitchRows[0].setup, kSwitchRows[1].setup, kSwitchRows[2].setup),
                         [](const ::testing::TestParamInfo<Setup>& info) { return RowOf(info.param).name; });

TEST_P(ShortFader, GivesPosition0AndSendsNoRequest)
{
    EXPECT_EQ(strip_->GetFaderPosition(), 0);
    strip_->SetFaderPosition(0, 1023);
    strip_->SetFaderPosition(0, 512);
    TouchAndWait();
    EXPECT_EQ(processor_.RequestsOf(kAppFaderId, 0), 0u);
    EXPECT_EQ(strip_->GetFaderPosition(), 0);
}

INSTANTIATE_TEST_SUITE_P(UnderTwoEntries, ShortFader, ::testing::Values(Setup{1, 1, 3}));

// The units' fader curve: 8 positions a decibel from -110 dB at position 0.
class EightStepsADecibel : public CSurfaceHWAdapter {
public:
    double PositionToDb(uint16_t position) const override { return position / 8.0 + kLowestLevel; }
    uint32_t DbToPosition(double decibels) const override { return uint32_t((decibels - kLowestLevel) * 8.0); }
};

class LevelFader : public FaderStripPeerTest {
protected:
    void SetUp() override
    {
        CSurfaceHWAdapter::Install(&curve_);
        FaderStripPeerTest::SetUp();
    }
    void TearDown() override
    {
        FaderStripPeerTest::TearDown();
        CSurfaceHWAdapter::Install(nullptr);
    }

    EightStepsADecibel curve_;
};

// A level table is moved and read through the units' curve: the position of
// -10 dB asks for the -10 dB entry, and the application's -10 dB and +10 dB
// read as their positions.
TEST_P(LevelFader, PositionsAndLevelsGoThroughTheUnitsCurve)
{
    constexpr uint16_t kMinusTen = 100;  // -110 dB + 100 entries of 1 dB
    strip_->SetFaderPosition(0, 800);
    uint16_t requested = 0;
    ASSERT_TRUE(processor_.WaitForRequest(kAppFaderId, 0, 1, requested));
    EXPECT_EQ(requested, kMinusTen);
    EXPECT_TRUE(StripReads(800));

    KyPrimitiveControl* value = AppPrimitive(fader_, 0);
    ASSERT_NE(value, nullptr);
    ASSERT_EQ(value->SetCurrentIndex(120, 0), 0);
    EXPECT_TRUE(StripReads(960)) << "+10 dB";
    strip_->SetFaderPosition(0, 0);
    ASSERT_TRUE(processor_.WaitForRequest(kAppFaderId, 0, 2, requested));
    EXPECT_EQ(requested, 0);
}

INSTANTIATE_TEST_SUITE_P(OfLevels, LevelFader, ::testing::Values(Setup{121, 1, 3, true}));

}  // namespace
