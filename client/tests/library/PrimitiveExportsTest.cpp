// The primitive-control exports as a client calls them: table set-up,
// loads and interpolation, lookups (exact for a switch, nearest otherwise,
// texts by their long form), the current index, the texts an entry keeps,
// the operations that stop in the library, the commands, and what a
// primitive answers without an entry to point at or without an
// implementation. Primitives here belong to no control.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "client/tests/library/LibraryFixture.h"

namespace {

using namespace LibraryTest;

constexpr int32_t kInteger = 0;
constexpr int32_t kFloat = 1;
constexpr int32_t kText = 2;
constexpr int32_t kAlgorithmicInteger = 3;
constexpr int32_t kShort = 0;
constexpr int32_t kMedium = 1;
constexpr int32_t kLong = 2;

class PrimitiveExportsTest : public ::testing::Test {
protected:
    static Primitive Slider() { return Primitive(RazevExports::KyPrimitiveSliderConstructor); }

    // A slider of n integers interpolated from first to last.
    static void ReadyIntegers(void* primitive, uint16_t n, int32_t first, int32_t last)
    {
        ASSERT_EQ(RazevExports::KyPrimitiveControlInitializeV21(primitive, kInteger, n), 0);
        ASSERT_EQ(RazevExports::KyPrimitiveControlLoadValueTableInterpolatedA(primitive, first, last), 0);
    }

    static int32_t ValueAt(void* primitive, uint16_t index)
    {
        int32_t value = -1;
        EXPECT_EQ(RazevExports::KyPrimitiveControlGetValueAtInt32V21(primitive, index, &value), 0);
        return value;
    }

    static tString TextAt(void* primitive, uint16_t index, int32_t length)
    {
        KyTextResult result;
        tString text;
        EXPECT_EQ(result.Deliver(RazevExports::KyPrimitiveControlGetValueAtC(primitive, index, result.record(), length),
                                 text),
                  0);
        return text;
    }

    static uint16_t CurrentIndex(void* primitive)
    {
        uint16_t index = 0xBEEF;
        EXPECT_EQ(RazevExports::KyPrimitiveControlGetCurrentIndexV21(primitive, &index), 0);
        return index;
    }

    // The status of the text lookup and the index it wrote.
    static std::pair<int32_t, uint16_t> FindText(void* primitive, const char16_t* first, const char16_t* second,
                                                 const char16_t* third)
    {
        KyTextArgument a(first), b(second), c(third);
        uint16_t index = 0xBEEF;
        const int32_t status = RazevExports::KyPrimitiveControlGetIndexForValueString(primitive, a.record(), b.record(),
                                                                                      c.record(), &index);
        return {status, index};
    }
};

}  // namespace

TEST_F(PrimitiveExportsTest, SliderTableInterpolatesAndFindsTheNearestEntry)
{
    const Primitive slider = Slider();
    ReadyIntegers(slider.get(), 3, 0, 20);
    EXPECT_EQ((std::vector<int32_t>{ValueAt(slider.get(), 0), ValueAt(slider.get(), 1), ValueAt(slider.get(), 2)}),
              (std::vector<int32_t>{0, 10, 20}));
    // Past the end reads the last entry.
    EXPECT_EQ(ValueAt(slider.get(), 700), 20);

    struct Lookup {
        int32_t value;
        uint16_t index;
    };
    for (const Lookup& l : {Lookup{10, 1}, Lookup{15, 2}, Lookup{30, 2}, Lookup{-5, 0}}) {
        uint16_t index = 0xBEEF;
        EXPECT_EQ(RazevExports::KyPrimitiveControlGetIndexForValueInt32V21(slider.get(), l.value, &index), 0)
            << l.value;
        EXPECT_EQ(index, l.index) << l.value;
    }
    // A float lookup on an integer table is the wrong type.
    uint16_t index = 0;
    EXPECT_EQ(RazevExports::KyPrimitiveControlGetIndexForValueFloatV21(slider.get(), 1.0F, &index), 10);

    EXPECT_EQ(RazevExports::KyPrimitiveControlSetCurrentIndex(slider.get(), 9, 0), 0);
    EXPECT_EQ(CurrentIndex(slider.get()), 2);
    int32_t current = 0;
    EXPECT_EQ(RazevExports::KyPrimitiveControlGetCurrentValueInt32V21(slider.get(), &current), 0);
    EXPECT_EQ(current, 20);
    EXPECT_EQ(RazevExports::KyPrimitiveControlSetCurrentValueA(slider.get(), 5), 0);
    EXPECT_EQ(CurrentIndex(slider.get()), 1);

    // Set up once only.
    EXPECT_EQ(RazevExports::KyPrimitiveControlInitializeV21(slider.get(), kInteger, 3), 8);
    uint16_t size = 0;
    EXPECT_EQ(RazevExports::KyPrimitiveControlGetValueTableSizeV21(slider.get(), &size), 0);
    EXPECT_EQ(size, 3);
    EXPECT_TRUE(RazevExports::KyPrimitiveControlIsInitializedByProcessorModeler(slider.get()));
}

