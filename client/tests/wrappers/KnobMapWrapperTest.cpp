// The knob-map set, knob-map and entry wrappers over the running library:
// one wrapper per library object whichever way it is met, entries and their
// texts, the references lists hold, the deleter freeing a wrapper once the
// library lets its object go, and wrappers that never destroy what they
// adopted.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "client/KyClientText.h"
#include "client/KyKnobMap.h"
#include "client/KyKnobMapEntry.h"
#include "client/KyKnobMapSet.h"
#include "client/KyWrapperFactories.h"
#include "client/KyWrapperRegistry.h"
#include "client/RazevExportBinding.h"
#include "client/RazevExports.h"
#include "client/RazevManager.h"

namespace {

// Exercises the knob-map set, map and entry wrappers against the running library, with a deleter
// that records each wrapper it is handed before passing it on. The fixture makes a node, a set in
// it by export and a counted reference to the set's wrapper; maps are made from the set and
// entries from the maps. Lifetime tests drop references one at a time and read the record to see
// when the library let an object go. The record is global and is cleared at each SetUp.
constexpr int32_t kFormFactorRefused = 10;
constexpr int32_t kNotFound = 20;
// Comes with a result: the create calls that answer this also hand back the object already there.
constexpr int32_t kExists = 32;
constexpr int32_t kReleased = 62;
// The two kinds are the second argument the deleter receives, telling it which wrapper type the
// untyped pointer is.
constexpr int32_t kSetKind = 0;
constexpr int32_t kMapKind = 1;

using Deleted = std::vector<std::pair<void*, int32_t>>;
// Global because the callback is a plain function with no context argument. The pointers in it may
// already be freed, so they are compared and never followed.
Deleted g_deleted;

// The deleter the manager registers, with a record of what it was given.
void RecordAndDelete(void* wrapper, int32_t kind)
{
    // Recorded first, while the wrapper still exists; the next call may free it.
    g_deleted.emplace_back(wrapper, kind);
    OnLibraryObjectDeleted(wrapper, kind);
}

// Whether the one-wrapper registry holds a wrapper for the object (asking
// leaves it as it was).
bool RegistryHolds(void* object)
{
    return KyWrapperRegistry::Find(object) != nullptr;
}

class KnobMapWrapperTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The previous test's TearDown also ran the recording deleter, so old entries can be left
        // in the list.
        g_deleted.clear();
        ASSERT_EQ(RazevExports::RazevManagerregisterDeleterCallback(&RecordAndDelete), 0);
        node_ = RazevExports::KyNodeConstructor(nullptr);
        ASSERT_NE(node_, nullptr);
        setHandle_ = NewSet(u"Default");
        // This form of the factory fills a counted reference, so set_ holds the set until TearDown
        // or until a test drops it.
        ASSERT_EQ(WrapKnobMapSetHandleRef(setHandle_, set_), 0);
        ASSERT_TRUE(set_);
    }
    void TearDown() override
    {
        // Released while the node and the deleter are still there. Left to the fixture's
        // destructor, it would go after both.
        set_ = nullptr;
        RazevExports::KyNodeDestructor(node_);
        RazevExports::RazevManagerregisterDeleterCallback(nullptr);
    }

    // A set of the node made through the export alone (no wrapper).
    void* NewSet(const tString& id)
    {
        // A set is addressed by function and id together; tests that destroy one have to pass the
        // same pair, "Mixer" and "Default" for the fixture's.
        KyTextArgument function(u"Mixer"), setId(id);
        void* wrapper = nullptr;
        void* set = nullptr;
        EXPECT_EQ(RazevExports::KyNodeCreateKnobMapSet(node_, function.record(), setId.record(), &wrapper, &set), 0);
        return set;
    }
    // Expects a map that is new to the set: asking twice for the same fixed form factor answers 32
    // and fails here.
    KyRefPtr<KyKnobMap> NewMap(uint32_t formFactor)
    {
        KyRefPtr<KyKnobMap> map;
        EXPECT_EQ(set_->CreateKnobMap(formFactor, map), 0);
        EXPECT_TRUE(map);
        return map;
    }
    // The position must be free in the map, for the same reason.
    static KyRefPtr<KyKnobMapEntry> NewEntry(KyKnobMap& map, int32_t position)
    {
        KyRefPtr<KyKnobMapEntry> entry;
        EXPECT_EQ(map.CreateEntry(position, entry), 0);
        EXPECT_TRUE(entry);
        return entry;
    }
    // Keeps the order in which GetEntries lists them and does not sort, so callers can check the
    // library's own ordering.
    static std::vector<int32_t> Positions(KyKnobMap& map)
    {
        std::vector<KyRefPtr<KyKnobMapEntry>> entries;
        EXPECT_EQ(map.GetEntries(entries), 0);
        std::vector<int32_t> positions;
        for (const KyRefPtr<KyKnobMapEntry>& entry : entries) {
            // Left at -1 if the read fails; no list expected by the tests contains -1, so a
            // failure cannot pass unseen.
            int32_t position = -1;
            EXPECT_EQ(entry->GetPosition(&position), 0);
            positions.push_back(position);
        }
        return positions;
    }

    void* node_ = nullptr;
    // The library handle, kept beside set_ for direct export calls and registry lookups. It holds
    // no reference.
    void* setHandle_ = nullptr;
    KyRefPtr<KyKnobMapSet> set_;
};

