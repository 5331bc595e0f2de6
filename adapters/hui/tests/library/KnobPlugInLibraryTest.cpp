// The EQ and dynamics views of the bridge's strip 0 finding a known plug-in
// in the application's insert list and following its pages, with the
// protocol library running; the test plays the application: it shows the
// insert list and the parameter pages and answers the bridge's page steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "KnobBridge.h"

namespace {

using HuiBytes::Click;

constexpr int32_t kStrip = 0;
constexpr int32_t kEqView = 3;
constexpr int32_t kDynamicsView = 2;
constexpr uint32_t kTouch = 1;
constexpr uint32_t kKnobSwitch = 6;
constexpr uint32_t kSwitch = 8;

// The four-band equaliser's pages as the application shows them: line 2.
const std::map<int32_t, std::string> kFourBand = {
    {1, "LF Q 1.00 LF F  100 LF G -3.0"}, {2, "LMFQ 2.00 LMFF  400 LMFG +1.5"}, {3, "Phas   In"},
    {4, "HMFQ 3.00 HMFF 2.5k HMFG -1.0"}, {5, "HF Q 0.70 HF F  10k HF G +2.0"},
};

std::string StripSpacesOf(std::string text)
{
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    return text;
}

class KnobPlugIn : public KnobBridge {
protected:
    void SetUp() override
    {
        KnobBridge::SetUp();
        if (HasFatalFailure())
            return;
        NameStrip(0, "Kick");
    }
    int32_t State()
    {
        KyScopedLock hold(CalderHuiTop::GetLock());
        return Set(kStrip).GetPlugInState();
    }
    // The page text of page `page` of `pages`.
    void ShowPage(int32_t page, int32_t pages, const std::map<int32_t, std::string>& lines)
    {
        std::string first = "Page " + std::to_string(page) + "/" + std::to_string(pages);
        first.resize(40, ' ');
        const auto line = lines.find(page);
        shownPage = page;
        Show(first + (line != lines.end() ? line->second : std::string()));
    }
    // Page steps in what the bridge wrote to the first port: +1 and -1, in
    // order; the rest in `other`.
    std::vector<int32_t> Steps(Bytes* other = nullptr)
    {
        const Bytes out = Output(0);
        std::vector<int32_t> steps;
        for (size_t at = 0; at < out.size();) {
            if (at + 3 <= out.size() && out[at] == 0xB0 && out[at + 1] == 0x4C) {
                steps.push_back(out[at + 2] == 0x52 ? 1 : -1);
                at += 3;
                continue;
            }
            if (other != nullptr)
                other->push_back(out[at]);
            ++at;
        }
        return steps;
    }
    // Answers the bridge's page steps until it sends none; the pages shown.
    std::vector<int32_t> Follow(int32_t pages, const std::map<int32_t, std::string>& lines, Bytes* other = nullptr)
    {
        std::vector<int32_t> shown;
        for (int round = 0; round < 40; ++round) {
            const std::vector<int32_t> steps = Steps(other);
            if (steps.empty())
                break;
            EXPECT_EQ(steps.size(), 1u) << "one step at a time";
            const int32_t next = std::clamp(shownPage + steps.back(), 1, pages);
            ShowPage(next, pages, lines);
            shown.push_back(next);
        }
        return shown;
    }
    // The EQ view of strip 0 with its insert list shown twice, the four-band
    // equaliser in the third insert; the bridge opens it and the application
    // shows page 1.
    void OpenFourBand()
    {
        View(kStrip, kEqView);
        const std::string inserts = InsertList("Insert 1-4", "Kick", {"Comp", "Delay", "Vellum4-C", ""});
        Show(inserts);
        ASSERT_EQ(State(), HuiKnobSet::kPlugInWaitFirstInserts);
        TakeAllOutput();
        Show(InsertList("Insert 1-4", "Kick", {"Comp", "Delay", "Vellum4-C", "Reverb"}));
        ASSERT_EQ(State(), HuiKnobSet::kPlugInOpen);
        ASSERT_EQ(Output(0), Click(28, 4));
        ShowPage(1, 5, kFourBand);
    }

