// The channel view of a mix unit's OLED (variant 1, mode 2) over the node
// accessor on a node whose strips answer scripted items: what each
// notification changes, what a refresh reads, and what it marks for its
// display.
#include "surfaceapp/units/base/CChannelInfoView.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ChanInfoDrawing.h"
#include "ChanInfoNodeFixture.h"
#include "surfaceapp/config/CDeravuSettings.h"
#include "surfaceapp/controls/CSurfaceHWAdapter.h"
#include "surfaceapp/draw/CQV2ViewlessAlphaBitmap.h"
#include "surfaceapp/hardware/CQV2HWAdapter.h"
#include "surfaceapp/node/CNodeBanking.h"
#include "surfaceapp/units/base/CChanInfoKnobName.h"
#include "surfaceapp/units/base/CChanInfoKnobValue.h"
#include "surfaceapp/units/base/CChanInfoMultiMeter.h"
#include "surfaceapp/units/base/CChanInfoTrackName.h"
#include "surfaceapp/units/base/src/CChanInfoAutomationStatus.h"
#include "surfaceapp/units/base/src/CChanInfoTrackSelect.h"

namespace {

using ChanInfoTest::Script;
using V = CChannelInfoView;

// Sets up a connected view on channel 1 with its first refresh done and no marks pending, so a
// test sees only the marks it causes itself. The answers are scripted before the refresh, because
// that is when the view reads them.
class ChannelInfoViewTest : public testing::Test {
protected:
    ChannelInfoViewTest()
    {
        // Channel 1 shows strip "Sb".
        node_.script.Text("Sb", V::kTrackName, u"Kick");
        node_.script.Text("Sb", V::kTrackNumber, u"3");
        node_.script.Text("Sb", V::kAltName, u"Bass Drum");
        node_.script.Text("Sb", V::kKnobName, u"Pan");
        node_.script.Value("Sb", V::kMeterCount, 2);
        node_.script.Value("Sb", V::kMeterLevel, -21);
        node_.script.Value("Sb", V::kKnobMode, 5);
        node_.script.Value("Sb", V::kKnobValue, 128);
        node_.script.Value("Sb", V::kAutomation, 3);
        view_->Create({0, 0}, canvas_, 0, V::kOledMode);
        view_->SetChannel(1);
        view_->Connect();
        view_->RefreshFromNode();
        canvas_.Window().Draw(CQDWindow::kDrawRequested);  // takes the marks
    }
    // Disconnects while the node fixture still exists, so no signal can reach a view that is being
    // destroyed.
    ~ChannelInfoViewTest() override { view_->Disconnect(); }

    // Lists the areas waiting to be drawn. TakeMarks clears them by drawing, and tests call it
    // after a set-up step that marks areas of its own.
    std::vector<CQDDirtyRect> Marks() { return canvas_.Window().RenderList(); }
    void TakeMarks() { canvas_.Window().Draw(CQDWindow::kDrawRequested); }

