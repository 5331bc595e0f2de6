// A strip's knob set with the protocol library running: turns of its
// protocol knob cells through the processor base's table to the linked
// bridge cells and out as v-pot movements on the strip's HUI port,
// re-centred at 32; presses, rings and LEDs; the view, back and page
// switches; the DSP Insert click's pacing and the insert opening.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "HuiBytes.h"
#include "HuiKnobSet.h"
#include "HuiKyProcessor.h"
#include "HuiValueTables.h"
#include "LibraryBridge.h"
#include "client/KyPrimitiveControl.h"
#include "client/KyPrimitiveKinds.h"

namespace {

using Bytes = std::vector<uint8_t>;
using HuiBytes::Click;
using HuiBytes::Join;
using HuiBytes::Switch;

constexpr uint32_t kArrayId = 40;
constexpr uint32_t kBackId = 41;
constexpr uint32_t kPageLeftId = 42;
constexpr uint32_t kPageRightId = 43;
constexpr std::array<uint32_t, 8> kViewIds{50, 51, 52, 53, 54, 55, 56, 57};
constexpr int32_t kStrip = 12;  // HUI port 1, zone and v-pot 4

class KnobSet : public LibraryBridge {
protected:
    explicit KnobSet(int32_t strip = kStrip) : stripIndex(strip) {}
    void SetUp() override
    {
        LibraryBridge::SetUp();
        if (HasFatalFailure())
            return;
        owner = std::make_unique<HuiKyProcessor>();
        set = std::make_unique<HuiKnobSet>(*top);
        set->Setup(kArrayId, kBackId, kPageLeftId, kPageRightId, kViewIds, owner.get(), stripIndex);
        MakeStripVpots();
    }
    // Cells 3 and 4 strip v-pots, as no layout leaves them.
    void MakeStripVpots()
    {
        KyScopedLock hold(CalderHuiTop::GetLock());
        set->GetCell(4).MakeStripVPot(4, false);
        set->GetCell(3).MakeStripVPot(3, true);
    }
    void TearDown() override
    {
        set.reset();
        owner.reset();
        LibraryBridge::TearDown();
    }
    KyPrimitiveControl* CellPrimitive(int32_t cell, uint32_t id)
    {
        KyPrimitiveControl* primitive = nullptr;
        set->GetProtocolCell(cell).Control().GetPrimitive(id, primitive);
        return primitive;
    }
    // A turn of protocol cell n as the library asks the processor; the index
    // the processor answers.
    uint16_t Turn(int32_t n, uint16_t proposed, uint32_t primitiveId = 0)
    {
        uint16_t index = proposed;
        owner->OnConfirmValueCallback(0, kArrayId, set->GetProtocolCell(n).GetMemberIndex(), primitiveId,
                                      CellPrimitive(n, primitiveId), index);
        return index;
    }
    void Change(uint32_t controlId, uint32_t member, uint32_t primitiveId, uint16_t value)
    {
        owner->OnPrimitiveCallback(kEVT_PRIM_StateChange, 0, controlId, member, primitiveId, nullptr, value, nullptr);
    }
    // A page switch pressed and released.
    void PressAndRelease(uint32_t pageId)
    {
        Change(pageId, 0, 0, 1);
        Change(pageId, 0, 0, 0);
    }
    void CellChange(int32_t n, uint32_t primitiveId, uint16_t value)
    {
        Change(kArrayId, set->GetProtocolCell(n).GetMemberIndex(), primitiveId, value);
    }
    uint16_t CellIndex(int32_t n, uint32_t primitiveId)
    {
        return Index(set->GetProtocolCell(n).Control(), primitiveId);
    }
    void Ring(int32_t n, int32_t& mode, int32_t& index)
    {
        KyScopedLock hold(CalderHuiTop::GetLock());
        auto* knob = dynamic_cast<KyPrimitiveKnob*>(CellPrimitive(n, 0));
        ASSERT_NE(knob, nullptr);
        knob->GetPositionRingMode(mode);
        knob->GetPositionRingIndex(index);
    }
    void SetDisplayPage(int32_t page)
    {
        KyScopedLock hold(CalderHuiTop::GetLock());
        top->GetHuiPort(0)->displayPage = page;
    }
    bool AllPortsSaw(const Bytes& bytes)
    {
        bool all = true;
        for (int32_t p = 0; p < 4; ++p)
            all = (Output(p) == bytes) && all;
        return all;
    }

