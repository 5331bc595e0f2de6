// The insert slots on real knob sets with the library running: selectors
// by slot, plug-in sets by instance, the generic and VST maps, the tool
// sets and the dynamics rows of the catalogue, and the bounds on host
// numbers.
#include "adapters/kivas/inserts/OmInserts.h"

#include <gtest/gtest.h>

#include <map>

#include "adapters/kivas/controls/OmValueScale.h"
#include "adapters/kivas/controls/tests/HostLink.h"
#include "adapters/kivas/inserts/tests/InsertParameter.h"
#include "client/RazevManager.h"

namespace {

using Sent = std::vector<std::string>;

// Every test gets a fresh OmInserts whose root set has id 17 and whose first plug-in set has id
// 156. The library itself is started once for the whole suite, since the sets and cells are real
// objects in it.
class OmInsertsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_EQ(RazevManager::Initialize(2, kRazevInterfaceRevision), 0); }
    static void TearDownTestSuite() { RazevManager::Destroy(); }
    // Runs before the members are destroyed, so link_ still exists while the processor class lets
    // go of it.
    void TearDown() override { OmKyProcessor::ForgetAdapter(&link_); }

    // "Mixer|1|section|slot|path", the plug-in's name in detail field 3
    // followed by `words`, the instance in extra field 3.
    OmKyControl* Declare(int32_t id, const std::u16string& section, const std::u16string& slot,
                         const std::u16string& path, const std::u16string& plugIn, const std::u16string& instance,
                         uint16_t type = 2, const std::u16string& words = u"")
    {
        // Slot "2" with path "3" gives "Mixer|1|VST Inserts|2|3", so the section is path field 2,
        // the slot field 3 and the path starts at field 4. Empty words add no separator, which
        // leaves detail field 4 empty.
        OmParameterDescriptor d =
            InsertParameter(id, u"Mixer|1|" + section + u"|" + slot + u"|" + path,
                            u"Mixer|x|x|" + plugIn + (words.empty() ? u"" : u"|" + words), u"x|x|x|" + instance, type);
        return inserts_.AddParameter(d);
    }
    OmKyControl* Own(int32_t id, const std::u16string& plugIn, const std::u16string& path, uint16_t type = 2,
                     const std::u16string& instance = u"inst-A")
    {
        // Each instance in a slot of its own, in order of arrival.
        const size_t slot = slots_.emplace(instance, slots_.size()).first->second;
        // The digits are plain ASCII, so widening them one by one gives the UTF-16 text that
        // ReadIndex expects.
        const std::string digits = std::to_string(slot);
        return Declare(id, u"ZELK Inserts", std::u16string(digits.begin(), digits.end()), path, plugIn, instance, type);
    }
    // Null both when the instance has no set and when the set has no such cell, so tests assert on
    // it before reading a cell that might be missing.
    OmKyControlKnobCell* Cell(const std::u16string& instance, int32_t position, bool peer = false)
    {
        OmKnobSet* set = inserts_.PlugInSet(instance);
        return set != nullptr ? set->GetCell({position, peer}) : nullptr;
    }
    // Gives the short, medium and long text in that order, or an empty list when the cell has no
    // labels primitive. The tests publish before they read labels.
    static std::vector<std::u16string> Labels(OmKyControlKnobCell& cell)
    {
        KyPrimitiveControl* labels = nullptr;
        std::vector<std::u16string> texts;
        if (cell.Wrapper().GetPrimitive(OmKyControlKnobCell::kLabels, labels) != 0 || labels == nullptr)
            return texts;
        for (uint32_t i = 0; i < 3; ++i) {
            tString text;
            labels->GetValueAtString(0, text, static_cast<tSTRLEN>(i));
            texts.emplace_back(text);
        }
        return texts;
    }
    static uint32_t MemberCount(OmKnobSet& set)
    {
        uint32_t count = 0;
        KyControl* member = nullptr;
        // member is cleared after each hit so that a pointer from the previous round can't count
        // again. The limit of 200 ends the loop even if the array never reports its end.
        while (set.Array().GetContainedControlByIndex(count, member) == 0 && member != nullptr && count < 200) {
            ++count;
            member = nullptr;
        }
        return count;
    }
    // A surface event on a primitive of a published cell.
    void Press(OmKnobSet& set, OmKyControlKnobCell& cell, uint32_t primitive, uint16_t value,
               tEVT event = kEVT_PRIM_StateChange)
    {
        // A failed assertion here leaves only this helper, not the test that called it. The event
        // is addressed by the set's control id and the cell's memberIndex, so the set must be
        // published first.
        KyPrimitiveControl* p = nullptr;
        ASSERT_EQ(cell.Wrapper().GetPrimitive(primitive, p), 0);
        strip_.OnPrimitiveCallback(event, 0, static_cast<uint32_t>(set.ControlId()),
                                   static_cast<uint32_t>(cell.memberIndex), primitive, p, value, nullptr);
    }

    // The order matters: members are destroyed from last to first, so inserts_ and its sets go
    // while the processor and link they point to still exist.
    HostLink link_;
    ShownProcessor strip_{&link_};
    OmInserts inserts_{&strip_, 17, 156};
    std::map<std::u16string, size_t> slots_;
};

}  // namespace

