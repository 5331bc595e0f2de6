// The knob-map objects and a node's store of them: form factors, entries by
// position, the handle table (bounded, index 0 never handed out, mirrors at
// the peer's pair), the change tracking with batches and removals, and the
// packing of the node's transfer in mode 0 and mode 1.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/BonjORB.h"
#include "framework/tests/FakeDNSSD.h"
#include "platform/tests/KyTestSettingsHome.h"
#include "protocol/api/KyKnobMapEntryLegacy.h"
#include "protocol/api/KyKnobMapLegacy.h"
#include "protocol/api/KyKnobMapSetLegacy.h"
#include "protocol/api/KyKnobMapSets.h"
#include "protocol/api/KyNodeLegacy.h"
#include "protocol/api/KyProcessorLegacy.h"
#include "protocol/api/KySurfaceLegacy.h"
#include "protocol/api/RazevManagerLegacy.h"
#include "protocol/core/KyStatus.h"

namespace {

// Runs a store without any node around it: two callbacks stand in for the node, one counting the
// requests to send, the other telling which side the node is on. The tests then call Pack
// themselves, as a node would when it sends.
class KnobMapTest : public ::testing::Test {
protected:
    // The side is looked up through the callback and not copied, so a test can switch it after
    // construction. store_ is declared last because its callbacks use the two members above it,
    // which are thus ready before it and outlive it.
    KnobMapTest() : store_([this] { ++sends_; }, [this] { return surfaceSide_; }) {}

    // The reference is good until the set is destroyed in the store; a test that needs an object
    // after that has to retain it first.
    KyKnobMapSetLegacy& MakeSet(const tString& first = u"Mixer", const tString& second = u"Default")
    {
        KyKnobMapSetLegacy* set = nullptr;
        EXPECT_EQ(store_.CreateKnobMapSet(first, second, set), 0);
        return *set;
    }
    KyKnobMapLegacy& MakeMap(KyKnobMapSetLegacy& set, int32_t formFactor)
    {
        KyKnobMapLegacy* map = nullptr;
        EXPECT_EQ(set.CreateKnobMap(formFactor, map), 0);
        return *map;
    }