    // The order of these members matters: the view is built from the fixture's personality and,
    // being last, is destroyed before the canvas and the node.
    ChanInfoTest::NodeFixture node_;
    ItemCanvas canvas_{128, 64};
    std::unique_ptr<CChannelInfoView> view_ = std::make_unique<CChannelInfoView>(V::kOled, 2, node_.personality);
};

TEST_F(ChannelInfoViewTest, RefreshReadsTheStripsItems)
{
    EXPECT_TRUE(view_->IsConnected());
    EXPECT_EQ(view_->TrackName()->GetName(), "Kick");
    EXPECT_TRUE(view_->TrackName()->GetShowNumber());
    EXPECT_EQ(view_->KnobName()->GetName(), "Pan");
    EXPECT_EQ(view_->Meter()->GetMeterCount(), 2);
    EXPECT_EQ(view_->Meter()->GetEntry(0).level, -21);
    // The scripted count of 2 makes the refresh read two levels, and the script gives both meters
    // the same answer.
    EXPECT_EQ(view_->Meter()->GetEntry(1).level, -21);
    EXPECT_EQ(view_->KnobValue()->mode.load(), 5);
    EXPECT_EQ(view_->KnobValue()->value.load(), 128);
    EXPECT_TRUE(view_->KnobValue()->active.load());
    EXPECT_EQ(view_->Automation()->status.load(), 3);
    EXPECT_TRUE(Marks().empty());
}

// One table over the notifications: what the script answers next, the
// notification, and what the view then shows.
TEST_F(ChannelInfoViewTest, EachNotificationChangesItsItem)
{
    // The script sets what the node will answer, the four numbers form the notification, and the
    // check looks at the view afterwards. Text, mode and count notifications make the view ask the
    // node again, while meter levels, peaks and clips carry their value along.
    struct Case {
        const char* what;
        std::function<void()> script;
        int32_t item, subitem, value, contextMode;
        std::function<void()> check;
    };
    // The states 1 to 3 are shown as they are; 4 and -1 both fall back to 0. The fixture starts at
    // 3, so the first fallback is a visible change.
    auto automation = [this](int32_t answer, uint16_t shown) {
        return Case{"automation",
                    [this, answer] { node_.script.Value("Sb", V::kAutomation, answer); },
                    V::kAutomation,
                    0,
                    0,
                    0,
                    [this, shown] { EXPECT_EQ(view_->Automation()->status.load(), shown); }};
    };
    // A mode change arrives as the knob value item with subitem 1. The answer is limited to 0..6,
    // so 9 shows as 6 and -1 as 0.
    auto knobMode = [this](int32_t answer, int32_t shown) {
        return Case{
            "knob mode", [this, answer] { node_.script.Value("Sb", V::kKnobMode, answer); },  V::kKnobValue, 1, 0,
            0,           [this, shown] { EXPECT_EQ(view_->KnobValue()->mode.load(), shown); }};
    };
    // The count is limited to the eight meters: 12 shows as 8 and -3 as 0.
    auto meterCount = [this](int32_t answer, uint16_t shown) {
        return Case{"meter count",
                    [this, answer] { node_.script.Value("Sb", V::kMeterCount, answer); },
                    V::kMeterCount,
                    0,
                    0,
                    0,
                    [this, shown] { EXPECT_EQ(view_->Meter()->GetMeterCount(), shown); }};
    };
    // The cases build on each other and have to stay in this order. "Snare" is scripted in the
    // first case, ignored there because of the context mode, and shown only by the third. "Tom" is
    // scripted while alternate names are on and appears when they go off. The knob name case also
    // shows that a line feed is turned into a space.
    const std::vector<Case> cases = {
        {"another context mode changes nothing", [this] { node_.script.Text("Sb", V::kTrackName, u"Snare"); },
         V::kTrackName, 0, 0, 1, [this] { EXPECT_EQ(view_->TrackName()->GetName(), "Kick"); }},
        {"an item above 30 changes nothing", [] {}, 31, 0, 0, 0,
         [this] { EXPECT_EQ(view_->TrackName()->GetName(), "Kick"); }},
        {"the track name", [] {}, V::kTrackName, 0, 0, 0,
         [this] { EXPECT_EQ(view_->TrackName()->GetName(), "Snare"); }},
        automation(4, 0),
        automation(-1, 0),
        automation(1, 1),
        automation(2, 2),
        automation(3, 3),
        knobMode(9, 6),
        knobMode(-1, 0),
        knobMode(2, 2),
        meterCount(12, 8),
        meterCount(-3, 0),
        meterCount(4, 4),
        {"a meter level", [] {}, V::kMeterLevel, 3, -30, 0,
         [this] { EXPECT_EQ(view_->Meter()->GetEntry(3).level, -30); }},
        {"a clip", [] {}, V::kMeterClip, 2, 1, 0, [this] { EXPECT_TRUE(view_->Meter()->GetEntry(2).clip); }},
        {"a peak", [] {}, V::kMeterPeak, 1, -6, 0, [this] { EXPECT_EQ(view_->Meter()->GetEntry(1).peak, -6); }},
        {"the knob name", [this] { node_.script.Text("Sb", V::kKnobName, u"\nSend 1"); }, V::kKnobNameChanged, 0, 0, 0,
         [this] { EXPECT_EQ(view_->KnobName()->GetName(), " Send 1"); }},
        {"alternate names on", [] {}, V::kAltNameMode, 0, 1, 0,
         [this] {
             // An alternate name stands without the number box, although the strip still has its
             // number.
             EXPECT_EQ(view_->TrackName()->GetName(), "Bass Drum");
             EXPECT_FALSE(view_->TrackName()->GetShowNumber());
         }},
        {"the track name is ignored while they are", [this] { node_.script.Text("Sb", V::kTrackName, u"Tom"); },
         V::kTrackName, 0, 0, 0, [this] { EXPECT_EQ(view_->TrackName()->GetName(), "Bass Drum"); }},
        {"an empty alternate name leaves the name", [this] { node_.script.Text("Sb", V::kAltName, u""); }, V::kAltName,
         0, 0, 0, [this] { EXPECT_EQ(view_->TrackName()->GetName(), "Bass Drum"); }},
        {"alternate names off", [] {}, V::kAltNameMode, 0, 0, 0,
         [this] {
             // The notification for "Tom" was ignored earlier, so this name can only come from
             // reading the node again when the mode ends.
             EXPECT_EQ(view_->TrackName()->GetName(), "Tom");
             EXPECT_TRUE(view_->TrackName()->GetShowNumber());
         }},
    };
    for (const Case& c : cases) {
        // Names the case in a failure message, since all cases share the same lines.
        SCOPED_TRACE(c.what);
        c.script();
        // Calls the view directly, without the node's signal; the way through the node has its own
        // test below.
        view_->ChannelDetailedChangeOccurred(1, c.item, c.subitem, c.value, c.contextMode);
        c.check();
    }
}

TEST_F(ChannelInfoViewTest, MeterIndexesOutsideTheEightAreDropped)
{
    // A copy, so it still holds the old values after the notifications.
    const CChanInfoMultiMeter::Entry before = view_->Meter()->GetEntry(0);
    // The values just below and just above the valid range 0..7, and the lowest integer, which any
    // index arithmetic would have to survive.
    for (const int32_t meter : {-1, 8, INT_MIN}) {
        SCOPED_TRACE(meter);
        view_->ChannelDetailedChangeOccurred(1, V::kMeterLevel, meter, -5, 0);
        view_->ChannelDetailedChangeOccurred(1, V::kMeterPeak, meter, -5, 0);
        view_->ChannelDetailedChangeOccurred(1, V::kMeterClip, meter, 1, 0);
        // A dropped index must not cause a redraw either.
        EXPECT_TRUE(Marks().empty());
    }
    // Meters 0 and 1 keep the -21 read by the refresh. The others were never given a level and
    // still hold the -120 they start with.
    for (int32_t i = 0; i < 8; ++i)
        EXPECT_EQ(view_->Meter()->GetEntry(i).level, i < 2 ? before.level : -120) << i;
}

// Through the node: the strip's change fires the channel's signal, which
// reaches the connected view on the worker, and marks only the meter.
TEST_F(ChannelInfoViewTest, ANotificationThroughTheNodeMarksItsItemForTheViewsDisplay)
{
    node_.Notify(1, V::kMeterLevel, 0, -40);
    EXPECT_EQ(view_->Meter()->GetEntry(0).level, -40);
    const std::vector<CQDDirtyRect> marks = Marks();
    // An assertion that ends the test, because the lines below index the first mark.
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks[0].Rect(), (tDrawRect{0, 0, 17, 60}));
    EXPECT_EQ(marks[0].display, 3) << "view index 2 + 1";
    // Another channel's signal does not reach it.
    node_.Notify(0, V::kMeterLevel, 0, -10);
    EXPECT_EQ(view_->Meter()->GetEntry(0).level, -40);
}

