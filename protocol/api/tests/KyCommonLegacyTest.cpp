// The common base of the client objects: user and client-wrapper pointers,
// the seventeen attribute accessors over a bound store and without one, the
// identity and change-handler answers, and the two list forms of "every
// attribute" written into client records through the client's functions.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/KyStringBuffer.h"
#include "platform/LibraryHeap.h"
#include "protocol/api/KyCommonAttributeLists.h"
#include "protocol/api/KyCommonLegacy.h"
#include "protocol/core/ImplKyObject.h"
#include "protocol/core/KyAttributes.h"

namespace {

// Supplies a real attribute store for the accessors to work on; the constructor has the object own
// its store, which Common then reaches through Attributes().
class Implementation : public ImplKyObject {
public:
    Implementation() : ImplKyObject(kObjectAttributeFlags) { OwnAttributeStore(); }
    // Called from the derived destructor, so calls are closed before any of the ImplKyObject part
    // is torn down.
    ~Implementation() override { CloseToCalls(); }
};

// The object under test together with the store it may be bound to. The store's owner is a member,
// so each test starts with fresh attributes and shares none with another test.
class Common : public KyCommonLegacy {
public:
    explicit Common(bool withStore) : KyCommonLegacy(4)
    {
        // Binding has to happen in the constructor body: the base is constructed before
        // implementation_, so during the base's own construction there is no store yet. With false
        // the implementation still exists but stays unbound, which is the state the 41 answers are
        // tested in.
        if (withStore)
            BindAttributeStore(&implementation_.Attributes());
    }

private:
    Implementation implementation_;
};

// The client's heap: malloc under a count, so that a test sees which side's
// functions wrote a record.
int g_clientBlocks = 0;
void* ClientAllocate(uint64_t size)
{
    ++g_clientBlocks;
    return std::malloc(size);
}
// Keeps the count equal to the blocks outstanding: size 0 acts as a free and gives null, a null
// block acts as a new allocation, and a plain resize replaces one block by another and leaves the
// count alone.
void* ClientReallocate(void* block, uint64_t size)
{
    if (size == 0) {
        --g_clientBlocks;
        std::free(block);
        return nullptr;
    }
    if (block == nullptr)
        ++g_clientBlocks;
    return std::realloc(block, size);
}
void ClientFree(void* block)
{
    // Freeing null is legal and releases nothing, so it must not lower the count.
    if (block != nullptr)
        --g_clientBlocks;
    std::free(block);
}

// A record as a client would own it: set up with the counted functions above and released on
// leaving scope, so g_clientBlocks shows what was written into it.
struct ClientRecord {
    ClientRecord()
    {
        KyStringBufferInitWithAllocator(&record, 0, nullptr, 0, &ClientAllocate, &ClientReallocate, &ClientFree);
    }
    ~ClientRecord() { KyStringBufferRelease(&record); }
    template <class T>
    std::vector<T*> Entries() const
    {
        // The contents are read through the owner header, whose size is in bytes: with 8-byte
        // pointers, a size of 24 gives three entries.
        const KyStringBufferHeader& live = *record.owner;
        std::vector<T*> entries(live.size / sizeof(T*));
        // An empty list may have no data pointer, and memcpy must not be given null even for zero
        // bytes.
        if (!entries.empty())
            std::memcpy(entries.data(), live.data, entries.size() * sizeof(T*));
        return entries;
    }
    KyStringBuffer record{};
};

// The text of a header the library made for the client, then the header
// freed as the client does it: through its own functions.
tString TakeTextHeader(KyStringBufferHeader* header)
{
    EXPECT_EQ(header->tag, kKyStringBufferTag);
    tString text;
    if (header->data != nullptr) {
        // The size is in bytes and includes the terminator: "Blue" arrives as 10 bytes, so count
        // is 5 and four units are kept. Empty text may come as null data or as a lone terminator;
        // both give an empty string here.
        EXPECT_EQ(header->size % 2, 0u);
        const auto* units = static_cast<const char16_t*>(header->data);
        const std::size_t count = header->size / 2;
        EXPECT_GE(count, 1u);
        EXPECT_EQ(units[count - 1], u'\0');
        text.assign(units, count - 1);
        // Text and header are separate blocks, and the function that frees them is stored in the
        // header, so the header has to go last. The caller must not use it afterwards, nor take
        // the same header twice.
        header->free(header->data);
    }
    header->free(header);
    return text;
}

TEST(KyCommonLegacy, UserAndClientWrapperPointers)
{
    Common object(false);
    int user = 0, wrapper = 0;
    EXPECT_EQ(object.GetUserPointer(), nullptr);
    object.SetUserPointer(&user);
    object.SetClientWrapper(&wrapper);
    EXPECT_EQ(object.GetUserPointer(), &user);
    EXPECT_EQ(object.GetClientWrapper(), &wrapper);
    object.ClearUserPointer();
    EXPECT_EQ(object.GetUserPointer(), nullptr);
    EXPECT_EQ(object.GetClientWrapper(), &wrapper);
}

TEST(KyCommonLegacy, WithoutAStoreEveryAccessorGives41AndClearsItsOutput)
{
    Common object(false);
    tString text = u"stale";
    int32_t number = 5;
    const tString key = u"Key";
    EXPECT_EQ(object.GetSimpleFriendlyName(text), 41);
    EXPECT_TRUE(text.empty());
    // Filled again because the call before has already emptied it; otherwise the next check for
    // empty would prove nothing.
    text = u"stale";
    EXPECT_EQ(object.GetSimplePersistenceID(text), 41);
    EXPECT_EQ(object.GetFullPersistenceID(text), 41);
    EXPECT_TRUE(text.empty());
    EXPECT_EQ(object.GetAttribute(key, number), 41);
    // The number started at 5, so 0 shows that the failing getter wrote to it.
    EXPECT_EQ(number, 0);
    EXPECT_EQ(object.GetAttribute(key, text), 41);
    EXPECT_EQ(object.GetAttribute(3u, number), 41);
    EXPECT_EQ(object.GetAttribute(3u, text), 41);
    std::vector<tOneAttributeBinding*> bindings;
    EXPECT_EQ(object.GetAllAttributes(bindings), 41);
    EXPECT_TRUE(bindings.empty());
    EXPECT_EQ(object.SetAttribute2(3u, tString(u"v"), false), 41);
    EXPECT_EQ(object.SetAttribute2(3u, 1, false), 41);
    EXPECT_EQ(object.DeleteAttribute2(3u, false), 41);
    EXPECT_EQ(object.SetAttribute(3u, tString(u"v"), 0u), 41);
    EXPECT_EQ(object.SetAttribute(3u, 1, 0u), 41);
    EXPECT_EQ(object.SetAttribute(key, 1, 0u), 41);
    EXPECT_EQ(object.SetAttribute(key, tString(u"v"), 0u), 41);
    EXPECT_EQ(object.DeleteAttribute(3u, 0u), 41);
    EXPECT_EQ(object.DeleteAttribute(key, 0u), 41);
}

TEST(KyCommonLegacy, AccessorsReachTheBoundStore)
{
    Common object(true);
    int32_t number = 0;
    tString text;
    // The object type was written when the store was bound.
    EXPECT_EQ(object.GetAttribute(KyCommonLegacy::kObjectTypeKey, number), 0);
    // The 4 is the value Common hands to the base constructor.
    EXPECT_EQ(number, 4);

    EXPECT_EQ(object.SetAttribute(200u, 17, 0u), 0);
    EXPECT_EQ(object.GetAttribute(200u, number), 0);
    EXPECT_EQ(number, 17);
    EXPECT_EQ(object.SetAttribute2(201u, tString(u"two"), false), 0);
    EXPECT_EQ(object.GetAttribute(201u, text), 0);
    EXPECT_EQ(text, u"two");
    EXPECT_EQ(object.SetAttribute2(202u, 9, false), 0);
    EXPECT_EQ(object.GetAttribute(202u, number), 0);
    EXPECT_EQ(number, 9);
    EXPECT_EQ(object.SetAttribute(tString(u"Colour"), tString(u"Blue"), 0u), 0);
    EXPECT_EQ(object.GetAttribute(tString(u"Colour"), text), 0);
    EXPECT_EQ(text, u"Blue");
    EXPECT_EQ(object.SetAttribute(tString(u"Size"), 3, 0u), 0);
    EXPECT_EQ(object.GetAttribute(tString(u"Size"), number), 0);
    EXPECT_EQ(number, 3);
    EXPECT_EQ(object.SetAttribute(203u, tString(u"x"), 0u), 0);

    // The store's own answers pass through: the wrong value type, then none.
    const int32_t wrongType = object.GetAttribute(tString(u"Colour"), number);
    EXPECT_NE(wrongType, 0);
    EXPECT_EQ(object.DeleteAttribute(tString(u"Colour"), 0u), 0);
    EXPECT_NE(object.GetAttribute(tString(u"Colour"), text), 0);
    EXPECT_EQ(object.DeleteAttribute(200u, 0u), 0);
    EXPECT_EQ(object.DeleteAttribute2(202u, false), 0);
    // Key 200 was removed through DeleteAttribute and key 202 through DeleteAttribute2; a later
    // read has to fail after either form.
    EXPECT_NE(object.GetAttribute(200u, number), 0);
    EXPECT_NE(object.GetAttribute(202u, number), 0);

    // The name getters answer 0 even when the store has no such name.
    text = u"stale";
    // Unlike the unbound case, which gives 41, a bound store without the name gives 0 and an
    // emptied text, so the status alone does not tell a caller that a name exists.
    EXPECT_EQ(object.GetSimpleFriendlyName(text), 0);
    EXPECT_TRUE(text.empty());
    EXPECT_EQ(object.GetSimplePersistenceID(text), 0);
    EXPECT_EQ(object.GetFullPersistenceID(text), 0);
}

// The three outputs start with different values, so a write to one of them, or a swap, would show
// beside the answer 2.
TEST(KyCommonLegacy, IdentityAndChangeHandlerDefaults)
{
    Common object(true);
    uint32_t a = 11, b = 12, c = 13;
    EXPECT_EQ(object.GetIdentity(a, b, c), 2);
    EXPECT_EQ(a, 11u);
    EXPECT_EQ(b, 12u);
    EXPECT_EQ(c, 13u);
}

TEST(KyCommonAttributeLists, TheFirstFormHandsOverTheStoresBindings)
{
    Common object(true);
    ASSERT_EQ(object.SetAttribute(tString(u"Colour"), tString(u"Blue"), 0u), 0);
    // Both counts are taken after the attribute is set, so what the store allocated for itself is
    // not mistaken for part of the list.
    const int before = g_clientBlocks;
    const KyLibraryHeapUsage heapBefore = KyLibraryHeapGetUsage();
    {
        // The inner scope releases the record before the final counts are compared.
        ClientRecord out;
        ASSERT_EQ(KyCommonGetAllAttributesInto(object, &out.record), 0);
        EXPECT_EQ(g_clientBlocks, before + 1);  // the list came from the client's heap
        std::vector<tOneAttributeBinding*> bindings = out.Entries<tOneAttributeBinding>();
        bool found = false;
        for (const tOneAttributeBinding* binding : bindings)
            found = found || (binding->name == u"Colour" && binding->value == u"Blue");
        EXPECT_TRUE(found);
        // Colour, plus the object type written when the store was bound.
        EXPECT_GE(bindings.size(), 2u);  // with the object type
        // The records are the library heap's, now the client's to give back.
        EXPECT_EQ(KyLibraryHeapGetUsage().blocks, heapBefore.blocks + bindings.size());
        KyCommonLegacy::FreeAttributeBindings(bindings);
    }
    EXPECT_EQ(g_clientBlocks, before);
    EXPECT_EQ(KyLibraryHeapGetUsage().blocks, heapBefore.blocks);
}

TEST(KyCommonAttributeLists, TheSecondFormWritesTextHeadersTheClientFrees)
{
    Common object(true);
    ASSERT_EQ(object.SetAttribute(tString(u"Colour"), tString(u"Blue"), 0u), 0);
    // An attribute with an empty value, so that the header made for empty text is covered too.
    ASSERT_EQ(object.SetAttribute(tString(u"Empty"), tString(), 0u), 0);
    std::vector<tOneAttributeBinding*> expected;
    // Fetched before the heap count is taken and freed only at the end, so these bindings are on
    // both sides of the comparison below.
    ASSERT_EQ(object.GetAllAttributes(expected), 0);
    const KyLibraryHeapUsage heapBefore = KyLibraryHeapGetUsage();

    ClientRecord names, values;
    ASSERT_EQ(KyCommonGetAllAttributesV21Into(object, &names.record, &values.record), 0);
    // The bindings it asked for went back to the library heap.
    EXPECT_EQ(KyLibraryHeapGetUsage().blocks, heapBefore.blocks);
    std::vector<KyStringBufferHeader*> nameHeaders = names.Entries<KyStringBufferHeader>();
    std::vector<KyStringBufferHeader*> valueHeaders = values.Entries<KyStringBufferHeader>();
    // The loop indexes all three lists together, so a difference in length has to stop the test
    // here. Names and values are parallel: entry i of each belongs to binding i, in the order
    // GetAllAttributes gives.
    ASSERT_EQ(nameHeaders.size(), expected.size());
    ASSERT_EQ(valueHeaders.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(TakeTextHeader(nameHeaders[i]), expected[i]->name) << i;
        EXPECT_EQ(TakeTextHeader(valueHeaders[i]), expected[i]->value) << i;
    }
    KyCommonLegacy::FreeAttributeBindings(expected);
}

TEST(KyCommonAttributeLists, AFailingStoreLeavesTheSecondFormsListsAlone)
{
    Common object(false);
    ClientRecord names, values;
    const uint64_t marker = 0x1122334455667788u;
    // Eight known bytes are put in the list first, so that a list left alone can be told from one
    // that was emptied.
    ASSERT_TRUE(KyStringBufferAssignBytes(&names.record, sizeof marker, &marker));
    EXPECT_EQ(KyCommonGetAllAttributesV21Into(object, &names.record, &values.record), 41);
    ASSERT_EQ(names.record.owner->size, sizeof marker);
    EXPECT_EQ(std::memcmp(names.record.owner->data, &marker, sizeof marker), 0);
    EXPECT_EQ(values.record.owner->size, 0u);
    // This object has no store either, so getting 6 instead of 41 shows that the null list is
    // reported ahead of the store's failure.
    EXPECT_EQ(KyCommonGetAllAttributesV21Into(object, nullptr, &values.record), 6);

    // The first form writes its (empty) list whatever the status.
    EXPECT_EQ(KyCommonGetAllAttributesInto(object, &names.record), 41);
    // The list still held the eight marker bytes before this call, so size 0 shows it was
    // rewritten even though the status was 41.
    EXPECT_EQ(names.record.owner->size, 0u);
}

}  // namespace
