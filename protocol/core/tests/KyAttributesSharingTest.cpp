// Stores that share their default entries: every read, listing, record,
// marshalled blob and notice is what a store of its own gives, before and
// after the first change, and a change reaches only the store it was made to,
// also while other threads read.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <ostream>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "protocol/core/KyAttributes.h"

using DOF_RAZEV_Types::OneFullAttributeW;
using Bytes = std::vector<uint8_t>;

namespace {

// Made as a primitive control's store is: no names but the simple ones, a
// simple unique id.
constexpr uint32_t kPrimitiveFlags = 0x79;

void MakeDefaults(KyAttributes& store, const char16_t* place)
{
    store.SetAttribute2(13, 5, false);
    store.SetInstanceNumber(5);
    store.SetSharedTextAttribute(1, u"Switch", false);
    store.SetAttribute2(16, 1, false);
    store.SetSharedTextAttribute(3, place, false);
    store.SetAttribute(u"Text key", u"text value", 0);
    store.SetAttribute2(25, 1, false);
}

// Everything a reader can see of a store, its own unique id (which only keys
// 0 and 3 may hold) written as "<id>" so that two stores compare.
struct View {
    std::vector<std::pair<tString, tString>> listing;
    std::vector<std::tuple<int32_t, tString, int32_t, tString, int32_t>> records;
    Bytes first;
    Bytes second;
    int32_t count = 0;
    tString tuid;
    int32_t objectType = 0;

    bool operator==(const View&) const = default;
};

void PrintTo(const View& view, std::ostream* out)
{
    for (const auto& [name, value] : view.listing)
        *out << std::string(name.begin(), name.end()) << "=" << std::string(value.begin(), value.end()) << "; ";
    *out << view.records.size() << " records, " << view.first.size() << "+" << view.second.size() << " bytes, count "
         << view.count << ", type " << view.objectType;
}

tString WithoutId(int32_t key, const tString& text, const tString& id)
{
    return (key == 0 || key == 3) && !id.empty() && text == id ? tString(u"<id>") : text;
}

View ViewOf(const KyAttributes& store)
{
    View view;
    const tString id = store.UniqueID();
    std::vector<tOneAttributeBinding> bindings;
    store.GetAllAttributes(bindings);
    for (const tOneAttributeBinding& binding : bindings)
        view.listing.emplace_back(binding.name, WithoutId(binding.name == u"TUID"                    ? 0
                                                          : binding.name == u"Simple Persistence ID" ? 3
                                                                                                     : -1,
                                                          binding.value, id));
    std::vector<OneFullAttributeW> records;
    store.RemoteGetAllAttributesForOneObjectW(records);
    for (const OneFullAttributeW& r : records)
        view.records.emplace_back(r.keyNumber, r.keyText, r.valueKind, WithoutId(r.keyNumber, r.valueText, id),
                                  r.valueNumber);
    store.MarshalToOctetStream(view.first, false);
    store.MarshalToOctetStream(view.second, true);
    view.count = store.GetAttributeCount();
    store.GetAttribute(0, view.tuid);
    view.tuid = WithoutId(0, view.tuid, id);
    store.GetAttribute(13, view.objectType);
    return view;
}

struct RecordingOwner : KyAttributeImplOwner {
    void NotifyAttributeChange(const AttributeChangeData& change) override
    {
        changes.push_back(
            {change.changeKind, change.objectType, change.intKey, change.keyText, change.intValue, change.valueText});
    }
    void OnIntAttributeStored(int32_t key, int32_t value, int32_t previous) override
    {
        stored.push_back({key, value, previous});
    }
    void SetIdentifyingObjectType(int32_t) override {}
    void SetIdentifyingText(int32_t, const tString&) override {}

    std::vector<std::tuple<uint32_t, int32_t, uint32_t, tString, int32_t, tString>> changes;
    std::vector<std::vector<int32_t>> stored;
};

Bytes ReceivedBlob()
{
    KyAttributes sender(2);
    sender.SetAttribute2(50, 9, false);
    sender.SetAttribute2(1, u"Received", false);
    sender.SetAttribute(u"Text key", u"received text", 0);
    Bytes blob;
    sender.MarshalToOctetStream(blob, false);
    return blob;
}

}  // namespace

