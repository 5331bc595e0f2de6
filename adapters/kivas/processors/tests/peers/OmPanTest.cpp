// The panners on real controls with the library running: one page per
// panner under the parent page, the current panner on the graph and the
// joystick, kept in step with the pan knobs both ways.
#include "adapters/kivas/processors/OmPan.h"

#include <gtest/gtest.h>

#include "adapters/kivas/controls/OmKyProcessor.h"
#include "adapters/kivas/controls/OmValueScale.h"
#include "adapters/kivas/controls/tests/HostLink.h"
#include "adapters/kivas/processors/OmJoystickTable.h"
#include "client/KyClientText.h"
#include "client/KyPrimitiveGraph.h"
#include "client/KyPrimitiveTable.h"
#include "client/KyTableManager.h"
#include "client/RazevManager.h"

namespace {

using Lines = std::vector<std::string>;

// The panner set hangs on a strip processor that starts out shown. Declare feeds it host
// parameters, Publish sorts the panners and hands their controls to the strip, and Surface sends
// events in through the strip. Of the ids given to pan_, 27 is the page of main cells, 28 the
// first panner's own page and 26 the joystick.
class OmPanTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_EQ(RazevManager::Initialize(2, kRazevInterfaceRevision), 0);
        // The sticks look this table up by name, so it is created once, after the library is up
        // and before a test publishes a joystick.
        CreateJoystickTable();
    }
    static void TearDownTestSuite() { RazevManager::Destroy(); }
    void TearDown() override { OmKyProcessor::ForgetAdapter(&link_); }

    // The key names the panner and the name picks the row within it. The range defaults to 0 to 1,
    // which suits pan rows; gains pass their own range in decibels.
    OmKyControl* Declare(int32_t id, const std::u16string& key, const std::u16string& name, float minimum = 0.0F,
                         float maximum = 1.0F)
    {
        OmParameterDescriptor d;
        d.SetPath(u"Mixer|1|" + key + u"|" + name);
        d.SetDetail(u"Mixer|Vocal (1 - Stereo Audio)");
        d.ParsePage();
        d.parameterId = id;
        d.valueType = 2;
        d.firstNumber = minimum;
        d.secondNumber = maximum;
        return pan_.AddParameter(d);
    }
    // Gives nullptr when the answer is some other type of control, so callers check it before use.
    OmKyControlKnobCellPan* Cell(int32_t id, const std::u16string& key, const std::u16string& name)
    {
        return dynamic_cast<OmKyControlKnobCellPan*>(Declare(id, key, name));
    }
    // Primitive 3 of a cell carries its labels, and length 2 asks for the longest text.
    static std::string LongLabel(OmKyControlKnobCell* cell)
    {
        KyPrimitiveControl* labels = nullptr;
        tString text;
        if (cell == nullptr || cell->Wrapper().GetPrimitive(3, labels) != 0 || labels == nullptr)
            return "?";
        labels->GetValueAtString(0, text, 2);
        return Utf8FromWide(text);
    }
    static uint16_t IndexOf(KyPrimitiveControl* primitive)
    {
        uint16_t index = 9999;
        if (primitive != nullptr)
            primitive->GetCurrentIndex(index);
        return index;
    }
    // The point of graph member `member`, or (-1, -1) when cleared or missing.
    KyPrimitiveGraph::tPoint Point(int32_t member)
    {
        // A cleared point and a missing one both read as -1, which can't be mistaken for a real
        // position because those are held to 0 to 1.
        auto* graph = dynamic_cast<KyPrimitiveGraph*>(pan_.GraphPoint(member));
        KyPrimitiveGraph::tPoint point{-1.0F, -1.0F};
        if (graph != nullptr && !graph->GetPointIsCleared())
            graph->GetPoint(point);
        return point;
    }
    // A surface event of a control of the strip, as the library delivers it.
    void Surface(uint32_t controlId, uint32_t member, uint32_t primitiveIndex, KyPrimitiveControl* primitive,
                 uint16_t value)
    {
        // The strip has to find the control by its id, so this works only for controls that the
        // panner set has published on it.
        strip_.OnPrimitiveCallback(kEVT_PRIM_StateChange, 0, controlId, member, primitiveIndex, primitive, value,
                                   nullptr);
    }
    // Lets the tests take expected values from the knob's own table, so they don't repeat its
    // curve. -99 remains when there is no cell or knob.
    static float TableValue(OmKyControlKnobCellPan* cell, uint16_t index)
    {
        float value = -99.0F;
        if (cell != nullptr && cell->Knob() != nullptr)
            cell->Knob()->GetValueAtFloat(index, value);
        return value;
    }
    std::vector<void*> Contained()
    {
        std::vector<void*> controls;
        strip_.GetContainedControls(controls);
        return controls;
    }

    HostLink link_;
    ShownProcessor strip_{&link_};
    // Destroyed first, before the strip it points to, which in turn goes before the link.
    OmPan pan_{&strip_, 27, 28, 25, 26};
};

}  // namespace