    bool surfaceSide_ = false;
    // Counts requests to send, not transfers: nothing is packed until a test calls Pack.
    int sends_ = 0;
    KyKnobMapSets store_;
};

TEST_F(KnobMapTest, AFixedFormFactorHoldsOneMapTheCustomOneAnyNumberOthersNone)
{
    KyKnobMapSetLegacy& set = MakeSet();
    KyKnobMapLegacy* first = nullptr;
    KyKnobMapLegacy* again = nullptr;
    EXPECT_EQ(set.CreateKnobMap(3, first), 0);
    EXPECT_EQ(set.CreateKnobMap(3, again), KyStatus::kAlreadyExists);
    // On a duplicate the caller still receives the map that is already there, so kAlreadyExists
    // comes with a usable pointer.
    EXPECT_EQ(again, first);

    KyKnobMapLegacy* customA = nullptr;
    KyKnobMapLegacy* customB = nullptr;
    EXPECT_EQ(set.CreateKnobMap(1000, customA), 0);
    EXPECT_EQ(set.CreateKnobMap(1000, customB), 0);
    EXPECT_NE(customA, customB);

    // These are the neighbours of the accepted ids: -1 and 7 lie just outside 0 to 6, and 999 and
    // 1001 on either side of the custom id 1000. The pointer starts out set, so null afterwards
    // shows that the refusal cleared it.
    for (const int32_t refused : {7, -1, 999, 1001}) {
        KyKnobMapLegacy* map = first;
        EXPECT_EQ(set.CreateKnobMap(refused, map), KyStatus::kUnknownKind) << refused;
        EXPECT_EQ(map, nullptr);
    }
    // One map of form factor 3 and two custom ones; the refused calls left nothing behind.
    EXPECT_EQ(set.KnobMapCount(), 3u);
    int32_t id = 0;
    first->GetFormFactorID(id);
    EXPECT_EQ(id, 3);
}

TEST_F(KnobMapTest, EntriesAreFoundMadeAndListedByPosition)
{
    KyKnobMapLegacy& map = MakeMap(MakeSet(), 2);
    KyKnobMapEntryLegacy* entry = nullptr;
    // The last argument decides whether a missing entry is made. With false the lookup changes
    // nothing, so the next call still finds position 4 free.
    EXPECT_EQ(map.GetEntry(4, entry, false), KyStatus::kNotFound);
    EXPECT_EQ(entry, nullptr);
    EXPECT_EQ(map.GetEntry(4, entry, true), 0);
    ASSERT_NE(entry, nullptr);
    uint32_t color = 0;
    tString text = u"x";
    entry->GetColor(color);
    entry->GetKnob(text);
    // color was 0 before the call, so white is the default of a new entry and was written by the
    // getter.
    EXPECT_EQ(color, 0xFFFFFFu);
    EXPECT_EQ(text, u"");

    KyKnobMapEntryLegacy* same = nullptr;
    EXPECT_EQ(map.CreateEntry(4, same), KyStatus::kAlreadyExists);
    EXPECT_EQ(same, entry);

    // Together with 4 these are made out of order and listed as -2, 3, 4, 5. Positions are
    // compared as signed numbers; as unsigned ones, -2 would come last.
    for (const int32_t position : {5, -2, 3}) {
        KyKnobMapEntryLegacy* made = nullptr;
        EXPECT_EQ(map.CreateEntry(position, made), 0);
    }
    std::vector<int32_t> order;
    map.ForEachEntry([&order](KyKnobMapEntryLegacy& e) {
        int32_t position = 0;
        e.GetPosition(position);
        order.push_back(position);
    });
    EXPECT_EQ(order, (std::vector<int32_t>{-2, 3, 4, 5}));

    EXPECT_EQ(map.DestroyEntryPos(3), 0);
    EXPECT_EQ(map.DestroyEntryPos(3), KyStatus::kNotFound);
    EXPECT_EQ(map.EntryCount(), 3u);
}

TEST_F(KnobMapTest, MapSettersKeepTheirValuesAsAttributes)
{
    KyKnobMapLegacy& map = MakeMap(MakeSet(), 1000);
    map.SetFormFactorDimensions(4, 2, true);
    map.SetFormFactorLayoutHints(0x11, true);
    map.SetFormFactorShapeType(5, true);
    uint32_t first = 0, second = 0, hints = 0;
    int32_t shape = 0;
    map.GetFormFactorDimensions(first, second);
    map.GetFormFactorLayoutHints(hints);
    map.GetFormFactorShapeType(shape);
    EXPECT_EQ(first, 4u);
    EXPECT_EQ(second, 2u);
    EXPECT_EQ(hints, 0x11u);
    EXPECT_EQ(shape, 5);
    int32_t value = 0;
    // The value set through the typed setter is read here under its attribute key, and the
    // unsigned 4 comes back as a signed integer.
    EXPECT_EQ(map.GetAttribute(KyKnobMapLegacy::kDimension1Key, value), 0);
    EXPECT_EQ(value, 4);
    EXPECT_EQ(map.GetAttribute(KyCommonLegacy::kObjectTypeKey, value), 0);
    EXPECT_EQ(value, 6);
}

TEST_F(KnobMapTest, CreatingASetTwiceGivesTheSameSetAndDestroyingAnUnknownOneTwenty)
{
    KyKnobMapSetLegacy& set = MakeSet(u"F", u"S");
    KyKnobMapSetLegacy* again = nullptr;
    EXPECT_EQ(store_.CreateKnobMapSet(u"F", u"S", again), KyStatus::kAlreadyExists);
    EXPECT_EQ(again, &set);
    // A set is found by both names together. Each of these two calls matches just one of them and
    // must leave the set alone.
    EXPECT_EQ(store_.DestroyKnobMapSet(u"F", u"other"), KyStatus::kNotFound);
    EXPECT_EQ(store_.DestroyKnobMapSet(u"G", u"S"), KyStatus::kNotFound);
    EXPECT_EQ(store_.DestroyKnobMapSet(u"F", u"S"), 0);
    KyKnobMapSetLegacy* gone = &set;
    EXPECT_EQ(store_.GetKnobMapSet(u"F", u"S", gone), KyStatus::kNotFound);
    EXPECT_EQ(gone, nullptr);
}

// A handle is an index with a generation. The first set gets 1, 1; after its removal the next set
// gets 1, 2, so the old handle no longer finds anything although its index is in use again.
TEST_F(KnobMapTest, SlotsAreReusedWithANewGenerationAndStaleHandlesRefused)
{
    KyKnobMapSetLegacy& set = MakeSet();
    const KyKnobMapHandle first = set.GetHandle();
    EXPECT_EQ(first.first, 1);  // index 0 is never handed out
    EXPECT_EQ(first.second, 1);
    EXPECT_EQ(store_.FindSet(first), &set);
    EXPECT_EQ(store_.FindMap(first), nullptr);  // a set is no map
    EXPECT_EQ(store_.DestroyKnobMapSet(u"Mixer", u"Default"), 0);
    EXPECT_EQ(store_.FindSet(first), nullptr);
    // The two refusals differ: index 1 exists but its generation has moved on, while index 77 lies
    // beyond the table.
    EXPECT_EQ(store_.Release(first, false), KyHandleTable::kStaleHandle);
    EXPECT_EQ(store_.Release({77, 1}, false), KyHandleTable::kIndexOutOfRange);

    // The set is made before its map, since it is the argument of the call, and so it takes the
    // freed index; the map gets another one.
    KyKnobMapLegacy& map = MakeMap(MakeSet(u"Other"), 2);
    // The set took the freed index with its generation raised by one.
    EXPECT_EQ(map.GetSet().GetHandle().first, first.first);
    EXPECT_EQ(map.GetSet().GetHandle().second, first.second + 1);
    EXPECT_EQ(store_.FindMap(map.GetHandle()), &map);
}

TEST_F(KnobMapTest, MirrorsSitAtThePeersPairWithinTheBoundAndNeverOnATakenSlot)
{
    surfaceSide_ = true;
    KyKnobMapSetLegacy* mirror = nullptr;
    // The last two arguments are the peer's index and generation. They are taken as given, so the
    // mirror sits at 40, 9 although the table held nothing near that index.
    ASSERT_EQ(store_.CreateKnobMapSet(u"F", u"A", mirror, 40, 9), 0);
    EXPECT_EQ(mirror->GetHandle().first, 40);
    EXPECT_EQ(mirror->GetHandle().second, 9);
    EXPECT_EQ(store_.FindSet({40, 9}), mirror);

    // Taken: refused, the first stays.
    KyKnobMapSetLegacy* refused = mirror;
    // The index alone decides: generation 3 differs from the 9 in place, yet the slot counts as
    // taken.
    EXPECT_EQ(store_.CreateKnobMapSet(u"F", u"B", refused, 40, 3), KyStatus::kNotInThisState);
    EXPECT_EQ(refused, nullptr);
    EXPECT_EQ(store_.FindSet({40, 9}), mirror);
    // Beyond a sane bound, or negative: refused without growing the table.
    KyKnobMapLegacy* map = nullptr;
    for (const int32_t index : {KyHandleTable::kMaxWantedIndex + 1, -5, INT32_MAX, INT32_MIN}) {
        EXPECT_EQ(store_.CreateKnobMapSet(u"F", u"C", refused, index, 1), KyStatus::kNotInThisState) << index;
        EXPECT_EQ(mirror->CreateKnobMap(3, map, index, 1), KyStatus::kNotInThisState) << index;
        EXPECT_EQ(map, nullptr);
    }
    // Slots 0 to 40 make 41. A refused index that had grown the table first would show here.
    EXPECT_EQ(store_.Handles().Size(), 41u);

    // A released mirror's index is not handed out to new objects.
    EXPECT_EQ(store_.DestroyKnobMapSet(u"F", u"A"), 0);
    KyKnobMapSetLegacy* fresh = nullptr;
    ASSERT_EQ(store_.CreateKnobMapSet(u"F", u"D", fresh), 0);
    // This differs from an index the store chose itself, which is reused with a raised generation.
    EXPECT_NE(fresh->GetHandle().first, 40);
}

// Both entries sit at position 4, so a removal that went by position would take a's own entry when
// handed b's. The pointer has to match.
TEST_F(KnobMapTest, DestroyingAnEntryByPointerTakesOnlyThisMapsOwnEntry)
{
    KyKnobMapSetLegacy& set = MakeSet();
    KyKnobMapLegacy& a = MakeMap(set, 1);
    KyKnobMapLegacy& b = MakeMap(set, 2);
    KyKnobMapEntryLegacy* ofA = nullptr;
    KyKnobMapEntryLegacy* ofB = nullptr;
    a.CreateEntry(4, ofA);
    b.CreateEntry(4, ofB);
    EXPECT_EQ(a.DestroyEntry(ofB), KyStatus::kNotFound);
    KyKnobMapEntryLegacy* still = nullptr;
    EXPECT_EQ(a.GetEntry(4, still, false), 0);
    EXPECT_EQ(still, ofA);
    EXPECT_EQ(b.DestroyEntry(ofB), 0);
    EXPECT_EQ(b.EntryCount(), 0u);
    EXPECT_EQ(a.EntryCount(), 1u);
    // A null pointer counts as success, not as kNotFound.
    EXPECT_EQ(a.DestroyEntry(nullptr), 0);
}

// Status 62 tells a client that its object has left the store. The call is still carried out on
// the object itself, so the status does not mean that nothing happened.
TEST_F(KnobMapTest, AnObjectAClientStillHoldsOutlivesItsParentAnswersSixtyTwoAndReportsNothing)
{
    KyKnobMapSetLegacy& set = MakeSet();
    KyKnobMapLegacy& map = MakeMap(set, 3);
    KyKnobMapEntryLegacy* entry = nullptr;
    map.CreateEntry(5, entry);
    // The references have to be taken before the removals below, which would otherwise end the
    // objects while the test still uses them.
    entry->retain();
    map.retain();
    const KyKnobMapHandle entryHandle = entry->GetHandle();

    EXPECT_EQ(map.DestroyEntryPos(5), 0);
    EXPECT_EQ(store_.FindEntry(entryHandle), nullptr);  // its slot is back
    DOF_RAZEV_Types::KnobMapSetTransfer transfer;
    // Packing takes out the waiting changes. Without it the count would stay 0 in any case,
    // because a change that joins waiting ones does not ask again.
    store_.Pack(1, transfer);
    sends_ = 0;
    EXPECT_EQ(entry->SetColor(0x00FF00, true), KyStatus::kReleased);
    uint32_t color = 0;
    EXPECT_EQ(entry->GetColor(color), KyStatus::kReleased);
    // The setter answered kReleased and still stored the colour, and the getter hands it out with
    // the same status.
    EXPECT_EQ(color, 0x00FF00u);
    EXPECT_EQ(sends_, 0);

    // The whole set goes while the client holds the map: the map is marked
    // released with the set and still works on its own.
    EXPECT_EQ(store_.DestroyKnobMapSet(u"Mixer", u"Default"), 0);
    EXPECT_EQ(map.SetFormFactorLayoutHints(7, true), KyStatus::kReleased);
    KyKnobMapEntryLegacy* late = nullptr;
    EXPECT_EQ(map.CreateEntry(1, late), KyStatus::kReleased);
    // An entry is made even though the status is kReleased, so a nonzero status here does not mean
    // a null pointer.
    EXPECT_NE(late, nullptr);
    EXPECT_EQ(sends_, 1);  // only the set's removal
    // These give back the two references taken above; neither object may be used afterwards.
    map.release(false);
    entry->release(false);
}

TEST_F(KnobMapTest, ChangesOutsideABatchAskForASendAtOnceInsideOnlyAtTheOutermostEnd)
{
    KyKnobMapSetLegacy& set = MakeSet();
    // Making the set is a change in itself and has already asked for a send.
    EXPECT_EQ(sends_, 1);
    set.SetUserVisibleName(u"Name", true);  // already waiting: no second ask
    EXPECT_EQ(sends_, 1);

    DOF_RAZEV_Types::KnobMapSetTransfer transfer;
    store_.Pack(1, transfer);
    sends_ = 0;
    // Batches nest by count: two begins need two ends. The first end below still asks for nothing,
    // the second asks once for everything changed in between.
    store_.BatchKnobMapSetRelatedChanges(true);
    store_.BatchKnobMapSetRelatedChanges(true);
    KyKnobMapLegacy& map = MakeMap(set, 1);
    KyKnobMapEntryLegacy* entry = nullptr;
    map.CreateEntry(1, entry);
    entry->SetColor(0x123456, true);
    set.SetUserVisibleName(u"Other", true);
    store_.BatchKnobMapSetRelatedChanges(false);
    EXPECT_EQ(sends_, 0);
    store_.BatchKnobMapSetRelatedChanges(false);
    EXPECT_EQ(sends_, 1);

    store_.Pack(1, transfer);
    ASSERT_EQ(transfer.sets.size(), 1u);
    EXPECT_EQ(transfer.sets[0].texts[2], u"Other");
    ASSERT_EQ(transfer.maps.size(), 1u);
    ASSERT_EQ(transfer.entries.size(), 1u);
    EXPECT_EQ(transfer.entries[0].color, 0x123456);
    // An entry names its map by the map's handle, which is how the receiver can tell where it
    // belongs.
    EXPECT_EQ(transfer.entries[0].mapKeyA, map.GetHandle().first);
    // Packed changes are gone.
    store_.Pack(1, transfer);
    // The same transfer object is used again, so empty lists also show that Pack clears what was
    // in it.
    EXPECT_TRUE(transfer.sets.empty() && transfer.maps.empty() && transfer.entries.empty());
}

TEST_F(KnobMapTest, ASetterWithoutTheReportFlagReportsNothing)
{
    KyKnobMapLegacy& map = MakeMap(MakeSet(), 0);
    KyKnobMapEntryLegacy* entry = nullptr;
    map.CreateEntry(2, entry);
    DOF_RAZEV_Types::KnobMapSetTransfer transfer;
    // Creating objects is reported without any flag, so those changes have to be packed away
    // before the silent setters can be judged.
    store_.Pack(1, transfer);
    sends_ = 0;
    entry->SetKnob(u"Gain", false);
    map.SetFormFactorShapeType(3, false);
    map.GetSet().SetUserVisibleName(u"n", false);
    EXPECT_EQ(sends_, 0);
    store_.Pack(1, transfer);
    EXPECT_TRUE(transfer.sets.empty() && transfer.maps.empty() && transfer.entries.empty());
}

// The side outweighs the report flag: SetColor is called with true and still leaves no trace, and
// the removals are not noted either.
TEST_F(KnobMapTest, ASurfaceSideNodeNeverQueuesChanges)
{
    surfaceSide_ = true;
    KyKnobMapSetLegacy& set = MakeSet();
    KyKnobMapLegacy& map = MakeMap(set, 0);
    KyKnobMapEntryLegacy* entry = nullptr;
    map.CreateEntry(1, entry);
    entry->SetColor(1, true);
    map.DestroyEntryPos(1);
    EXPECT_EQ(store_.DestroyKnobMapSet(u"Mixer", u"Default"), 0);
    EXPECT_EQ(sends_, 0);
    DOF_RAZEV_Types::KnobMapSetTransfer transfer;
    store_.Pack(1, transfer);
    EXPECT_TRUE(transfer.sets.empty() && transfer.maps.empty() && transfer.entries.empty());
    EXPECT_TRUE(transfer.setLinks.empty() && transfer.mapLinks.empty() && transfer.entryLinks.empty());
}

TEST_F(KnobMapTest, DestroyingAPendingSetSendsOnlyItsRemovalAndNothingOfWhatItHeld)
{
    KyKnobMapSetLegacy& set = MakeSet();
    // Copied now, because the removal is checked against it after the set is gone.
    const KyKnobMapHandle handle = set.GetHandle();
    KyKnobMapLegacy& map = MakeMap(set, 4);
    KyKnobMapEntryLegacy* entry = nullptr;
    map.CreateEntry(1, entry);
    EXPECT_EQ(store_.DestroyKnobMapSet(u"Mixer", u"Default"), 0);
    DOF_RAZEV_Types::KnobMapSetTransfer transfer;
    store_.Pack(1, transfer);
    EXPECT_TRUE(transfer.sets.empty() && transfer.maps.empty() && transfer.entries.empty());
    // The set's removal stands for its content too: the map and the entry, made but not yet sent,
    // appear neither as changes nor as removals.
    ASSERT_EQ(transfer.setLinks.size(), 1u);
    EXPECT_EQ(transfer.setLinks[0].first, handle.first);
    EXPECT_EQ(transfer.setLinks[0].second, handle.second);
    EXPECT_TRUE(transfer.mapLinks.empty() && transfer.entryLinks.empty());
}

TEST_F(KnobMapTest, RemovingAMapAndAnEntryNotesTheirHandles)
{
    KyKnobMapSetLegacy& set = MakeSet();
    KyKnobMapLegacy& map = MakeMap(set, 4);
    KyKnobMapLegacy& other = MakeMap(set, 5);
    KyKnobMapEntryLegacy* entry = nullptr;
    other.CreateEntry(9, entry);
    const KyKnobMapHandle mapHandle = map.GetHandle();
    const KyKnobMapHandle entryHandle = entry->GetHandle();
    DOF_RAZEV_Types::KnobMapSetTransfer transfer;
    // This clears the creations, so the next transfer shows how objects the peer has already been
    // told of are removed.
    store_.Pack(1, transfer);
    EXPECT_EQ(set.DestroyKnobMap(&map), 0);
    // The map is already gone here, so the pointer can serve only for comparison with the maps the
    // set still holds.
    EXPECT_EQ(set.DestroyKnobMap(&map), KyStatus::kNotFound);
    EXPECT_EQ(other.DestroyEntry(entry), 0);
    store_.Pack(1, transfer);
    ASSERT_EQ(transfer.mapLinks.size(), 1u);
    EXPECT_EQ(transfer.mapLinks[0].first, mapHandle.first);
    ASSERT_EQ(transfer.entryLinks.size(), 1u);
    EXPECT_EQ(transfer.entryLinks[0].first, entryHandle.first);
    EXPECT_EQ(transfer.entryLinks[0].second, entryHandle.second);
}

TEST_F(KnobMapTest, ACompleteTransferHoldsEverySetMapAndEntryInOrderAndNoRemovals)
{
    // B is made before A, and entry 7 before entry -1, so the order expected below comes from the
    // keys and positions and not from the order of creation.
    KyKnobMapSetLegacy& b = MakeSet(u"B", u"1");
    KyKnobMapSetLegacy& a = MakeSet(u"A", u"2");
    a.SetUserVisibleName(u"First", true);
    KyKnobMapLegacy& map = MakeMap(a, 6);
    map.SetFormFactorDimensions(8, 2, true);
    KyKnobMapEntryLegacy* e = nullptr;
    map.CreateEntry(7, e);
    e->SetUpperSwitch(u"Up", true);
    map.CreateEntry(-1, e);
    MakeMap(b, 1000);
    // No such set exists, so this must not leave a removal behind; the single one counted at the
    // end belongs to set C.
    store_.DestroyKnobMapSet(u"Z", u"none");
    KyKnobMapSetLegacy& gone = MakeSet(u"C", u"3");
    (void)gone;
    store_.DestroyKnobMapSet(u"C", u"3");

    DOF_RAZEV_Types::KnobMapSetTransfer transfer;
    store_.Pack(0, transfer);
    EXPECT_EQ(transfer.mode, 0);
    ASSERT_EQ(transfer.sets.size(), 2u);
    EXPECT_EQ(transfer.sets[0].texts[1], u"A");  // first key
    EXPECT_EQ(transfer.sets[0].texts[0], u"2");  // second key
    EXPECT_EQ(transfer.sets[0].texts[2], u"First");
    EXPECT_EQ(transfer.sets[0].setKeyA, a.GetHandle().first);
    // Maps follow the order of their sets: A's map 6 comes first, then B's custom map.
    ASSERT_EQ(transfer.maps.size(), 2u);
    EXPECT_EQ(transfer.maps[0].formFactorId, 6);
    EXPECT_EQ(transfer.maps[0].dimension1, 8);
    EXPECT_EQ(transfer.maps[0].setKeyA, a.GetHandle().first);
    EXPECT_EQ(transfer.maps[1].formFactorId, 1000);
    ASSERT_EQ(transfer.entries.size(), 2u);
    EXPECT_EQ(transfer.entries[0].position, -1);
    EXPECT_EQ(transfer.entries[1].position, 7);
    EXPECT_EQ(transfer.entries[1].upperSwitch, u"Up");
    EXPECT_TRUE(transfer.setLinks.empty() && transfer.mapLinks.empty() && transfer.entryLinks.empty());
    // A complete transfer leaves the changes for the next change transfer.
    store_.Pack(1, transfer);
    // Sets A and B are still waiting as changes and C as a removal, although all three were
    // already pending when the complete transfer was packed.
    EXPECT_EQ(transfer.sets.size(), 2u);
    EXPECT_EQ(transfer.setLinks.size(), 1u);
}

}  // namespace