    int32_t stripIndex;
    std::unique_ptr<HuiKyProcessor> owner;
    std::unique_ptr<HuiKnobSet> set;
};

// Strip 3, on HUI port 0, whose set may show the inserts, dynamics and EQ.
class KnobSetOnFirstPort : public KnobSet {
protected:
    KnobSetOnFirstPort() : KnobSet(3) {}
};

TEST_F(KnobSet, TurnsGoToTheStripsVpotAndAreAnsweredWith32)
{
    struct Case {
        int32_t cell;
        uint16_t proposed;
        uint32_t primitiveId;
        Bytes sent;
        uint16_t answered;
    };
    const Case cases[] = {
        {4, 34, 0, {0xB0, 0x44, 0x45}, 32},  // two steps up: code 0x45 on port 1
        {4, 30, 0, {0xB0, 0x44, 0x05}, 32},
        {3, 35, 0, {0xB0, 0x43, HuiKnobStepCode(35)}, 32},
        {4, 65, 0, {}, 32},  // outside the 65 entries: nothing sent, still 32
        {4, 900, 0, {}, 32},
        {4, 34, 6, {}, 34},  // not the knob: nothing, not even the index
        {5, 34, 0, {}, 32},  // a cell without a role
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Turn(c.cell, c.proposed, c.primitiveId), c.answered) << c.cell << " " << c.proposed;
        EXPECT_EQ(Output(1), c.sent) << c.cell << " " << c.proposed;
        EXPECT_TRUE(Output(0).empty());
    }
    {
        KyScopedLock hold(CalderHuiTop::GetLock());
        EXPECT_TRUE(top->GetKnobShared().flip);
    }
    // The protocol cell's knob rests at the middle.
    EXPECT_EQ(CellIndex(4, 0), 32);
    // Unlinked, a turn is only answered.
    {
        KyScopedLock hold(CalderHuiTop::GetLock());
        set->GetProtocolCell(4).Show(nullptr);
        EXPECT_EQ(set->GetCell(4).GetLink(), nullptr);
    }
    EXPECT_EQ(Turn(4, 35), 32);
    EXPECT_TRUE(Output(1).empty());
}

TEST_F(KnobSet, RelinkingAProtocolCellLeavesTheFirstCellUnlinked)
{
    KyScopedLock hold(CalderHuiTop::GetLock());
    HuiKyControlKnobCell& shown = set->GetProtocolCell(2);
    EXPECT_EQ(shown.GetLinked(), &set->GetCell(2));
    shown.Link(&set->GetCell(20));
    EXPECT_EQ(set->GetCell(2).GetLink(), nullptr);
    EXPECT_EQ(set->GetCell(20).GetLink(), &shown);
    // A cell taken by another protocol cell leaves the first one empty.
    set->GetProtocolCell(5).Link(&set->GetCell(20));
    EXPECT_EQ(shown.GetLinked(), nullptr);
    EXPECT_EQ(set->GetCell(20).GetLink(), &set->GetProtocolCell(5));
}

