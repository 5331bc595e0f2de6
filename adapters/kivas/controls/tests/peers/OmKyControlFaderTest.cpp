// The fader bridge on a real fader control with the library running and
// the shared fader table registered: surface moves go to the host as touch
// and table values, host gains and mutes move the slider and the mute key.
#include "adapters/kivas/controls/OmKyControlFader.h"

#include <gtest/gtest.h>

#include "adapters/kivas/controls/OmFaderTable.h"
#include "adapters/kivas/controls/OmKyProcessor.h"
#include "adapters/kivas/controls/tests/HostLink.h"
#include "client/KyClientText.h"
#include "client/RazevManager.h"

namespace {

constexpr uint32_t kGain = 1001;
constexpr uint32_t kMute = 1002;

// The strip and the monitor at the fader's far ends, noting what reaches
// them.
class NotingStrip final : public OmStripLink, public OmTalkbackLink {
public:
    void FocusParameter(int32_t id, bool) override { notes.push_back("focus " + std::to_string(id)); }
    void ReleaseFocus() override { notes.push_back("release"); }
    void OnNameText(const std::u16string& text) override { notes.push_back("name " + Utf8FromWide(text)); }
    void FollowTalkbackState(bool on) override { notes.push_back(on ? "talkback on" : "talkback off"); }
    void FollowTalkbackLevel(float decibels) override
    {
        char text[32];
        // %g drops trailing zeros, so -6.0 is noted as "level -6" and 0.0 as "level 0", which is
        // the form the expected texts use.
        std::snprintf(text, sizeof text, "level %g", static_cast<double>(decibels));
        notes.push_back(text);
    }
    std::vector<std::string> notes;
};

class OmKyControlFaderTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_EQ(RazevManager::Initialize(2, kRazevInterfaceRevision), 0);
        // The expected numbers rest on this table: index 3 is -144.5, 6 is -100, 464 is -12, 728
        // is 0 and 1023 is 12. It is registered once for the suite, after the library has started.
        CreateFaderTable();
    }
    static void TearDownTestSuite() { RazevManager::Destroy(); }

    void SetUp() override
    {
        fader_.BindFader(0, 6, &processor_, &strip_);
        fader_.BindGain(kGain);
        fader_.BindMute(kMute);
        // Without this registration the processor would have no control 0 to hand the events from
        // Surface to.
        processor_.RegisterControl(0, &fader_);
    }
    void TearDown() override { OmKyProcessor::ForgetAdapter(&link_); }

    KyPrimitiveControl* Primitive(uint32_t index)
    {
        KyPrimitiveControl* primitive = nullptr;
        EXPECT_EQ(fader_.Wrapper().GetPrimitive(index, primitive), 0);
        return primitive;
    }
    uint16_t Index(uint32_t primitive)
    {
        uint16_t index = 9999;
        if (KyPrimitiveControl* p = Primitive(primitive)) {
            EXPECT_EQ(p->GetCurrentIndex(index), 0);
        }
        return index;
    }
    // A surface event of the fader, as the library reports it.
    void Surface(uint32_t primitive, uint16_t value)
    {
        // Goes in through the processor, so its routing to the registered fader is tested along
        // with the fader itself.
        processor_.OnPrimitiveCallback(kEVT_PRIM_StateChange, 0, 0, 0, primitive, Primitive(primitive), value, nullptr);
    }

    HostLink link_;
    ShownProcessor processor_{&link_};
    NotingStrip strip_;
    // Declared last and therefore destroyed first, while the processor and strip it was bound to
    // still exist.
    OmKyControlFader fader_;
};

using Sent = std::vector<std::string>;

}  // namespace

TEST_F(OmKyControlFaderTest, ATouchedMoveSendsTouchTableGainsAndRelease)
{
    // Primitive 1 is the touch sense and primitive 0 the slider. Touch and release go out as "5"
    // messages, and slider indexes go out as the gains the table holds for them, not as raw
    // positions.
    Surface(1, 1);
    Surface(0, 728);
    Surface(0, 6);
    Surface(0, 1023);
    Surface(0, 3);
    Surface(1, 0);
    Surface(1, 2);  // neither on nor off
    EXPECT_EQ(link_.Take(),
              (Sent{"5 1001 1 1", "1 1001 2 0", "1 1001 2 -100", "1 1001 2 12", "1 1001 2 -144.5", "5 1001 1 0"}));
}

