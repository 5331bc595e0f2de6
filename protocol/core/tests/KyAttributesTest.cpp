// The attribute store: base attributes by construction flags, reads and
// writes of both key and value kinds, the delivery of changes to one owner,
// the attribute list blob in both modes, and use from two threads at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "protocol/core/KyAttributes.h"

using DOF_RAZEV_Types::OneFullAttributeW;
using Bytes = std::vector<uint8_t>;

namespace {

// Relies on the record listing leaving out text keys. The result keeps the list's order, so
// comparing it also checks where each entry stands.
std::vector<int32_t> NumericKeys(const KyAttributes& store)
{
    std::vector<OneFullAttributeW> records;
    store.RemoteGetAllAttributesForOneObjectW(records);
    std::vector<int32_t> keys;
    for (const OneFullAttributeW& record : records)
        keys.push_back(record.keyNumber);
    return keys;
}

// Widens unit by unit, which is right because a decimal number has only ASCII digits and a sign.
tString DecimalText(int32_t value)
{
    const std::string text = std::to_string(value);
    return tString(text.begin(), text.end());
}

// Drops the result code: an absent key and an empty text both come back as an empty string, so
// callers that must tell them apart read the store directly.
tString Text(const KyAttributes& store, int32_t key)
{
    tString text;
    store.GetAttribute(key, text);
    return text;
}

// Keeps three paths apart: announced changes, the hook for numbers stored under number keys, and
// the copies of identifying values. A test can then see which of them a write took.
struct RecordingOwner : KyAttributeImplOwner {
    void NotifyAttributeChange(const AttributeChangeData& change) override { changes.push_back(change); }
    void OnIntAttributeStored(int32_t key, int32_t value, int32_t previous) override
    {
        stored.push_back({key, value, previous});
    }
    void SetIdentifyingObjectType(int32_t type) override { objectType = type; }
    void SetIdentifyingText(int32_t key, const tString& text) override { identity.push_back({key, text}); }

    std::vector<AttributeChangeData> changes;
    std::vector<std::vector<int32_t>> stored;
    // Starts at -1, so an owner that was never told a type differs from one that was told 0.
    int32_t objectType = -1;
    std::vector<std::pair<int32_t, tString>> identity;
};

}  // namespace

TEST(KyAttributesTest, ConstructionFlagsChooseTheBaseAttributes)
{
    const KyAttributes plain(0);
    // The listing follows the order of creation and not the key values: key 3 comes after 8.
    EXPECT_EQ(NumericKeys(plain), (std::vector<int32_t>{0, 1, 2, 7, 8, 3, 4, 5, 6, 13, 14, 15}));
    EXPECT_EQ(Text(plain, 0).size(), 36u) << "a GUID";
    EXPECT_EQ(Text(plain, 0), Text(plain, 3));
    EXPECT_EQ(plain.UniqueID(), Text(plain, 0));
    for (int32_t key : {1, 2, 4, 5, 6, 7, 8})
        EXPECT_EQ(Text(plain, key), u"") << key;
    for (int32_t key : {13, 14, 15}) {
        // Starts at -1 to show that the 0 is really written by the read.
        int32_t value = -1;
        EXPECT_EQ(plain.GetAttribute(key, value), 0);
        EXPECT_EQ(value, 0);
    }

    const KyAttributes first(0x79);
    const KyAttributes second(0x79);
    EXPECT_EQ(NumericKeys(first), (std::vector<int32_t>{0, 13, 14, 15, 3}));
    EXPECT_EQ(Text(first, 0), Text(first, 3));
    const std::u16string a = Text(first, 0);
    const std::u16string b = Text(second, 0);
    // Simple ids are plain decimal numbers, so they can be parsed and compared. The difference is
    // exactly 1 only because no other store with a simple id is made between the two.
    EXPECT_EQ(std::stoll(std::string(b.begin(), b.end())), std::stoll(std::string(a.begin(), a.end())) + 1)
        << "simple ids count up";

    // These flags give a store without base attributes and without an id, which is why many tests
    // below start from it: its list holds just what they write.
    const KyAttributes bare(2);
    EXPECT_EQ(bare.GetAttributeCount(), 0);
    EXPECT_EQ(bare.UniqueID(), u"");

    struct Case {
        uint32_t flags;
        std::vector<int32_t> keys;
    };
    // The bits do not act independently: 0x04 alone leaves out key 0, while 0x25, which includes
    // that bit, lists it. With 0x25, as with 0x79 above, key 4 is missing and key 3 moves to the
    // end.
    for (const Case& c : {Case{0x04, {1, 2, 7, 8, 3, 4, 5, 6, 13, 14, 15}}, Case{0x19, {0, 3, 4, 5, 6, 13, 14, 15}},
                          Case{0x18, {0, 3, 4, 5, 6, 13, 14, 15}}, Case{0x25, {0, 1, 2, 7, 8, 5, 6, 13, 14, 15, 3}}})
        EXPECT_EQ(NumericKeys(KyAttributes(c.flags)), c.keys) << c.flags;
}