namespace {

// The callback is a plain function without a context argument, so what it hears has to be kept in
// a global, which the test clears before it starts.
std::vector<std::pair<void*, int32_t>> g_deleted;

void RecordDeleted(void* wrapper, int32_t kind)
{
    g_deleted.emplace_back(wrapper, kind);
}

TEST_F(KnobMapTest, TheDeleterHearsOfEverySetMapAndEntryWithAWrapperAsItGoes)
{
    g_deleted.clear();
    RazevManagerLegacy::RegisterDeleterCallback(&RecordDeleted);
    int setWrapper = 0, mapWrapper = 0, entryWrapper = 0;
    KyKnobMapSetLegacy& set = MakeSet();
    set.SetClientWrapper(&setWrapper);
    KyKnobMapLegacy& map = MakeMap(set, 0);
    map.SetClientWrapper(&mapWrapper);
    MakeMap(set, 1);  // no wrapper: not reported
    KyKnobMapEntryLegacy* entry = nullptr;
    map.CreateEntry(1, entry);
    entry->SetClientWrapper(&entryWrapper);
    // The variable now points to a second entry, which has no wrapper and so must not appear in
    // the list.
    map.CreateEntry(2, entry);

    void* wrapper = nullptr;
    // This variant hands the wrapper back to the caller, and the deleter is told of it as well.
    EXPECT_EQ(map.DestroyEntryPos(1, wrapper), 0);
    EXPECT_EQ(wrapper, &entryWrapper);
    EXPECT_EQ(store_.DestroyKnobMapSet(u"Mixer", u"Default"), 0);
    // The registration is shared by the whole program, so it is withdrawn here; later tests would
    // otherwise still report into the list.
    RazevManagerLegacy::RegisterDeleterCallback(nullptr);
    // The entry comes first because it was removed by itself; after that the map is reported
    // before the set that held it. The numbers are the kinds: 2 for an entry, 1 for a map, 0 for a
    // set.
    const std::vector<std::pair<void*, int32_t>> expected{{&entryWrapper, 2}, {&mapWrapper, 1}, {&setWrapper, 0}};
    EXPECT_EQ(g_deleted, expected);
}

}  // namespace