TEST_F(OmPanTest, TheKeyGivesThePannersNameIndexKindAndSubkind)
{
    struct Case {
        const char16_t* format;
        const char16_t* key;
        const char* name;
        int32_t index;
        int32_t kind;
        int32_t subkind;
    };
    // The number in the key is one-based and may have several digits: a12stmi gives ST12 at index
    // 11. With no number the index is -1. The letters mo, st or su give the kind, and a bare "a"
    // counts as mono. The subkind depends on the strip's format as well, so a2sumi differs between
    // Mono and Stereo, while a surround panner on 5.1 ends at kPanMono.
    const Case cases[] = {
        {u"Stereo", u"a3stmi", "ST3", 2, PannerEntry::kStereo, kPanStereoOnStereo},
        {u"Mono", u"a1momi", "M1", 0, PannerEntry::kMono, kPanMono},
        {u"Mono", u"a12stmi", "ST12", 11, PannerEntry::kStereo, kPanStereoOnMono},
        {u"MS", u"a1stmi", "ST1", 0, PannerEntry::kStereo, kPanStereoOnMs},
        {u"Mono", u"a2sumi", "SR2", 1, PannerEntry::kSurround, kPanSurroundOnMono},
        {u"Stereo", u"a2sumi", "SR2", 1, PannerEntry::kSurround, kPanSurroundOnStereo},
        {u"MS", u"a4sumi", "SR4", 3, PannerEntry::kSurround, kPanSurroundOnMs},
        {u"5.1", u"a1sumi", "SR1", 0, PannerEntry::kSurround, kPanMono},
        {u"Mono", u"assumi", "SRu", -1, PannerEntry::kSurround, kPanSurroundOnMono},
        {u"Mono", u"a", "M", -1, PannerEntry::kMono, kPanMono},
    };
    for (const Case& c : cases) {
        // Panners add up within one set, so each case needs a new one to find exactly one entry.
        OmPan pan{&strip_, 27, 28, 25, 26};
        pan.SetChannelFormat(c.format);
        OmParameterDescriptor d;
        d.SetPath(u"Mixer|1|" + std::u16string(c.key) + u"|Unknown");
        d.ParsePage();
        d.parameterId = 1;
        // The row name is unknown, so the caller gets the null control, yet the panner itself is
        // made from the key alone.
        EXPECT_EQ(pan.AddParameter(d), OmKyControl::GetNullControl());
        ASSERT_EQ(pan.Panners().size(), 1U);
        const PannerEntry& entry = *pan.Panners().front();
        EXPECT_EQ(Utf8FromWide(entry.shortName), c.name) << Utf8FromWide(c.key);
        EXPECT_EQ(entry.index, c.index) << Utf8FromWide(c.key);
        EXPECT_EQ(entry.kind, c.kind) << Utf8FromWide(c.key);
        EXPECT_EQ(entry.subkind, c.subkind) << Utf8FromWide(c.key) << " on " << Utf8FromWide(c.format);
        ASSERT_NE(entry.knobSet, nullptr);
        EXPECT_EQ(entry.knobSet->ControlId(), 28);
        EXPECT_EQ(LongLabel(entry.mainCell), c.name);
    }
}