TEST_F(PrimitiveExportsTest, SetUpAndInterpolationRefusals)
{
    struct Case {
        const char* name;
        int32_t type;
        uint16_t size;
        int32_t first;
        int32_t last;
        int32_t initialised;
        int32_t interpolated;
    };
    const Case cases[] = {
        {"type 6", 6, 3, 0, 1, 9, 7},
        {"equal ends over 3 entries", kInteger, 3, 5, 5, 0, 19},
        {"two ends over one entry", kInteger, 1, 1, 2, 0, 42},
        {"algorithmic", kAlgorithmicInteger, 100, 0, 1, 0, 37},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Primitive slider = Slider();
        EXPECT_EQ(RazevExports::KyPrimitiveControlInitializeV21(slider.get(), c.type, c.size), c.initialised);
        EXPECT_EQ(RazevExports::KyPrimitiveControlLoadValueTableInterpolatedA(slider.get(), c.first, c.last),
                  c.interpolated);
    }
    // Not set up: the size reads 7, and the value type is still written.
    const Primitive fresh = Slider();
    uint16_t size = 0;
    EXPECT_EQ(RazevExports::KyPrimitiveControlGetValueTableSizeV21(fresh.get(), &size), 7);
    int32_t type = -1;
    EXPECT_EQ(RazevExports::KyPrimitiveControlGetValueTypeV21(fresh.get(), &type), 7);
    EXPECT_NE(type, -1);
    EXPECT_FALSE(RazevExports::KyPrimitiveControlIsInitializedByProcessorModeler(fresh.get()));
}

TEST_F(PrimitiveExportsTest, WholeTableLoadsCheckTheArray)
{
    const Primitive slider = Slider();
    LibraryTest::ValueArray three(std::vector<int32_t>{1, 5, 9});
    EXPECT_EQ(RazevExports::KyPrimitiveControlLoadValueTableA(slider.get(), three.record()), 7);
    ASSERT_EQ(RazevExports::KyPrimitiveControlInitializeV21(slider.get(), kInteger, 3), 0);
    LibraryTest::ValueArray two(std::vector<int32_t>{1, 5});
    EXPECT_EQ(RazevExports::KyPrimitiveControlLoadValueTableA(slider.get(), two.record()), 9);
    // Five bytes are no whole number of elements: nothing is read.
    KyStringBuffer ragged;
    KyStringBufferInit(&ragged);
    const uint8_t bytes[5] = {1, 0, 0, 0, 2};
    ASSERT_TRUE(KyStringBufferAssignBytes(&ragged, sizeof bytes, bytes));
    EXPECT_EQ(RazevExports::KyPrimitiveControlLoadValueTableA(slider.get(), &ragged), 9);
    KyStringBufferRelease(&ragged);
    EXPECT_EQ(RazevExports::KyPrimitiveControlLoadValueTableA(slider.get(), nullptr), 9);
    EXPECT_EQ(ValueAt(slider.get(), 0), 0);

    EXPECT_EQ(RazevExports::KyPrimitiveControlLoadValueTableA(slider.get(), three.record()), 0);
    EXPECT_EQ(ValueAt(slider.get(), 1), 5);
    EXPECT_EQ(ValueAt(slider.get(), 2), 9);

    const Primitive floats = Slider();
    ASSERT_EQ(RazevExports::KyPrimitiveControlInitializeV21(floats.get(), kFloat, 2), 0);
    LibraryTest::ValueArray values(std::vector<float>{0.25F, 0.5F});
    EXPECT_EQ(RazevExports::KyPrimitiveControlLoadValueTableFloatV21(floats.get(), values.record(), 2), 0);
    float value = 0;
    EXPECT_EQ(RazevExports::KyPrimitiveControlGetValueAtFloatV21(floats.get(), 1, &value), 0);
    EXPECT_EQ(value, 0.5F);
    int32_t wrongType = 0;
    EXPECT_EQ(RazevExports::KyPrimitiveControlGetValueAtInt32V21(floats.get(), 1, &wrongType), 10);
}