TEST(KyAttributesTest, ReadsAnswerByKeyAndValueKind)
{
    // Twelve base attributes come first; the four writes below append to them in this order.
    KyAttributes store(0);
    store.SetAttribute(u"Colour", u"Blue", 0);
    store.SetAttribute(u"Count", 12, 0);
    store.SetAttribute2(9, u"host", false);
    store.SetAttribute2(40, -3, false);

    struct NumberCase {
        int32_t key;
        int32_t result;
        int32_t value;
    };
    // Each failure has its own code: 23 for a key that holds a text, 21 for the key -1 and 20 for
    // an absent key. In all three the output becomes 0.
    for (const NumberCase& c :
         {NumberCase{40, 0, -3}, NumberCase{7, 23, 0}, NumberCase{-1, 21, 0}, NumberCase{77, 20, 0}}) {
        int32_t value = 99;
        EXPECT_EQ(store.GetAttribute(c.key, value), c.result) << c.key;
        EXPECT_EQ(value, c.value) << c.key;
    }
    struct TextCase {
        tString key;
        int32_t result;
        tString text;
    };
    // A number is turned into decimal text on the way out. A number key can be found by its
    // decimal text only while it carries that text: key 7 holds a text and is found, key 13 holds
    // a plain number and is not. Text keys are case-sensitive.
    for (const TextCase& c : {TextCase{u"Colour", 0, u"Blue"}, TextCase{u"Count", 0, u"12"}, TextCase{u"7", 0, u""},
                              TextCase{u"13", 20, u""}, TextCase{u"colour", 20, u""}}) {
        tString text = u"stale";
        EXPECT_EQ(store.GetAttribute(c.key, text), c.result);
        EXPECT_EQ(text, c.text);
    }
    int32_t count = 0;
    EXPECT_EQ(store.GetAttribute(u"Count", count), 0);
    EXPECT_EQ(count, 12);
    EXPECT_EQ(store.GetAttribute(u"Colour", count), 23);

    // Keys 9 and 10 read as empty texts whatever the store holds.
    for (int32_t key : {9, 10}) {
        // Key 9 holds "host" and key 10 is absent, yet both reads succeed with an empty text. The
        // full listing at the end still shows "host".
        tString text = u"stale";
        EXPECT_EQ(store.GetAttribute(key, text), 0);
        EXPECT_EQ(text, u"");
    }
    tString text;
    EXPECT_EQ(store.GetAttribute(40, text), 0);
    EXPECT_EQ(text, u"-3");
    EXPECT_EQ(store.GetAttribute(-1, text), 21);

    // A value of the other kind replaces the old one, and both reads agree.
    store.SetAttribute2(40, u"forty", false);
    EXPECT_EQ(store.GetAttribute(40, count), 23);
    EXPECT_EQ(Text(store, 40), u"forty");
    // Writes to the number key 40 and adds no entry, because the text stored just before gave that
    // entry its decimal key text.
    store.SetAttribute(u"40", u"again", 0);
    EXPECT_EQ(Text(store, 40), u"again") << "a text key finds a numeric key that holds a text";
    store.SetAttribute2(40, 41, false);
    EXPECT_EQ(store.GetAttribute(40, count), 0);
    EXPECT_EQ(count, 41);
    EXPECT_EQ(Text(store, 40), u"41");
    // Replaces the text in place, so "Colour" keeps its position in the listing below.
    store.SetAttribute(u"Colour", 5, 0);
    EXPECT_EQ(store.GetAttribute(u"Colour", count), 0);
    EXPECT_EQ(count, 5);
    EXPECT_EQ(store.GetAttribute(u"41", text), 20) << "numbers on both sides are never found by text";

    // Starts with one element to show that the call replaces the vector's content: the result has
    // 12 base entries plus 4, not 17.
    std::vector<tOneAttributeBinding> bindings(1);
    store.GetAllAttributes(bindings);
    ASSERT_EQ(bindings.size(), 16u);
    EXPECT_EQ(bindings[0].name, u"TUID");
    EXPECT_EQ(bindings[12].name, u"Colour");
    EXPECT_EQ(bindings[12].value, u"5");
    // Some number keys are listed under a readable name, such as key 9 here, and others under
    // their decimal text, such as key 40.
    EXPECT_EQ(bindings[14].name, u"Host Name");
    EXPECT_EQ(bindings[14].value, u"host");
    EXPECT_EQ(bindings[15].name, u"40");
    EXPECT_EQ(bindings[15].value, u"41");
}