TEST_F(OmPanTest, AStereoStripTakesWidthAndBalanceAndTheNullControlForTheRest)
{
    pan_.SetChannelFormat(u"Stereo");
    OmKyControlKnobCellPan* width = Cell(11, u"a1stmi", u"WidthBalance");
    OmKyControlKnobCellPan* balance = Cell(12, u"a1stmi", u"Balance");
    ASSERT_NE(width, nullptr);
    ASSERT_NE(balance, nullptr);
    // Pan and Center are no rows of a stereo panner on a stereo strip. They are answered with the
    // null control, not bound to a neighbouring cell.
    EXPECT_EQ(Declare(13, u"a1stmi", u"Pan"), OmKyControl::GetNullControl());
    EXPECT_EQ(Declare(14, u"a1stmi", u"Center"), OmKyControl::GetNullControl());
    EXPECT_EQ(LongLabel(width), "Width");
    EXPECT_EQ(width->Scale(), OmScale::kText);
    EXPECT_FALSE(width->DrivesX() || width->DrivesY());
    EXPECT_EQ(balance->Scale(), OmScale::kPanLR);
    EXPECT_TRUE(balance->DrivesX());
    // Half scale means that the host's value is halved on its way to the graph: a balance of 0.8
    // is drawn at 0.4.
    EXPECT_FLOAT_EQ(balance->XScale(), 0.5F);
    const PannerEntry& entry = *pan_.Panners().front();
    EXPECT_EQ(entry.xCells[0], balance);
    // The main cell carries Balance too and drives X at half scale.
    EXPECT_EQ(entry.mainCell->KnobParameter(), 12);
    EXPECT_TRUE(entry.mainCell->DrivesX());
    EXPECT_FLOAT_EQ(entry.mainCell->XScale(), 0.5F);
    EXPECT_EQ(entry.knobSet->GetCell({0, false}), width);
    EXPECT_EQ(entry.knobSet->GetCell({1, false}), balance);

    // Declared again, a row keeps its first cell and binding.
    EXPECT_EQ(Declare(17, u"a1stmi", u"Balance"), balance);
    EXPECT_EQ(balance->KnobParameter(), 12);
    EXPECT_EQ(entry.xCells[0], balance);
    balance->OnTouchSwitch(nullptr, 1);
    EXPECT_EQ(link_.Take(), (Lines{"5 12 1 1"}));

    // The bus selectors live on the main cell.
    EXPECT_EQ(Declare(15, u"a1stmi", u"Bus Selector #1"), entry.mainCell);
    EXPECT_EQ(Declare(16, u"a1stmi", u"Bus Selector #2"), entry.mainCell);
    // The two selectors take separate slots on the one cell, because a press has to send both of
    // them.
    EXPECT_EQ(entry.mainCell->SwitchParameter(), 15);
    EXPECT_EQ(entry.mainCell->SecondSelector(), 16);
}

TEST_F(OmPanTest, SurroundRowsOnAStereoStripDriveBothPairsAndTakeSpeakerSelectors)
{
    pan_.SetChannelFormat(u"Stereo");
    struct Row {
        const char16_t* name;
        const char* label;
        int32_t position;
        bool x;
        bool y;
        int32_t pair;
    };
    // Pair 0 is the left side and pair 1 the right, eight positions further on: LeftRight is at 7
    // and LeftRight2 at 15. A LeftRight row drives X and a FrontRear row drives Y, while the
    // subwoofer row moves neither.
    const Row rows[] = {
        {u"LeftRight", "L/R Front Left", 7, true, false, 0},    {u"LeftRight2", "L/R Front Right", 15, true, false, 1},
        {u"FrontRear", "Front/Rear Left", 6, false, true, 0},   {u"FrontRear2", "Front/Rear Right", 14, false, true, 1},
        {u"SubWoofer2", "LFE Gain Right", 12, false, false, 0},
    };
    int32_t id = 20;
    for (const Row& r : rows) {
        OmKyControlKnobCellPan* cell = Cell(id++, u"a1sumi", r.name);
        ASSERT_NE(cell, nullptr) << Utf8FromWide(r.name);
        EXPECT_EQ(LongLabel(cell), r.label);
        EXPECT_EQ(pan_.Panners().front()->knobSet->GetCell({r.position, false}), cell);
        EXPECT_EQ(cell->DrivesX(), r.x) << Utf8FromWide(r.name);
        EXPECT_EQ(cell->DrivesY(), r.y) << Utf8FromWide(r.name);
        EXPECT_EQ(cell->Pair(), r.pair) << Utf8FromWide(r.name);
    }
    const PannerEntry& entry = *pan_.Panners().front();
    // The second pair's cells have to be filed under index 1, or the second stick and point would
    // have no knobs to follow.
    EXPECT_EQ(entry.xCells[1], entry.knobSet->GetCell({15, false}));
    EXPECT_EQ(entry.yCells[1], entry.knobSet->GetCell({14, false}));
    // Its four-character label sits beside "BmL".
    KyPrimitiveControl* labels = nullptr;
    tString text;
    ASSERT_EQ(entry.knobSet->GetCell({12, false})->Wrapper().GetPrimitive(3, labels), 0);
    labels->GetValueAtString(0, text, 0);
    EXPECT_EQ(Utf8FromWide(text), "BmR");
    // Speaker selectors are switch rows from position 18.
    OmKyControl* left = Declare(30, u"a1sumi", u"Item Selector #1");
    OmKyControl* right = Declare(31, u"a1sumi", u"Item Selector #5");
    // Selector number n lands at position 17 + n, so #1 is at 18 and #5 at 22, whether or not the
    // ones between are declared.
    EXPECT_EQ(left, entry.knobSet->GetCell({18, false}));
    EXPECT_EQ(right, entry.knobSet->GetCell({22, false}));
    EXPECT_EQ(entry.knobSet->GetCell({22, false})->SwitchParameter(), 31);
}

