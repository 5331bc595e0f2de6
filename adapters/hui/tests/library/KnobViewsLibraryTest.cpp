// The views of the bridge's strips' knob sets, with the protocol library
// running: what the view and page switches press on the HUI, the refusal
// on the later HUI ports, and the hand-overs when the selection moves.
#include <gtest/gtest.h>

#include "KnobBridge.h"

namespace {

using HuiBytes::Click;

constexpr int32_t kFirstPortStrip = 3;
constexpr int32_t kLaterPortStrip = 12;

class KnobViews : public KnobBridge {
protected:
    int32_t ViewOf(int32_t strip)
    {
        KyScopedLock hold(CalderHuiTop::GetLock());
        return Set(strip).GetView();
    }
    int32_t PageModeOf(int32_t strip)
    {
        KyScopedLock hold(CalderHuiTop::GetLock());
        return Set(strip).GetPageMode();
    }
    int32_t Role(int32_t strip, int32_t cell)
    {
        KyScopedLock hold(CalderHuiTop::GetLock());
        return Set(strip).GetCell(cell).GetRole();
    }
    void SelectStrip(int32_t strip)
    {
        KyScopedLock hold(CalderHuiTop::GetLock());
        top->SelectStrip(strip);
    }
    bool NothingSent()
    {
        bool none = true;
        for (int32_t p = 0; p < 4; ++p)
            none = Output(p).empty() && none;
        return none;
    }
};

TEST_F(KnobViews, InsertsDynamicsAndEqAreRefusedOnTheLaterPorts)
{
    View(kLaterPortStrip, 1);
    ASSERT_EQ(ViewOf(kLaterPortStrip), 1);
    TakeAllOutput();
    for (int32_t view : {0, 2, 3}) {
        // The surface lit the pressed switch itself.
        SetIndex(Set(kLaterPortStrip).GetViewSwitch(view).Control(), 1, 1);
        SetIndex(Set(kLaterPortStrip).GetViewSwitch(1).Control(), 1, 0);
        View(kLaterPortStrip, view);
        EXPECT_EQ(ViewOf(kLaterPortStrip), 1) << view;
        EXPECT_EQ(ViewLed(kLaterPortStrip, view), 0) << view;
        EXPECT_EQ(ViewLed(kLaterPortStrip, 1), 1) << view;
        EXPECT_TRUE(NothingSent()) << view;
    }
    // A second press of the current view does nothing either.
    View(kLaterPortStrip, 1);
    EXPECT_TRUE(NothingSent());
}

TEST_F(KnobViews, BothPageSwitchesToggleTheInsertModesAndNeitherReleaseSteps)
{
    View(kFirstPortStrip, 0);
    ASSERT_EQ(PageModeOf(kFirstPortStrip), HuiKnobSet::kPageInsertEdit);
    TakeAllOutput();
    HuiKnobSet& set = Set(kFirstPortStrip);
    for (int32_t expected : {HuiKnobSet::kPageInsertAssign, HuiKnobSet::kPageInsertEdit}) {
        // Left goes down, then right while left is held.
        SetIndex(set.GetPageSwitch(0).Control(), 0, 1);
        Change(kFirstPortStrip, kPageLeft, 0, 0, 1);
        EXPECT_TRUE(Output(0).empty());
        SetIndex(set.GetPageSwitch(1).Control(), 0, 1);
        Change(kFirstPortStrip, kPageRight, 0, 0, 1);
        EXPECT_EQ(PageModeOf(kFirstPortStrip), expected);
        EXPECT_EQ(Output(0), Click(28, 1));
        const uint16_t lit = expected == HuiKnobSet::kPageInsertAssign ? 1 : 0;
        EXPECT_EQ(PageLed(kFirstPortStrip, 0), lit);
        EXPECT_EQ(PageLed(kFirstPortStrip, 1), lit);
        // Both releases are swallowed: no page step.
        SetIndex(set.GetPageSwitch(0).Control(), 0, 0);
        Change(kFirstPortStrip, kPageLeft, 0, 0, 0);
        SetIndex(set.GetPageSwitch(1).Control(), 0, 0);
        Change(kFirstPortStrip, kPageRight, 0, 0, 0);
        EXPECT_TRUE(Output(0).empty());
    }
    // One switch alone steps the application's plug-in page on its release.
    Change(kFirstPortStrip, kPageRight, 0, 0, 1);
    EXPECT_TRUE(Output(0).empty());
    Change(kFirstPortStrip, kPageRight, 0, 0, 0);
    EXPECT_EQ(Output(0), (Bytes{0xB0, 0x4C, 0x52}));
}

TEST_F(KnobViews, NoAssignmentCountsAsPanWhenAStripLosesTheSelection)
{
    // The application's assignment is none (15), its assign name "    ".
    for (int32_t view : {0, 2, 3}) {
        View(kFirstPortStrip, view);
        ASSERT_EQ(ViewOf(kFirstPortStrip), view);
        ASSERT_EQ(g_selectedStrip, kFirstPortStrip);
        SelectStrip(4);
        EXPECT_EQ(ViewOf(kFirstPortStrip), 5) << view;
        EXPECT_EQ(ViewLed(kFirstPortStrip, view), 0) << view;
        EXPECT_EQ(ViewLed(kFirstPortStrip, 5), 1) << view;
        EXPECT_EQ(Role(kFirstPortStrip, 7), HuiKnobCell::kRoleStripVpot) << view;
        // The pan layout's name gave way to the first port's assign name,
        // none yet.
        EXPECT_EQ(Name(kFirstPortStrip, 7), "") << view;
        EXPECT_EQ(Role(kFirstPortStrip, 3), HuiKnobCell::kRoleEmpty) << view;
    }
}

TEST_F(KnobViews, ChannelEditCellsComeBackWithTheirVpotsPortsAndLeds)
{
    View(kFirstPortStrip, 6);
    ASSERT_EQ(PageModeOf(kFirstPortStrip), HuiKnobSet::kPageChannelEdit);
    Led(28, 3, true);
    SelectStrip(5);
    for (int32_t n = 0; n < 5; ++n)
        EXPECT_EQ(Role(kFirstPortStrip, n), HuiKnobCell::kRoleEmpty) << n;
    // The insert and strip v-pot cells stay.
    EXPECT_EQ(Role(kFirstPortStrip, 6), HuiKnobCell::kRoleChannelInsert);
    EXPECT_EQ(Role(kFirstPortStrip, 7), HuiKnobCell::kRoleStripVpot);
    // While it is not selected, the application's LED changes.
    Led(28, 4, true);
    SelectStrip(kFirstPortStrip);
    const uint8_t vpots[] = {8, 9, 10, 11, 12};
    const uint8_t ports[] = {2, 3, 4, 5, 0};
    for (int32_t n = 0; n < 5; ++n) {
        KyScopedLock hold(CalderHuiTop::GetLock());
        const HuiKnobCell& cell = Set(kFirstPortStrip).GetCell(n);
        EXPECT_EQ(cell.GetRole(), HuiKnobCell::kRoleEditKnobSwitch) << n;
        EXPECT_EQ(cell.GetVpot(), vpots[n]) << n;
        EXPECT_EQ(cell.GetPort(), ports[n]) << n;
        EXPECT_EQ(cell.GetSavedRole(), HuiKnobCell::kNoSavedRole) << n;
    }
    for (int32_t n = 0; n < 5; ++n)
        EXPECT_EQ(CellIndex(kFirstPortStrip, n, 9), (n == 1 || n == 2) ? 1 : 0) << n;
    EXPECT_EQ(Name(kFirstPortStrip, 4), "Scroll");
}

TEST_F(KnobViews, TheSendAndPanViewsFollowTheApplicationsAssignment)
{
    View(kFirstPortStrip, 4);
    ASSERT_EQ(ViewOf(kFirstPortStrip), 4);
    // The application switches to pan: the assign name of strip 8.
    Deliver(kFirst, {HuiDawStripName(8, "Pan ")});
    ASSERT_TRUE(Becomes([&] { return Set(kFirstPortStrip).GetView() == 5; }));
    EXPECT_EQ(ViewLed(kFirstPortStrip, 4), 0);
    EXPECT_EQ(ViewLed(kFirstPortStrip, 5), 1);
    EXPECT_EQ(Name(kFirstPortStrip, 7), "Pan ");
    // Send C: view 4 again, the send index 2.
    Deliver(kFirst, {HuiDawStripName(8, "SndC")});
    ASSERT_TRUE(Becomes([&] { return Set(kFirstPortStrip).GetView() == 4; }));
    {
        KyScopedLock hold(CalderHuiTop::GetLock());
        EXPECT_EQ(top->GetKnobShared().sendIndex, 2);
    }
    EXPECT_EQ(Name(kFirstPortStrip, 7), "SndC");
}

}  // namespace