namespace {

// A client node object: what it registered decides whether it keeps its
// knob-map changes for its surface nodes.
using KyDOF::BonjORB;

class KnobMapNodeTest : public ::testing::Test {
protected:
    // The broker is one shared instance that each test makes anew, with a fake discovery service
    // instead of the real one. Nodes are locals of the test body, so they are gone before the
    // destructor takes the broker down.
    KnobMapNodeTest() { BonjORB::Create(std::make_unique<FakeDNSSD>()); }
    ~KnobMapNodeTest() override { BonjORB::Destroy(); }

    // Builds a set with a map and an entry on the node and changes each of
    // them inside a batch (so that nothing is sent yet); the change transfer
    // the node would send at the batch's end.
    static DOF_RAZEV_Types::KnobMapSetTransfer BuildAndPack(KyNodeLegacy& node)
    {
        node.KnobMapSets()->BatchKnobMapSetRelatedChanges(true);
        KyKnobMapSetLegacy* set = nullptr;
        EXPECT_EQ(node.CreateKnobMapSet(u"Mixer", u"Default", set), 0);
        KyKnobMapLegacy* map = nullptr;
        KyKnobMapEntryLegacy* entry = nullptr;
        // Each creation runs only if the one before it succeeded, so no setter is called through a
        // null pointer. Google Test's ASSERT macros cannot be used here, because the function
        // returns a value.
        if (set != nullptr && set->CreateKnobMap(2, map) == 0 && map->CreateEntry(1, entry) == 0) {
            set->SetUserVisibleName(u"Mixing", true);
            map->SetFormFactorLayoutHints(3, true);
            entry->SetColor(0x102030, true);
        }
        DOF_RAZEV_Types::KnobMapSetTransfer transfer;
        // Packing while the batch is still open puts the changes into this transfer before the end
        // of the batch can ask the node to send them.
        node.KnobMapSets()->Pack(1, transfer);
        node.KnobMapSets()->BatchKnobMapSetRelatedChanges(false);
        return transfer;
    }