// The entries live in place in one list: replacing, erasing and appending
// keep their order, and the texts of each (a numeric key's decimal key text
// included) survive the list growing and closing up.
TEST(KyAttributesTest, EntriesKeepOrderAndTextsThroughReplaceEraseAndGrowth)
{
    KyAttributes store(2);
    store.SetAttribute2(40, u"forty", false);
    store.SetAttribute(u"Name", u"first", 0);
    store.SetAttribute2(41, 410, false);
    // The text written first gave this entry the key text "40", so this call finds it and turns
    // its value into a number. Key 41 was written as a number from the start and has no key text.
    store.SetAttribute(u"40", 44, 0);  // a numeric key found by its text keeps its text pair
    store.SetAttribute(u"Name", u"second", 0);
    // Forty more entries make the list grow while earlier texts are in it. The last letter comes
    // from the key: 139 % 26 is 9, so its text ends in j.
    for (int32_t key = 100; key < 140; ++key)
        store.SetAttribute2(key, tString(u"value number ") + static_cast<char16_t>(u'a' + key % 26), false);
    EXPECT_EQ(store.DeleteAttribute(u"Name", 0), 0);
    // Erases from the middle, after an erasure near the front, so that the entries behind must
    // close up with their texts intact.
    EXPECT_EQ(store.DeleteAttribute2(120, false), 0);
    store.SetAttribute(u"Last", u"end", 0);

    struct Row {
        int32_t keyNumber;
        tString keyText;
        int32_t valueKind;
        int32_t valueNumber;
        tString valueText;
    };
    // The two rows differ in their key text alone: 40 once held a text and keeps "40", while 41
    // never did.
    std::vector<Row> expected = {{40, u"40", 0, 44, u""}, {41, u"", 0, 410, u""}};
    // A text value is reported with the number -1. With 39 of the 40 keys left, the expected list
    // has 41 rows.
    for (int32_t key = 100; key < 140; ++key)
        if (key != 120)
            expected.push_back(
                {key, DecimalText(key), 1, -1, tString(u"value number ") + static_cast<char16_t>(u'a' + key % 26)});
    std::vector<OneFullAttributeW> records;
    store.RemoteGetAllAttributesForOneObjectW(records);
    ASSERT_EQ(records.size(), expected.size()) << "text keys are not listed";
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].keyNumber);
        EXPECT_EQ(records[i].keyNumber, expected[i].keyNumber);
        EXPECT_EQ(records[i].keyText, expected[i].keyText);
        EXPECT_EQ(records[i].valueKind, expected[i].valueKind);
        EXPECT_EQ(records[i].valueNumber, expected[i].valueNumber);
        EXPECT_EQ(records[i].valueText, expected[i].valueText);
    }

    tString text;
    EXPECT_EQ(store.GetAttribute(u"40", text), 0);
    EXPECT_EQ(text, u"44");
    // Key 41 exists, but without key text it cannot be found by a text, whereas 40 and 139 can.
    EXPECT_EQ(store.GetAttribute(u"41", text), 20);
    EXPECT_EQ(store.GetAttribute(u"139", text), 0);
    EXPECT_EQ(text, u"value number j");
    EXPECT_EQ(store.GetAttribute(u"Name", text), 20);
    std::vector<tOneAttributeBinding> bindings;
    store.GetAllAttributes(bindings);
    // The binding list also includes text keys, so it has one entry more than the records, namely
    // "Last".
    ASSERT_EQ(bindings.size(), expected.size() + 1);
    EXPECT_EQ(bindings.front().name, u"40");
    EXPECT_EQ(bindings.back().name, u"Last");
    EXPECT_EQ(bindings.back().value, u"end");

    // Turning the numeric key back into a number alone drops its texts.
    store.SetAttribute2(40, 45, false);
    store.RemoteGetAllAttributesForOneObjectW(records);
    EXPECT_EQ(records[0].keyText, u"");
    // After the plain number write the key text is gone, so the same lookup that succeeded above
    // now answers 20.
    EXPECT_EQ(store.GetAttribute(u"40", text), 20);
}