TEST_F(KnobMapWrapperTest, AMapCreatedThroughTheSetIsTheOneItsListGives)
{
    EXPECT_FALSE(set_->Owned());
    KyRefPtr<KyKnobMap> made = NewMap(3);
    EXPECT_FALSE(made->Owned());
    // A map made through the export alone has no wrapper yet.
    void* wrapper = nullptr;
    void* bare = nullptr;
    // Gives the set a second map, which the client first meets through the list.
    ASSERT_EQ(RazevExports::KyKnobMapSetCreateKnobMap(setHandle_, 1000, &wrapper, &bare), 0);

    std::vector<KyRefPtr<KyKnobMap>> maps;
    ASSERT_EQ(set_->GetKnobMaps(maps), 0);
    ASSERT_EQ(maps.size(), 2u);
    // The map made through the wrapper must come back as that very wrapper, not as a second one
    // for the same object.
    EXPECT_EQ(maps[0].get(), made.get());
    ASSERT_TRUE(maps[1]);
    EXPECT_EQ(maps[1]->Handle(), bare);
    // Compared with the second listing to show that the wrapper made on first sight is reused.
    KyKnobMap* const madeForBare = maps[1].get();

    std::vector<KyRefPtr<KyKnobMap>> again;
    ASSERT_EQ(set_->GetKnobMaps(again), 0);
    ASSERT_EQ(again.size(), 2u);
    EXPECT_EQ(again[1].get(), madeForBare);

    // The fixed form factor exists: 32 and that same wrapper.
    KyRefPtr<KyKnobMap> existing;
    // A non-zero status with a filled reference: callers must not take every non-zero answer as
    // "no map".
    EXPECT_EQ(set_->CreateKnobMap(3, existing), kExists);
    EXPECT_EQ(existing.get(), made.get());
    // A form factor the set refuses empties the reference.
    EXPECT_EQ(set_->CreateKnobMap(7, existing), kFormFactorRefused);
    EXPECT_FALSE(existing);
}

TEST_F(KnobMapWrapperTest, GetEntryGivesTheSameWrapperEveryTime)
{
    KyRefPtr<KyKnobMap> map = NewMap(0);
    KyRefPtr<KyKnobMapEntry> entry = NewEntry(*map, 2);
    // The last argument says whether to create a missing entry. With false, position 4 is not
    // found, and the reference to entry 2 is emptied.
    EXPECT_EQ(map->GetEntry(4, entry, false), kNotFound);
    EXPECT_FALSE(entry);

    ASSERT_EQ(map->GetEntry(4, entry, true), 0);
    ASSERT_TRUE(entry);
    EXPECT_FALSE(entry->Owned());
    KyRefPtr<KyKnobMapEntry> second;
    // Now that the entry exists, false finds it, and the wrapper is the one made by the creating
    // call.
    ASSERT_EQ(map->GetEntry(4, second, false), 0);
    EXPECT_EQ(second.get(), entry.get());
    KyRefPtr<KyKnobMapEntry> created;
    EXPECT_EQ(map->CreateEntry(4, created), kExists);
    EXPECT_EQ(created.get(), entry.get());
}

