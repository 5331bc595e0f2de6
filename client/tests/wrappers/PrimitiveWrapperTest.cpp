// The primitive wrappers with the library running: the value cases of the
// primitive exports again through KyPrimitiveControl (set-up, loads, lookups,
// texts, the current index), what the wrapper converts (lists, texts, points,
// out values through locals), each kind's type and own operations, and what
// an adopted wrapper leaves to the library.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "client/KyClientText.h"
#include "client/KyPrimitiveControl.h"
#include "client/KyPrimitiveControlBrowser.h"
#include "client/KyPrimitiveKinds.h"
#include "client/KyPrimitiveTable.h"
#include "client/RazevExports.h"
#include "client/tests/wrappers/WrapperFixture.h"

namespace {

constexpr int32_t kInteger = 0;
constexpr int32_t kFloat = 1;
constexpr int32_t kText = 2;
constexpr int32_t kAlgorithmicInteger = 3;
constexpr int32_t kShort = 0;
constexpr int32_t kMedium = 1;
constexpr int32_t kLong = 2;
constexpr tERR kNotProvided = 5;
constexpr tERR kNotSetUp = 7;
constexpr tERR kNoEntries = 9;
constexpr tERR kOtherType = 10;
constexpr tERR kNotFound = 20;

// A slider of n integers interpolated from first to last.
std::unique_ptr<KyPrimitiveSlider> Slider(uint16_t n, int32_t first, int32_t last)
{
    auto slider = std::make_unique<KyPrimitiveSlider>();
    EXPECT_NE(slider->Handle(), nullptr);
    EXPECT_EQ(slider->Initialize(kInteger, n), 0);
    EXPECT_EQ(slider->LoadValueTableInterpolatedInt32(first, last), 0);
    return slider;
}

int32_t ValueAt(KyPrimitiveControl& primitive, uint16_t index)
{
    int32_t value = -1;
    EXPECT_EQ(primitive.GetValueAtInt32(index, value), 0);
    return value;
}

tString TextAt(KyPrimitiveControl& primitive, uint16_t index, int32_t length)
{
    tString text = u"untouched";
    EXPECT_EQ(primitive.GetValueAtString(index, text, length), 0);
    return text;
}

// The space in use in the library's heap, where library objects live.
uint64_t LibraryHeapInUse()
{
    uint64_t counters[10] = {};
    EXPECT_EQ(RazevExports::RazevMemoryAllocatorRazevMallocInfo(counters), counters);
    return counters[7];
}

// Readings of the library heap around a step that leaves it as it found
// it: before, in the middle (what the step answers) and after.
struct HeapReadings {
    uint64_t before = 0;
    uint64_t during = 0;
    uint64_t after = 0;
};

// The library's own threads (discovery, the periodic passes) take and give
// back blocks at any moment, and a reading counts theirs with the step's.
// What the step leaves behind is the same on every run, theirs is not: the
// first of a few runs whose two ends agree is answered, else the last (a leak
// of the step shows in every run).
HeapReadings AroundTheStep(const std::function<uint64_t()>& step)
{
    constexpr int kRuns = 10;
    HeapReadings readings;
    for (int run = 0; run < kRuns; ++run) {
        readings.before = LibraryHeapInUse();
        readings.during = step();
        readings.after = LibraryHeapInUse();
        if (readings.after == readings.before)
            break;
    }
    return readings;
}

uint16_t CurrentIndex(KyPrimitiveControl& primitive)
{
    uint16_t index = 0xBEEF;
    EXPECT_EQ(primitive.GetCurrentIndex(index), 0);
    return index;
}

}  // namespace