// A text of static duration kept without a copy reads, lists, marshals and
// notifies as a copied one, through growth, replacement and erasure.
TEST(KyAttributesTest, SharedTextsActAsCopiedOnes)
{
    // Static storage is required, because the store keeps the pointer and not a copy. The empty
    // text is included as an edge case.
    static constexpr const char16_t* kNames[] = {u"SliderTouchSense", u"", u"Mute", u"FaderAutomationPunchSwitch"};
    RecordingOwner sharedOwner;
    RecordingOwner copiedOwner;
    // Without unique ids, which differ from store to store.
    KyAttributes shared(0x1C);
    KyAttributes copied(0x1C);
    shared.SetImplKyObject(&sharedOwner);
    copied.SetImplKyObject(&copiedOwner);
    // The remainder by 4 picks the name, so key 40 gets the first and key 51 the last. Only
    // multiples of 3 are announced: 42, 45, 48, 51, 54 and 57.
    for (int32_t key = 40; key < 60; ++key) {
        const char16_t* name = kNames[key % std::size(kNames)];
        EXPECT_EQ(shared.SetSharedTextAttribute(key, name, key % 3 == 0), 0);
        EXPECT_EQ(copied.SetAttribute2(key, name, key % 3 == 0), 0);
    }
    // Keys whose texts the owner also receives as identifying copies, even though these writes are
    // not announced.
    for (int32_t key : {2, 4, 8}) {
        shared.SetSharedTextAttribute(key, kNames[3], false);
        copied.SetAttribute2(key, kNames[3], false);
    }
    // A shared text replaced by a copied one, by a number and by another
    // shared one; one erased.
    shared.SetAttribute2(41, u"own text", false);
    copied.SetAttribute2(41, u"own text", false);
    shared.SetAttribute2(42, 7, false);
    copied.SetAttribute2(42, 7, false);
    shared.SetSharedTextAttribute(43, kNames[0], false);
    copied.SetAttribute2(43, kNames[0], false);
    EXPECT_EQ(shared.DeleteAttribute2(44, false), 0);
    EXPECT_EQ(copied.DeleteAttribute2(44, false), 0);

    EXPECT_EQ(Text(shared, 40), u"SliderTouchSense");
    EXPECT_EQ(Text(shared, 51), u"FaderAutomationPunchSwitch");
    EXPECT_EQ(Text(shared, 41), u"own text");
    std::vector<OneFullAttributeW> sharedRecords;
    std::vector<OneFullAttributeW> copiedRecords;
    shared.RemoteGetAllAttributesForOneObjectW(sharedRecords);
    copied.RemoteGetAllAttributesForOneObjectW(copiedRecords);
    // Asserted first, because the loop indexes both lists by one count.
    ASSERT_EQ(sharedRecords.size(), copiedRecords.size());
    for (size_t i = 0; i < sharedRecords.size(); ++i) {
        SCOPED_TRACE(sharedRecords[i].keyNumber);
        EXPECT_EQ(sharedRecords[i].keyNumber, copiedRecords[i].keyNumber);
        EXPECT_EQ(sharedRecords[i].valueKind, copiedRecords[i].valueKind);
        EXPECT_EQ(sharedRecords[i].valueText, copiedRecords[i].valueText);
    }
    for (bool secondMode : {false, true}) {
        Bytes sharedBytes;
        Bytes copiedBytes;
        shared.MarshalToOctetStream(sharedBytes, secondMode);
        copied.MarshalToOctetStream(copiedBytes, secondMode);
        EXPECT_EQ(sharedBytes, copiedBytes);
    }
    ASSERT_EQ(sharedOwner.changes.size(), copiedOwner.changes.size());
    // Rules out that the comparison below passes with nothing announced on either side.
    ASSERT_FALSE(sharedOwner.changes.empty());
    for (size_t i = 0; i < sharedOwner.changes.size(); ++i)
        EXPECT_EQ(sharedOwner.changes[i].valueText, copiedOwner.changes[i].valueText);
    EXPECT_EQ(sharedOwner.identity, copiedOwner.identity);
    EXPECT_FALSE(sharedOwner.identity.empty());
}

// A value's units are kept whole, zero units and all, whether the entry holds
// a copy or names the store's unique id; replacing one entry that names the
// unique id leaves the other and the id as they were.
TEST(KyAttributesTest, ValueTextsKeepEveryUnit)
{
    // The explicit length matters: built from the pointer alone, the string would end at the zero
    // unit and hold just "ab".
    const tString withZero(u"ab\0cd", 5);
    const tString longText(300, u'x');
    for (const tString& value : {withZero, longText, tString(u"q")}) {
        KyAttributes store(2);
        store.SetAttribute2(50, value, false);
        store.SetAttribute(u"Name", value, 0);
        tString text;
        EXPECT_EQ(store.GetAttribute(50, text), 0);
        EXPECT_EQ(text, value);
        EXPECT_EQ(store.GetAttribute(u"Name", text), 0);
        EXPECT_EQ(text, value);
        // The blob carries the text up to its first zero unit, as the wire
        // counts a text.
        Bytes bytes;
        store.MarshalToOctetStream(bytes, false);
        KyAttributes copy(2);
        ASSERT_TRUE(copy.UnmarshalFromOctetStream(bytes));
        // For the text with a zero unit the find gives 2 and "ab" is expected. For the others it
        // finds nothing, and substr then returns the whole text.
        EXPECT_EQ(Text(copy, 50), value.substr(0, value.find(u'\0')));
    }

    // One store has a GUID and the other a simple id, so both kinds are tried as the value that
    // entries 0 and 3 name.
    for (uint32_t flags : {0x00u, 0x79u}) {
        KyAttributes store(flags);
        const tString id = store.UniqueID();
        ASSERT_FALSE(id.empty());
        store.SetAttribute2(3, u"replaced", false);
        EXPECT_EQ(Text(store, 3), u"replaced");
        EXPECT_EQ(Text(store, 0), id);
        EXPECT_EQ(store.UniqueID(), id);
        // The id belongs to the store and not to the entry: deleting key 0 removes the attribute,
        // but UniqueID still answers.
        store.DeleteAttribute2(0, false);
        EXPECT_EQ(store.UniqueID(), id);
    }

    // Stores of one instance name each read it; one renamed leaves the other.
    KyAttributes first(0x79);
    KyAttributes second(0x79);
    for (KyAttributes* store : {&first, &second}) {
        // Specific id 8 and instance number 5 give the name "8005" under key 7, equal in both
        // stores.
        store->SetSpecificID(8);
        store->SetInstanceNumber(5);
    }
    first.SetAttribute2(7, u"renamed", false);
    EXPECT_EQ(Text(first, 7), u"renamed");
    EXPECT_EQ(Text(second, 7), u"8005");
}