TEST_F(KnobMapWrapperTest, EveryTextAndTheColourOfAnEntryReadBack)
{
    KyRefPtr<KyKnobMap> map = NewMap(1);
    KyRefPtr<KyKnobMapEntry> entry = NewEntry(*map, 6);
    using Setter = tERR (KyKnobMapEntry::*)(const tString&);
    using Getter = tERR (KyKnobMapEntry::*)(tString&);
    // Pairs a setter with its getter through member pointers, so one loop covers all four texts.
    // The last value mixes a one-unit accented letter with a character that needs two UTF-16
    // units, 7 units in all, to show that conversion keeps both.
    struct Text {
        Setter set;
        Getter get;
        tString value;
    };
    const std::vector<Text> texts = {
        {&KyKnobMapEntry::SetKnob, &KyKnobMapEntry::GetKnob, u"Gain"},
        {&KyKnobMapEntry::SetKnobTopSwitch, &KyKnobMapEntry::GetKnobTopSwitch, u"Solo"},
        {&KyKnobMapEntry::SetUpperSwitch, &KyKnobMapEntry::GetUpperSwitch, u"Mute"},
        {&KyKnobMapEntry::SetLowerSwitch, &KyKnobMapEntry::GetLowerSwitch, u"Rec \u00e9\U0001F600"},
    };
    // All four are set before any is read, so a setter that wrote into another's text would be
    // caught.
    for (const Text& text : texts)
        ASSERT_EQ(((*entry).*text.set)(text.value), 0);
    for (const Text& text : texts) {
        tString value = u"unchanged";
        EXPECT_EQ(((*entry).*text.get)(value), 0);
        EXPECT_EQ(value, text.value);
    }
    EXPECT_EQ(entry->SetColor(0x123456), 0);
    uint32_t color = 0;
    EXPECT_EQ(entry->GetColor(&color), 0);
    EXPECT_EQ(color, 0x123456u);
    int32_t position = 0;
    EXPECT_EQ(entry->GetPosition(&position), 0);
    EXPECT_EQ(position, 6);

    ASSERT_EQ(set_->SetUserVisibleName(u"Channel strip"), 0);
    tString name;
    EXPECT_EQ(set_->GetUserVisibleName(name), 0);
    EXPECT_EQ(name, u"Channel strip");
}

TEST_F(KnobMapWrapperTest, TheMapKeepsItsFormFactorShapeDimensionsAndHints)
{
    KyRefPtr<KyKnobMap> map = NewMap(2);
    // The two dimensions differ so that a swap shows: exchanged, they would read back as {2, 4}.
    ASSERT_EQ(map->SetFormFactorDimensions(4, 2), 0);
    ASSERT_EQ(map->SetFormFactorShapeType(9), 0);
    ASSERT_EQ(map->SetFormFactorLayoutHints(0x30), 0);
    int32_t formFactor = 0;
    int32_t shape = 0;
    uint32_t first = 0;
    uint32_t second = 0;
    uint32_t hints = 0;
    EXPECT_EQ(map->GetFormFactorID(formFactor), 0);
    EXPECT_EQ(map->GetFormFactorShapeType(shape), 0);
    EXPECT_EQ(map->GetFormFactorDimensions(first, second), 0);
    EXPECT_EQ(map->GetFormFactorLayoutHints(hints), 0);
    EXPECT_EQ(formFactor, 2);
    EXPECT_EQ(shape, 9);
    EXPECT_EQ(std::make_pair(first, second), std::make_pair(4u, 2u));
    EXPECT_EQ(hints, 0x30u);
}

TEST_F(KnobMapWrapperTest, EntriesAreListedByPositionAndRemovedByPositionOrPointer)
{
    KyRefPtr<KyKnobMap> map = NewMap(0);
    // Out of order, and with a negative position. The returned references are dropped at once,
    // which leaves the map alone to keep these entries.
    for (const int32_t position : {5, -2, 3})
        NewEntry(*map, position);
    KyRefPtr<KyKnobMapEntry> four = NewEntry(*map, 4);
    // Positions sort as signed numbers: compared as unsigned, -2 would come last.
    EXPECT_EQ(Positions(*map), (std::vector<int32_t>{-2, 3, 4, 5}));

    EXPECT_EQ(map->DestroyEntryPos(3), 0);
    EXPECT_EQ(map->DestroyEntryPos(3), kNotFound);
    EXPECT_EQ(map->DestroyEntryPtr(four), 0);
    EXPECT_EQ(Positions(*map), (std::vector<int32_t>{-2, 5}));
    // The entry this test still holds answers as released.
    uint32_t color = 0;
    // The reference keeps the wrapper callable after the map has dropped the entry, but reads are
    // refused.
    EXPECT_EQ(four->GetColor(&color), kReleased);
    EXPECT_EQ(map->DestroyEntryPtr(nullptr), kRazevWrapperNoObject);
}

