// Knob-map sets, maps and entries as a client reaches them through the
// exports: the node's registry of sets by function id and set id, the form
// factors a set accepts, entries by position, the released answer of an
// object a client still holds, and the deleter callback of each kind.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "client/tests/library/LibraryFixture.h"

namespace {

using namespace RazevExports;
using LibraryTest::Exported;

constexpr int32_t kFormFactorRefused = 10;
constexpr int32_t kExists = 32;
constexpr int32_t kReleased = 62;

class KnobMapExportsTest : public ::testing::Test {
protected:
    // A set of the node with the ids, expected new.
    void* MakeSet(const char16_t* function = u"Mixer", const char16_t* id = u"Default")
    {
        KyTextArgument functionId(function), setId(id);
        void* wrapper = &wrapper_;
        void* set = nullptr;
        EXPECT_EQ(KyNodeCreateKnobMapSet(node_.get(), functionId.record(), setId.record(), &wrapper, &set), 0);
        EXPECT_EQ(wrapper, nullptr);  // a new set has no client wrapper
        return set;
    }
    void* MakeMap(void* set, int32_t formFactor)
    {
        void* wrapper = nullptr;
        void* map = nullptr;
        EXPECT_EQ(KyKnobMapSetCreateKnobMap(set, formFactor, &wrapper, &map), 0);
        return map;
    }
    void* MakeEntry(void* map, int32_t position)
    {
        void* wrapper = nullptr;
        void* entry = nullptr;
        EXPECT_EQ(KyKnobMapCreateEntry(map, position, &wrapper, &entry), 0);
        return entry;
    }
    static std::vector<int32_t> Positions(void* map)
    {
        KyListResult wrappers, entries;
        EXPECT_EQ(KyKnobMapGetEntries(map, wrappers.record(), entries.record()), 0);
        std::vector<int32_t> positions;
        for (void* entry : entries.Values()) {
            int32_t position = 0;
            EXPECT_EQ(KyKnobMapEntryGetPosition(entry, &position), 0);
            positions.push_back(position);
        }
        return positions;
    }