TEST_F(OmPanTest, PublishingSortsSurroundStereoMonoHighestFirst)
{
    pan_.SetChannelFormat(u"Mono");
    // The row name is unknown, but each new key still makes a panner. The keys come in mixed order
    // so that the sort has work to do.
    for (const char16_t* key : {u"a1momi", u"a1stmi", u"a2momi", u"a1sumi", u"a2stmi"})
        Declare(1, key, u"Nothing");
    pan_.Publish();
    Lines order;
    for (const auto& panner : pan_.Panners())
        order.push_back(Utf8FromWide(panner->shortName));
    EXPECT_EQ(order, (Lines{"SR1", "ST2", "ST1", "M2", "M1"}));
    ASSERT_NE(pan_.KnobSet(), nullptr);
    // The main page must be laid out after sorting: cell k belongs to panner k of the sorted list.
    for (size_t k = 0; k < pan_.Panners().size(); ++k)
        EXPECT_EQ(pan_.KnobSet()->GetCell({static_cast<int32_t>(k), false}), pan_.Panners()[k]->mainCell);
    EXPECT_EQ(pan_.CurrentPanner(), pan_.Panners().front().get());
    EXPECT_EQ(pan_.Joystick().Count(), 1);
}

// A mono panner has no position to draw, so the joystick and graph stay off the strip and no
// panner is current. The page of main cells is still published, once, which shows that publishing
// did run.
TEST_F(OmPanTest, OnlyMonoPannersPublishNeitherJoystickNorGraph)
{
    pan_.SetChannelFormat(u"Stereo");
    Declare(1, u"a1momi", u"Gain", -144.0F, 12.0F);
    Declare(2, u"a2momi", u"Gain", -144.0F, 12.0F);
    pan_.Publish();
    EXPECT_EQ(pan_.Joystick().Count(), 0);
    EXPECT_FALSE(pan_.Joystick().IsBound());
    EXPECT_EQ(pan_.CurrentPanner(), nullptr);
    EXPECT_EQ(strip_.FindControl(26, 0), nullptr);
    const std::vector<void*> controls = Contained();
    EXPECT_EQ(std::count(controls.begin(), controls.end(), pan_.Graph().Handle()), 0);
    EXPECT_EQ(std::count(controls.begin(), controls.end(), pan_.Joystick().Wrapper().Handle()), 0);
    EXPECT_EQ(std::count(controls.begin(), controls.end(), pan_.KnobSet()->Array().Handle()), 1);
}