    int32_t shownPage = 1;
};

TEST_F(KnobPlugIn, TheFourBandEqualiserIsOpenedWalkedAndShownOnEightKnobs)
{
    OpenFourBand();
    const std::vector<int32_t> walk = Follow(5, kFourBand);
    // Up to the last page, down to the first, then up until the walk's
    // budget of twice the four pages is spent.
    EXPECT_EQ(walk, (std::vector<int32_t>{2, 3, 4, 5, 4, 3, 2, 1, 2, 3, 4}));
    {
        KyScopedLock hold(CalderHuiTop::GetLock());
        EXPECT_EQ(Set(kStrip).GetScanning(), 0);
    }
    const char* names[8] = {"HiF", "HiG", "HmF", "HmG", "LmF", "LmG", "LoF", "LoG"};
    const char* values[8] = {"10k", "+2.0", "2.5k", "-1.0", "400", "+1.5", "100", "-3.0"};
    for (int32_t n = 0; n < 8; ++n) {
        EXPECT_EQ(Name(kStrip, n, 0), names[n]) << n;
        EXPECT_EQ(StripSpacesOf(Value(kStrip, n, 0)), values[n]) << n;
    }
    EXPECT_EQ(PageLed(kStrip, 0), 0);
    EXPECT_EQ(PageLed(kStrip, 1), 0);
    // Pushing "LoF" swaps in "LoQ" on the same knob, with its value.
    CellChange(kStrip, 6, kKnobSwitch, 1);
    EXPECT_EQ(Name(kStrip, 6, 0), "LoQ");
    EXPECT_EQ(Name(kStrip, 6, 2), "Lo Q");
    EXPECT_EQ(CellIndex(kStrip, 6, 7), 1);
    EXPECT_TRUE(Output(0).empty());
    CellChange(kStrip, 6, kKnobSwitch, 1);
    EXPECT_EQ(Name(kStrip, 6, 0), "LoF");
}

TEST_F(KnobPlugIn, TouchesAndPressesSeekTheirPagesAndPingsResumeTheScan)
{
    OpenFourBand();
    Follow(5, kFourBand);
    ASSERT_EQ(shownPage, 4);
    // Touching "LoF" (page 1) steps -1 until page 1 shows; its switch
    // pressed on the way waits for the page and is clicked on arrival.
    CellChange(kStrip, 6, kTouch, 1);
    ASSERT_EQ(Steps(), (std::vector<int32_t>{-1}));
    ShowPage(3, 5, kFourBand);
    // The next step is under way: the press adds none.
    CellChange(kStrip, 6, kSwitch, 1);
    Bytes other;
    EXPECT_EQ(Follow(5, kFourBand, &other), (std::vector<int32_t>{2, 1}));
    EXPECT_EQ(other, Click(28, 3));
    // A second knob touched, of page 5: nothing while the first is held.
    CellChange(kStrip, 0, kTouch, 1);
    EXPECT_TRUE(Steps().empty());
    // Releasing the first seeks the second's page: +1 until page 5.
    CellChange(kStrip, 6, kTouch, 0);
    EXPECT_EQ(Follow(5, kFourBand), (std::vector<int32_t>{2, 3, 4, 5}));
    CellChange(kStrip, 0, kTouch, 0);
    {
        KyScopedLock hold(CalderHuiTop::GetLock());
        EXPECT_EQ(Set(kStrip).GetCountdown(), 8);
        EXPECT_EQ(Set(kStrip).GetTouchedCount(), 0u);
    }
    // Eight pings after the last release the scan resumes with a step.
    for (int32_t ping = 1; ping <= 8; ++ping) {
        // The countdown moves under the lock that the ping's step is sent
        // under; the reply was written before the ping was handled.
        Deliver(kFirst, {{0x90, 0x00, 0x00}});
        ASSERT_TRUE(Becomes([&] { return Set(kStrip).GetCountdown() == (ping < 8 ? 8 - ping : 0); })) << ping;
        Bytes reply;
        EXPECT_EQ(Steps(&reply).size(), ping < 8 ? 0u : 1u) << ping;
        EXPECT_EQ(reply, (Bytes{0x90, 0x00, 0x7F})) << ping;
    }
    {
        KyScopedLock hold(CalderHuiTop::GetLock());
        EXPECT_EQ(Set(kStrip).GetSeekMode(), 0);
    }
}

TEST_F(KnobPlugIn, OnlyThisStripsInsertListAdvancesTheRecognition)
{
    View(kStrip, kEqView);
    Show(InsertList("Insert 1-4", "Snare", {"Vellum4-A"}));
    EXPECT_EQ(State(), HuiKnobSet::kPlugInWaitStrip);
    Show(InsertList("Insert 1-4", "Snare", {"Vellum4-B"}));
    EXPECT_EQ(State(), HuiKnobSet::kPlugInWaitStrip);
    // With "Insert 5" shown the bridge steps back once, then searches.
    Show(InsertList("Insert 5", "Kick", {"Vellum4-A"}));
    EXPECT_EQ(State(), HuiKnobSet::kPlugInWaitFirstInserts);
    TakeAllOutput();
    Show(InsertList("Insert 5", "Kick", {"Vellum4-B"}));
    EXPECT_EQ(Steps(), (std::vector<int32_t>{-1}));
    EXPECT_EQ(State(), HuiKnobSet::kPlugInWaitFirstInserts);
    Show(InsertList("Insert 1-4", "Kick", {"Vellum4-A"}));
    EXPECT_EQ(State(), HuiKnobSet::kPlugInOpen);
    EXPECT_EQ(Output(0), Click(28, 2));
}

TEST_F(KnobPlugIn, WithoutAKnownPluginTheSetGoesBackToTheInsertsAfter300Ms)
{
    View(kStrip, kEqView);
    Show(InsertList("Insert 1-4", "Kick", {"Comp"}));
    ASSERT_EQ(State(), HuiKnobSet::kPlugInWaitFirstInserts);
    const char* inserts[] = {"Delay", "Verb", "Echo"};
    const int64_t gaps[] = {300, 300, 301};
    for (size_t i = 0; i < 3; ++i) {
        clock->AdvanceMs(gaps[i]);
        Show(InsertList("Insert 1-4", "Kick", {inserts[i]}));
        KyScopedLock hold(CalderHuiTop::GetLock());
        const bool gaveUp = i == 2;
        EXPECT_EQ(Set(kStrip).GetPlugInState(), gaveUp ? HuiKnobSet::kPlugInNone : HuiKnobSet::kPlugInSearch) << i;
        EXPECT_EQ(Set(kStrip).GetView(), gaveUp ? 0 : kEqView) << i;
    }
    EXPECT_EQ(ViewLed(kStrip, kEqView), 0);
    EXPECT_EQ(ViewLed(kStrip, 0), 1);
    {
        KyScopedLock hold(CalderHuiTop::GetLock());
        EXPECT_EQ(Set(kStrip).GetPageMode(), HuiKnobSet::kPageInsertEdit);
    }
}

TEST_F(KnobPlugIn, AOneItemPluginNeverStepsWhileScanning)
{
    View(kStrip, kEqView);
    Show(InsertList("Insert 1-4", "Kick", {"Vellum1-A"}));
    Show(InsertList("Insert 1-4", "Kick", {"Vellum1-A", "x"}));
    ASSERT_EQ(State(), HuiKnobSet::kPlugInOpen);
    TakeAllOutput();
    const std::map<int32_t, std::string> lines = {{1, "Inp  -2.0 Q    1.00 Freq 1.2k Gain +3.0"}};
    ShowPage(1, 1, lines);
    EXPECT_TRUE(Steps().empty());
    EXPECT_EQ(Name(kStrip, 5, 0), "Inp");
    EXPECT_EQ(StripSpacesOf(Value(kStrip, 5, 0)), "-2.0");
    EXPECT_EQ(StripSpacesOf(Value(kStrip, 7, 0)), "+3.0");
    EXPECT_EQ(Name(kStrip, 0, 0), "");  // cleared by the layout
}

TEST_F(KnobPlugIn, TheEqDescriptorsAreBuiltOnceAndATouchDoesNotOutliveItsView)
{
    OpenFourBand();
    Follow(5, kFourBand);
    CellChange(kStrip, 6, kTouch, 1);
    TakeAllOutput();
    // Leaving the view forgets the touch, whose release never comes.
    Change(kStrip, kBack, 0, 0, 1);
    {
        KyScopedLock hold(CalderHuiTop::GetLock());
        EXPECT_EQ(Set(kStrip).GetView(), 8);
        EXPECT_EQ(Set(kStrip).GetTouchedCount(), 0u);
    }
    // The EQ view again: the same descriptors; a touch there seeks its page.
    View(kStrip, kEqView);
    Show(InsertList("Insert 1-4", "Kick", {"Vellum4-A"}));
    Show(InsertList("Insert 1-4", "Kick", {"Vellum4-A", "y"}));
    ASSERT_EQ(State(), HuiKnobSet::kPlugInOpen);
    ShowPage(2, 5, kFourBand);
    TakeAllOutput();
    {
        KyScopedLock hold(CalderHuiTop::GetLock());
        HuiPlugInCatalogue& catalogue = top->GetKnobShared().catalogue;
        EXPECT_EQ(catalogue.Builds(HuiPlugInCatalogue::kEq), 1);
        EXPECT_EQ(catalogue.Builds(HuiPlugInCatalogue::kDynamics), 0);
        EXPECT_EQ(catalogue.Map(HuiPlugInCatalogue::kEq).size(), 15u);
        EXPECT_EQ(catalogue.Builds(HuiPlugInCatalogue::kEq), 1);
    }
    CellChange(kStrip, 0, kTouch, 1);
    {
        KyScopedLock hold(CalderHuiTop::GetLock());
        EXPECT_EQ(Set(kStrip).GetTouchedCount(), 1u);
        EXPECT_EQ(Set(kStrip).GetSeekMode(), 1);
    }
    ShowPage(3, 5, kFourBand);
    const std::vector<int32_t> walk = Follow(5, kFourBand);
    ASSERT_FALSE(walk.empty());
    EXPECT_EQ(walk.back(), 5);
}

TEST_F(KnobPlugIn, TheDeEssersSwitchOnlyCellsSendNoTurn)
{
    View(kStrip, kDynamicsView);
    Show(InsertList("Insert 1-4", "Kick", {"CorrinDsA"}));
    Show(InsertList("Insert 1-4", "Kick", {"CorrinDsA", "z"}));
    ASSERT_EQ(State(), HuiKnobSet::kPlugInOpen);
    ShowPage(1, 1, {{1, "Freq 4.0k Rnge -10"}});
    TakeAllOutput();
    // "HF Only" on cell 4 has no knob: a turn sends nothing; "Rnge" on
    // cell 6 turns DSP-edit knob 9.
    for (int32_t n : {4, 6}) {
        KyPrimitiveControl* knob = nullptr;
        {
            KyScopedLock hold(CalderHuiTop::GetLock());
            ASSERT_EQ(Set(kStrip).GetProtocolCell(n).Control().GetPrimitive(0, knob), 0);
        }
        uint16_t index = 34;
        Strip(kStrip).OnConfirmValueCallback(0, kArray, Set(kStrip).GetProtocolCell(n).GetMemberIndex(), 0, knob,
                                             index);
        EXPECT_EQ(Output(0).size(), n == 4 ? 0u : 3u) << n;
    }
    EXPECT_EQ(Name(kStrip, 4, 2), "HF Only");
    // Its switch is pressed on its page at once.
    CellChange(kStrip, 4, kSwitch, 1);
    EXPECT_EQ(Output(0), Click(28, 2));
}

TEST_F(KnobPlugIn, AStaleCounterIsIgnoredAndTheCompressorsPage2RefreshesItsTiming)
{
    View(kStrip, kDynamicsView);
    Show(InsertList("Insert 1-4", "Kick", {"CorrinCmA"}));
    TakeAllOutput();
    Show(InsertList("Insert 1-4", "Kick", {"CorrinCmA", "Delay"}));
    ASSERT_EQ(State(), HuiKnobSet::kPlugInOpen);
    EXPECT_EQ(Output(0), Click(28, 2));
    ShowPage(1, 4, {{1, "Knee  3.0 Rtio  4:1 Attk  10m Rel   80m"}});
    EXPECT_EQ(Steps(), (std::vector<int32_t>{1}));
    EXPECT_EQ(StripSpacesOf(Value(kStrip, 4, 0)), "10m");
    EXPECT_EQ(Name(kStrip, 4, 2), "Attack");
    // The counter still shows the page the step left: nothing is read,
    // nothing stepped.
    ShowPage(1, 4, {{1, "Knee  3.0 Rtio  4:1 Attk  15m Rel   90m"}});
    EXPECT_TRUE(Steps().empty());
    EXPECT_EQ(StripSpacesOf(Value(kStrip, 4, 0)), "10m");
    // Page 2 carries attack and release too, whose knobs belong to page 1.
    ShowPage(2, 4, {{2, "Gain  2.0 Thrs  -20 Attk  20m Rel  120m"}});
    EXPECT_EQ(StripSpacesOf(Value(kStrip, 4, 0)), "20m");
    EXPECT_EQ(StripSpacesOf(Value(kStrip, 3, 0)), "120m");
    EXPECT_EQ(StripSpacesOf(Value(kStrip, 1, 0)), "2.0");
    EXPECT_EQ(StripSpacesOf(Value(kStrip, 6, 0)), "-20");
    // Its second protocol page holds the key and filter cells.
    EXPECT_EQ(PageLed(kStrip, 1), 1);
}

}  // namespace