// Covers the whole VST path: the first parameter makes the selector and the set, Bypass then binds
// to that selector, and the numbered parameters land on the cells of the same number.
TEST_F(OmInsertsTest, AVstPlugInGetsASelectorAtItsSlotAndCellsAtTheirIndexes)
{
    OmKyControl* time = Declare(1100, u"VST Inserts", u"2", u"3", u"VSTMyDelay", u"inst-A", 2, u"Time");
    OmKyControl* bypass = Declare(1101, u"VST Inserts", u"2", u"Bypass", u"VSTMyDelay", u"inst-A", 1);
    // Recognised by name and claimed by the null control. It would otherwise be refused, because
    // the name is no index.
    EXPECT_EQ(Declare(1102, u"VST Inserts", u"2", u"AutomationRead", u"VSTMyDelay", u"inst-A", 1),
              OmKyControl::GetNullControl());
    // Type 1 makes AddCell choose a switch, so the id is found under SwitchParameter below. The
    // time parameter has type 2 and becomes a knob.
    OmKyControl* twelve = Declare(1103, u"VST Inserts", u"2", u"12", u"VSTMyDelay", u"inst-A", 1, u"Mode");
    ASSERT_NE(inserts_.RootSet(), nullptr);
    OmKnobSet& root = *inserts_.RootSet();
    OmKyControlKnobCell* selector = root.GetCell({2, false});
    ASSERT_NE(selector, nullptr);
    EXPECT_EQ(bypass, selector);
    OmKnobSet* plugIn = inserts_.PlugInSet(u"inst-A");
    ASSERT_NE(plugIn, nullptr);
    EXPECT_EQ(plugIn->ControlId(), 156);
    EXPECT_EQ(root.FindEntry({2, false})->child.get(), plugIn);
    EXPECT_EQ(time, Cell(u"inst-A", 3));
    EXPECT_EQ(twelve, Cell(u"inst-A", 12));
    EXPECT_EQ(Cell(u"inst-A", 12)->SwitchParameter(), 1103);

    inserts_.Publish();
    EXPECT_EQ(root.ControlId(), 17);
    // Only slot 2 is occupied, yet the root publishes eight members, with blanks at the other
    // slots.
    EXPECT_EQ(MemberCount(root), 8U);
    // Up to index 12, unpadded.
    EXPECT_EQ(MemberCount(*plugIn), 13U);
    // The three-character prefix is gone and the rest is shortened to four and to eight
    // characters; "MyDelay" has seven and fits the medium label whole.
    EXPECT_EQ(Labels(*selector), (std::vector<std::u16string>{u"MyDl", u"MyDelay", u"MyDelay"}));
    EXPECT_EQ(Labels(*Cell(u"inst-A", 3)), (std::vector<std::u16string>{u"Time", u"Time", u"Time"}));

    // A text knob asks for the value at its position; the bypass is inverted.
    Press(*plugIn, *Cell(u"inst-A", 3), OmKyControlKnobCell::kKnob, 511, kEVT_PRIM_SurfaceRequestingAlgorithmicValue);
    // Position 511 comes back as 0.5, the middle of the 0 to 1 range that InsertParameter sets.
    EXPECT_EQ(link_.Take(), (Sent{"18 1100 2 0.5"}));
    Press(root, *selector, OmKyControlKnobCell::kSwitch, 1);
    // The press is 1 but the middle message carries 0, because the bypass is bound inverted.
    EXPECT_EQ(link_.Take(), (Sent{"5 1101 1 1", "1 1101 1 0", "5 1101 1 0"}));
}