TEST_F(KnobMapWrapperTest, AListOfMapsHoldsOneReferencePerMap)
{
    KyRefPtr<KyKnobMap> map = NewMap(4);
    // Remembered only for its address, which is still needed once the wrapper has been freed.
    KyKnobMap* const wrapper = map.get();
    std::vector<KyRefPtr<KyKnobMap>> maps;
    ASSERT_EQ(set_->GetKnobMaps(maps), 0);
    ASSERT_EQ(maps.size(), 1u);
    // Takes away the set's hold; clearing `map` next takes away the test's, which leaves the
    // list's.
    ASSERT_EQ(set_->DestroyKnobMapPtr(map), 0);
    map = nullptr;
    // Only the list keeps the map now.
    EXPECT_TRUE(g_deleted.empty());
    maps.clear();
    // One clear brings exactly one deletion. A list that took two references per map would leave
    // the record empty here.
    EXPECT_EQ(g_deleted, (Deleted{{static_cast<void*>(wrapper), kMapKind}}));
}

TEST_F(KnobMapWrapperTest, TheDeleterFreesTheSetsWrapperOnceTheLibraryLetsTheSetGo)
{
    KyRefPtr<KyKnobMap> map = NewMap(5);
    KyKnobMapSet* const setWrapper = set_.get();
    ASSERT_TRUE(RegistryHolds(setHandle_));
    KyTextArgument function(u"Mixer"), id(u"Default");
    ASSERT_EQ(RazevExports::KyNodeDestroyKnobMapSet(node_, function.record(), id.record()), 0);
    // The references held here keep the set.
    tString name;
    // The node has let the set go, yet its wrapper still answers, with the released status, for as
    // long as a reference is held.
    EXPECT_EQ(set_->GetUserVisibleName(name), kReleased);
    EXPECT_TRUE(g_deleted.empty());

    // The map goes first, and its own deletion may be recorded too, so the check below looks at
    // the last entry and not at the whole list.
    map = nullptr;
    set_ = nullptr;
    // Fatal on purpose: back() on an empty vector is undefined.
    ASSERT_FALSE(g_deleted.empty());
    EXPECT_EQ(g_deleted.back(), std::make_pair(static_cast<void*>(setWrapper), kSetKind));
    // The handle is dead by now and serves only as a lookup key. A leftover registry entry could
    // give a freed wrapper to a later object at the same address.
    EXPECT_FALSE(RegistryHolds(setHandle_));
}

TEST_F(KnobMapWrapperTest, AFactoryAssigningToAReferenceReleasesTheSetItHeld)
{
    KyKnobMapSet* const first = set_.get();
    KyTextArgument function(u"Mixer"), id(u"Default");
    ASSERT_EQ(RazevExports::KyNodeDestroyKnobMapSet(node_, function.record(), id.record()), 0);
    // set_ still holds the first set, so the node's letting go is not enough to delete it.
    EXPECT_TRUE(g_deleted.empty());

    void* const second = NewSet(u"Second");
    // The output reference already holds the first set; the assignment must release that one as
    // well as take the second.
    ASSERT_EQ(WrapKnobMapSetHandleRef(second, set_), 0);
    ASSERT_TRUE(set_);
    EXPECT_EQ(set_->Handle(), second);
    // The reference was the first set's last: the library let it go.
    EXPECT_EQ(g_deleted, (Deleted{{static_cast<void*>(first), kSetKind}}));
}

