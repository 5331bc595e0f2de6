// The soft-key command editor's texts: the repeat line, the summaries of
// each command kind, the Add list, the title and the custom wheel events.
#include "surfaceapp/settings/presenters/CCommandEditorTexts.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using namespace CCommandEditorTexts;

TEST(CCommandEditorTextsTest, TheRepeatLineNamesTheDelayAndTheRate)
{
    struct Case {
        bool enabled;
        int32_t delay;
        int32_t period;
        const char16_t* line;
    };
    const Case cases[] = {
        {false, 500, 100, u"Auto-repeat disabled."},
        {true, 500, 16, u"500 ms initial delay, As fast as possible."},
        {true, 500, 17, u"500 ms initial delay, 58 times a second."},
        {true, 500, 999, u"500 ms initial delay, 1 times a second."},
        {true, 500, 1000, u"500 ms initial delay, Once a second."},
        {true, 500, 2500, u"500 ms initial delay, Once every 2 seconds."},
        {true, 0, 100, u"No initial delay, 10 times a second."},
        {true, 500, 40, u"500 ms initial delay, 25 times a second."},
        {true, 500, 0, u"500 ms initial delay, As fast as possible."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RepeatSummary(c.enabled, c.delay, c.period), c.line) << c.delay << " " << c.period;
}

TEST(CCommandEditorTextsTest, AKeystrokeSummaryListsTheModifiersInTheirFixedOrder)
{
    EXPECT_EQ(KeystrokeSummary(u"a", false, false, false, false), u"a");
    EXPECT_EQ(KeystrokeSummary(u"a", true, true, true, true), u"CTL + OPT + SHIFT + CMD + a");
    EXPECT_EQ(KeystrokeSummary(u"\\f0", false, true, false, true), u"SHIFT + CMD + \\f0");
}

TEST(CCommandEditorTextsTest, PageAndInternalSummariesNameTheActionOrStayEmpty)
{
    EXPECT_EQ(PageSwitchSummary(0), u"Next Page");
    EXPECT_EQ(PageSwitchSummary(1), u"Prev Page");
    EXPECT_EQ(PageSwitchSummary(2), u"Jump To Page");
    EXPECT_EQ(PageSwitchSummary(3), u"");
    EXPECT_EQ(PageSwitchSummary(-1), u"");
    EXPECT_EQ(InternalSummary(3), u"Recall Layout");
    EXPECT_EQ(InternalSummary(0), u"Parameter Collect");
    EXPECT_EQ(InternalSummary(77), u"Bad Action");
}

TEST(CCommandEditorTextsTest, EachKindHasItsTypeTextAndPageAndAnUnknownKindNeither)
{
    struct Case {
        int32_t kind;
        const char16_t* type;
        int32_t page;
    };
    const Case cases[] = {
        {kKeystrokeKind, u"Key", kKeystrokePage},
        {kInternalKind, u"Internal", kInternalPage},
        {kPageSwitchKind, u"Page", kPageSwitchPage},
        {kWheelKind, u"Wheel", kWheelPage},
        {kProtocolKind, u"RAZEV", kProtocolPage},
        {5, u"", kNoPage},
        {0, u"", kNoPage},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TypeText(c.kind), c.type) << c.kind;
        EXPECT_EQ(PageOfKind(c.kind), c.page) << c.kind;
    }
}

TEST(CCommandEditorTextsTest, TheAddListOffersTheProtocolKindOnlyToAKeyWithoutOne)
{
    const std::vector<std::u16string> all{u"Key", u"QV", u"Page", u"Wheel", u"RAZEV"};
    EXPECT_EQ(AddEntries(0), all);
    const std::vector<std::u16string> noProtocol{u"Key", u"QV", u"Page", u"Wheel"};
    EXPECT_EQ(AddEntries(1), noProtocol);
    const int32_t kinds[] = {kKeystrokeKind, kInternalKind, kPageSwitchKind, kWheelKind, kProtocolKind};
    for (int32_t position = 0; position < 5; ++position)
        EXPECT_EQ(KindOfAddPosition(position), kinds[position]) << position;
    EXPECT_EQ(KindOfAddPosition(5), kKeystrokeKind);
    EXPECT_EQ(KindOfAddPosition(-1), kKeystrokeKind);
}

TEST(CCommandEditorTextsTest, TheTitleNamesTheApplicationAndItsWorkstationWithTwoBlanks)
{
    EXPECT_EQ(Title(u"TestApp", u"ws1"), u"Soft Key Command Editor TestApp on  ws1");
    EXPECT_EQ(Title(u"", u"ws1"), u"Soft Key Command Editor");
}

