// The page modes of a strip's knob set and the roles they give its cells,
// with the protocol library running: what the protocol knob cells, page
// LEDs and back LED then show, and that a role or mode set again sends the
// library nothing.
#include <gtest/gtest.h>

#include <array>
#include <functional>

#include "KnobBridge.h"

namespace {

constexpr int32_t kStrip = 3;
constexpr int32_t R0 = HuiKnobCell::kRoleEmpty;
constexpr int32_t R2 = HuiKnobCell::kRoleViewSelector;
constexpr int32_t R3 = HuiKnobCell::kRoleEditKnobSwitch;
constexpr int32_t R5 = HuiKnobCell::kRoleEditSwitch;
constexpr int32_t R6 = HuiKnobCell::kRoleEditKnob;
constexpr int32_t kKept = -1;  // the role the cell had before

class KnobPageModes : public KnobBridge {
protected:
    std::array<int32_t, 8> Roles()
    {
        KyScopedLock hold(CalderHuiTop::GetLock());
        std::array<int32_t, 8> roles{};
        for (int32_t n = 0; n < 8; ++n)
            roles[size_t(n)] = Set(kStrip).GetCell(n).GetRole();
        return roles;
    }
    void SetPageMode(int32_t mode)
    {
        KyScopedLock hold(CalderHuiTop::GetLock());
        Set(kStrip).SetPageMode(mode);
    }
};

TEST_F(KnobPageModes, EachModeLaysOutItsCellsAndLightsItsLeds)
{
    struct Case {
        int32_t mode;
        std::array<int32_t, 8> roles;
        int32_t pageLeds;  // both page LEDs, or kKept
    };
    // In the order run; 5 and 6 leave every cell as it was.
    const Case cases[] = {
        {1, {R0, R0, R0, R3, R3, R3, R3, R3}, 0},
        {2, {R5, R5, R5, R5, R6, R6, R6, R6}, kKept},
        {3, {R0, R0, R0, R3, R3, R3, R3, R3}, 1},
        {4, {R3, R3, R3, R3, R3, R0, kKept, kKept}, 0},
        {0, {R0, R0, R0, R0, R0, R0, R0, kKept}, 0},
        {7, {R2, R2, R2, R2, R2, R2, R2, R2}, 0},
        {5, {kKept, kKept, kKept, kKept, kKept, kKept, kKept, kKept}, kKept},
        {6, {kKept, kKept, kKept, kKept, kKept, kKept, kKept, kKept}, kKept},
        {1, {R0, R0, R0, R3, R3, R3, R3, R3}, 0},
    };
    {
        KyScopedLock hold(CalderHuiTop::GetLock());
        Set(kStrip).GetCell(7).MakeStripVPot(3, false);
        Set(kStrip).GetCell(6).MakeStripVPot(3, false);
    }
    for (const Case& c : cases) {
        const std::array<int32_t, 8> before = Roles();
        // Partners and the two cell LEDs of every protocol cell set, the
        // page LEDs at the opposite of what the mode wants.
        {
            KyScopedLock hold(CalderHuiTop::GetLock());
            HuiKnobSet& set = Set(kStrip);
            for (int32_t n = 0; n < 8; ++n) {
                set.GetCell(n).SetPartner(&set.GetCell(n + 8));
                set.GetCell(n).SetSwitchLed(true);
                set.GetCell(n).SetSecondLed(true);
            }
        }
        const uint16_t opposite = c.pageLeds == 1 ? 0 : 1;
        SetIndex(Set(kStrip).GetPageSwitch(0).Control(), 1, opposite);
        SetIndex(Set(kStrip).GetPageSwitch(1).Control(), 1, opposite);
        SetPageMode(c.mode);
        const std::array<int32_t, 8> roles = Roles();
        for (size_t n = 0; n < 8; ++n)
            EXPECT_EQ(roles[n], c.roles[n] == kKept ? before[n] : c.roles[n]) << c.mode << " cell " << n;
        {
            KyScopedLock hold(CalderHuiTop::GetLock());
            for (int32_t n = 0; n < HuiKnobSet::kCells; ++n)
                EXPECT_EQ(Set(kStrip).GetCell(n).GetPartner(), nullptr) << c.mode << " cell " << n;
        }
        for (int32_t n = 0; n < 8; ++n) {
            EXPECT_EQ(CellIndex(kStrip, n, 7), 0) << c.mode << " cell " << n;
            EXPECT_EQ(CellIndex(kStrip, n, 9), 0) << c.mode << " cell " << n;
        }
        const uint16_t leds = c.pageLeds == kKept ? opposite : uint16_t(c.pageLeds);
        EXPECT_EQ(PageLed(kStrip, 0), leds) << c.mode;
        EXPECT_EQ(PageLed(kStrip, 1), leds) << c.mode;
        EXPECT_EQ(BackLed(kStrip), c.mode == 7 ? 0 : 1) << c.mode;

        // The same mode again changes nothing, not even the LEDs.
        // (2: a state no mode sets)
        SetIndex(Set(kStrip).GetPageSwitch(0).Control(), 1, 2);
        SetIndex(Set(kStrip).GetBackSwitch().Control(), 1, 2);
        SetIndex(Set(kStrip).GetProtocolCell(2).Control(), 9, 1);
        SetPageMode(c.mode);
        EXPECT_EQ(PageLed(kStrip, 0), 2) << c.mode;
        EXPECT_EQ(BackLed(kStrip), 2) << c.mode;
        EXPECT_EQ(CellIndex(kStrip, 2, 9), 1) << c.mode;
        EXPECT_EQ(Roles(), roles) << c.mode;
    }
}

TEST_F(KnobPageModes, EditKnobCellsAreNamedByTheirVpot)
{
    SetPageMode(1);
    // Cell 7 carries the scroll knob 12; cells 3 to 6 the knobs 8 to 11.
    EXPECT_EQ(Name(kStrip, 7, 0), "SCRL");
    EXPECT_EQ(Name(kStrip, 7, 1), "Scroll");
    EXPECT_EQ(Name(kStrip, 7, 2), "Scroll");
    for (int32_t n = 3; n < 7; ++n)
        EXPECT_EQ(Name(kStrip, n), "") << n;
    {
        KyScopedLock hold(CalderHuiTop::GetLock());
        EXPECT_EQ(Set(kStrip).GetCell(7).GetVpot(), 12);
        EXPECT_EQ(Set(kStrip).GetCell(7).GetPort(), 0);
        EXPECT_EQ(Set(kStrip).GetCell(3).GetVpot(), 8);
        EXPECT_EQ(Set(kStrip).GetCell(3).GetPort(), 2);
    }
    // The view selector: short and long names from its table.
    SetPageMode(7);
    EXPECT_EQ(Name(kStrip, 0, 0), "ISRT");
    EXPECT_EQ(Name(kStrip, 0, 2), "INSERTS");
    EXPECT_EQ(Name(kStrip, 6, 1), "GROUP");
    // Channel edit: the scroll knob on cell 4.
    SetPageMode(4);
    EXPECT_EQ(Name(kStrip, 4, 0), "SCRL");
}

TEST_F(KnobPageModes, ARoleSetAgainWithItsOwnParametersSendsNothing)
{
    // Each setter once, then the library's texts and LED of the linked cell
    // changed behind the bridge's back, then the setter again: a setter that
    // sent anything would overwrite them.
    using Setter = std::function<void(HuiKnobCell&)>;
    const std::pair<const char*, Setter> setters[] = {
        {"strip v-pot", [](HuiKnobCell& c) { c.MakeStripVPot(3, true); }},
        {"edit knob with switch", [](HuiKnobCell& c) { c.MakeEditKnobSwitch(12, 0); }},
        {"channel insert", [](HuiKnobCell& c) { c.MakeChannelInsert(3); }},
        {"edit switch", [](HuiKnobCell& c) { c.MakeEditSwitch(4); }},
        {"edit knob", [](HuiKnobCell& c) { c.MakeEditKnob(9); }},
        {"names", [](HuiKnobCell& c) { c.SetNames(u"Gain", u"Gain", u"Input Gain"); }},
        {"value texts", [](HuiKnobCell& c) { c.SetValueTexts(u"-3", u"-3 dB", u"-3 dB"); }},
        {"empty", [](HuiKnobCell& c) { c.Clear(); }},
    };
    for (const auto& [what, setter] : setters) {
        {
            KyScopedLock hold(CalderHuiTop::GetLock());
            setter(Set(kStrip).GetCell(2));
            KyPrimitiveControl* name = nullptr;
            KyPrimitiveControl* knob = nullptr;
            KyControlKnobCell& shown = Set(kStrip).GetProtocolCell(2).Control();
            ASSERT_EQ(shown.GetPrimitive(3, name), 0);
            ASSERT_EQ(shown.GetPrimitive(0, knob), 0);
            name->ChangeTextStrings48Long(u"x", u"x", u"behind", 0);
            knob->ChangeTextStrings48Long(u"x", u"x", u"behind", 32);
        }
        SetIndex(Set(kStrip).GetProtocolCell(2).Control(), 9, 1);
        {
            KyScopedLock hold(CalderHuiTop::GetLock());
            setter(Set(kStrip).GetCell(2));
        }
        EXPECT_EQ(Name(kStrip, 2), "behind") << what;
        EXPECT_EQ(Value(kStrip, 2), "behind") << what;
        EXPECT_EQ(CellIndex(kStrip, 2, 9), 1) << what;
    }
    // A setter with other parameters does send: the names come back.
    {
        KyScopedLock hold(CalderHuiTop::GetLock());
        Set(kStrip).GetCell(2).MakeChannelInsert(3);
    }
    EXPECT_EQ(Name(kStrip, 2), "CHANNEL INSERT");
    EXPECT_EQ(Name(kStrip, 2, 1), "CHANNEL\nINSERT");
}

}  // namespace