// Tells arrival order from slot order: instance b comes first in slot 3, and a comes second in
// slot 0.
TEST_F(OmInsertsTest, InstancesGetOneSetEachAndSelectorsStandAtTheirSlots)
{
    Declare(1, u"ZELK Inserts", u"3", u"Level", u"zzzPlain", u"b");
    Declare(2, u"ZELK Inserts", u"3", u"Pan", u"zzzPlain", u"b");
    Declare(3, u"ZELK Inserts", u"0", u"Level", u"zzzPlain", u"a");
    EXPECT_EQ(inserts_.PlugInCount(), 2U);
    // b takes 156 because it was declared first, although its slot is the higher one.
    EXPECT_EQ(inserts_.PlugInSet(u"b")->ControlId(), 156);
    EXPECT_EQ(inserts_.PlugInSet(u"a")->ControlId(), 157);
    // The second parameter finds the existing set by its instance text and takes the next free
    // position there.
    EXPECT_EQ(inserts_.PlugInSet(u"b")->EntryCount(), 2U);
    inserts_.Publish();
    OmKnobSet& root = *inserts_.RootSet();
    EXPECT_EQ(MemberCount(root), 8U);
    EXPECT_EQ(root.FindEntry({0, false})->child.get(), inserts_.PlugInSet(u"a"));
    EXPECT_EQ(root.FindEntry({3, false})->child.get(), inserts_.PlugInSet(u"b"));
    // Padding gives these slots an entry, but no plug-in set hangs under it.
    for (int32_t blank : {1, 2, 4, 7})
        EXPECT_EQ(root.FindEntry({blank, false})->child, nullptr) << blank;
}

TEST_F(OmInsertsTest, GenericLabelsComeFromThePathAndTheDetailWords)
{
    struct Case {
        // The words fill detail fields from 4 on, and the path name is "Level" in every case.
        const char16_t* words;
        std::vector<std::u16string> labels;
    };
    const Case cases[] = {
        {u"Gain|Left|Channel", {u"Chnn", u"Channel", u"Level Left Channel"}},
        {u"Volume", {u"Volm", u"Volume", u"Level"}},
        {u"Volume|Left", {u"Left", u"Left", u"Level Left"}},
    };
    int32_t id = 0;
    for (const Case& c : cases) {
        // Instances are i0, i1 and i2, and the second loop builds the same names again. They share
        // slot 1, so only i0 gets the selector; the sets of the others can still be looked up by
        // instance.
        const std::u16string instance = u"i" + std::u16string(1, static_cast<char16_t>(u'0' + id));
        OmKyControl* control = Declare(++id, u"ZELK Inserts", u"1", u"Level", u"zzzPlain", instance, 2, c.words);
        // A new instance starts with an empty set, so the first automatic cell is always at 0.
        OmKyControlKnobCell* cell = Cell(instance, 0);
        ASSERT_NE(cell, nullptr) << id;
        EXPECT_EQ(control, cell);
        EXPECT_EQ(cell->Scale(), OmScale::kText);
    }
    inserts_.Publish();
    id = 0;
    for (const Case& c : cases) {
        const std::u16string instance = u"i" + std::u16string(1, static_cast<char16_t>(u'0' + id++));
        EXPECT_EQ(Labels(*Cell(instance, 0)), c.labels) << id;
    }
    // Without a path name there is nothing to label it with.
    EXPECT_EQ(Declare(9, u"ZELK Inserts", u"1", u"", u"zzzPlain", u"i9"), nullptr);
}

TEST_F(OmInsertsTest, HostNumbersOutsideTheSlotRangeAreNotClaimed)
{
    // Ten digits are turned down by length, before any arithmetic could overflow.
    EXPECT_EQ(Declare(1, u"ZELK Inserts", u"2000000000", u"Level", u"zzzPlain", u"a"), nullptr);
    EXPECT_EQ(Declare(2, u"ZELK Inserts", u"-1", u"Level", u"zzzPlain", u"a"), nullptr);
    // 1024 is one past the last index. The slot is valid here, and the parameter index is what
    // gets refused.
    EXPECT_EQ(Declare(3, u"VST Inserts", u"1", u"1024", u"VSTDelay", u"a"), nullptr);
    EXPECT_EQ(Declare(4, u"VST Inserts", u"1", u"-3", u"VSTDelay", u"a"), nullptr);
    EXPECT_EQ(Declare(5, u"Other Inserts", u"1", u"Level", u"zzzPlain", u"a"), nullptr);
    // The refusals come before FindOrCreatePlugIn, so not even an empty set is left behind.
    EXPECT_EQ(inserts_.PlugInCount(), 0U);
    // There is no root set at this point, so publishing must simply do nothing.
    inserts_.Publish();
    // 1023 is the last number accepted, both as a slot and as a parameter index.
    EXPECT_NE(Declare(6, u"VST Inserts", u"1023", u"1023", u"VSTDelay", u"a"), nullptr);
}