TEST(KyAttributesTest, ExactlyOneOwnerHearsEachChange)
{
    RecordingOwner impl;
    RecordingOwner primitive;
    RecordingOwner dof;
    struct Case {
        const char* name;
        bool linkImpl, linkPrimitive, linkDof;
        RecordingOwner* hears;
        // "hook" is the owner told of stored numbers, which can differ from the one that hears the
        // announcement. Announcements go to the implementation first, then the primitive, then the
        // node object. The hook prefers the node object, then the implementation, and does not go
        // to a primitive.
        RecordingOwner* hook;
    };
    const Case cases[] = {
        {"node object only", false, false, true, &dof, &dof},
        {"primitive and node object", false, true, true, &primitive, &dof},
        {"all three", true, true, true, &impl, &dof},
        {"implementation only", true, false, false, &impl, &impl},
        {"primitive only", false, true, false, &primitive, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The three owners serve all cases, so records of the previous case must go first.
        for (RecordingOwner* owner : {&impl, &primitive, &dof}) {
            owner->changes.clear();
            owner->stored.clear();
        }
        KyAttributes store(0);
        if (c.linkImpl) {
            EXPECT_EQ(store.SetImplKyObject(&impl), 0);
        }
        if (c.linkPrimitive) {
            EXPECT_EQ(store.SetImplKyPrimitiveControl(&primitive), 0);
        }
        if (c.linkDof) {
            EXPECT_EQ(store.SetDOF_KyCommonAttributeAccess(&dof), 0);
        }
        store.SetAttribute2(60, 8, true);
        // Silent: it adds no announcement, but the hook below still sees it. That leaves three
        // announcements: the number 8, the text and the deletion of key 60.
        store.SetAttribute2(60, 9, false);
        store.SetAttribute2(61, u"x", true);
        EXPECT_EQ(store.DeleteAttribute(62, 1), 20) << "absent: no notification";
        EXPECT_EQ(store.DeleteAttribute(60, 1), 0);
        for (RecordingOwner* owner : {&impl, &primitive, &dof})
            EXPECT_EQ(owner->changes.size(), owner == c.hears ? 3u : 0u);
        ASSERT_EQ(c.hears->changes.size(), 3u);
        const AttributeChangeData& set = c.hears->changes[0];
        EXPECT_EQ(set.changeKind, 1u);
        EXPECT_EQ(set.intKey, 60u);
        EXPECT_EQ(set.intValue, 8);
        EXPECT_EQ(set.notify, 1u);
        EXPECT_EQ(c.hears->changes[1].valueText, u"x");
        EXPECT_EQ(c.hears->changes[1].valueIsString, 1);
        const AttributeChangeData& deleted = c.hears->changes[2];
        EXPECT_EQ(deleted.changeKind, 3u);
        EXPECT_EQ(deleted.intKey, 60u);
        EXPECT_EQ(deleted.intValue, 0);
        for (RecordingOwner* owner : {&impl, &primitive, &dof}) {
            if (owner == c.hook) {
                // Each record carries the key, the new value and the previous one. The text write
                // to 61 and the deletion leave no trace here.
                EXPECT_EQ(owner->stored, (std::vector<std::vector<int32_t>>{{60, 8, 0}, {60, 9, 8}}));
            } else {
                EXPECT_TRUE(owner->stored.empty());
            }
        }
    }

    KyAttributes store(0);
    // A null node object is refused with 41.
    EXPECT_EQ(store.SetDOF_KyCommonAttributeAccess(nullptr), 41);
    store.SetImplKyObject(&impl);
    store.SetAttribute(u"k", u"v", 7);
    EXPECT_EQ(impl.changes.back().notify, 7u) << "a text key passes the notify value on";
    EXPECT_EQ(impl.changes.back().keyText, u"k");
    impl.changes.clear();
    store.DeleteAttribute(u"k", 1);
    EXPECT_TRUE(impl.changes.empty()) << "a text-key deletion is told to the node object only";
    store.SetDOF_KyCommonAttributeAccess(&dof);
    // Drops what the cases above left in this owner.
    dof.changes.clear();
    // Written without notification, so the one change recorded is the deletion, with its notify
    // value 2 passed on unchanged.
    store.SetAttribute(u"k", u"v", 0);
    store.DeleteAttribute(u"k", 2);
    ASSERT_EQ(dof.changes.size(), 1u);
    EXPECT_EQ(dof.changes[0].changeKind, 3u);
    EXPECT_EQ(dof.changes[0].notify, 2u);
}

// Every setter, on a new key, on a changed value and on the same value
// again: it answers 0, writes the one entry of its key, and announces each
// write (an unchanged value too) in its key's and value's form; only a
// number under a number key reaches the value hook, notified or not. A
// number key -1 never writes a text-keyed entry.
TEST(KyAttributesTest, EverySetterWritesOneEntryAndAnnouncesInItsForm)
{
    constexpr int32_t kKey = 70;
    const tString textKey = u"Mode";
    // The step picks the value: new, changed, then twice the same. The texts follow the same
    // pattern.
    constexpr int32_t kNumbers[] = {5, 6, 6, 6};
    static constexpr const char16_t* kTexts[] = {u"a", u"b", u"b", u"b"};
    struct Setter {
        const char* name;
        bool textKey;
        bool textValue;
        // A number key reduces the notify argument to 1, while a text key passes the 3 through.
        uint32_t heardNotify;  // what the change carries for a notify argument of 3
        std::function<int32_t(KyAttributes&, size_t step, uint32_t notify)> set;
    };
    const Setter setters[] = {
        {"SetAttribute2(int, int)", false, false, 1,
         [&](KyAttributes& s, size_t i, uint32_t n) { return s.SetAttribute2(kKey, kNumbers[i], n != 0); }},
        {"SetAttribute(int, int)", false, false, 1,
         [&](KyAttributes& s, size_t i, uint32_t n) { return s.SetAttribute(kKey, kNumbers[i], n); }},
        {"SetAttribute2(int, text)", false, true, 1,
         [&](KyAttributes& s, size_t i, uint32_t n) { return s.SetAttribute2(kKey, tString(kTexts[i]), n != 0); }},
        {"SetSharedTextAttribute", false, true, 1,
         [&](KyAttributes& s, size_t i, uint32_t n) { return s.SetSharedTextAttribute(kKey, kTexts[i], n != 0); }},
        {"SetAttribute(int, text)", false, true, 1,
         [&](KyAttributes& s, size_t i, uint32_t n) { return s.SetAttribute(kKey, tString(kTexts[i]), n); }},
        {"SetAttribute(text, text)", true, true, 3,
         [&](KyAttributes& s, size_t i, uint32_t n) { return s.SetAttribute(textKey, tString(kTexts[i]), n); }},
        {"SetAttribute(text, int)", true, false, 3,
         [&](KyAttributes& s, size_t i, uint32_t n) { return s.SetAttribute(textKey, kNumbers[i], n); }},
    };
    for (const Setter& setter : setters) {
        SCOPED_TRACE(setter.name);
        RecordingOwner impl;
        KyAttributes store(0);
        store.SetImplKyObject(&impl);
        // Sets the object type that every announced change must then carry.
        store.SetAttribute2(13, 4, false);
        store.SetAttribute(u"Other", u"kept", 0);
        // The write to key 13 above already went through the hook and must not count.
        impl.stored.clear();
        const int32_t baseCount = store.GetAttributeCount();
        // New key, changed value, same value (all notified), then the same
        // value without notification.
        for (size_t step = 0; step < 4; ++step) {
            SCOPED_TRACE(step);
            const uint32_t notify = step < 3 ? 3u : 0u;
            EXPECT_EQ(setter.set(store, step, notify), 0);
            // One entry more than the base after every step: the first write adds it and the later
            // ones replace it.
            EXPECT_EQ(store.GetAttributeCount(), baseCount + 1);
            if (setter.textValue) {
                tString text;
                EXPECT_EQ(setter.textKey ? store.GetAttribute(textKey, text) : store.GetAttribute(kKey, text), 0);
                EXPECT_EQ(text, kTexts[step]);
            } else {
                int32_t number = 0;
                EXPECT_EQ(setter.textKey ? store.GetAttribute(textKey, number) : store.GetAttribute(kKey, number), 0);
                EXPECT_EQ(number, kNumbers[step]);
            }
            // Gives 1, 2, 3 and 3 changes, since the last step is not announced.
            ASSERT_EQ(impl.changes.size(), std::min<size_t>(step + 1, 3));
            // In the last step this is still the change of the step before. The checks below hold
            // all the same, because both steps write the same value.
            const AttributeChangeData& change = impl.changes.back();
            EXPECT_EQ(change.changeKind, 1u);
            EXPECT_EQ(change.objectType, 4);
            EXPECT_EQ(change.notify, setter.heardNotify);
            EXPECT_EQ(change.keyIsString, setter.textKey ? 1 : 0);
            EXPECT_EQ(change.keyText, setter.textKey ? textKey : tString());
            EXPECT_EQ(change.intKey, setter.textKey ? 0u : static_cast<uint32_t>(kKey));
            EXPECT_EQ(change.valueIsString, setter.textValue ? 1 : 0);
            EXPECT_EQ(change.valueText, setter.textValue ? tString(kTexts[step]) : tString());
            EXPECT_EQ(change.intValue, setter.textValue ? 0 : kNumbers[step]);
        }
        tString other;
        EXPECT_EQ(store.GetAttribute(u"Other", other), 0);
        EXPECT_EQ(other, u"kept");
        using Stored = std::vector<std::vector<int32_t>>;
        // A new key reports 0 as its previous value. All four writes appear, including the
        // repeated value and the silent one.
        const Stored hooked = {{kKey, 5, 0}, {kKey, 6, 5}, {kKey, 6, 6}, {kKey, 6, 6}};
        EXPECT_EQ(impl.stored, !setter.textKey && !setter.textValue ? hooked : Stored{});
    }

    KyAttributes store(2);
    store.SetAttribute(u"Name", u"text", 0);
    store.SetAttribute2(-1, 9, false);
    store.SetAttribute2(-1, u"minus one", false);
    tString text;
    EXPECT_EQ(store.GetAttribute(u"Name", text), 0);
    EXPECT_EQ(text, u"text");
    // The two writes to -1 share one entry, the second replacing the first, so the count is that
    // entry plus "Name".
    EXPECT_EQ(store.GetAttributeCount(), 2);
}

TEST(KyAttributesTest, TheImplementationOwnerKeepsIdentifyingCopies)
{
    RecordingOwner impl;
    KyAttributes store(0x19);
    store.SetImplKyObject(&impl);
    store.SetAttribute2(13, 4, false);
    // Key 14 must leave the owner's object type alone; only key 13 sets it.
    store.SetAttribute(14, 2, 0);
    // Of these six keys, 1 and 9 are not passed on as identifying texts. None of the writes is
    // announced, so the copies do not depend on notification.
    for (int32_t key : {1, 2, 4, 6, 8, 9})
        store.SetAttribute2(key, tString{u't', static_cast<char16_t>(u'0' + key)}, false);
    EXPECT_EQ(impl.objectType, 4);
    EXPECT_EQ(impl.identity,
              (std::vector<std::pair<int32_t, tString>>{{2, u"t2"}, {4, u"t4"}, {6, u"t6"}, {8, u"t8"}}));
    store.SetSpecificID(2);
    EXPECT_EQ(store.SetInstanceNumber(4), 0);
    // Specific id 2 and instance 4 give "2004".
    EXPECT_EQ(Text(store, 7), u"2004");
    uint32_t specific = 0;
    store.GetSpecificID(specific);
    EXPECT_EQ(specific, 2u);

    KyAttributes bare(2);
    // The name takes another form for this large number: the number, a colon and the store's
    // unique id. The store had no id, so this call makes one, a GUID of 36 units.
    bare.SetInstanceNumber(200000);
    const tString name = Text(bare, 7);
    // "200000:" is seven units long, so the unique id starts at position 7.
    EXPECT_EQ(name.substr(0, 7), u"200000:");
    EXPECT_EQ(name.substr(7), bare.UniqueID());
    EXPECT_EQ(bare.UniqueID().size(), 36u);
    // The id made for the name stays the store's id; a simple id is used as
    // it is, not replaced by a GUID.
    bare.SetInstanceNumber(200000);
    EXPECT_EQ(Text(bare, 7), name);
    KyAttributes simple(0x79);
    const tString simpleID = simple.UniqueID();
    simple.SetInstanceNumber(200000);
    EXPECT_EQ(Text(simple, 7), u"200000:" + simpleID);
    EXPECT_EQ(simple.UniqueID(), simpleID);
    EXPECT_EQ(Text(simple, 0), simpleID);
}

TEST(KyAttributesTest, MarshalledBlobsAreTheHandComputedBytes)
{
    KyAttributes store(2);
    Bytes bytes;
    store.MarshalToOctetStream(bytes, false);
    const Bytes empty{0x54, 0x53, 0x49, 0x4C, 0x14, 0, 0, 0, 0x6C, 0x6C, 0x74, 0x61, 0x68,
                      0x6C, 0x74, 0x61, 0x04, 0,    0, 0, 0, 0,    0,    0,    0x03, 0x03,
                      0x03, 0x03, 0,    0,    0,    0, 0, 0, 0,    0,    0,    0};
    EXPECT_EQ(bytes, empty);

    store.SetAttribute2(50, 7, false);
    store.SetAttribute(u"k", u"v", 0);
    store.SetAttribute2(13, 1, false);  // reserved: not carried
    // Written into the vector that still holds the empty list's blob; the old bytes are replaced,
    // not appended to.
    store.MarshalToOctetStream(bytes, false);
    // The 72 counts what follows the length up to the last marker: 16 bytes ahead of the entries,
    // 20 for key 50 with its marker, 32 for the text pair with its marker, and 4 for the closing
    // one. The ten bytes of slack come on top and are not counted.
    const Bytes expected{
        0x54, 0x53, 0x49, 0x4C, 0x48, 0,    0,    0,    0x6C, 0x6C, 0x74, 0x61,  // list, 72, "llta"
        0x68, 0x6C, 0x74, 0x61, 0x04, 0,    0,    0,    0x02, 0,    0,    0,     // "hlta", 4, count 2
        0x01, 0,    0,    0,    0x32, 0,    0,    0,    0x01, 0,    0,    0,    0x07, 0,    0,    0,     // key 50 = 7
        0x04, 0x04, 0x04, 0x04,                                                                          // entry marker
        0,    0,    0,    0,    0xFF, 0xFF, 0xFF, 0xFF, 0,    0,    0,    0,    0xFF, 0xFF, 0xFF, 0xFF,  // "k" = "v"
        0x01, 0,    0,    0,    0x6B, 0,    0x01, 0,    0,    0,    0x76, 0,  // the two texts
        0x04, 0x04, 0x04, 0x04, 0x03, 0x03, 0x03, 0x03,                       // markers
        0,    0,    0,    0,    0,    0,    0,    0,    0,    0};             // slack
    EXPECT_EQ(bytes, expected);

    KyAttributes read(2);
    ASSERT_TRUE(read.UnmarshalFromOctetStream(bytes));
    // Key 13 did not travel. The text key is missing from this listing too and is checked
    // separately below.
    EXPECT_EQ(NumericKeys(read), (std::vector<int32_t>{50}));
    EXPECT_EQ(Text(read, 50), u"7");
    tString value;
    EXPECT_EQ(read.GetAttribute(u"k", value), 0);
    EXPECT_EQ(value, u"v");
}

TEST(KyAttributesTest, TheTwoModesCarryTheirOwnKeys)
{
    struct Case {
        const char* name;
        bool secondMode;
        bool switchControl;
        std::vector<int32_t> keys;
    };
    // Key 20 is carried in neither mode and 35 only in the second, which also brings 3, 4 and 5.
    // In the default mode key 5 appears only when the object is a switch control.
    const Case cases[] = {
        {"default", false, false, {14, 50}},
        {"second", true, false, {3, 4, 5, 14, 35, 50}},
        {"default, a switch control", false, true, {5, 14, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingOwner impl;
        // Outlives the store that is linked to it in the switch case.
        KyAttributes store(0);
        store.SetAttribute2(20, 1, false);  // reserved in both sets
        store.SetAttribute2(35, 2, false);  // reserved in the first set only
        store.SetAttribute2(50, 3, false);
        if (c.switchControl) {
            store.SetImplKyObject(&impl);
            // These two type values together mark the store as a switch control, which brings key
            // 5 into the default list.
            store.SetAttribute2(13, 4, false);
            store.SetAttribute2(14, 13, false);
        }
        Bytes bytes;
        store.MarshalToOctetStream(bytes, c.secondMode);
        KyAttributes read(2);
        ASSERT_TRUE(read.UnmarshalFromOctetStream(bytes));
        EXPECT_EQ(NumericKeys(read), c.keys);
        if (c.secondMode) {
            EXPECT_EQ(Text(read, 3), store.UniqueID());
        }
    }
    // Valid keys start above -1 and end below 99. Within the range the answer can depend on the
    // value kind: 35 is free for a text but reserved for a number.
    EXPECT_FALSE(IsUnreservedIntAttributeID(-1));
    EXPECT_FALSE(IsUnreservedIntAttributeID(99));
    EXPECT_TRUE(IsUnreservedIntAttributeID(98));
    EXPECT_TRUE(IsUnreservedStringAttributeID(35));
    EXPECT_FALSE(IsUnreservedIntAttributeID(35));
}

TEST(KyAttributesTest, ABlobCutAtAnyByteIsReportedAndKeepsWhatCameWhole)
{
    KyAttributes store(2);
    store.SetAttribute2(50, 7, false);
    store.SetAttribute(u"name", u"value", 0);
    Bytes whole;
    store.MarshalToOctetStream(whole, false);
    // Takes off the ten slack bytes, so that every cut below falls inside the list itself.
    whole.resize(whole.size() - 10);
    // Starts at 0, so an empty input must be reported as well.
    for (size_t cut = 0; cut < whole.size(); ++cut) {
        KyAttributes read(2);
        EXPECT_FALSE(read.UnmarshalFromOctetStream(Bytes(whole.begin(), whole.begin() + static_cast<ptrdiff_t>(cut))))
            << cut;
        // Entries that arrived whole may stay in the store, but a cut must not produce more than
        // the two that were sent.
        EXPECT_LE(read.GetAttributeCount(), 2);
    }
    // A count far beyond what follows ends at the end of the bytes.
    Bytes huge = whole;
    // Bytes 20 to 23 hold the entry count, lowest byte first. It becomes 0x7FFFFFFF, the largest
    // positive 32-bit number, while only two entries follow.
    huge[20] = 0xFF;
    huge[21] = 0xFF;
    huge[22] = 0xFF;
    huge[23] = 0x7F;
    KyAttributes read(2);
    EXPECT_FALSE(read.UnmarshalFromOctetStream(huge));
    // Both real entries are kept although the read as a whole fails.
    EXPECT_EQ(read.GetAttributeCount(), 2);
}

TEST(KyAttributesTest, ProgramAndReceiveThreadsShareOneStore)
{
    KyAttributes store(0);
    std::atomic<bool> stop{false};
    std::thread writer([&] {
        // The keys cycle through 50 to 69 and the text through lengths 0 to 49, so both the number
        // and the size of the entries keep changing under the reader.
        for (int32_t i = 0; !stop; ++i) {
            store.SetAttribute2(50 + i % 20, i, false);
            store.SetAttribute(u"text", tString(static_cast<size_t>(i % 50), u'x'), 0);
            if (i % 3 == 0)
                store.DeleteAttribute2(50 + (i + 7) % 20, false);
        }
    });
    // Counted and checked once after the join, so a single torn blob does not flood the output.
    int incomplete = 0;
    for (int round = 0; round < 300; ++round) {
        Bytes bytes;
        store.MarshalToOctetStream(bytes, false);
        KyAttributes read(2);
        // A blob mixed from two states of the list would have a count or length that does not fit
        // its entries, and the read would report it.
        if (!read.UnmarshalFromOctetStream(bytes))
            ++incomplete;
        std::vector<OneFullAttributeW> records;
        store.RemoteGetAllAttributesForOneObjectW(records);
    }
    // Must precede the join, since the writer loops until it sees the flag.
    stop = true;
    writer.join();
    EXPECT_EQ(incomplete, 0) << "every blob was written from one consistent state";
}