TEST_F(OmPanTest, OneSurroundPannerOnAStereoStripPublishesTwoSticksAndTwoPoints)
{
    pan_.SetChannelFormat(u"Stereo");
    Declare(1, u"a1stmi", u"Balance");
    Declare(2, u"a1sumi", u"LeftRight");
    pan_.Publish();
    // It takes a surround panner on a stereo strip to get two sticks; the same kind of panner on a
    // mono strip gets one.
    EXPECT_EQ(pan_.Joystick().Count(), 2);
    EXPECT_TRUE(pan_.Joystick().Wrapper().IsJoystick1Used());
    EXPECT_EQ(strip_.FindControl(26, 0), &pan_.Joystick());
    uint32_t colors[2] = {0, 0};
    for (int32_t member : {0, 1}) {
        auto* point = dynamic_cast<KyPrimitiveGraph*>(pan_.GraphPoint(member));
        ASSERT_NE(point, nullptr);
        point->GetPointColor(colors[member]);
    }
    // The points get different colors so that the left and right sides can be told apart on one
    // graph.
    EXPECT_EQ(colors[0], 0xFFFFFFU);
    EXPECT_EQ(colors[1], 0x0000FFU);
    ASSERT_NE(pan_.CurrentPanner(), nullptr);
    EXPECT_EQ(Utf8FromWide(pan_.CurrentPanner()->shortName), "SR1");
    // Both sticks use the shared position table.
    KyPrimitiveTable* shared = nullptr;
    ASSERT_EQ(KyTableManager::GetInstance()->GetTableByName(kJoystickTableName, shared), 0);
    uint16_t size = 0;
    ASSERT_EQ(shared->GetValueTableSize(size), 0);
    // 65 columns by 65 rows make 4225 positions, numbered 0 to 4224.
    EXPECT_EQ(size, 4225);
    for (int32_t member : {0, 1}) {
        ASSERT_NE(pan_.JoystickMember(member), nullptr);
        EXPECT_TRUE(pan_.JoystickMember(member)->IsUsingAlternateTable());
    }
    const std::vector<void*> controls = Contained();
    EXPECT_EQ(std::count(controls.begin(), controls.end(), pan_.Graph().Handle()), 1);
    EXPECT_EQ(std::count(controls.begin(), controls.end(), pan_.Joystick().Wrapper().Handle()), 1);
}

TEST_F(OmPanTest, StickPositionsGiveKnobIndexesHeldOnTheGrid)
{
    struct Case {
        uint16_t position;
        uint16_t x;
        uint16_t y;
    };
    // A position is row * 65 + column, each 0 to 64. The column scales to knob indexes 0 to 200
    // and the row to 0 to 254, rounded down: position 65 is row 1, column 0, and 254 / 64 gives 3.
    // Positions past 4224 are held at the last one, where plain division would start a row that
    // doesn't exist.
    for (const Case& c : {Case{4224, 200, 254}, Case{0, 0, 0}, Case{65, 0, 3}, Case{64, 200, 0}, Case{32, 100, 0},
                          Case{4225, 200, 254}, Case{65535, 200, 254}}) {
        const OmKyControlJoystick::KnobIndexes indexes = OmKyControlJoystick::IndexesOf(c.position);
        EXPECT_EQ(indexes.x, c.x) << c.position;
        EXPECT_EQ(indexes.y, c.y) << c.position;
    }
    struct Point {
        float x;
        float y;
        uint16_t position;
    };
    // The way back also rounds down and holds each axis to 0 to 1 first: 0.4 * 64 is 25.6, so
    // column 25, and (-1, 7) becomes (0, 1), the start of the last row.
    for (const Point& p : {Point{0.4F, 0.0F, 25}, Point{1.0F, 1.0F, 4224}, Point{2.0F, 0.5F, 32 * 65 + 64},
                           Point{-1.0F, 7.0F, 64 * 65}, Point{0.0F, 0.0F, 0}}) {
        EXPECT_EQ(OmKyControlJoystick::PositionOf(p.x, p.y), p.position) << p.x << ", " << p.y;
    }
}