TEST_F(OmInsertsTest, ASecondInstanceInAnOccupiedSlotHangsUnderNoSelector)
{
    Declare(1, u"ZELK Inserts", u"2", u"Level", u"zzzFirst", u"a");
    // This creates the set of b although slot 2 belongs to a. The null control claims the bypass,
    // so it can't end up switching the wrong plug-in.
    EXPECT_EQ(Declare(2, u"ZELK Inserts", u"2", u"Bypass", u"zzzOther", u"b", 1), OmKyControl::GetNullControl());
    Declare(3, u"ZELK Inserts", u"2", u"Level", u"zzzOther", u"b");
    OmKnobSet& root = *inserts_.RootSet();
    EXPECT_EQ(root.FindEntry({2, false})->child.get(), inserts_.PlugInSet(u"a"));
    // The selector of a has no switch parameter, which shows that b's bypass was not bound to it.
    EXPECT_EQ(root.GetCell({2, false})->SwitchParameter(), -1);
    ASSERT_NE(inserts_.PlugInSet(u"b"), nullptr);
    EXPECT_EQ(inserts_.PlugInSet(u"b")->ControlId(), 157);
    inserts_.Publish();
    // Publishing starts from the root, and b's set hangs under no selector, so it never reaches
    // the surface. Its cells still exist and take values.
    EXPECT_EQ(MemberCount(*inserts_.PlugInSet(u"b")), 0U);
    EXPECT_EQ(Labels(*root.GetCell({2, false}))[1], u"First");
}

// Declares nearly the whole channel table and checks the layout of its 32 main cells.
TEST_F(OmInsertsTest, AChannelToolSetFillsFourPagesAroundItsBlanks)
{
    int32_t id = 0;
    for (const char16_t* path :
         {u"Input|Gain", u"Input|On/Off", u"Output|Gain", u"Dynamic|Hold Time", u"Dynamic|Release", u"Dynamic|Attack",
          u"Dynamic|Compressor|DeCompressor On/Off", u"Dynamic|Compressor|Threshold", u"Dynamic|Compressor|Ratio",
          u"Dynamic|Expander|Ratio Inv On/Off", u"Dynamic|Expander|Threshold", u"Dynamic|Expander|Ratio",
          u"Eq|Global On/Off"})
        ASSERT_NE(Own(++id, u"zzzCorvell 2", path), nullptr) << id;
    for (const char16_t* band : {u"1", u"2", u"3", u"4", u"5"})
        for (const char16_t* name : {u"Freq", u"Q", u"Gain", u"Type", u"On/Off"})
            ASSERT_NE(Own(++id, u"zzzCorvell 2", u"Eq|Band #" + std::u16string(band) + u"|" + name), nullptr);
    // The row has no entry for this path, so its fallback ignores the parameter instead of giving
    // it an automatic cell, which would upset the counts below.
    EXPECT_EQ(Own(++id, u"zzzCorvell 2", u"Dynamic|Knee|x"), OmKyControl::GetNullControl());
    inserts_.Publish();
    OmKnobSet& set = *inserts_.PlugInSet(u"inst-A");
    // 32 main cells and 10 peers.
    EXPECT_EQ(set.EntryCount(), 42U);
    EXPECT_EQ(MemberCount(set), 42U);
    EXPECT_EQ(set.GetCell({32, false}), nullptr);
    for (int32_t position = 0; position < 32; ++position) {
        OmKyControlKnobCell* cell = set.GetCell({position, false});
        ASSERT_NE(cell, nullptr) << position;
        // No entry names cells 8 and 9 or 24 to 28. They exist only because blanks fill the gaps
        // up to the highest position, 31.
        const bool blank = position == 8 || position == 9 || (position >= 24 && position <= 28);
        EXPECT_EQ(cell->KnobParameter() != -1 || cell->SwitchParameter() != -1, !blank) << position;
    }
    // The labels come from the catalogue row and not from the detail text, so the trailing "2"
    // doesn't show.
    EXPECT_EQ(Labels(*inserts_.RootSet()->GetCell({0, false})),
              (std::vector<std::u16string>{u"Crvl", u"Corvelle", u"Corvell"}));

    // The attack pair moves together; band 3's switch is on both cells.
    OmKyControlKnobCell* attack = set.GetCell({4, false});
    EXPECT_EQ(set.GetCell({12, false})->KnobParameter(), attack->KnobParameter());
    // The host text goes to cell 4 alone. Cell 12 can only move through the partner that
    // AddCellPair set.
    attack->OnHostValueText(static_cast<uint32_t>(attack->KnobParameter()), u"1");
    KyPrimitiveControl* knob = nullptr;
    uint16_t index = 0;
    ASSERT_EQ(set.GetCell({12, false})->Wrapper().GetPrimitive(0, knob), 0);
    knob->GetCurrentIndex(index);
    EXPECT_GT(index, 0);
    // Band 3 has its gain on cell 21 and its type on the peer of that cell, and the on/off
    // parameter was put on both.
    OmKyControlKnobCell* gain3 = set.GetCell({21, false});
    OmKyControlKnobCell* type3 = set.GetCell({21, true});
    ASSERT_NE(type3, nullptr);
    EXPECT_EQ(gain3->SwitchParameter(), type3->SwitchParameter());
    EXPECT_NE(gain3->SwitchParameter(), -1);
    // Only the gain cell is told of the change, so the light on the type cell proves the link.
    gain3->OnHostBool(static_cast<uint32_t>(gain3->SwitchParameter()), 1);
    KyPrimitiveControl* led = nullptr;
    ASSERT_EQ(type3->Wrapper().GetPrimitive(OmKyControlKnobCell::kSwitch, led), 0);
    led->GetCurrentIndex(index);
    EXPECT_EQ(index, 1);
}