TEST_F(KnobSet, PressesRingsAndLedsOfAStripVpot)
{
    // The v-pot select switch of zone 4 on port 1; primitive 1 (touch) and
    // an unregistered member send nothing.
    CellChange(4, 8, 1);
    EXPECT_EQ(Output(1), (Bytes{0xB0, 0x0F, 0x04, 0xB0, 0x2F, 0x45}));
    CellChange(4, 8, 0);
    EXPECT_EQ(Output(1), (Bytes{0xB0, 0x0F, 0x04, 0xB0, 0x2F, 0x05}));
    CellChange(4, 1, 1);
    Change(kArrayId, 99, 8, 1);
    EXPECT_TRUE(Output(1).empty());

    // Rings and LEDs reach the cells in a view 0 to 7 only.
    {
        KyScopedLock hold(CalderHuiTop::GetLock());
        set->OnHuiRing(3, 0, 0, 6);
    }
    int32_t mode = -1;
    int32_t index = -1;
    Ring(3, mode, index);
    EXPECT_EQ(index, 0);
    Change(kViewIds[1], 0, 0, 1);
    MakeStripVpots();

    struct Case {
        uint8_t vpot;
        int32_t mode;
        int32_t position;
        int32_t ringMode;
        int32_t ringIndex;
    };
    const Case cases[] = {
        {3, 0, 6, 1, 32}, {3, 1, 11, 5, 59}, {3, 2, 1, 2, 5}, {3, 3, 8, 4, 65}, {3, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        {
            KyScopedLock hold(CalderHuiTop::GetLock());
            set->OnHuiRing(c.vpot, 0, c.mode, c.position);
        }
        Ring(3, mode, index);
        EXPECT_EQ(mode, c.ringMode) << c.mode << " " << c.position;
        EXPECT_EQ(index, c.ringIndex) << c.mode << " " << c.position;
    }
    // Another v-pot's ring leaves cell 3 alone.
    {
        KyScopedLock hold(CalderHuiTop::GetLock());
        set->OnHuiRing(3, 0, 0, 6);
        set->OnHuiRing(5, 0, 1, 2);
    }
    Ring(3, mode, index);
    EXPECT_EQ(mode, 1);
    EXPECT_EQ(index, 32);

    // The v-pot select LED of zone 4 lights LED primitive 9 of cell 4 only.
    {
        KyScopedLock hold(CalderHuiTop::GetLock());
        set->OnHuiLed(4, 5, true);
        set->OnHuiLed(3, 4, true);
    }
    EXPECT_EQ(CellIndex(4, 9), 1);
    EXPECT_EQ(CellIndex(3, 9), 0);
}

TEST_F(KnobSet, KnobSwitchesStepTheSendsOrClickPanByView)
{
    // View switch 4 ("sends"): its LED lights, Send A is clicked on all
    // ports; the knob switch of the strip v-pot on cell 7 then steps the
    // sends B, C, D, E, A, B on all HUI ports.
    Change(kViewIds[4], 0, 0, 1);
    EXPECT_EQ(Index(set->GetViewSwitch(4).Control(), 1), 1);
    EXPECT_TRUE(AllPortsSaw(Click(11, 7)));
    const uint8_t sends[] = {6, 5, 4, 3, 7, 6};
    for (uint8_t port : sends) {
        CellChange(7, 6, 1);
        EXPECT_TRUE(AllPortsSaw(Click(11, port))) << int(port);
        CellChange(7, 6, 0);  // a release steps nothing
        EXPECT_TRUE(AllPortsSaw({}));
    }
    // View 5 clicks Pan; moving there turns the LED of view 4 off.
    Change(kViewIds[5], 0, 0, 1);
    EXPECT_EQ(Index(set->GetViewSwitch(4).Control(), 1), 0);
    EXPECT_EQ(Text(set->GetProtocolCell(7).Control(), 3), "Pan ");
    CellChange(7, 6, 1);
    EXPECT_TRUE(AllPortsSaw(Click(11, 2)));
}

TEST_F(KnobSetOnFirstPort, BackInTheInsertsViewOfAStripNotSelected)
{
    Change(kViewIds[0], 0, 0, 1);
    for (int32_t p = 0; p < 4; ++p)
        Output(p);
    SetDisplayPage(2);
    {
        KyScopedLock hold(CalderHuiTop::GetLock());
        g_selectedStrip = -1;
    }
    // A release does nothing; a press selects view 8 and clicks Insert once.
    Change(kBackId, 0, 0, 0);
    EXPECT_EQ(set->GetView(), 0);
    Change(kBackId, 0, 0, 1);
    EXPECT_EQ(set->GetView(), 8);
    EXPECT_EQ(Index(set->GetViewSwitch(0).Control(), 1), 0);
    EXPECT_EQ(Output(0), Click(28, 0));
    // In view 8 back does nothing.
    Change(kBackId, 0, 0, 1);
    EXPECT_TRUE(Output(0).empty());
}

TEST_F(KnobSetOnFirstPort, AKnobSwitchInAPluginViewSwapsPartnersOnTheProtocolCell)
{
    Change(kViewIds[2], 0, 0, 1);
    for (int32_t p = 0; p < 4; ++p)
        Output(p);
    HuiKyControlKnobCell& shown = set->GetProtocolCell(4);
    {
        KyScopedLock hold(CalderHuiTop::GetLock());
        HuiKnobCell& first = set->GetCell(4);
        HuiKnobCell& second = set->GetCell(12);
        second.MakeStripVPot(4, false);
        first.SetNames(u"Gain", u"Gain", u"Input Gain");
        second.SetNames(u"Frq", u"Freq", u"Frequency");
        first.SetPartner(&second);
        second.SetPartner(&first);
    }
    CellChange(4, 6, 1);
    EXPECT_EQ(shown.GetLinked(), &set->GetCell(12));
    EXPECT_EQ(set->GetCell(4).GetLink(), nullptr);
    EXPECT_EQ(Text(shown.Control(), 3), "Frequency");
    EXPECT_EQ(CellIndex(4, 7), 1);
    // A release swaps nothing; the next press brings the first cell back.
    CellChange(4, 6, 0);
    EXPECT_EQ(shown.GetLinked(), &set->GetCell(12));
    CellChange(4, 6, 1);
    EXPECT_EQ(shown.GetLinked(), &set->GetCell(4));
    EXPECT_EQ(Text(shown.Control(), 3), "Input Gain");
    EXPECT_EQ(CellIndex(4, 7), 0);
    // Nothing went to the application.
    EXPECT_TRUE(AllPortsSaw({}));
}

TEST_F(KnobSetOnFirstPort, ProtocolPagesShowTheNextEightCellsOnARelease)
{
    // The EQ view steps the set's own pages, on the release of a switch.
    Change(kViewIds[3], 0, 0, 1);
    {
        KyScopedLock hold(CalderHuiTop::GetLock());
        set->SetProtocolPageCount(2);
        set->UpdatePageLeds();
        set->GetCell(0).SetNames(u"Kick", u"Kick", u"Kick Drum");
        set->GetCell(8).SetNames(u"Snr", u"Snare", u"Snare Drum");
        set->GetCell(0).MakeStripVPot(0, false);
        set->GetCell(0).SetSwitchLed(true);
    }
    EXPECT_EQ(Index(set->GetPageSwitch(0).Control(), 1), 0);
    EXPECT_EQ(Index(set->GetPageSwitch(1).Control(), 1), 1);
    EXPECT_EQ(Text(set->GetProtocolCell(0).Control(), 3), "Kick Drum");
    EXPECT_EQ(CellIndex(0, 9), 1);
    // Left on page 0 changes nothing.
    PressAndRelease(kPageLeftId);
    EXPECT_EQ(set->GetProtocolPage(), 0);
    PressAndRelease(kPageRightId);
    EXPECT_EQ(set->GetProtocolPage(), 1);
    EXPECT_EQ(set->GetProtocolCell(0).GetLinked(), &set->GetCell(8));
    EXPECT_EQ(set->GetCell(0).GetLink(), nullptr);
    EXPECT_EQ(Text(set->GetProtocolCell(0).Control(), 3), "Snare Drum");
    EXPECT_EQ(CellIndex(0, 9), 0);
    EXPECT_EQ(Index(set->GetPageSwitch(0).Control(), 1), 1);
    EXPECT_EQ(Index(set->GetPageSwitch(1).Control(), 1), 0);
    // Right on the last page changes nothing; left shows cells 0 to 7 again.
    PressAndRelease(kPageRightId);
    EXPECT_EQ(set->GetProtocolPage(), 1);
    PressAndRelease(kPageLeftId);
    EXPECT_EQ(set->GetProtocolPage(), 0);
    EXPECT_EQ(set->GetProtocolCell(0).GetLinked(), &set->GetCell(0));
    EXPECT_EQ(Text(set->GetProtocolCell(0).Control(), 3), "Kick Drum");
    EXPECT_EQ(CellIndex(0, 9), 0);
    EXPECT_EQ(Index(set->GetPageSwitch(0).Control(), 1), 0);
}

TEST_F(KnobSet, DspInsertClicksAtMostOnceIn2sAndInsertsOpenByStrip)
{
    const int64_t gaps[] = {0, 1000, 1000, 1};  // clicks: first, no, no (2000 ms), yes
    const bool clicks[] = {true, false, false, true};
    for (size_t i = 0; i < 4; ++i) {
        clock->AdvanceMs(gaps[i]);
        {
            KyScopedLock hold(CalderHuiTop::GetLock());
            ClickDspInsert(*top);
        }
        EXPECT_EQ(Output(0), clicks[i] ? Click(28, 0) : Bytes{}) << i;
    }

    // Strip 12 is not selected: its INSERT on port 1, then the page step
    // after 100 ms. Selected with page 1: DSP Assign.
    const Bytes pageStep{0xB0, 0x4C, 0x12};
    clock->TakePauses();
    {
        KyScopedLock hold(CalderHuiTop::GetLock());
        set->OpenInsertOnHui();
    }
    EXPECT_EQ(Output(1), Click(4, 6));
    EXPECT_EQ(Output(0), pageStep);
    EXPECT_EQ(clock->TakePauses(), (std::vector<int64_t>{100000}));
    SetDisplayPage(1);
    {
        KyScopedLock hold(CalderHuiTop::GetLock());
        g_selectedStrip = kStrip;
        set->OpenInsertOnHui();
        g_selectedStrip = -1;
    }
    Bytes expected = Click(28, 1);
    expected.insert(expected.end(), pageStep.begin(), pageStep.end());
    EXPECT_EQ(Output(0), expected);
    EXPECT_TRUE(Output(1).empty());
}

TEST_F(KnobSet, AGoneSetLeavesNothingInItsOwnersTable)
{
    const uint32_t member = set->GetProtocolCell(4).GetMemberIndex();
    set.reset();
    // The owner's table kept the set's controls: without their removal
    // these calls would reach freed objects.
    uint16_t index = 34;
    owner->OnConfirmValueCallback(0, kArrayId, member, 0, nullptr, index);
    EXPECT_EQ(index, 34);
    Change(kArrayId, member, 8, 1);
    Change(kBackId, 0, 0, 1);
    Change(kViewIds[4], 0, 0, 1);
    Change(kPageRightId, 0, 0, 1);
    EXPECT_TRUE(AllPortsSaw({}));
}

TEST(KnobAssignView, AssignModesGiveViews)
{
    const std::pair<int32_t, int32_t> rows[] = {{0, 4},  {4, 4},  {5, 5},  {6, 5},  {7, 9},
                                                {23, 1}, {24, 7}, {15, 9}, {-1, 9}, {25, 9}};
    for (const auto& [mode, view] : rows)
        EXPECT_EQ(AssignModeToView(mode), view) << mode;
}

}  // namespace