TEST_F(OmPanTest, AStickMoveSendsTheCellsValuesAndItsPushTheirTouch)
{
    pan_.SetChannelFormat(u"Stereo");
    OmKyControlKnobCellPan* x = Cell(21, u"a1sumi", u"LeftRight");
    OmKyControlKnobCellPan* y = Cell(22, u"a1sumi", u"FrontRear");
    pan_.Publish();
    link_.Take();
    KyPrimitiveControl* stick = pan_.JoystickMember(0);
    ASSERT_NE(stick, nullptr);
    // The far corner, 4224, selects index 200 on X and 254 on Y; position 65 then selects 0 and 3.
    // Each move sends X before Y.
    Surface(26, 0, 0, stick, 4224);
    Surface(26, 0, 0, stick, 65);
    // Member 2 is the stick's push. It touches both cells on the way down and releases both on the
    // way up, without sending a value.
    Surface(26, 0, 2, pan_.JoystickMember(2), 1);
    Surface(26, 0, 2, pan_.JoystickMember(2), 0);
    char at200[32];
    char at254[32];
    char at3[32];
    // The link writes numbers in this short form, so the expected lines are built the same way
    // from the table's values.
    std::snprintf(at200, sizeof at200, "%g", static_cast<double>(TableValue(x, 200)));
    std::snprintf(at254, sizeof at254, "%g", static_cast<double>(TableValue(y, 254)));
    std::snprintf(at3, sizeof at3, "%g", static_cast<double>(TableValue(y, 3)));
    EXPECT_EQ(link_.Take(), (Lines{"1 21 2 " + std::string(at200), "1 22 2 " + std::string(at254), "1 21 2 0",
                                   "1 22 2 " + std::string(at3), "5 21 1 1", "5 22 1 1", "5 21 1 0", "5 22 1 0"}));
    // The stick moves the knob as well as sending for it, so the two stay in step.
    EXPECT_EQ(IndexOf(y->Knob()), 3);
    // The pan table ends at the knob's maximum: the whole stick is the whole range.
    EXPECT_FLOAT_EQ(TableValue(x, 200), 1.0F);
}

TEST_F(OmPanTest, ABalanceFromTheHostMovesTheGraphAndTheStickOfTheCurrentPannerOnly)
{
    pan_.SetChannelFormat(u"Stereo");
    OmKyControlKnobCellPan* balance = Cell(12, u"a1stmi", u"Balance");
    pan_.Publish();
    PannerEntry* entry = pan_.CurrentPanner();
    ASSERT_NE(entry, nullptr);
    ASSERT_EQ(entry->xCells[0], balance);

    // While the strip is hidden, a host value changes neither the stored position nor the graph.
    strip_.Show(0);
    balance->OnHostValueText(12, u"0.8");
    EXPECT_FLOAT_EQ(entry->positions[0][0], 0.0F);
    EXPECT_FLOAT_EQ(Point(0).x, -1.0F);

    strip_.Show(1);
    // The same value arrives again and must now take effect. Halved, it gives 0.4, and the stick
    // goes to column 25 of row 0.
    balance->OnHostValueText(12, u"0.8");
    EXPECT_FLOAT_EQ(entry->positions[0][0], 0.4F);
    EXPECT_FLOAT_EQ(Point(0).x, 0.4F);
    EXPECT_FLOAT_EQ(Point(0).y, 0.0F);
    EXPECT_EQ(IndexOf(pan_.JoystickMember(0)), 0 * 65 + 25);
}

TEST_F(OmPanTest, TouchingAPanCellMakesItsPannerCurrentAndDrawsIt)
{
    pan_.SetChannelFormat(u"Mono");
    OmKyControlKnobCellPan* first = Cell(11, u"a1stmi", u"Pan");
    OmKyControlKnobCellPan* second = Cell(21, u"a2stmi", u"Pan");
    Declare(31, u"a1momi", u"Gain", -144.0F, 12.0F);
    pan_.Publish();
    // The current panner is ST1 although sorting lists ST2 first, so code must not assume that the
    // current panner heads the list.
    ASSERT_EQ(pan_.CurrentPanner(), first->Panner());
    // Not current: the value is kept, nothing is drawn.
    second->OnHostValueText(21, u"0.75");
    EXPECT_FLOAT_EQ(second->Panner()->positions[0][0], 0.75F);
    EXPECT_FLOAT_EQ(Point(0).x, -1.0F);

    link_.Take();
    second->OnTouchSwitch(nullptr, 1);
    EXPECT_EQ(pan_.CurrentPanner(), second->Panner());
    EXPECT_FLOAT_EQ(Point(0).x, 0.75F);
    // The value kept earlier is drawn at once on the touch: 0.75 * 64 is column 48 in row 0.
    EXPECT_EQ(IndexOf(pan_.JoystickMember(0)), 48);
    EXPECT_EQ(link_.Take(), (Lines{"5 21 1 1"}));

    // The pages by control id: the mono panner's clears the points.
    pan_.SelectPannerById(pan_.Panners()[2]->knobSet->ControlId());
    EXPECT_EQ(pan_.CurrentPanner(), nullptr);
    EXPECT_FLOAT_EQ(Point(0).x, -1.0F);
    pan_.SelectPannerById(first->Panner()->knobSet->ControlId());
    EXPECT_EQ(pan_.CurrentPanner(), first->Panner());
    // An id that belongs to no panner's page leaves the current panner alone; only a mono panner's
    // page clears it.
    pan_.SelectPannerById(999);
    EXPECT_EQ(pan_.CurrentPanner(), first->Panner());

    // A surface turn of the main cell moves the point and the stick.
    KyPrimitiveControl* knob = second->Panner()->mainCell->Knob();
    // The second panner has to be current again before the turn, because only the current one is
    // drawn.
    second->OnTouchSwitch(nullptr, 1);
    Surface(27, static_cast<uint32_t>(second->Panner()->mainCell->memberIndex), 0, knob, 50);
    float expected = TableValue(second, 50);
    EXPECT_FLOAT_EQ(Point(0).x, expected);
    EXPECT_EQ(IndexOf(pan_.JoystickMember(0)), OmKyControlJoystick::PositionOf(expected, 0.0F));
    // The main cell and the panner's own Pan cell carry the same parameter, so a turn of one moves
    // the other.
    EXPECT_EQ(IndexOf(second->Knob()), 50);
}