TEST_F(PrimitiveExportsTest, EntriesKeepShortMediumAndLongTexts)
{
    const Primitive display = Primitive(RazevExports::KyPrimitiveTextDisplayConstructor);
    ASSERT_EQ(RazevExports::KyPrimitiveControlInitializeV21(display.get(), kText, 3), 0);
    KyTextArgument number(u"-12.5"), letters(u"ABCDEFGHIJ");
    EXPECT_EQ(RazevExports::KyPrimitiveControlLoadValueAtD(display.get(), 0, number.record()), 0);
    EXPECT_EQ(RazevExports::KyPrimitiveControlLoadValueAtD(display.get(), 9, letters.record()), 0);
    // Periods are kept in the short form but not counted.
    EXPECT_EQ(TextAt(display.get(), 0, kShort), u"-12.5");
    EXPECT_EQ(TextAt(display.get(), 2, kLong), u"ABCDEFGHIJ");
    EXPECT_EQ(TextAt(display.get(), 2, kMedium), u"ABCDEFGH");
    EXPECT_EQ(TextAt(display.get(), 2, kShort), u"ABCD");

    // Only the long form of an entry and only the first text given count.
    EXPECT_EQ(FindText(display.get(), u"ABCDEFGHIJ", u"x", u"y"), std::make_pair(0, uint16_t{2}));
    EXPECT_EQ(FindText(display.get(), u"ABCD", u"ABCD", u"ABCD").first, 20);
    EXPECT_EQ(FindText(display.get(), u"ABCDEFGH", u"", u"").first, 20);
    EXPECT_EQ(FindText(display.get(), u"zzz", u"ABCDEFGHIJ", u"ABCDEFGHIJ").first, 20);

    // Three forms are stored as they are given.
    KyTextArgument s(u"s"), m(u"mm"), l(u"long");
    EXPECT_EQ(RazevExports::KyPrimitiveControlLoadValueAtC(display.get(), 1, s.record(), m.record(), l.record()), 0);
    EXPECT_EQ(TextAt(display.get(), 1, kShort), u"s");
    EXPECT_EQ(TextAt(display.get(), 1, kMedium), u"mm");
    EXPECT_EQ(TextAt(display.get(), 1, 7), u"long");

    // A float loaded with 2 decimals reads as such.
    const Primitive slider = Slider();
    ASSERT_EQ(RazevExports::KyPrimitiveControlInitializeV21(slider.get(), kFloat, 2), 0);
    EXPECT_EQ(RazevExports::KyPrimitiveControlLoadValueAtFloatV21(slider.get(), 1, 1.5F, 2), 0);
    EXPECT_EQ(TextAt(slider.get(), 1, kLong), u"1.50");
    ASSERT_EQ(RazevExports::KyPrimitiveControlSetCurrentIndex(slider.get(), 1, 0), 0);
    KyTextResult current;
    tString text;
    EXPECT_EQ(
        current.Deliver(RazevExports::KyPrimitiveControlGetCurrentValueC(slider.get(), current.record(), kLong), text),
        0);
    EXPECT_EQ(text, u"1.50");
}