    // As a member it is ready before the constructor's body creates the broker, and it is removed
    // only after the destructor's body has destroyed it.
    KyTestSettingsHome home_;
};

TEST_F(KnobMapNodeTest, ASurfaceSideNodeQueuesNothingAProcessorSideNodeEverything)
{
    KyNodeLegacy surfaceNode;
    KySurfaceLegacy surface;
    // Registering a surface is what puts the node on the surface side; the second node below
    // registers a processor and is otherwise used in the same way.
    ASSERT_EQ(surfaceNode.RegisterSurface(surface), 0);
    const auto quiet = BuildAndPack(surfaceNode);
    EXPECT_TRUE(quiet.sets.empty() && quiet.maps.empty() && quiet.entries.empty());
    // The set does exist on the surface node, as the 0 shows; it is only the reporting that is
    // left out.
    EXPECT_EQ(surfaceNode.DestroyKnobMapSet(u"Mixer", u"Default"), 0);
    DOF_RAZEV_Types::KnobMapSetTransfer removals;
    surfaceNode.KnobMapSets()->Pack(1, removals);
    EXPECT_TRUE(removals.setLinks.empty());
    // The surface is declared after its node and so is destroyed first. Unregistering it here
    // keeps the node from holding on to a surface that is gone; the processor below is treated the
    // same way.
    surfaceNode.UnregisterAllSurfaces();

    KyNodeLegacy processorNode;
    KyProcessorLegacy processor;
    ASSERT_EQ(processorNode.RegisterProcessor(processor), 0);
    const auto changes = BuildAndPack(processorNode);
    EXPECT_EQ(changes.sets.size(), 1u);
    EXPECT_EQ(changes.maps.size(), 1u);
    ASSERT_EQ(changes.entries.size(), 1u);
    EXPECT_EQ(changes.entries[0].color, 0x102030);
    processorNode.UnregisterAllProcessors();
}

}  // namespace