TEST(CCommandEditorTextsTest, NumberedArgumentItemsCountFromOne)
{
    EXPECT_EQ(ArgumentItemText(0, u"Drums", true), u"1: Drums");
    EXPECT_EQ(ArgumentItemText(9, u"", true), u"10");
    EXPECT_EQ(ArgumentItemText(3, u"Drums", false), u"Drums");
    EXPECT_EQ(ArgumentItemText(UINT32_MAX, u"x", true), u"4294967296: x") << "no wrap past 32 bits";
}

TEST(CCommandEditorTextsTest, ThePageFieldNamesAPageFromOneAndRewritesWhatItCannotShow)
{
    struct Case {
        const char16_t* typed;
        int32_t page;
        const char16_t* shown;
    };
    const Case cases[] = {
        {u"12", 11, u"12"}, {u"1", 0, u"1"},   {u"0", 0, u"1"},   {u"-4", 0, u"1"},
        {u"", 0, u"1"},     {u"007", 6, u"7"}, {u" 3x", 2, u"3"}, {u"99999999999", INT32_MAX - 1, u"2147483647"},
    };
    EXPECT_EQ(PageToStore(2, 11), 11);
    EXPECT_EQ(PageToStore(0, 11), 0) << "Next Page";
    EXPECT_EQ(PageToStore(1, 11), 0) << "Previous Page";
    for (const Case& c : cases) {
        const PageField field = ReadPageField(c.typed);
        EXPECT_EQ(field.page, c.page) << c.page;
        EXPECT_EQ(field.text, c.shown) << c.page;
    }
}

TEST(CCommandEditorTextsTest, EachSpecialKeyRowShowsItsNameAndEscapeAndAppendsItsText)
{
    const std::vector<SpecialKey>& keys = SpecialKeys();
    ASSERT_EQ(keys.size(), 26U);
    struct Case {
        size_t row;
        const char16_t* shown;
        const char16_t* inserted;
    };
    const Case cases[] = {
        {0, u"\\                             \\\\", u"\\\\"}, {7, u"Function Key          \\fn or \\fnn", u"\\f0"},
        {9, u"Keypad Enter           \\pe or \\k", u"\\pe"},  {16, u"Keypad Number                  \\pn", u"\\p0"},
        {25, u"Pause                          \\a", u"\\a"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(keys[c.row].shown, c.shown) << c.row;
        EXPECT_EQ(keys[c.row].inserted, c.inserted) << c.row;
    }
    for (const SpecialKey& key : keys) {
        EXPECT_EQ(key.inserted.front(), u'\\');
        EXPECT_NE(key.shown.find(u"  "), std::u16string::npos) << "name and escape stand apart";
    }
}

TEST(CCommandEditorTextsTest, TheShuttleListsFortyThreeEventsWithDistinctIdsFromZoneZero)
{
    const std::vector<WheelEvent> shuttle = WheelEvents(kCustomShuttle);
    ASSERT_EQ(shuttle.size(), 43U);
    struct Case {
        size_t at;
        const char16_t* name;
        int32_t id;
    };
    const Case cases[] = {
        {0, u"Shuttle Zone 0", 16},       {7, u"Shuttle Zone 7", 23},       {8, u"Shuttle Zone -1", 15},
        {14, u"Shuttle Zone -7", 9},      {15, u"Transition 0 to 1", 45},   {21, u"Transition 6 to 7", 51},
        {22, u"Transition 7 to 6", 38},   {28, u"Transition 1 to 0", 44},   {29, u"Transition 0 to -1", 31},
        {31, u"Transition -2 to -3", 33}, {35, u"Transition -6 to -7", 37}, {36, u"Transition -7 to -6", 24},
        {42, u"Transition -1 to 0", 30},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shuttle[c.at].name, c.name) << c.at;
        EXPECT_EQ(shuttle[c.at].id, c.id) << c.at;
    }
    std::set<int32_t> ids;
    for (const WheelEvent& event : shuttle)
        ids.insert(event.id);
    EXPECT_EQ(ids.size(), 43U);
    EXPECT_EQ(*ids.begin(), 9);
    EXPECT_EQ(*ids.rbegin(), 51);

    const std::vector<WheelEvent> jog = WheelEvents(kCustomJog);
    ASSERT_EQ(jog.size(), 2U);
    EXPECT_EQ(jog[0].name, u"Turn Jog Right");
    EXPECT_EQ(jog[0].id, 7);
    EXPECT_EQ(jog[1].name, u"Turn Jog Left");
    EXPECT_EQ(jog[1].id, 8);
    EXPECT_TRUE(WheelEvents(kNoCustomWheel).empty());
}

}  // namespace