TEST_F(KnobMapWrapperTest, AWrapperAFactoryMadeNeverDestroysItsLibraryObject)
{
    void* const setHandle = NewSet(u"Other");
    void* wrapper = nullptr;
    void* mapHandle = nullptr;
    void* entryHandle = nullptr;
    // Set, map and entry are all made by export, so the three factories below each have to build a
    // wrapper.
    ASSERT_EQ(RazevExports::KyKnobMapSetCreateKnobMap(setHandle, 1, &wrapper, &mapHandle), 0);
    ASSERT_EQ(RazevExports::KyKnobMapCreateEntry(mapHandle, 0, &wrapper, &entryHandle), 0);

    // These factory forms fill plain pointers, which lets the test delete the wrappers by hand
    // further down.
    KyKnobMapSet* set = nullptr;
    KyKnobMap* map = nullptr;
    KyKnobMapEntry* entry = nullptr;
    WrapKnobMapSetHandle(setHandle, set);
    WrapKnobMapHandle(mapHandle, map);
    WrapKnobMapEntryHandle(entryHandle, entry);
    // Checked together and fatally, because the next line follows all three pointers.
    ASSERT_TRUE(set != nullptr && map != nullptr && entry != nullptr);
    EXPECT_FALSE(set->Owned() || map->Owned() || entry->Owned());
    // The library forgets the wrappers before they go, as it would not
    // otherwise know they went.
    KyKnobMapSet::SetClientWrapper(setHandle, nullptr);
    // All three are detached before any delete, so the library is never left with a pointer to a
    // freed wrapper.
    KyKnobMap::SetClientWrapper(mapHandle, nullptr);
    KyKnobMapEntry::SetClientWrapper(entryHandle, nullptr);
    delete entry;
    delete map;
    delete set;

    // All three objects live on, whole.
    KyTextResult text;
    EXPECT_EQ(RazevExports::KyKnobMapSetGetUserVisibleName(setHandle, text.record()), 0);
    int32_t formFactor = 0;
    EXPECT_EQ(RazevExports::KyKnobMapGetFormFactorID(mapHandle, &formFactor), 0);
    EXPECT_EQ(formFactor, 1);
    int32_t position = -1;
    EXPECT_EQ(RazevExports::KyKnobMapEntryGetPosition(entryHandle, &position), 0);
    EXPECT_EQ(position, 0);
    // The wrappers were deleted directly by the test and the library objects are still there, so
    // the deleter had nothing to do.
    EXPECT_TRUE(g_deleted.empty());
}

TEST_F(KnobMapWrapperTest, WrappersWithoutALibraryObjectAnswer41AndTouchNothing)
{
    KyKnobMapSet set(nullptr);
    KyKnobMap map(nullptr);
    KyKnobMapEntry entry(nullptr);
    // Live objects used as output values: a refused call has to leave these references filled,
    // where a failing call on a live wrapper empties them.
    KyRefPtr<KyKnobMap> keptMap = NewMap(6);
    KyRefPtr<KyKnobMapEntry> keptEntry = NewEntry(*keptMap, 1);
    std::vector<KyRefPtr<KyKnobMap>> maps{keptMap};
    tString text = u"unchanged";
    uint32_t first = 7;
    uint32_t second = 8;

    EXPECT_EQ(set.CreateKnobMap(1, keptMap), kRazevWrapperNoObject);
    EXPECT_EQ(set.GetKnobMaps(maps), kRazevWrapperNoObject);
    EXPECT_EQ(set.GetUserVisibleName(text), kRazevWrapperNoObject);
    // Asking for creation makes no difference: with no library map the call is refused before it
    // touches the reference.
    EXPECT_EQ(map.GetEntry(1, keptEntry, true), kRazevWrapperNoObject);
    EXPECT_EQ(map.GetFormFactorDimensions(first, second), kRazevWrapperNoObject);
    EXPECT_EQ(map.DestroyEntryPos(1), kRazevWrapperNoObject);
    EXPECT_EQ(entry.GetKnob(text), kRazevWrapperNoObject);
    EXPECT_EQ(entry.SetColor(1), kRazevWrapperNoObject);
    EXPECT_TRUE(keptMap && keptEntry);
    EXPECT_EQ(maps.size(), 1u);
    EXPECT_EQ(text, u"unchanged");
    // Both dimensions keep their distinct starting values, so neither output was written.
    EXPECT_EQ(std::make_pair(first, second), std::make_pair(7u, 8u));
}

}  // namespace