TEST_F(PrimitiveExportsTest, SwitchFindsOnlyAnEqualEntry)
{
    const Primitive button = Primitive(RazevExports::KyPrimitiveSwitchConstructor);
    ReadyIntegers(button.get(), 2, 0, 1);
    uint16_t index = 0xBEEF;
    EXPECT_EQ(RazevExports::KyPrimitiveControlGetIndexForValueInt32V21(button.get(), 1, &index), 0);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(RazevExports::KyPrimitiveControlGetIndexForValueInt32V21(button.get(), 5, &index), 20);
    EXPECT_EQ(RazevExports::KyPrimitiveControlSetCurrentValueA(button.get(), 5), 20);
    EXPECT_EQ(CurrentIndex(button.get()), 0);
}

TEST_F(PrimitiveExportsTest, IndexOperationsWithoutAnEntryChangeNothing)
{
    struct Case {
        const char* name;
        bool initialise;
        int32_t expected;
    };
    for (const Case& c : {Case{"not set up", false, 7}, Case{"no entries", true, 9}}) {
        SCOPED_TRACE(c.name);
        const Primitive slider = Slider();
        if (c.initialise) {
            ASSERT_EQ(RazevExports::KyPrimitiveControlInitializeV21(slider.get(), kInteger, 0), 0);
        }
        EXPECT_EQ(RazevExports::KyPrimitiveControlSetCurrentIndex(slider.get(), 9, 0), c.expected);
        EXPECT_EQ(CurrentIndex(slider.get()), 0);
        KyTextArgument text(u"x");
        EXPECT_EQ(RazevExports::KyPrimitiveControlChangeText(slider.get(), text.record(), 3), c.expected);
        EXPECT_EQ(RazevExports::KyPrimitiveControlLoadValueAtA(slider.get(), 3, 4), c.expected);
        int32_t value = 0;
        EXPECT_EQ(RazevExports::KyPrimitiveControlGetValueAtInt32V21(slider.get(), 3, &value), c.expected);
        uint16_t index = 0;
        EXPECT_EQ(RazevExports::KyPrimitiveControlGetIndexForValueInt32V21(slider.get(), 3, &index), c.expected);
        EXPECT_EQ(RazevExports::KyPrimitiveControlLoadValueTableInterpolatedA(slider.get(), 0, 4), c.expected);
    }
}

TEST_F(PrimitiveExportsTest, OperationsThatStopInTheLibraryAnswer5)
{
    const Primitive slider = Slider();
    const Primitive other = Slider();
    ReadyIntegers(slider.get(), 4, 0, 3);
    ASSERT_EQ(RazevExports::KyPrimitiveControlSetCurrentIndex(slider.get(), 1, 0), 0);
    KyTextArgument name(u"Visible");
    const std::vector<std::pair<const char*, int32_t>> results = {
        {"AdjustCurrentValueByDelta int", RazevExports::KyPrimitiveControlAdjustCurrentValueByDeltaA(slider.get(), 2)},
        {"AdjustCurrentValueByDelta float",
         RazevExports::KyPrimitiveControlAdjustCurrentValueByDeltaB(slider.get(), 2.0F)},
        {"AdjustCurrentIndexByDelta", RazevExports::KyPrimitiveControlAdjustCurrentIndexByDelta(slider.get(), 1)},
        {"AssignTo primitive", RazevExports::KyPrimitiveControlAssignToB(slider.get(), other.get())},
        {"AssignTo browser", RazevExports::KyPrimitiveControlAssignToC(slider.get(), nullptr)},
        {"GetKyPrimitiveControlBrowser",
         RazevExports::KyPrimitiveControlGetKyPrimitiveControlBrowser(slider.get(), nullptr)},
    };
    for (const auto& [what, status] : results) {
        EXPECT_EQ(status, 5) << what;
    }
    EXPECT_EQ(CurrentIndex(slider.get()), 1);

    // The names of a primitive are its attributes: these setters keep them.
    tString before;
    KyTextResult friendly;
    friendly.Deliver(RazevExports::KyCommonGetSimpleFriendlyName(slider.get(), friendly.record()), before);
    EXPECT_EQ(RazevExports::KyPrimitiveControlSetUserVisibleName(slider.get(), name.record()), 0);
    EXPECT_EQ(RazevExports::KyPrimitiveControlSetSimpleFriendlyName(slider.get(), name.record()), 0);
    tString after;
    KyTextResult again;
    again.Deliver(RazevExports::KyCommonGetSimpleFriendlyName(slider.get(), again.record()), after);
    EXPECT_EQ(after, before);

    KyTextResult persistence;
    tString id = u"stale";
    EXPECT_EQ(
        persistence.Deliver(
            RazevExports::KyPrimitiveControlGetPersistenceIDForAssignedControl(slider.get(), persistence.record()), id),
        0);
    EXPECT_TRUE(id.empty());

    // Without a control there is no parent.
    void* parent = &parent;
    EXPECT_EQ(RazevExports::KyPrimitiveControlGetParent(slider.get(), &parent), 0);
    EXPECT_EQ(parent, nullptr);
}