TEST(PrimitiveWrapper, SliderTableInterpolatesFindsTheNearestEntryAndMovesItsIndex)
{
    ASSERT_EQ(WrapperTest::InitializationStatus(), 0);
    auto slider = Slider(3, 0, 20);
    EXPECT_EQ(
        (std::vector<int32_t>{ValueAt(*slider, 0), ValueAt(*slider, 1), ValueAt(*slider, 2), ValueAt(*slider, 700)}),
        (std::vector<int32_t>{0, 10, 20, 20}));

    struct Lookup {
        int32_t value;
        uint16_t index;
    };
    for (const Lookup& l : {Lookup{10, 1}, Lookup{15, 2}, Lookup{30, 2}, Lookup{-5, 0}}) {
        uint16_t index = 0xBEEF;
        EXPECT_EQ(slider->GetIndexForValueInt32(l.value, index), 0) << l.value;
        EXPECT_EQ(index, l.index) << l.value;
    }
    uint16_t index = 0;
    EXPECT_EQ(slider->GetIndexForValueFloat(1.0F, index), kOtherType);

    EXPECT_EQ(slider->SetCurrentIndex(9, 0), 0);
    EXPECT_EQ(CurrentIndex(*slider), 2);
    int32_t current = 0;
    EXPECT_EQ(slider->GetCurrentValueInt32(current), 0);
    EXPECT_EQ(current, 20);
    EXPECT_EQ(slider->SetCurrentValueInt32(5), 0);
    EXPECT_EQ(CurrentIndex(*slider), 1);

    EXPECT_EQ(slider->Initialize(kInteger, 3), 8) << "set up once only";
    uint16_t size = 0;
    EXPECT_EQ(slider->GetValueTableSize(size), 0);
    EXPECT_EQ(size, 3);
    EXPECT_TRUE(slider->IsInitializedByProcessorModeler());
}

TEST(PrimitiveWrapper, SetUpAndInterpolationRefusals)
{
    struct Case {
        const char* name;
        int32_t type;
        uint16_t size;
        int32_t first;
        int32_t last;
        tERR initialised;
        tERR interpolated;
    };
    const Case cases[] = {
        {"type 6", 6, 3, 0, 1, 9, kNotSetUp},
        {"equal ends over 3 entries", kInteger, 3, 5, 5, 0, 19},
        {"two ends over one entry", kInteger, 1, 1, 2, 0, 42},
        {"algorithmic", kAlgorithmicInteger, 100, 0, 1, 0, 37},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KyPrimitiveSlider slider;
        EXPECT_EQ(slider.Initialize(c.type, c.size), c.initialised);
        EXPECT_EQ(slider.LoadValueTableInterpolatedInt32(c.first, c.last), c.interpolated);
    }
}

// Out values that go through a zeroed local are written after every call
// that reached the library, also on an error; text results are replaced.
TEST(PrimitiveWrapper, ResultsAreWrittenAlsoWhenTheLibraryRefuses)
{
    KyPrimitiveSlider fresh;
    int32_t type = -1;
    EXPECT_EQ(fresh.GetValueType(type), kNotSetUp);
    EXPECT_NE(type, -1);
    tString text = u"stale";
    EXPECT_EQ(fresh.GetCurrentValueString(text, kLong), kNotSetUp);
    EXPECT_EQ(text, u"");
    text = u"stale";
    EXPECT_EQ(fresh.GetPersistenceIDForAssignedControl(text), 0);
    EXPECT_EQ(text, u"");
    uint16_t size = 0;
    EXPECT_EQ(fresh.GetValueTableSize(size), kNotSetUp);
    EXPECT_FALSE(fresh.IsInitializedByProcessorModeler());

    // Without a control there is no parent: the pointer is written null.
    KyControl* parent = reinterpret_cast<KyControl*>(&parent);
    EXPECT_EQ(fresh.GetParent(parent), 0);
    EXPECT_EQ(parent, nullptr);
    // Not provided by the library: 5, and null written.
    KyPrimitiveControlBrowser* browser = reinterpret_cast<KyPrimitiveControlBrowser*>(&browser);
    EXPECT_EQ(fresh.GetKyPrimitiveControlBrowser(browser), kNotProvided);
    EXPECT_EQ(browser, nullptr);
}