TEST_F(ChannelInfoViewTest, WithoutTrackNumbersTheNameHasNoBox)
{
    // Creating the folder succeeds when it is already there, so the test can run repeatedly.
    const std::string folder = testing::TempDir() + "chaninfo-settings";
    std::filesystem::create_directories(folder);
    // Stops the test if the settings could not be opened, as the next line uses them through the
    // current pointer.
    ASSERT_EQ(CDeravuSettings::InstanceIn(folder), 0);
    CDeravuSettings::Current()->SetBool(V::kShowTrackNumbersSetting, false);
    view_->ChannelDetailedChangeOccurred(1, V::kTrackName, 0, 0, 0);
    // Settings are shared by the whole process, so they are released before another test can see
    // the changed value. The view decided about the box while handling the notification, so the
    // expectations still hold afterwards.
    CDeravuSettings::Release();
    EXPECT_EQ(view_->TrackName()->GetName(), "Kick");
    EXPECT_FALSE(view_->TrackName()->GetShowNumber());
}

TEST_F(ChannelInfoViewTest, AChannelWithoutAStripShowsNothing)
{
    // Channel 5 has no strip. The view showed channel 1 before, so the empty values prove that the
    // refresh clears old content and does not merely skip it.
    view_->SetChannel(5);
    view_->RefreshFromNode();
    EXPECT_EQ(view_->TrackName()->GetName(), "");
    EXPECT_EQ(view_->Meter()->GetMeterCount(), 0);
    EXPECT_EQ(view_->Automation()->status.load(), 0);
    EXPECT_FALSE(view_->KnobValue()->active.load()) << "a dotted frame";
    EXPECT_FALSE(view_->LockIcon()->showImage.load());
    EXPECT_FALSE(view_->TrackSelect()->selected.load());
    // The refresh takes the node-active mode over from the personality. That alone makes the knob
    // frame solid, as the channel still has no strip.
    node_.personality->active = true;
    view_->RefreshFromNode();
    EXPECT_TRUE(view_->IsNodeActiveMode());
    EXPECT_TRUE(view_->KnobValue()->active.load()) << "a solid frame while node-active";
}