namespace {

// The number of nodes the manager lists now; the browsers it hands out for
// them are destroyed at once.
size_t RegisteredNodes()
{
    KyListResult wrappers, browsers;
    if (RazevExports::RazevGetRegisteredNodes(RazevExports::RazevRetrieveLegacyInstance(), wrappers.record(),
                                              browsers.record()) != 0)
        return 0;
    const std::vector<void*> found = browsers.Values();
    for (void* browser : found)
        RazevExports::KyBrowserDestroy(browser);
    return found.size();
}

}  // namespace

// Nothing is ever assigned; with a node on the network the lookup lists it
// as a browser and destroys that browser again (the sanitizer's leak check
// sees any it keeps).
TEST_F(PrimitiveExportsTest, AssignToStringFindsNothingToAssign)
{
    int wrapper = 0;
    void* node = RazevExports::KyNodeConstructor(&wrapper);
    ASSERT_NE(node, nullptr);
    KyTextArgument application(u"PrimitiveAssign");
    void* manager = RazevExports::RazevRetrieveLegacyInstance();
    ASSERT_EQ(RazevExports::RazevRegisterNode(manager, node, application.record()), 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    size_t listed = 0;
    while ((listed = RegisteredNodes()) == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_GT(listed, 0u) << "needs the test namespace's DNS-SD daemon";

    const Primitive slider = Slider();
    for (const char16_t* path : {u"no slash", u"", u"node/processor/control"}) {
        KyTextArgument text(path);
        EXPECT_EQ(RazevExports::KyPrimitiveControlAssignToA(slider.get(), text.record()), 20);
    }
    EXPECT_EQ(RazevExports::RazevUnregisterNode(manager, node), 0);
    RazevExports::KyNodeDestructor(node);
}

TEST_F(PrimitiveExportsTest, CommandsAnswerAndIgnoreWhatTheyDoNotKnow)
{
    const Primitive slider = Slider();
    ReadyIntegers(slider.get(), 4, 0, 3);
    uint32_t third = 4;
    // Without an owning control nothing is sent; each known command answers 0.
    for (uint32_t command : {1U, 2U, 3U, 4U, 5U, 6U, 7U, 0U, 1000U}) {
        EXPECT_EQ(RazevExports::KyPrimitiveControlCommandV21(slider.get(), command, 1, 2, &third, nullptr, nullptr), 0)
            << command;
    }
    EXPECT_EQ(third, 4u);
    EXPECT_EQ(CurrentIndex(slider.get()), 0);
}

TEST_F(PrimitiveExportsTest, FlagsAndAlgorithmId)
{
    const Primitive slider = Slider();
    ReadyIntegers(slider.get(), 4, 0, 3);
    RazevExports::KyPrimitiveControlSetAlgorithmIdV21(slider.get(), 0x1FF);
    EXPECT_EQ(RazevExports::KyPrimitiveControlGetAlgorithmId(slider.get()), 0xFF);
    EXPECT_FALSE(RazevExports::KyPrimitiveControlIsValueIsCalculatedByTable(slider.get()));
    RazevExports::KyPrimitiveControlSetValueIsCalculatedByTable(slider.get(), true);
    EXPECT_TRUE(RazevExports::KyPrimitiveControlIsValueIsCalculatedByTable(slider.get()));
    bool confirm = false;
    RazevExports::KyPrimitiveControlMakeConfirmationCallback(slider.get(), true);
    RazevExports::KyPrimitiveControlGetMakeConfirmationCallbackStatusV21(slider.get(), &confirm);
    EXPECT_TRUE(confirm);
    EXPECT_FALSE(RazevExports::KyPrimitiveControlIsAlgorithmic(slider.get()));
    EXPECT_FALSE(RazevExports::KyPrimitiveControlIsUsingAlternateTable(slider.get()));
    EXPECT_EQ(RazevExports::KyPrimitiveControlSetAlternateTable(slider.get(), nullptr), 6);
    EXPECT_EQ(RazevExports::KyPrimitiveControlFreeze(slider.get()), 0);
    EXPECT_EQ(RazevExports::KyPrimitiveControlThaw(slider.get()), 0);
    EXPECT_EQ(RazevExports::KyPrimitiveControlRefresh(slider.get()), 0);

    // Reset empties the table and goes back to index 0.
    ASSERT_EQ(RazevExports::KyPrimitiveControlSetCurrentIndex(slider.get(), 3, 0), 0);
    RazevExports::KyPrimitiveControlReset(slider.get());
    EXPECT_FALSE(RazevExports::KyPrimitiveControlIsInitializedByProcessorModeler(slider.get()));
    EXPECT_EQ(CurrentIndex(slider.get()), 0);
}

// The bitmap display has no implementation: what needs one answers 41,
// false or nothing.
TEST_F(PrimitiveExportsTest, BitmapDisplayWithoutImplementationAnswers41)
{
    const Primitive bitmap = Primitive(RazevExports::KyPrimitiveBitmapDisplayConstructor);
    ASSERT_NE(bitmap.get(), nullptr);
    uint16_t size = 7;
    int32_t value = 7;
    KyTextResult text;
    KyTextArgument argument(u"a");
    const std::vector<std::pair<const char*, int32_t>> results = {
        {"GetValueTableSize", RazevExports::KyPrimitiveControlGetValueTableSizeV21(bitmap.get(), &size)},
        {"LoadValueAt", RazevExports::KyPrimitiveControlLoadValueAtA(bitmap.get(), 0, 1)},
        {"SetCurrentIndex", RazevExports::KyPrimitiveControlSetCurrentIndex(bitmap.get(), 0, 0)},
        {"GetValueAt", RazevExports::KyPrimitiveControlGetValueAtInt32V21(bitmap.get(), 0, &value)},
        {"GetValueAt text", RazevExports::KyPrimitiveControlGetValueAtC(bitmap.get(), 0, text.record(), kLong)},
        {"ChangeText", RazevExports::KyPrimitiveControlChangeText(bitmap.get(), argument.record(), 0)},
        {"RequestToChangeIndex", RazevExports::KyPrimitiveControlRequestToChangeIndex(bitmap.get(), 0)},
        {"Freeze", RazevExports::KyPrimitiveControlFreeze(bitmap.get())},
        {"GetId", RazevExports::KyPrimitiveControlGetIdV21(bitmap.get(), &value)},
    };
    for (const auto& [what, status] : results) {
        EXPECT_EQ(status, 41) << what;
    }
    EXPECT_EQ(size, 7);
    EXPECT_EQ(value, 7);
    EXPECT_FALSE(RazevExports::KyPrimitiveControlIsInitializedByProcessorModeler(bitmap.get()));
    EXPECT_FALSE(RazevExports::KyPrimitiveControlIsAlgorithmic(bitmap.get()));
    RazevExports::KyPrimitiveControlReset(bitmap.get());
    RazevExports::KyPrimitiveControlSetAlgorithmIdV21(bitmap.get(), 3);
    EXPECT_EQ(RazevExports::KyPrimitiveControlGetAlgorithmId(bitmap.get()), 0);
    void* parent = &parent;
    EXPECT_EQ(RazevExports::KyPrimitiveControlGetParent(bitmap.get(), &parent), 0);
    EXPECT_EQ(parent, nullptr);
}