TEST_F(OmKyControlFaderTest, AnIndexTheTableDoesNotHoldSendsNothing)
{
    // The mute LED's primitive has no value table.
    const auto fromLed = [&] {
        // Reports a slider move (primitive 0) but passes the mute LED's primitive as its source,
        // so looking up index 3 finds no value.
        processor_.OnPrimitiveCallback(kEVT_PRIM_StateChange, 0, 0, 0, 0, Primitive(8), 3, nullptr);
    };
    fromLed();
    EXPECT_TRUE(link_.Take().empty());
    // A second run with a monitor attached shows that a failed lookup reaches neither the host nor
    // the monitor.
    fader_.SetTalkbackMonitor(&strip_);
    fromLed();
    EXPECT_TRUE(strip_.notes.empty());
}

TEST_F(OmKyControlFaderTest, TheMuteKeySendsTouchValueReleaseAndLightsAtOnce)
{
    // Primitive 7 is the mute key and 8 its LED. The LED follows the press itself; no host answer
    // is played in between.
    Surface(7, 1);
    EXPECT_EQ(link_.Take(), (Sent{"5 1002 1 1", "1 1002 1 1", "5 1002 1 0"}));
    EXPECT_EQ(Index(8), 1);
    Surface(7, 0);
    EXPECT_EQ(link_.Take(), (Sent{"5 1002 1 1", "1 1002 1 0", "5 1002 1 0"}));
    EXPECT_EQ(Index(8), 0);
}

TEST_F(OmKyControlFaderTest, HostGainMovesTheSliderOnlyWhileShownAndMuteAlways)
{
    processor_.Show(0);
    // Read and not assumed, because the slider's starting index is not fixed by this test.
    const uint16_t before = Index(0);
    fader_.OnHostFloat(kGain, -12.0F);
    EXPECT_EQ(Index(0), before);
    // Mute is taken even while hidden and sets key and LED alike, unlike the gain just above.
    fader_.OnHostBool(kMute, 1);
    EXPECT_EQ(Index(7), 1);
    EXPECT_EQ(Index(8), 1);
    fader_.RequestValues();
    EXPECT_TRUE(link_.Take().empty());

    processor_.Show(1);
    fader_.OnHostFloat(kGain, -12.0F);
    // -12 is found at table index 464. The two calls that follow use the wrong kind of value for
    // their parameter and must leave slider and mute as they are.
    EXPECT_EQ(Index(0), 464);
    fader_.OnHostFloat(kMute, 0.0F);  // not the gain
    EXPECT_EQ(Index(0), 464);
    fader_.OnHostBool(kGain, 0);  // not the mute
    EXPECT_EQ(Index(7), 1);
    fader_.RequestValues();
    EXPECT_EQ(link_.Take(), (Sent{"2 1001 0 -", "2 1002 0 -"}));
}

TEST_F(OmKyControlFaderTest, GainNamesReachTheStripAndTheTalkbackMonitorFollows)
{
    fader_.OnHostNameText(kGain, u"x|Lead (1 - Mono Audio)");
    fader_.OnHostNameText(kMute, u"x|Other (1 - Mono Audio)");
    fader_.SetTalkbackMonitor(&strip_);
    fader_.OnHostFloat(kGain, -6.0F);
    // The monitor gets the inverse of mute: mute on is noted as "talkback off", and the mute key's
    // 0 below as "talkback on". The gain's name passes to the strip unshortened, and the mute's
    // name is dropped.
    fader_.OnHostBool(kMute, 1);
    Surface(0, 728);
    Surface(7, 0);
    // Empties the link, so that the comparison at the end sees just what SetLevel and SetMute
    // send.
    link_.Take();
    EXPECT_EQ(strip_.notes,
              (Sent{"name x|Lead (1 - Mono Audio)", "level -6", "talkback off", "level 0", "talkback on"}));
    // Calls made from code send the bare value with no touch or release around it, while the mute
    // LED still lights at once.
    fader_.SetLevel(-3.0F);
    fader_.SetMute(true);
    EXPECT_EQ(link_.Take(), (Sent{"1 1001 2 -3", "1 1002 1 1"}));
    EXPECT_EQ(Index(8), 1);
}