// The bands' on/off parameters are left out here, which doesn't change the count because they
// would share the gain cells and their peers.
TEST_F(OmInsertsTest, ABusToolSetLeavesSixteenToNineteenBlank)
{
    int32_t id = 0;
    for (const char16_t* path : {u"Input|Gain", u"Output|Gain", u"Limiter|DRC|Velocity", u"Limiter|DRC|Offset",
                                 u"Limiter|DRC|Curve", u"Limiter|DRC|Pre Anticipation Delai", u"Limiter|Release",
                                 u"Limiter|Threshold", u"Eq|PreDynamic On/Off", u"Eq|Global On/Off"})
        ASSERT_NE(Own(++id, u"zzzMarbeck", path), nullptr) << id;
    for (const char16_t* band : {u"1", u"2", u"3", u"4", u"5"})
        for (const char16_t* name : {u"Freq", u"Q", u"Gain", u"Type"})
            Own(++id, u"zzzMarbeck", u"Eq|Band #" + std::u16string(band) + u"|" + name);
    EXPECT_EQ(Own(++id, u"zzzMarbeck", u"Limiter|DRC|Knee"), OmKyControl::GetNullControl());
    inserts_.Publish();
    OmKnobSet& set = *inserts_.PlugInSet(u"inst-A");
    // 24 main cells and 10 peers.
    EXPECT_EQ(MemberCount(set), 34U);
    EXPECT_EQ(set.EntryCount(), 34U);
    EXPECT_EQ(set.GetCell({24, false}), nullptr);
    for (int32_t blank = 16; blank < 20; ++blank)
        EXPECT_EQ(set.GetCell({blank, false})->KnobParameter(), -1) << blank;
}

// Walks through the dynamics plug-ins of the catalogue, one instance for each, so that their cells
// don't mix.
TEST_F(OmInsertsTest, DynamicsRowsPlaceTheirCells)
{
    // Place 3: arrival order, the fixed position not held back.
    Own(1, u"zzzLoudness One", u"Ceiling", 2, u"p3");
    // The automatic gain takes the next free position, 1, between the two knobs.
    Own(2, u"zzzLoudness One", u"AutoGain", 1, u"p3");
    Own(3, u"zzzLoudness One", u"Release", 2, u"p3");
    EXPECT_EQ(Cell(u"p3", 0)->KnobParameter(), 1);
    EXPECT_EQ(Cell(u"p3", 1)->SwitchParameter(), 2);
    EXPECT_EQ(Cell(u"p3", 2)->KnobParameter(), 3);

    // Places 6 to 10 take a boolean bypass only.
    EXPECT_EQ(Own(10, u"zzzCompressor", u"Bypass", 2, u"p6"), OmKyControl::GetNullControl());
    // The bypass of type 2 was ignored before any set was looked up, so the instance has none yet.
    EXPECT_EQ(inserts_.PlugInSet(u"p6"), nullptr);
    OmKyControl* bypass = Own(11, u"zzzLoudness Two", u"Bypass", 2, u"p4");
    // This row does accept type 2, and the bypass goes to the selector in the root set, at the
    // slot that Own gave to p4.
    EXPECT_EQ(bypass, inserts_.RootSet()->GetCell({static_cast<int32_t>(slots_[u"p4"]), false}));
    EXPECT_EQ(inserts_.RootSet()->GetCell({static_cast<int32_t>(slots_[u"p4"]), false})->SwitchParameter(), 11);

    // Places 8 and 9 reserve the hysteresis cell and drive nothing with it.
    for (const char16_t* plugIn : {u"zzzSoft Gate", u"zzzExpander"}) {
        // The plug-in's name doubles as the instance, so both get a set and a slot of their own.
        const std::u16string instance = plugIn;
        // The reserve makes blank cell 15, and the null control is the result all the same. The
        // cell must exist but carry no parameter.
        EXPECT_EQ(Own(20, plugIn, u"Hysteresis", 2, instance), OmKyControl::GetNullControl());
        ASSERT_NE(Cell(instance, 15), nullptr) << instance.size();
        EXPECT_EQ(Cell(instance, 15)->KnobParameter(), -1);
    }
    // The same parameter on the compressor does drive cell 15. This is also the call that first
    // creates the set of p6.
    Own(21, u"zzzCompressor", u"Hysteresis", 2, u"p6");
    EXPECT_EQ(Cell(u"p6", 15)->KnobParameter(), 21);

    // Place 10: one automatic delay on two linked cells.
    OmKyControl* autoDelay = Own(30, u"zzzDynamics Suite", u"Auto Delay", 1, u"p10");
    // The parameter sits on cells 4 and 5, and the first of them is returned.
    EXPECT_EQ(autoDelay, Cell(u"p10", 4));
    EXPECT_EQ(Cell(u"p10", 5)->SwitchParameter(), 30);
    // Only cell 4 hears from the host, so the light on cell 5 shows that the two are linked.
    Cell(u"p10", 4)->OnHostBool(30, 1);
    KyPrimitiveControl* led = nullptr;
    uint16_t index = 0;
    ASSERT_EQ(Cell(u"p10", 5)->Wrapper().GetPrimitive(OmKyControlKnobCell::kSwitch, led), 0);
    led->GetCurrentIndex(index);
    EXPECT_EQ(index, 1);

    // Place 5: inverted switches; the first entry at a position names it.
    Own(40, u"zzzMultistage", u"08F", 2, u"p5");
    Own(41, u"zzzMultistage", u"08EQ Test", 1, u"p5");
    Own(42, u"zzzMultistage", u"06Gate On", 1, u"p5");
    Own(43, u"zzzMultistage", u"bypass", 1, u"p5");
    EXPECT_EQ(Cell(u"p5", 8)->SwitchParameter(), 41);
    // Lower-case "bypass" is not the selector's "Bypass", so it becomes a switch on cell 0 of the
    // plug-in's own set.
    EXPECT_EQ(Cell(u"p5", 11)->SwitchParameter(), 42);
    EXPECT_EQ(Cell(u"p5", 0)->KnobParameter(), -1);
    EXPECT_EQ(Cell(u"p5", 0)->SwitchParameter(), 43);
    inserts_.Publish();
    EXPECT_EQ(Labels(*Cell(u"p5", 8)), (std::vector<std::u16string>{u"Freq", u"Freq", u"EQ Freq"}));
    // Empties the link, so that the comparison below sees only what the press sends.
    link_.Take();
    Press(*inserts_.PlugInSet(u"p5"), *Cell(u"p5", 11), OmKyControlKnobCell::kSwitch, 1);
    // Pressing to 1 sends 0 in the middle message, since the gate switch is inverted.
    EXPECT_EQ(link_.Take(), (Sent{"5 42 1 1", "1 42 1 0", "5 42 1 0"}));
}

