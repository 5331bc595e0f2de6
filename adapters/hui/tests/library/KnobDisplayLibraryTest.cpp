// The selected strip's knob set reading the first port's main display, with
// the protocol library running and the display arriving as HUI messages:
// insert names and page modes of the inserts view, parameter pages, the
// page LEDs and the plug-in window step.
#include <gtest/gtest.h>

#include <string>

#include "CalderHuiSystemProc.h"
#include "KnobBridge.h"

namespace {

using HuiBytes::Click;

constexpr int32_t kStrip = 3;

class KnobDisplay : public KnobBridge {
protected:
    int32_t PageMode()
    {
        KyScopedLock hold(CalderHuiTop::GetLock());
        return Set(kStrip).GetPageMode();
    }
    void SetPageMode(int32_t mode)
    {
        KyScopedLock hold(CalderHuiTop::GetLock());
        Set(kStrip).SetPageMode(mode);
    }
    // Two lines of 40 characters.
    static std::string Lines(std::string first, const std::string& second)
    {
        first.resize(40, ' ');
        return first + second;
    }
    void SystemSwitch(uint32_t id, uint16_t on) { SetIndex(*top->GetSystemControls()->GetSwitch(id), 0, on); }
};

TEST_F(KnobDisplay, AnInsertListNamesTheInsertCellsAndPicksTheInsertMode)
{
    View(kStrip, 0);
    SetPageMode(HuiKnobSet::kPageParameters);
    // The first text since start-up: previous type none.
    Show(InsertList("Insert 1-4", "Kick", {"Vellum4-A", "  Comp", "", "Halvard-B"}));
    EXPECT_EQ(PageMode(), HuiKnobSet::kPageInsertEdit);
    EXPECT_EQ(Name(kStrip, 3, 0), "Vellum4-A");
    EXPECT_EQ(Name(kStrip, 4, 0), "Comp");
    EXPECT_EQ(Name(kStrip, 4, 2), "  Comp   ");
    EXPECT_EQ(Name(kStrip, 5, 0), "");
    EXPECT_EQ(Name(kStrip, 6, 2), "Halvard-B");
    // The edit knobs show the inserts as value texts too, the scroll knob
    // the bank.
    EXPECT_EQ(Value(kStrip, 3, 0), "Vellum4-A");
    EXPECT_EQ(Value(kStrip, 7, 0), "1-4");
    EXPECT_EQ(Value(kStrip, 7, 2), "Insert 1-4");
    EXPECT_EQ(PageLed(kStrip, 0), 0);
    EXPECT_EQ(PageLed(kStrip, 1), 1);
    // The assign form: page mode 3.
    Show(InsertList("Insert 1-4", "Kick", {">Vellum4-A", ">Comp", ">", ""}));
    EXPECT_EQ(PageMode(), HuiKnobSet::kPageInsertAssign);
}

TEST_F(KnobDisplay, TheInsertBankLightsThePageLedsOnceUntilTheViewChanges)
{
    View(kStrip, 0);
    Show(InsertList("Insert 1-4", "Kick", {"A"}));
    ASSERT_EQ(PageLed(kStrip, 1), 1);
    // The surface's LED changed; the same bank again leaves it.
    SetIndex(Set(kStrip).GetPageSwitch(1).Control(), 1, 0);
    Show(InsertList("Insert 1-4", "Kick", {"B"}));
    EXPECT_EQ(PageLed(kStrip, 1), 0);
    Show(InsertList("Insert 5", "Kick", {"C"}));
    EXPECT_EQ(PageLed(kStrip, 0), 1);
    EXPECT_EQ(PageLed(kStrip, 1), 0);
    Show(InsertList("Insert 1-4", "Kick", {"D"}));
    EXPECT_EQ(PageLed(kStrip, 0), 0);
    EXPECT_EQ(PageLed(kStrip, 1), 1);
    // After a view change it lights them again.
    SetIndex(Set(kStrip).GetPageSwitch(1).Control(), 1, 0);
    View(kStrip, 6);
    Show(InsertList("Insert 1-4", "Kick", {"E"}));
    EXPECT_EQ(PageLed(kStrip, 1), 1);
    // Another kind of text changes no cell and forgets the bank.
    View(kStrip, 0);
    Show(InsertList("Insert 1-4", "Kick", {"F"}));
    SetIndex(Set(kStrip).GetPageSwitch(1).Control(), 1, 0);
    Show("Reruraz");
    EXPECT_EQ(Name(kStrip, 3), "F        ");
    Show(InsertList("Insert 1-4", "Kick", {"G"}));
    EXPECT_EQ(PageLed(kStrip, 1), 1);
}

TEST_F(KnobDisplay, ParameterPagesNameTheCellsAndLightThePageLedsByTheCounter)
{
    View(kStrip, 0);
    Show(InsertList("Insert 1-4", "Kick", {"Vellum4-A"}));
    struct Case {
        const char* first;
        uint16_t left;
        uint16_t right;
    };
    const Case cases[] = {{"Page 1/3", 0, 1}, {"Page 3/3", 1, 0}, {"Page 1/1", 0, 0}};
    for (const Case& c : cases) {
        Show(Lines(c.first, "LF Q 1.00 LF F  100 LF G -3.0"));
        EXPECT_EQ(PageMode(), HuiKnobSet::kPageParameters) << c.first;
        EXPECT_EQ(PageLed(kStrip, 0), c.left) << c.first;
        EXPECT_EQ(PageLed(kStrip, 1), c.right) << c.first;
        // A counter line names no switch cell.
        EXPECT_EQ(Name(kStrip, 0), "") << c.first;
    }
    EXPECT_EQ(Name(kStrip, 4, 0), "LF Q");
    EXPECT_EQ(Value(kStrip, 4, 0), "1.00");
    EXPECT_EQ(Value(kStrip, 6, 2), " -3.0");
    EXPECT_EQ(Name(kStrip, 7, 0), "    ");
    // Without a counter, line 1 names the switch cells.
    Show(Lines("Bypass    Phase", "LF Q 2.00"));
    EXPECT_EQ(Name(kStrip, 0, 0), "Bypa");
    EXPECT_EQ(Name(kStrip, 0, 2), "Bypass   ");
    EXPECT_EQ(Name(kStrip, 1, 0), "Phas");
    EXPECT_EQ(Value(kStrip, 4, 0), "2.00");
}

TEST_F(KnobDisplay, AChannelEditLongNameJoinsBothLinesIn19Characters)
{
    View(kStrip, 6);
    Show(Lines(" Threshld Ratio    ", "Thrs -20  Rtio 4:1"));
    EXPECT_EQ(Name(kStrip, 0, 2), "Threshld   Thrs -20");
    EXPECT_EQ(Name(kStrip, 0, 2).size(), 19u);
    EXPECT_EQ(Name(kStrip, 0, 0), "Thrs");
    EXPECT_EQ(Value(kStrip, 0, 0), "-20");
    EXPECT_EQ(Value(kStrip, 0, 2), " -20 ");
    EXPECT_EQ(Name(kStrip, 1, 2), "Ratio      Rtio 4:1");
}

TEST_F(KnobDisplay, TheAlternateWindowFollowsAPluginWindowWhenTheSwitchesSaySo)
{
    View(kStrip, 0);
    Show(InsertList("Insert 1-4", "Kick", {"A"}));
    TakeAllOutput();
    // Switch 5 off: nothing.
    Show(Lines("Page 1/3", "LF Q 1.00"));
    Show(InsertList("Insert 1-4", "Kick", {"B"}));
    EXPECT_TRUE(Output(0).empty());
    // On: an insert list giving way to a parameter page clicks it once.
    SystemSwitch(5, 1);
    Show(Lines("Page 1/3", "LF Q 1.50"));
    EXPECT_EQ(Output(0), Click(9, 5));
    Show(Lines("Page 2/3", "LF Q 1.50"));
    EXPECT_TRUE(Output(0).empty());
    // Leaving the page with switch 6 on and the window shown (its LED lit)
    // clicks again, and waits 60 ms.
    Led(9, 5, true);
    SystemSwitch(6, 1);
    clock->TakePauses();
    Show(InsertList("Insert 1-4", "Kick", {"C"}));
    EXPECT_EQ(Output(0), Click(9, 5));
    EXPECT_EQ(clock->TakePauses(), (std::vector<int64_t>{60000}));
    // An insert list to a page with the window already shown: no click.
    Show(Lines("Page 1/3", "LF Q 1.00"));
    EXPECT_TRUE(Output(0).empty());
}

}  // namespace