// Of two stores that share one list, a change to one is seen by it exactly
// as a store that never shared sees it, and not at all by the other.
TEST(KyAttributesSharingTest, AChangeReachesOnlyItsStoreAndReadsAsAnOwnList)
{
    struct Case {
        const char* name;
        std::function<void(KyAttributes&)> change;
    };
    const Bytes blob = ReceivedBlob();
    const Case cases[] = {
        {"a default number", [](KyAttributes& s) { s.SetAttribute2(16, 0, true); }},
        {"a default number to its own value", [](KyAttributes& s) { s.SetAttribute2(25, 1, true); }},
        {"the object type", [](KyAttributes& s) { s.SetAttribute2(13, 6, true); }},
        {"a new number", [](KyAttributes& s) { s.SetAttribute2(60, 7, true); }},
        {"a text on a number key", [](KyAttributes& s) { s.SetAttribute2(1, u"Renamed", true); }},
        {"a number over a shared text", [](KyAttributes& s) { s.SetAttribute2(3, 4, true); }},
        {"another shared text", [](KyAttributes& s) { s.SetSharedTextAttribute(3, u"Elsewhere", true); }},
        {"a text key", [](KyAttributes& s) { s.SetAttribute(u"Colour", u"Blue", 1); }},
        {"a default text key", [](KyAttributes& s) { s.SetAttribute(u"Text key", 3, 1); }},
        {"a number by its decimal key", [](KyAttributes& s) { s.SetAttribute(u"16", 5, 1); }},
        {"a deleted number", [](KyAttributes& s) { s.DeleteAttribute2(13, true); }},
        {"the unique id deleted", [](KyAttributes& s) { s.DeleteAttribute2(0, true); }},
        {"a deleted text key", [](KyAttributes& s) { s.DeleteAttribute(u"Text key", 1); }},
        {"an absent key deleted", [](KyAttributes& s) { s.DeleteAttribute2(77, true); }},
        {"every entry deleted", [](KyAttributes& s) { s.DeleteAttributes(); }},
        {"a received list", [&blob](KyAttributes& s) { s.UnmarshalFromOctetStream(blob); }},
        {"an instance number", [](KyAttributes& s) { s.SetInstanceNumber(9); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingOwner sharingOwner;
        RecordingOwner ownOwner;
        KyAttributes sharing(kPrimitiveFlags);
        KyAttributes other(kPrimitiveFlags);
        KyAttributes own(kPrimitiveFlags);
        for (KyAttributes* store : {&sharing, &other, &own})
            MakeDefaults(*store, u"Place");
        sharing.SetImplKyObject(&sharingOwner);
        own.SetImplKyObject(&ownOwner);
        const View before = ViewOf(own);
        sharing.ShareEntries();
        other.ShareEntries();
        ASSERT_TRUE(sharing.SharesEntries());
        ASSERT_TRUE(other.SharesEntries());
        EXPECT_EQ(ViewOf(sharing), before);
        EXPECT_EQ(ViewOf(other), before);

        c.change(sharing);
        c.change(own);

        EXPECT_EQ(ViewOf(sharing), ViewOf(own));
        EXPECT_EQ(sharingOwner.changes, ownOwner.changes);
        EXPECT_EQ(sharingOwner.stored, ownOwner.stored);
        EXPECT_EQ(ViewOf(other), before);
        EXPECT_TRUE(other.SharesEntries());
    }
}

// A list is shared only by stores whose entries are the same; each store
// reads its own unique id from a shared list.
TEST(KyAttributesSharingTest, OnlyTheSameEntriesAreShared)
{
    KyAttributes first(kPrimitiveFlags);
    KyAttributes second(kPrimitiveFlags);
    KyAttributes otherPlace(kPrimitiveFlags);
    KyAttributes copiedPlace(kPrimitiveFlags);
    KyAttributes moreKeys(kPrimitiveFlags);
    MakeDefaults(first, u"Place");
    MakeDefaults(second, u"Place");
    MakeDefaults(otherPlace, u"Other place");
    MakeDefaults(copiedPlace, u"Place");
    copiedPlace.SetAttribute2(3, u"Plaza", false);  // as long, another text
    MakeDefaults(moreKeys, u"Place");
    moreKeys.SetAttribute2(26, 0, false);
    std::vector<View> before;
    for (KyAttributes* store : {&first, &second, &otherPlace, &copiedPlace, &moreKeys})
        before.push_back(ViewOf(*store));
    for (KyAttributes* store : {&first, &second, &otherPlace, &copiedPlace, &moreKeys})
        store->ShareEntries();
    size_t i = 0;
    for (KyAttributes* store : {&first, &second, &otherPlace, &copiedPlace, &moreKeys}) {
        EXPECT_TRUE(store->SharesEntries()) << i;
        EXPECT_EQ(ViewOf(*store), before[i]) << i;
        ++i;
    }
    tString firstId;
    tString secondId;
    first.GetAttribute(0, firstId);
    second.GetAttribute(0, secondId);
    EXPECT_EQ(firstId, first.UniqueID());
    EXPECT_EQ(secondId, second.UniqueID());
    EXPECT_NE(firstId, secondId);

    // A store without entries has nothing to share.
    KyAttributes bare(2);
    bare.ShareEntries();
    EXPECT_FALSE(bare.SharesEntries());
}

// Each read is one hold of the store's lock, so a view made of several can
// take some parts before a change and the others after it: each part must be
// the one before or the one after, whole.
bool EachPartIsOneOrTheOther(const View& seen, const View& before, const View& after)
{
    const auto either = [&](auto part) { return seen.*part == before.*part || seen.*part == after.*part; };
    return either(&View::listing) && either(&View::records) && either(&View::first) && either(&View::second) &&
           either(&View::count) && either(&View::tuid) && either(&View::objectType);
}

// Readers on other threads during a store's first change see the list
// before it or after it, whole; the store that shares the list is
// untouched.
TEST(KyAttributesSharingTest, ReadersDuringTheFirstChangeSeeOneListOrTheOther)
{
    for (int round = 0; round < 40; ++round) {
        KyAttributes store(kPrimitiveFlags);
        KyAttributes other(kPrimitiveFlags);
        KyAttributes changed(kPrimitiveFlags);
        for (KyAttributes* s : {&store, &other, &changed})
            MakeDefaults(*s, u"Place");
        const View before = ViewOf(store);
        changed.SetAttribute2(16, 0, false);
        const View after = ViewOf(changed);
        store.ShareEntries();
        other.ShareEntries();
        ASSERT_TRUE(store.SharesEntries());

        std::atomic<bool> go{false};
        std::atomic<int> strays{0};
        std::vector<std::thread> readers;
        for (int r = 0; r < 2; ++r)
            readers.emplace_back([&] {
                while (!go.load()) {
                }
                for (int i = 0; i < 20; ++i) {
                    if (!EachPartIsOneOrTheOther(ViewOf(store), before, after))
                        ++strays;
                }
            });
        go = true;
        store.SetAttribute2(16, 0, false);
        for (std::thread& reader : readers)
            reader.join();
        EXPECT_EQ(strays.load(), 0);
        EXPECT_EQ(ViewOf(store), after);
        EXPECT_EQ(ViewOf(other), before);
    }
}