TEST_F(OmInsertsTest, EqualiserRowsPlaceTheirBandsAndHoldTheirGains)
{
    // Place 11: band gains by number, the output gain on 9.
    OmKyControl* band10 = Own(1, u"zzzGraphic EQ", u"010|Gain", 2, u"g");
    EXPECT_EQ(band10, Cell(u"g", 15));
    // Only the gains of the graphic bands have a cell, so this one is claimed without making any.
    EXPECT_EQ(Own(2, u"zzzGraphic EQ", u"001|Q", 2, u"g"), OmKyControl::GetNullControl());
    OmKyControl* output = Own(3, u"zzzGraphic EQ", u"Gain|x", 2, u"g");
    EXPECT_EQ(output, Cell(u"g", 9));
    OmKyControl* band8 = Own(4, u"zzzGraphic EQ", u"008|Gain", 2, u"g");
    EXPECT_EQ(band8, Cell(u"g", 7));
    OmKyControl* bypass = Own(5, u"zzzGraphic EQ", u"Bypass", 2, u"g");
    EXPECT_EQ(bypass, inserts_.RootSet()->GetCell({0, false}));
    // The three gains count; the bypass went to the selector in the root set, and the Q made no
    // entry.
    EXPECT_EQ(inserts_.PlugInSet(u"g")->EntryCount(), 3U);

    // Place 12: an enable on the gain cell and its peer, linked; gains held.
    Own(10, u"zzzFive Band EQ", u"Gain Band 3", 2, u"f");
    Own(11, u"zzzFive Band EQ", u"Freq Band 3", 2, u"f");
    OmKyControl* enable = Own(12, u"zzzFive Band EQ", u"Enable Band 3", 1, u"f");
    // Two cells carry the enable, and the main one is the result.
    EXPECT_EQ(enable, Cell(u"f", 5));
    ASSERT_NE(Cell(u"f", 5, true), nullptr);
    EXPECT_EQ(Cell(u"f", 5, true)->SwitchParameter(), 12);
    EXPECT_EQ(Own(13, u"zzzFive Band EQ", u"Bypass", 2, u"f"), OmKyControl::GetNullControl());
    inserts_.Publish();
    EXPECT_EQ(Labels(*Cell(u"g", 15)), (std::vector<std::u16string>{u"16K", u"16K", u"16 Kz"}));
    // Instance f has slot 1, and its bypass of type 2 was ignored, so that selector has no switch.
    EXPECT_EQ(inserts_.RootSet()->GetCell({1, false})->SwitchParameter(), -1);
    link_.Take();
    Press(*inserts_.PlugInSet(u"f"), *Cell(u"f", 5, true), OmKyControlKnobCell::kSwitch, 1);
    // The middle message carries 1, the value pressed, so unlike the gate switch above this enable
    // is not inverted.
    EXPECT_EQ(link_.Take(), (Sent{"5 12 1 1", "1 12 1 1", "5 12 1 0"}));
    Cell(u"f", 5)->OnHostBool(12, 1);
    KyPrimitiveControl* led = nullptr;
    uint16_t index = 0;
    ASSERT_EQ(Cell(u"f", 5, true)->Wrapper().GetPrimitive(OmKyControlKnobCell::kSwitch, led), 0);
    led->GetCurrentIndex(index);
    EXPECT_EQ(index, 1);
    for (int32_t position : {4, 5}) {
        KyPrimitiveControl* touch = nullptr;
        ASSERT_EQ(Cell(u"f", position)->Wrapper().GetPrimitive(OmKyControlKnobCell::kTouch, touch), 0);
        // The touch is set before the host value arrives, because a held knob ignores the host
        // only while it is touched.
        touch->SetCurrentIndex(1, 0);
        Cell(u"f", position)->OnHostValueText(static_cast<uint32_t>(Cell(u"f", position)->KnobParameter()), u"1");
        KyPrimitiveControl* knob = nullptr;
        ASSERT_EQ(Cell(u"f", position)->Wrapper().GetPrimitive(OmKyControlKnobCell::kKnob, knob), 0);
        // index still holds the light's value from above, so it is cleared before the knob's
        // position is read.
        index = 0;
        knob->GetCurrentIndex(index);
        // The frequency follows the host; the touched gain does not.
        EXPECT_EQ(index > 0, position == 4) << position;
    }
}