// The node's flag word of the channel: bit 0 a locked strip, bit 2 a
// mixed one, whose mix icon stands in the lock icon's place.
TEST_F(ChannelInfoViewTest, TheStripsFlagsShowTheMixOrTheLockIcon)
{
    struct Case {
        uint32_t flags;
        bool mix, lock;
    };
    // With both bits set, 0x5, only the mix icon shows. The last case makes sure that both icons
    // go away again.
    const Case cases[] = {{0x1, false, true}, {0x4, true, false}, {0x5, true, false}, {0x0, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        // The flags are changed on the node's worker. Both bits are cleared first, so that nothing
        // is left over from the case before.
        node_.OnWorker([&] {
            node_.Node().Banking().SetStripFlags(1, 0x5, false);
            node_.Node().Banking().SetStripFlags(1, c.flags, true);
        });
        view_->RefreshFromNode();
        EXPECT_EQ(view_->MixIcon()->showImage.load(), c.mix);
        // Transparency is the opposite of visibility for these two icons, whereas the motors-off
        // icon stays transparent throughout.
        EXPECT_EQ(view_->MixIcon()->transparent.load(), !c.mix);
        EXPECT_EQ(view_->LockIcon()->showImage.load(), c.lock);
        EXPECT_EQ(view_->LockIcon()->transparent.load(), !c.lock);
    }
    // Another channel's flags are not this one's.
    node_.OnWorker([&] { node_.Node().Banking().SetStripFlags(2, 0x5, true); });
    view_->RefreshFromNode();
    EXPECT_FALSE(view_->MixIcon()->showImage.load());
    EXPECT_FALSE(view_->LockIcon()->showImage.load());
}

// The motors-off icon shows while the hardware adapter holds the faders'
// output back, and is drawn over a transparent background either way.
TEST_F(ChannelInfoViewTest, TheMotorsOffIconFollowsTheAdaptersHeldFaderOutput)
{
    // Lives on the stack but is installed globally, so it has to be taken out again before the
    // test returns.
    CQV2HWAdapter adapter;
    CSurfaceHWAdapter::Install(&adapter);
    for (const bool held : {true, false}) {
        SCOPED_TRACE(held);
        adapter.HoldFaderOutput(held);
        view_->RefreshFromNode();
        EXPECT_EQ(view_->MotorsOffIcon()->showImage.load(), held);
        EXPECT_TRUE(view_->MotorsOffIcon()->transparent.load());
    }
    // The output is held again, so the missing icon below can only be due to the channel without a
    // strip.
    adapter.HoldFaderOutput(true);
    view_->SetChannel(5);
    view_->RefreshFromNode();
    EXPECT_FALSE(view_->MotorsOffIcon()->showImage.load()) << "a channel without a strip shows no icon";
    // Later tests must not find a pointer to the destroyed adapter.
    CSurfaceHWAdapter::Install(nullptr);
}

TEST_F(ChannelInfoViewTest, ASelectionInNodeActiveModeMarksTheFixedArea)
{
    view_->SetNodeActiveMode(true);
    // Changing the mode may mark areas itself. Taking those marks first leaves only what the
    // selection causes.
    TakeMarks();
    view_->ChannelDetailedChangeOccurred(1, V::kSelection, 0, 0, 0);
    std::vector<CQDDirtyRect> marks = Marks();
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks[0].Rect(), V::kActiveSelectionRect);
    EXPECT_EQ(marks[0].display, 3);
    EXPECT_TRUE(view_->KnobName()->outline.load());
    // Out of node-active mode, the bar's own frame.
    view_->SetNodeActiveMode(false);
    TakeMarks();
    view_->ChannelDetailedChangeOccurred(1, V::kSelection, 0, 0, 0);
    // In this mode the same notification marks only the bar's own frame, and the display stays the
    // view's own.
    marks = Marks();
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks[0].Rect(), (tDrawRect{22, 25, 106, 2}));
    EXPECT_FALSE(view_->TrackSelect()->selected.load()) << "the selected strip is Sd";
}

TEST_F(ChannelInfoViewTest, ConfigurationModeSwapsTheKnobValueForTheText)
{
    // The text is set before the mode is switched on. The knob value is only hidden, so leaving
    // the mode brings it back without a refresh.
    view_->SetConfigText("CFG");
    view_->SetConfigMode(true);
    EXPECT_TRUE(view_->IsConfigMode());
    EXPECT_FALSE(view_->KnobValue()->IsVisible());
    view_->SetConfigMode(false);
    EXPECT_FALSE(view_->IsConfigMode());
    EXPECT_TRUE(view_->KnobValue()->IsVisible());
}

}  // namespace