TEST_F(OmPanTest, BusNamesFollowTheListBeforeAndAfterPublishing)
{
    pan_.SetChannelFormat(u"Mono");
    Declare(1, u"a1momi", u"Gain", -144.0F, 12.0F);
    Declare(2, u"a2stmi", u"Pan");
    pan_.SetBusName(0, u"Mix A");
    // Two panners exist, so index 2 is past the end and -1 before the start. Both names are
    // dropped without touching a label.
    pan_.SetBusName(2, u"Mix C");
    pan_.SetBusName(-1, u"Mix D");
    EXPECT_EQ(LongLabel(pan_.Panners()[0]->mainCell), "Mix A");
    EXPECT_EQ(LongLabel(pan_.Panners()[1]->mainCell), "ST2");
    pan_.Publish();
    // The index counts along the list as it stands. Index 0 was M1 before publishing and is ST2
    // after sorting, while M1 keeps the name it was given earlier. Only the label changes, not the
    // short name.
    pan_.SetBusName(0, u"Mix B");
    EXPECT_EQ(Utf8FromWide(pan_.Panners()[0]->shortName), "ST2");
    EXPECT_EQ(LongLabel(pan_.Panners()[0]->mainCell), "Mix B");
    EXPECT_EQ(LongLabel(pan_.Panners()[1]->mainCell), "Mix A");
}

TEST_F(OmPanTest, ABusSelectorPressSendsBothSelectorsAndSelectsThePanner)
{
    pan_.SetChannelFormat(u"Mono");
    Declare(11, u"a1stmi", u"Pan");
    // A selector row answers with the panner's main cell, so this pointer serves for the press
    // below.
    OmKyControlKnobCellPan* main = Cell(12, u"a2stmi", u"Bus Selector #1");
    Declare(13, u"a2stmi", u"Bus Selector #2");
    Declare(14, u"a2stmi", u"Pan");
    ASSERT_NE(main, nullptr);
    pan_.Publish();
    link_.Take();
    main->OnSwitch(nullptr, 1);
    // The first selector is sent between touch lines; the second follows as a bare value.
    EXPECT_EQ(link_.Take(), (Lines{"5 12 1 1", "1 12 1 1", "5 12 1 0", "1 13 1 1"}));
    EXPECT_EQ(pan_.CurrentPanner(), main->Panner());
}

// With no owner, AddParameter answers with the null control and makes nothing. Publish and
// SetBusName must then cope with an empty list and a missing knob set.
TEST_F(OmPanTest, WithoutAnOwnerNoPannerIsMade)
{
    OmPan pan{nullptr, 27, 28, 25, 26};
    OmParameterDescriptor d;
    d.SetPath(u"Mixer|1|a1stmi|Pan");
    d.ParsePage();
    EXPECT_EQ(pan.AddParameter(d), OmKyControl::GetNullControl());
    EXPECT_TRUE(pan.Panners().empty());
    pan.Publish();
    pan.SetBusName(0, u"Mix A");
    EXPECT_EQ(pan.KnobSet(), nullptr);
}