// Checks single entries from many rows in one table, by the cell they reach or by the way they are
// claimed.
TEST_F(OmInsertsTest, CatalogueRowsBindEachParameterWhereTheirTablesSay)
{
    enum Expect { kKnobAt, kSwitchAt, kIgnored, kSelector };
    struct Case {
        const char16_t* plugIn;
        const char16_t* path;
        uint16_t type;
        Expect expect;
        // Read only for kKnobAt and kSwitchAt, as is peer; the ignored and selector cases leave
        // both at zero.
        int32_t position;
        bool peer;
    };
    // Cases of one plug-in share an instance and therefore a set. The order within a plug-in
    // counts where cells are given out automatically: for the encoder, "AutoGain" gets 0 and
    // "bypass" then gets 1.
    const Case cases[] = {
        // The dynamics rows' program-dependent detection.
        {u"zzzCompressor", u"Program Sense", 2, kKnobAt, 14, false},
        {u"zzzDynamics Suite", u"Program Sense", 2, kKnobAt, 30, false},
        {u"zzzMultistage", u"08EQ On", 1, kSwitchAt, 9, false},
        // The parametric equaliser: gain is "K", shelving on the outer bands.
        {u"zzzParametric EQ", u"Band #2|Low Shelving", 1, kIgnored, 0, false},
        {u"zzzParametric EQ", u"Band #1|Gain", 2, kIgnored, 0, false},
        {u"zzzParametric EQ", u"Band #1|Low Shelving", 1, kSwitchAt, 7, true},
        {u"zzzParametric EQ", u"AutoGain", 1, kSwitchAt, 9, false},
        {u"zzzParametric EQ", u"Gain", 2, kKnobAt, 9, false},
        {u"zzzTone Control", u"Gain", 2, kKnobAt, 1, false},
        {u"zzzTone Control", u"Band #1|Gain", 2, kKnobAt, 5, false},
        {u"zzzNoise Reduction", u"Button5", 2, kKnobAt, 2, false},
        {u"zzzNoise Reduction", u"Button1", 2, kKnobAt, 7, false},
        {u"zzzNoise Reduction", u"Button7", 2, kIgnored, 0, false},
        {u"zzzNoise Reduction", u"AutoGain", 1, kIgnored, 0, false},
        // The encoder gives everything else a default cell, in order.
        {u"zzzMS Encoder", u"AutoGain", 1, kSwitchAt, 0, false},
        {u"zzzMS Encoder", u"bypass", 1, kSwitchAt, 1, false},
        {u"zzzMS Encoder", u"Bypass", 2, kSelector, 0, false},
        {u"zzzUpmixer", u"LR On/Off", 1, kSwitchAt, 8, false},
        {u"zzzUpmixer", u"LR Level", 2, kKnobAt, 8, false},
        {u"zzzUpmixer", u"Width", 2, kIgnored, 0, false},
        {u"zzzVU Meter", u"AutoGain", 1, kIgnored, 0, false},
        {u"zzzVU Meter", u"Ballistics", 2, kKnobAt, 0, false},
        // Generator, delay and flanger tell "Gain" and "Output Gain" apart.
        {u"zzzSignal Generator", u"Gain", 2, kKnobAt, 1, false},
        {u"zzzSignal Generator", u"Output Gain", 2, kIgnored, 0, false},
        {u"zzzDelay", u"Output Gain", 2, kKnobAt, 1, false},
        {u"zzzDelay", u"Gain", 2, kIgnored, 0, false},
        {u"zzzDelay", u"delay", 2, kIgnored, 0, false},
        {u"zzzDelay", u"Delay Gain", 2, kKnobAt, 3, false},
        {u"zzzFlanger", u"AutoGain", 1, kIgnored, 0, false},
        {u"zzzFlanger", u"Output Gain", 2, kKnobAt, 1, false},
        // The reverb family: ".Bypass" only; the version moves x and y.
        {u"zzzReverb Surround", u"Bypass", 1, kIgnored, 0, false},
        {u"zzzReverb Surround", u".Bypass", 1, kSelector, 0, false},
        {u"zzzReverb Surround", u"CPi x (L)", 2, kKnobAt, 18, false},
        {u"zzzReverb V1.5", u"CPi x (L)", 2, kKnobAt, 26, false},
        {u"zzzReverb V1.5", u"EQ2 freq (L)", 2, kKnobAt, 18, false},
        {u"zzzReverb V1.5", u"PGi Phase-Dry (R)", 1, kSwitchAt, 11, false},
        {u"zzzReverb V1.5", u"Mute", 1, kSwitchAt, 1, false},
    };
    int32_t id = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << id << " " << std::string(c.path, c.path + std::u16string(c.path).size()));
        // The plug-in's name is the instance too, so a new name takes the next slot and a repeated
        // one returns to its own.
        OmKyControl* control = Own(++id, c.plugIn, c.path, c.type, c.plugIn);
        switch (c.expect) {
            case kIgnored:
                EXPECT_EQ(control, OmKyControl::GetNullControl());
                break;
            case kSelector:
                ASSERT_NE(control, nullptr);
                // The cast holds because a selector binding returns a knob cell of the root set.
                EXPECT_EQ(static_cast<OmKyControlKnobCell*>(control)->SwitchParameter(), id);
                EXPECT_EQ(control, inserts_.RootSet()->GetCell({static_cast<int32_t>(slots_[c.plugIn]), false}));
                break;
            default: {
                OmKyControlKnobCell* cell = Cell(c.plugIn, c.position, c.peer);
                ASSERT_NE(cell, nullptr);
                // Comparing pointers catches a parameter that was bound to a different cell while
                // an older one stood at the expected position.
                EXPECT_EQ(control, cell);
                EXPECT_EQ(c.expect == kKnobAt ? cell->KnobParameter() : cell->SwitchParameter(), id);
            }
        }
    }
    // The parametric equaliser's automatic gain holds cell 15 blank.
    ASSERT_NE(Cell(u"zzzParametric EQ", 15), nullptr);
    // Neither a knob nor a switch may sit here: the reserve step makes the cell, and the automatic
    // gain itself is on cell 9.
    EXPECT_EQ(Cell(u"zzzParametric EQ", 15)->KnobParameter(), -1);
    EXPECT_EQ(Cell(u"zzzParametric EQ", 15)->SwitchParameter(), -1);
}

TEST_F(OmInsertsTest, EachRowsNameWalksToItsOwnPlace)
{
    const auto rows = InsertCatalogue();
    // The rows are compared by address, so a lookup must return the very element of the catalogue
    // and not an equal copy.
    for (const OmInsertRow& row : rows) {
        // "abc" stands for the three-character prefix, and the " 2" shows that text after the name
        // doesn't spoil the match.
        EXPECT_EQ(FindInsertRow(u"abc" + std::u16string(row.name) + u" 2"), &row) << row.id.size();
        EXPECT_EQ(FindInsertRow(u"abc" + std::u16string(row.match)), &row);
    }
    // This name contains the names of two plug-ins. The check fixes which row wins, so a change to
    // the order of the catalogue or of the walk shows up here.
    EXPECT_EQ(FindInsertRow(u"abcExpander Compressor"), &rows[5]);
    EXPECT_EQ(FindInsertRow(u"abcMarbeck Corvell"), &rows[0]);
    // With no row found, AddParameter hands the plug-in to the generic map.
    EXPECT_EQ(FindInsertRow(u"abcPlain"), nullptr);
}