TEST(PrimitiveWrapper, WholeTableLoadsCrossAsArraysOfFourByteValues)
{
    KyPrimitiveSlider slider;
    EXPECT_EQ(slider.LoadValueTableInt32({1, 5, 9}), kNotSetUp);
    ASSERT_EQ(slider.Initialize(kInteger, 3), 0);
    struct Case {
        const char* name;
        std::vector<int> values;
        tERR expected;
    };
    const Case cases[] = {
        {"empty", {}, kNoEntries},
        {"one short", {1, 5}, kNoEntries},
        {"one too many", {1, 5, 9, 12}, kNoEntries},
        {"as many as entries", {1, 5, 9}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(slider.LoadValueTableInt32(c.values), c.expected) << c.name;
    EXPECT_EQ((std::vector<int32_t>{ValueAt(slider, 0), ValueAt(slider, 1), ValueAt(slider, 2)}),
              (std::vector<int32_t>{1, 5, 9}));

    // 1024 floats: every value arrives in its place with its decimals.
    std::vector<float> values(1024);
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = static_cast<float>(i) / 4.0F;
    KyPrimitiveSlider floats;
    ASSERT_EQ(floats.Initialize(kFloat, 1024), 0);
    ASSERT_EQ(floats.LoadValueTableFloat(values, 2), 0);
    for (uint16_t i : {0, 1, 513, 1023}) {
        float value = -1;
        EXPECT_EQ(floats.GetValueAtFloat(i, value), 0);
        EXPECT_EQ(value, values[i]) << i;
    }
    int32_t wrongType = 0;
    EXPECT_EQ(floats.GetValueAtInt32(1, wrongType), kOtherType);
}

TEST(PrimitiveWrapper, EntriesKeepShortMediumAndLongTexts)
{
    KyPrimitiveTextDisplay display;
    ASSERT_EQ(display.Initialize(kText, 3), 0);
    EXPECT_EQ(display.LoadValueAtString(0, u"-12.5"), 0);
    EXPECT_EQ(display.LoadValueAtString(9, u"ABCDEFGHIJ"), 0) << "past the end loads the last entry";
    EXPECT_EQ(display.LoadValueAtStrings48Long(1, u"s", u"mm", u"long"), 0);
    struct Case {
        uint16_t index;
        int32_t length;
        const char16_t* text;
    };
    const Case cases[] = {
        {0, kShort, u"-12.5"}, {2, kLong, u"ABCDEFGHIJ"}, {2, kMedium, u"ABCDEFGH"}, {2, kShort, u"ABCD"},
        {1, kShort, u"s"},     {1, kMedium, u"mm"},       {1, 7, u"long"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextAt(display, c.index, c.length), c.text) << c.index << "/" << c.length;

    // Only the long form of an entry counts.
    struct Find {
        const char16_t* text;
        tERR status;
        uint16_t index;
    };
    for (const Find& f :
         {Find{u"ABCDEFGHIJ", 0, 2}, Find{u"long", 0, 1}, Find{u"ABCD", kNotFound, 0}, Find{u"", kNotFound, 0}}) {
        uint16_t index = 0xBEEF;
        EXPECT_EQ(display.GetIndexForValueString(f.text, index), f.status) << Utf8FromWide(f.text);
        if (f.status == 0) {
            EXPECT_EQ(index, f.index);
        }
    }

    // A float loaded with 2 decimals reads as such, also as the current value.
    KyPrimitiveSlider slider;
    ASSERT_EQ(slider.Initialize(kFloat, 2), 0);
    EXPECT_EQ(slider.LoadValueAtFloat(1, 1.5F, 2), 0);
    ASSERT_EQ(slider.SetCurrentIndex(1, 0), 0);
    tString text;
    EXPECT_EQ(slider.GetCurrentValueString(text, kLong), 0);
    EXPECT_EQ(text, u"1.50");
    float current = 0;
    EXPECT_EQ(slider.GetCurrentValueFloat(current), 0);
    EXPECT_EQ(current, 1.5F);
}

TEST(PrimitiveWrapper, SwitchFindsOnlyAnEqualEntry)
{
    KyPrimitiveSwitch button;
    ASSERT_EQ(button.Initialize(kInteger, 2), 0);
    ASSERT_EQ(button.LoadValueTableInterpolatedInt32(0, 1), 0);
    uint16_t index = 0xBEEF;
    EXPECT_EQ(button.GetIndexForValueInt32(1, index), 0);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(button.GetIndexForValueInt32(5, index), kNotFound);
    EXPECT_EQ(button.SetCurrentValueInt32(5), kNotFound);
    EXPECT_EQ(CurrentIndex(button), 0);
}

TEST(PrimitiveWrapper, IndexOperationsWithoutAnEntryChangeNothing)
{
    struct Case {
        const char* name;
        bool initialise;
        tERR expected;
    };
    for (const Case& c : {Case{"not set up", false, kNotSetUp}, Case{"no entries", true, kNoEntries}}) {
        SCOPED_TRACE(c.name);
        KyPrimitiveSlider slider;
        if (c.initialise) {
            ASSERT_EQ(slider.Initialize(kInteger, 0), 0);
        }
        int32_t value = 0;
        uint16_t index = 0;
        const std::vector<std::pair<const char*, tERR>> results = {
            {"SetCurrentIndex", slider.SetCurrentIndex(9, 0)},
            {"ChangeText", slider.ChangeText(u"x", 3)},
            {"LoadValueAtInt32", slider.LoadValueAtInt32(3, 4)},
            {"GetValueAtInt32", slider.GetValueAtInt32(3, value)},
            {"GetIndexForValueInt32", slider.GetIndexForValueInt32(3, index)},
            {"LoadValueTableInterpolatedInt32", slider.LoadValueTableInterpolatedInt32(0, 4)},
        };
        for (const auto& [what, status] : results)
            EXPECT_EQ(status, c.expected) << what;
        EXPECT_EQ(CurrentIndex(slider), 0);
    }
}

TEST(PrimitiveWrapper, OperationsThatStopInTheLibraryAnswer5AndChangeNothing)
{
    auto slider = Slider(4, 0, 3);
    KyPrimitiveSlider other;
    ASSERT_EQ(slider->SetCurrentIndex(1, 0), 0);
    KyPrimitiveControlBrowser browser;
    const std::vector<std::pair<const char*, tERR>> results = {
        {"AdjustCurrentValueByDeltaInt32", slider->AdjustCurrentValueByDeltaInt32(2)},
        {"AdjustCurrentValueByDeltaFloat", slider->AdjustCurrentValueByDeltaFloat(2.0F)},
        {"AdjustCurrentIndexByDelta", slider->AdjustCurrentIndexByDelta(1)},
        {"AssignToPrimitiveControl", slider->AssignToPrimitiveControl(other)},
        {"AssignToPrimitiveControlBrowser", slider->AssignToPrimitiveControlBrowser(browser)},
    };
    for (const auto& [what, status] : results)
        EXPECT_EQ(status, kNotProvided) << what;
    EXPECT_EQ(CurrentIndex(*slider), 1);
    // Without a "/" nothing is assigned.
    EXPECT_EQ(slider->AssignToString(u"no slash"), kNotFound);

    // A primitive's names are its attributes: these setters keep them.
    tString before;
    ASSERT_EQ(slider->GetSimpleFriendlyName(before), 0);
    EXPECT_EQ(slider->SetUserVisibleName(u"Visible"), 0);
    EXPECT_EQ(slider->SetSimpleFriendlyName(u"Visible"), 0);
    EXPECT_EQ(slider->SetPersistenceID(u"Visible"), 0);
    tString after;
    ASSERT_EQ(slider->GetSimpleFriendlyName(after), 0);
    EXPECT_EQ(after, before);

    // Commands without an owning control answer 0 and leave the value alone.
    uint32_t third = 4;
    for (uint32_t command : {1U, 2U, 4U, 1000U})
        EXPECT_EQ(slider->KyPrimitiveControlCommand(command, 1, 2, &third, nullptr, nullptr), 0) << command;
    EXPECT_EQ(third, 4U);
}

TEST(PrimitiveWrapper, FlagsAlgorithmIdSharedTableAndReset)
{
    auto slider = Slider(4, 0, 3);
    slider->SetAlgorithmId(0x1FF);
    EXPECT_EQ(slider->GetAlgorithmId(), 0xFF);
    EXPECT_FALSE(slider->IsValueIsCalculatedByTable());
    slider->SetValueIsCalculatedByTable(true);
    EXPECT_TRUE(slider->IsValueIsCalculatedByTable());
    bool confirm = false;
    slider->MakeConfirmationCallback(true);
    slider->GetMakeConfirmationCallbackStatus(confirm);
    EXPECT_TRUE(confirm);
    slider->DisableStateChangeCallbacks(false);
    EXPECT_FALSE(slider->IsAlgorithmic());
    EXPECT_EQ(slider->Freeze(), 0);
    EXPECT_EQ(slider->Thaw(), 0);
    EXPECT_EQ(slider->Refresh(), 0);

    // A shared table read through in place of the primitive's own.
    KyPrimitiveTable table;
    ASSERT_EQ(table.Initialize(kInteger, 4), 0);
    ASSERT_EQ(table.LoadValueTableInterpolatedInt(0, 30), 0);
    EXPECT_FALSE(slider->IsUsingAlternateTable());
    ASSERT_EQ(slider->SetAlternateTable(table), 0);
    EXPECT_TRUE(slider->IsUsingAlternateTable());
    EXPECT_EQ(ValueAt(*slider, 3), 30);
    EXPECT_EQ(slider->DetachFromAlternateTable(), 0);
    EXPECT_FALSE(slider->IsUsingAlternateTable());

    auto again = Slider(4, 0, 3);
    ASSERT_EQ(again->SetCurrentIndex(3, 0), 0);
    again->Reset();
    EXPECT_FALSE(again->IsInitializedByProcessorModeler());
    EXPECT_EQ(CurrentIndex(*again), 0);
}

// The bitmap display has no implementation in the library: the library's
// own 41 comes back through the wrapper, which holds a handle.
TEST(PrimitiveWrapper, BitmapDisplayAnswersTheLibrarysRefusal)
{
    KyPrimitiveBitmapDisplay bitmap;
    ASSERT_NE(bitmap.Handle(), nullptr);
    uint16_t size = 7;
    EXPECT_EQ(bitmap.GetValueTableSize(size), 41);
    EXPECT_EQ(size, 7);
    EXPECT_EQ(bitmap.SetBitmapTable(bitmap), kNotProvided);
    int32_t type = -1;
    EXPECT_EQ(bitmap.GetType(type), 0);
    EXPECT_EQ(type, kKyPrimitiveBitmapDisplay);
}

TEST(PrimitiveWrapper, EveryKindAnswersItsTypeCode)
{
    struct Kind {
        const char* name;
        std::function<std::unique_ptr<KyPrimitiveControl>()> make;
        int32_t code;
    };
    const Kind kinds[] = {
        {"AutomationStatus", [] { return std::make_unique<KyPrimitiveAutomationStatus>(); }, 0},
        {"BitmapDisplay", [] { return std::make_unique<KyPrimitiveBitmapDisplay>(); }, 1},
        {"Graph", [] { return std::make_unique<KyPrimitiveGraph>(); }, 2},
        {"Joystick", [] { return std::make_unique<KyPrimitiveJoystick>(); }, 3},
        {"Knob", [] { return std::make_unique<KyPrimitiveKnob>(); }, 4},
        {"Led", [] { return std::make_unique<KyPrimitiveLed>(); }, 5},
        {"Meter", [] { return std::make_unique<KyPrimitiveMeter>(); }, 6},
        {"Slider", [] { return std::make_unique<KyPrimitiveSlider>(); }, 7},
        {"Switch", [] { return std::make_unique<KyPrimitiveSwitch>(); }, 8},
        {"TextDisplay", [] { return std::make_unique<KyPrimitiveTextDisplay>(); }, 10},
        {"Trackball", [] { return std::make_unique<KyPrimitiveTrackball>(); }, 12},
        {"Wheel", [] { return std::make_unique<KyPrimitiveWheel>(); }, 13},
    };
    for (const Kind& k : kinds) {
        // The first primitive of a kind may make what the library keeps for
        // all of them (the LEDs' shared table): measure the second.
        k.make().reset();
        auto primitive = k.make();
        ASSERT_NE(primitive->Handle(), nullptr) << k.name;
        EXPECT_TRUE(primitive->Owned()) << k.name;
        int32_t type = -1;
        EXPECT_EQ(primitive->GetType(type), 0) << k.name;
        EXPECT_EQ(type, k.code) << k.name;
        primitive.reset();
        // The created wrapper destroys its library primitive with it.
        const HeapReadings heap = AroundTheStep([&] {
            auto made = k.make();
            const uint64_t during = LibraryHeapInUse();
            made.reset();
            return during;
        });
        EXPECT_GT(heap.during, heap.before) << k.name;
        EXPECT_EQ(heap.after, heap.before) << k.name;
    }
}

// Each kind's own operations: set through the wrapper, read back through it.
TEST(PrimitiveWrapper, KindOperationsSetAndReadBack)
{
    struct Case {
        const char* name;
        std::function<std::pair<tERR, int32_t>()> setAndGet;
        int32_t expected;
    };
    KyPrimitiveAutomationStatus automation;
    ASSERT_EQ(automation.Initialize(kInteger, 4), 0);
    ASSERT_EQ(automation.LoadValueTableInterpolatedInt32(0, 3), 0);
    KyPrimitiveKnob knob;
    KyPrimitiveMeter meter;
    KyPrimitiveSwitch button;
    // The first refusal of the pair, and the value read after both calls.
    const auto both = [](tERR set, tERR get, const int32_t& value) {
        return std::make_pair(set != 0 ? set : get, value);
    };
    const Case cases[] = {
        {"automation mode",
         [&] {
             int32_t mode = -1;
             const tERR set = automation.SetAutomationMode(2);
             return both(set, automation.GetAutomationMode(mode), mode);
         },
         2},
        {"knob rotations",
         [&] {
             int32_t n = -1;
             const tERR set = knob.SetNumberOfRotations(3);
             return both(set, knob.GetNumberOfRotations(n), n);
         },
         3},
        {"knob ring mode",
         [&] {
             int32_t mode = -1;
             const tERR set = knob.SetPositionRingMode(2);
             return both(set, knob.GetPositionRingMode(mode), mode);
         },
         2},
        {"meter type",
         [&] {
             int32_t type = -1;
             const tERR set = meter.SetMeterType(4);
             return both(set, meter.GetMeterType(type), type);
         },
         4},
        {"meter role",
         [&] {
             int32_t role = -1;
             const tERR set = meter.SetRole(6);
             return both(set, meter.GetRole(role), role);
         },
         6},
        {"meter position mode",
         [&] {
             int32_t mode = -1;
             const tERR set = meter.SetMeterPositionMode(1);
             return both(set, meter.GetMeterPositionMode(mode), mode);
         },
         1},
        {"switch mode",
         [&] {
             int32_t mode = -1;
             const tERR set = button.SetSwitchMode(3);
             return both(set, button.GetSwitchMode(mode), mode);
         },
         3},
    };
    for (const Case& c : cases) {
        const auto [status, value] = c.setAndGet();
        EXPECT_EQ(status, 0) << c.name;
        EXPECT_EQ(value, c.expected) << c.name;
    }
    int32_t mode = -1;
    EXPECT_EQ(button.SetSwitchMode(4), kNoEntries) << "modes run from 0 to 3";
    EXPECT_EQ(button.GetSwitchMode(mode), 0);
    EXPECT_EQ(mode, 3);

    KyPrimitiveJoystick joystick;
    ASSERT_EQ(joystick.InitializePosition(kInteger, 3, 5), 0);
    uint16_t width = 0, height = 0;
    EXPECT_EQ(joystick.GetValueTableDimensions(width, height), 0);
    EXPECT_EQ(width, 3);
    EXPECT_EQ(height, 5);
}

// A kind's operation on a primitive of another kind (an adopting wrapper
// over a slider) is refused by the library, and the out value is written
// from its local only after the call.
TEST(PrimitiveWrapper, AKindOperationOnAnotherKindAnswers5)
{
    KyPrimitiveSlider slider;
    KyPrimitiveSwitch asSwitch(slider.Handle());
    EXPECT_EQ(asSwitch.SetSwitchMode(1), kNotProvided);
    KyPrimitiveGraph asGraph(slider.Handle());
    std::vector<KyPrimitiveGraph::tPoint> curve{{1.0F, 2.0F}};
    EXPECT_EQ(asGraph.GetCurve(curve), kNotProvided);
    ASSERT_EQ(curve.size(), 1U) << "a refused GetCurve keeps the caller's points";
    EXPECT_EQ(curve[0].x, 1.0F);
    EXPECT_FALSE(asGraph.GetGraphIsCleared());
}

TEST(PrimitiveWrapper, GraphPointsAndCurvesCrossAsSeparateFloats)
{
    KyPrimitiveGraph graph;
    ASSERT_NE(graph.Handle(), nullptr);
    EXPECT_TRUE(graph.GetPointIsCleared());
    EXPECT_TRUE(graph.GetGraphIsCleared());
    ASSERT_EQ(graph.DrawPoint({1.5F, -2.0F}), 0);
    KyPrimitiveGraph::tPoint point{0, 0};
    EXPECT_EQ(graph.GetPoint(point), 0);
    EXPECT_EQ(point.x, 1.5F);
    EXPECT_EQ(point.y, -2.0F);
    EXPECT_FALSE(graph.GetPointIsCleared());
    EXPECT_EQ(graph.ClearPoint(), 0);
    EXPECT_TRUE(graph.GetPointIsCleared());

    const std::vector<KyPrimitiveGraph::tPoint> drawn{{0.0F, 0.25F}, {0.5F, -2.0F}, {1.0F, 3.5F}};
    ASSERT_EQ(graph.DrawCurve(drawn), 0);
    EXPECT_FALSE(graph.GetGraphIsCleared());
    std::vector<KyPrimitiveGraph::tPoint> read(7);
    ASSERT_EQ(graph.GetCurve(read), 0);
    ASSERT_EQ(read.size(), drawn.size());
    for (size_t i = 0; i < drawn.size(); ++i) {
        EXPECT_EQ(read[i].x, drawn[i].x) << i;
        EXPECT_EQ(read[i].y, drawn[i].y) << i;
    }
    ASSERT_EQ(graph.DrawCurve({}), 0) << "an empty curve crosses as two empty arrays";
    EXPECT_EQ(graph.GetCurve(read), 0);
    EXPECT_TRUE(read.empty());
    EXPECT_EQ(graph.ClearCurve(), 0);
    EXPECT_TRUE(graph.GetGraphIsCleared());

    struct Style {
        const char* name;
        std::function<tERR()> set;
        std::function<tERR(int64_t&)> get;
        int64_t expected;
    };
    const Style styles[] = {
        {"point style", [&] { return graph.SetPointStyle(2); },
         [&](int64_t& v) {
             int32_t s = -1;
             const tERR r = graph.GetPointStyle(s);
             v = s;
             return r;
         },
         2},
        {"point colour", [&] { return graph.SetPointColor(0xFF00FF); },
         [&](int64_t& v) {
             uint32_t c = 0;
             const tERR r = graph.GetPointColor(c);
             v = c;
             return r;
         },
         0xFF00FF},
        {"curve style", [&] { return graph.SetCurveStyle(3); },
         [&](int64_t& v) {
             int32_t s = -1;
             const tERR r = graph.GetCurveStyle(s);
             v = s;
             return r;
         },
         3},
        {"curve colour", [&] { return graph.SetCurveColor(0xFF); },
         [&](int64_t& v) {
             uint32_t c = 0;
             const tERR r = graph.GetCurveColor(c);
             v = c;
             return r;
         },
         0xFF},
    };
    for (const Style& s : styles) {
        EXPECT_EQ(s.set(), 0) << s.name;
        int64_t value = -1;
        EXPECT_EQ(s.get(value), 0) << s.name;
        EXPECT_EQ(value, s.expected) << s.name;
    }

    // Bitmaps are not provided; the sizes are written from their locals.
    KyPrimitiveGraph::tPoint size{9.0F, 9.0F};
    EXPECT_EQ(graph.GetBitmapBackgroundSize(size), kNotProvided);
    EXPECT_EQ(size.x, 0.0F);
    EXPECT_EQ(graph.GetBitmapPointSize(size), kNotProvided);
    EXPECT_EQ(graph.LoadBitmapBackground(graph), kNotProvided);
    EXPECT_EQ(graph.LoadBitmapPoint(graph), kNotProvided);
}

// An adopting wrapper never destroys the library's primitive: the primitive
// is still alive (and then destroyed once) after the wrapper is gone; the
// address sanitizer would see a use after free otherwise.
TEST(PrimitiveWrapper, AnAdoptedWrapperLeavesItsPrimitiveToTheLibrary)
{
    void* object = RazevExports::KyPrimitiveSliderConstructor(nullptr);
    ASSERT_NE(object, nullptr);
    const HeapReadings heap = AroundTheStep([object] {
        KyPrimitiveSlider adopted(object);
        EXPECT_FALSE(adopted.Owned());
        return LibraryHeapInUse();
    });
    EXPECT_EQ(heap.after, heap.before);
    {
        KyPrimitiveSlider again(object);
        EXPECT_EQ(again.Initialize(kInteger, 2), 0);
    }
    uint16_t size = 0;
    EXPECT_EQ(RazevExports::KyPrimitiveControlGetValueTableSizeV21(object, &size), 0);
    EXPECT_EQ(size, 2);
    RazevExports::KyPrimitiveSliderDestructor(object);
}

// A wrapper without a library object answers 41, false or nothing and never
// hands the library a null primitive.
TEST(PrimitiveWrapper, AWrapperWithoutAnObjectAnswers41)
{
    KyPrimitiveKnob none(nullptr);
    int32_t value = 5;
    tString text = u"untouched";
    uint16_t index = 5;
    const std::vector<std::pair<const char*, tERR>> results = {
        {"Initialize", none.Initialize(kInteger, 2)},
        {"GetValueAtInt32", none.GetValueAtInt32(0, value)},
        {"GetValueAtString", none.GetValueAtString(0, text, kLong)},
        {"GetIndexForValueString", none.GetIndexForValueString(u"a", index)},
        {"LoadValueTableInt32", none.LoadValueTableInt32({1})},
        {"GetType", none.GetType(value)},
        {"SetNumberOfRotations", none.SetNumberOfRotations(2)},
        {"Freeze", none.Freeze()},
    };
    for (const auto& [what, status] : results)
        EXPECT_EQ(status, 41) << what;
    EXPECT_EQ(value, 5);
    EXPECT_EQ(text, u"untouched");
    EXPECT_EQ(index, 5);
    EXPECT_FALSE(none.IsAlgorithmic());
    EXPECT_EQ(none.GetAlgorithmId(), 0);
    bool confirm = true;
    none.GetMakeConfirmationCallbackStatus(confirm);
    EXPECT_TRUE(confirm);
}