    int wrapper_ = 0;
    Exported node_{KyNodeConstructor, KyNodeDestructor};
};

TEST_F(KnobMapExportsTest, AFixedFormFactorHoldsOneMapTheCustomOneAnyNumberOthersNone)
{
    void* set = MakeSet();
    void* first = MakeMap(set, 3);
    void* wrapper = &wrapper_;
    void* again = nullptr;
    EXPECT_EQ(KyKnobMapSetCreateKnobMap(set, 3, &wrapper, &again), kExists);
    EXPECT_EQ(again, first);

    void* customA = MakeMap(set, 1000);
    void* customB = MakeMap(set, 1000);
    EXPECT_NE(customA, customB);

    for (const int32_t refused : {7, -1, 999}) {
        void* map = first;
        wrapper = &wrapper_;
        EXPECT_EQ(KyKnobMapSetCreateKnobMap(set, refused, &wrapper, &map), kFormFactorRefused) << refused;
        EXPECT_EQ(map, nullptr);
        EXPECT_EQ(wrapper, nullptr);
    }
    KyListResult wrappers, maps;
    ASSERT_EQ(KyKnobMapSetGetKnobMaps(set, wrappers.record(), maps.record()), 0);
    EXPECT_EQ(maps.Values(), (std::vector<void*>{first, customA, customB}));
    EXPECT_EQ(wrappers.Values(), (std::vector<void*>{nullptr, nullptr, nullptr}));
    int32_t formFactor = 0;
    EXPECT_EQ(KyKnobMapGetFormFactorID(customB, &formFactor), 0);
    EXPECT_EQ(formFactor, 1000);

    int mapWrapper = 0;
    KyKnobMapSetClientWrapper(first, &mapWrapper);
    EXPECT_EQ(KyKnobMapSetCreateKnobMap(set, 3, &wrapper, &again), kExists);
    EXPECT_EQ(wrapper, &mapWrapper);
}

TEST_F(KnobMapExportsTest, TheMapKeepsItsShapeDimensionsAndHints)
{
    void* map = MakeMap(MakeSet(), 2);
    EXPECT_EQ(KyKnobMapSetFormFactorDimensions(map, 4, 2), 0);
    EXPECT_EQ(KyKnobMapSetFormFactorShapeType(map, 9), 0);
    EXPECT_EQ(KyKnobMapSetFormFactorLayoutHints(map, 0x30), 0);
    uint32_t first = 0, second = 0, hints = 0;
    int32_t shape = 0;
    EXPECT_EQ(KyKnobMapGetFormFactorDimensions(map, &first, &second), 0);
    EXPECT_EQ(KyKnobMapGetFormFactorShapeType(map, &shape), 0);
    EXPECT_EQ(KyKnobMapGetFormFactorLayoutHints(map, &hints), 0);
    EXPECT_EQ(std::make_pair(first, second), std::make_pair(4u, 2u));
    EXPECT_EQ(shape, 9);
    EXPECT_EQ(hints, 0x30u);
}

TEST_F(KnobMapExportsTest, EntriesAreFoundMadeAndListedByPosition)
{
    void* map = MakeMap(MakeSet(), 0);
    void* wrapper = &wrapper_;
    void* entry = &wrapper_;
    EXPECT_EQ(KyKnobMapGetEntry(map, 4, &wrapper, &entry, false), LibraryTest::kNotFound);
    EXPECT_EQ(entry, nullptr);
    EXPECT_EQ(wrapper, nullptr);

    ASSERT_EQ(KyKnobMapGetEntry(map, 4, &wrapper, &entry, true), 0);
    ASSERT_NE(entry, nullptr);
    uint32_t color = 0;
    EXPECT_EQ(KyKnobMapEntryGetColor(entry, &color), 0);
    EXPECT_EQ(color, 0xFFFFFFu);
    using Getter = int32_t (*)(void*, KyStringBuffer*);
    for (const Getter get : {Getter{KyKnobMapEntryGetKnob}, Getter{KyKnobMapEntryGetKnobTopSwitch},
                             Getter{KyKnobMapEntryGetUpperSwitch}, Getter{KyKnobMapEntryGetLowerSwitch}}) {
        KyTextResult text;
        tString value = u"x";
        EXPECT_EQ(text.Deliver(get(entry, text.record()), value), 0);
        EXPECT_EQ(value, u"");
    }
    void* same = nullptr;
    EXPECT_EQ(KyKnobMapCreateEntry(map, 4, &wrapper, &same), kExists);
    EXPECT_EQ(same, entry);

    for (const int32_t position : {5, -2, 3})
        MakeEntry(map, position);
    EXPECT_EQ(Positions(map), (std::vector<int32_t>{-2, 3, 4, 5}));

    EXPECT_EQ(KyKnobMapDestroyEntryPos(map, 3, &wrapper), 0);
    wrapper = &wrapper_;
    EXPECT_EQ(KyKnobMapDestroyEntryPos(map, 3, &wrapper), LibraryTest::kNotFound);
    EXPECT_EQ(wrapper, nullptr);
    EXPECT_EQ(Positions(map), (std::vector<int32_t>{-2, 4, 5}));
}

TEST_F(KnobMapExportsTest, EveryTextOfAnEntryIsKeptApart)
{
    void* entry = MakeEntry(MakeMap(MakeSet(), 1), 0);
    using Setter = int32_t (*)(void*, const KyStringBuffer*);
    using Getter = int32_t (*)(void*, KyStringBuffer*);
    const std::vector<std::pair<Setter, Getter>> texts{
        {KyKnobMapEntrySetKnob, KyKnobMapEntryGetKnob},
        {KyKnobMapEntrySetKnobTopSwitch, KyKnobMapEntryGetKnobTopSwitch},
        {KyKnobMapEntrySetUpperSwitch, KyKnobMapEntryGetUpperSwitch},
        {KyKnobMapEntrySetLowerSwitch, KyKnobMapEntryGetLowerSwitch},
    };
    const std::vector<tString> values{u"Gain", u"Solo", u"Mute", u"Rec"};
    for (size_t i = 0; i < texts.size(); ++i) {
        KyTextArgument text(values[i]);
        EXPECT_EQ(texts[i].first(entry, text.record()), 0);
    }
    for (size_t i = 0; i < texts.size(); ++i) {
        KyTextResult text;
        tString value;
        EXPECT_EQ(text.Deliver(texts[i].second(entry, text.record()), value), 0);
        EXPECT_EQ(value, values[i]) << i;
    }
    EXPECT_EQ(KyKnobMapEntrySetColor(entry, 0x123456), 0);
    uint32_t color = 0;
    KyKnobMapEntryGetColor(entry, &color);
    EXPECT_EQ(color, 0x123456u);
}

TEST_F(KnobMapExportsTest, AnEntryAClientStillHoldsAnswersSixtyTwoAfterItsRemovalAndStillTakesItsColour)
{
    void* map = MakeMap(MakeSet(), 0);
    void* entry = MakeEntry(map, 8);
    int entryWrapper = 0;
    KyKnobMapEntrySetClientWrapper(entry, &entryWrapper);
    ASSERT_EQ(KyRefCountedObjretain(entry), 0);
    void* wrapper = nullptr;
    EXPECT_EQ(KyKnobMapDestroyEntryPos(map, 8, &wrapper), 0);
    EXPECT_EQ(wrapper, &entryWrapper);

    EXPECT_EQ(KyKnobMapEntrySetColor(entry, 0x0000FF), kReleased);
    uint32_t color = 0;
    EXPECT_EQ(KyKnobMapEntryGetColor(entry, &color), kReleased);
    EXPECT_EQ(color, 0x0000FFu);
    EXPECT_TRUE(Positions(map).empty());
    KyRefCountedObjrelease(entry);
}

TEST_F(KnobMapExportsTest, DestroyingAnEntryByPointerTakesOnlyThisMapsOwnEntry)
{
    void* set = MakeSet();
    void* a = MakeMap(set, 1);
    void* b = MakeMap(set, 2);
    MakeEntry(a, 6);
    void* ofB = MakeEntry(b, 6);
    EXPECT_EQ(KyKnobMapDestroyEntryPtr(a, ofB), LibraryTest::kNotFound);
    EXPECT_EQ(Positions(a), (std::vector<int32_t>{6}));
    EXPECT_EQ(Positions(b), (std::vector<int32_t>{6}));
    EXPECT_EQ(KyKnobMapDestroyEntryPtr(b, ofB), 0);
    EXPECT_TRUE(Positions(b).empty());
    EXPECT_EQ(KyKnobMapDestroyEntryPtr(b, nullptr), 0);
}

TEST_F(KnobMapExportsTest, TheNodeKeepsItsSetsByFunctionIdAndSetIdInKeyOrder)
{
    void* mixB = MakeSet(u"Mix", u"B");
    void* mixA = MakeSet(u"Mix", u"A");
    MakeSet(u"Edit", u"Main");
    KyTextArgument mix(u"Mix"), a(u"A"), missing(u"Nope");

    void* wrapper = &wrapper_;
    void* again = nullptr;
    EXPECT_EQ(KyNodeCreateKnobMapSet(node_.get(), mix.record(), a.record(), &wrapper, &again), kExists);
    EXPECT_EQ(again, mixA);
    void* found = nullptr;
    EXPECT_EQ(KyNodeGetKnobMapSet(node_.get(), mix.record(), a.record(), &wrapper, &found), 0);
    EXPECT_EQ(found, mixA);

    KyListResult functions;
    ASSERT_EQ(KyNodeGetFunctionIDs(node_.get(), functions.record()), 0);
    EXPECT_EQ(functions.TakeOverTexts(), (std::vector<tString>{u"Edit", u"Mix"}));
    KyListResult ids;
    ASSERT_EQ(KyNodeGetKnobMapSetIDs(node_.get(), mix.record(), ids.record()), 0);
    EXPECT_EQ(ids.TakeOverTexts(), (std::vector<tString>{u"A", u"B"}));
    int setWrapper = 0;
    KyKnobMapSetSetClientWrapper(mixB, &setWrapper);
    KyListResult wrappers, sets;
    ASSERT_EQ(KyNodeGetKnobMapSets(node_.get(), mix.record(), wrappers.record(), sets.record()), 0);
    EXPECT_EQ(sets.Values(), (std::vector<void*>{mixA, mixB}));
    EXPECT_EQ(wrappers.Values(), (std::vector<void*>{nullptr, &setWrapper}));

    // An unknown function id: 20 and the arrays as they were.
    KyListResult untouched;
    EXPECT_EQ(KyNodeGetKnobMapSetIDs(node_.get(), missing.record(), untouched.record()), LibraryTest::kNotFound);
    EXPECT_EQ(KyNodeGetKnobMapSets(node_.get(), missing.record(), untouched.record(), untouched.record()),
              LibraryTest::kNotFound);
    EXPECT_EQ(LibraryTest::BytesOf(untouched), 0u);
    found = mixA;
    wrapper = &wrapper_;
    EXPECT_EQ(KyNodeGetKnobMapSet(node_.get(), missing.record(), a.record(), &wrapper, &found), LibraryTest::kNotFound);
    EXPECT_EQ(found, nullptr);
    EXPECT_EQ(wrapper, nullptr);

    // A destroyed set is gone; its function id stays.
    EXPECT_EQ(KyNodeDestroyKnobMapSet(node_.get(), mix.record(), a.record()), 0);
    EXPECT_EQ(KyNodeDestroyKnobMapSet(node_.get(), mix.record(), a.record()), LibraryTest::kNotFound);
    KyListResult after;
    ASSERT_EQ(KyNodeGetKnobMapSetIDs(node_.get(), mix.record(), after.record()), 0);
    EXPECT_EQ(after.TakeOverTexts(), (std::vector<tString>{u"B"}));
}

TEST_F(KnobMapExportsTest, ASetKeepsItsUserVisibleName)
{
    void* set = MakeSet();
    KyTextArgument name(u"Channel strip");
    EXPECT_EQ(KyKnobMapSetSetUserVisibleName(set, name.record()), 0);
    KyTextResult text;
    tString value;
    EXPECT_EQ(text.Deliver(KyKnobMapSetGetUserVisibleName(set, text.record()), value), 0);
    EXPECT_EQ(value, u"Channel strip");
}

std::vector<std::pair<void*, int32_t>> g_deleted;

void RecordDeleted(void* wrapper, int32_t kind)
{
    g_deleted.emplace_back(wrapper, kind);
}

TEST_F(KnobMapExportsTest, TheDeleterHearsOfEachSetMapAndEntryWithAWrapperAsTheLibraryLetsItGo)
{
    int setWrapper = 0, mapWrapper = 0, entryWrapper = 0, heldWrapper = 0;
    void* set = MakeSet();
    KyKnobMapSetSetClientWrapper(set, &setWrapper);
    void* map = MakeMap(set, 5);
    KyKnobMapSetClientWrapper(map, &mapWrapper);
    MakeMap(set, 6);  // without a wrapper: the deleter hears nothing of it
    KyKnobMapEntrySetClientWrapper(MakeEntry(map, 1), &entryWrapper);
    void* held = MakeEntry(map, 2);
    KyKnobMapEntrySetClientWrapper(held, &heldWrapper);
    ASSERT_EQ(KyRefCountedObjretain(held), 0);

    g_deleted.clear();
    ASSERT_EQ(RazevManagerregisterDeleterCallback(&RecordDeleted), 0);
    KyTextArgument function(u"Mixer"), id(u"Default");
    EXPECT_EQ(KyNodeDestroyKnobMapSet(node_.get(), function.record(), id.record()), 0);
    // The entry the client holds stays until the client lets it go.
    using Deleted = std::vector<std::pair<void*, int32_t>>;
    EXPECT_EQ(g_deleted, (Deleted{{&entryWrapper, 2}, {&mapWrapper, 1}, {&setWrapper, 0}}));
    uint32_t color = 0;
    EXPECT_EQ(KyKnobMapEntryGetColor(held, &color), kReleased);
    KyRefCountedObjrelease(held);
    RazevManagerregisterDeleterCallback(nullptr);
    EXPECT_EQ(g_deleted.back(), (std::pair<void*, int32_t>{&heldWrapper, 2}));
}

}  // namespace
