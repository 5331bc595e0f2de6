// The layout document: what a node with and without layouts writes, what a
// document's IDs may and may not reach when it is read, texts that are not
// ASCII on the way there and back, and a document type that would read a
// file from outside.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/tests/KyTestSettingsHome.h"
#include "surfaceapp/node/CLayoutBlob.h"

namespace {

using namespace NKyLayout;

// Each slot gets its own CKyLayoutInfo, so a test can change one through the shared pointer and
// leave the others alone. A new slot is undefined, and its three vectors start with 33 entries
// each, the size the ID cases below expect of an untouched slot.
CKyLayoutSlots EmptySlots()
{
    CKyLayoutSlots slots;
    for (int32_t slot = 0; slot < kBlobSlots; ++slot)
        slots.push_back(std::make_shared<CKyLayoutInfo>());
    return slots;
}

// The string is built from the reported length, so it doesn't depend on a terminator in the
// buffer. The checks don't stop the test: a null buffer gives an empty string, and the caller's
// own comparison then fails as well.
std::string Written(const CKyLayoutSlots& slots, int32_t current)
{
    CMemBufferFormatXML::Buffer buffer;
    uint32_t length = 0;
    EXPECT_EQ(WriteLayoutBlob(slots, buffer, length, current), 0);
    EXPECT_NE(buffer, nullptr);
    return buffer != nullptr ? std::string(buffer.get(), length) : std::string();
}

// The children of the element under the reader's cursor: "name=text" each,
// with the attributes after the name in brackets.
std::vector<std::string> Children(CFileFormat& reader)
{
    std::vector<std::string> children;
    // When the siblings run out, the cursor is back on the parent. A caller can therefore start
    // again with ReadFirstChildElement on the same reader, as the test with empty vectors does.
    for (tString name = reader.ReadFirstChildElement(); !name.empty(); name = reader.ReadNextSiblingElement()) {
        CXmlAttributeMap attributes;
        reader.ReadAttributes(attributes);
        // Each UTF-16 unit is narrowed to one char, so this suits the ASCII names and values
        // compared here and not the texts of the round-trip test.
        std::string line(name.begin(), name.end());
        for (const auto& [key, value] : attributes)
            line.append(" ").append(key.begin(), key.end()).append("=").append(value.begin(), value.end());
        tString text;
        // The colon is added just when the element has text of its own: a version gives
        // "Version:2.1", while a list element gives its bare name, "QV".
        if (reader.ReadElementText(text))
            line.append(":").append(text.begin(), text.end());
        children.push_back(line);
    }
    return children;
}

TEST(LayoutBlobTest, WithoutDefinedSlotsOnlyTheVersionAndTheLastRecalledAreWritten)
{
    const std::string document = Written(EmptySlots(), -1);
    ASSERT_GE(document.size(), 3U);
    EXPECT_EQ(document.substr(0, 3), "\xEF\xBB\xBF") << "UTF-8 with its byte-order mark";
    // The reader is given the document with its byte-order mark and has to accept it.
    CMemBufferFormatXML reader(document.data(), document.size());
    EXPECT_EQ(Children(reader), (std::vector<std::string>{"Version:2.1", "LastRecalled:-1"}));
}

TEST(LayoutBlobTest, ASlotWithEmptyVectorsIsALayoutWithItsFourAttributesAndNoChildren)
{
    CKyLayoutSlots slots = EmptySlots();
    // The index in the vector is what is written as the layout's ID, so this slot appears as ID=5.
    CKyLayoutInfo& slot = *slots[5];
    slot.defined = true;
    slot.name = u"Empty";
    // With no entries at all, the list elements are left out. This differs from a slot whose 33
    // entries are all empty, which still writes its three lists.
    slot.stripKeys.clear();
    slot.knobSets.clear();
    slot.followsAttention.clear();
    slot.mainBankOffset = -8;
    slot.secondBankOffset = 16;
    const std::string document = Written(slots, 5);
    CMemBufferFormatXML reader(document.data(), document.size());
    EXPECT_EQ(Children(reader), (std::vector<std::string>{"Version:2.1", "LastRecalled:5",
                                                          "Layout CuBankOffset=16 ID=5 MUBankOffset=-8 NAME=Empty"}));
    // These steps put the cursor on the Layout element, because Children lists what is under the
    // cursor.
    ASSERT_EQ(reader.ReadFirstChildElement(), u"Version");
    ASSERT_EQ(reader.ReadNextSiblingElement(), u"LastRecalled");
    ASSERT_EQ(reader.ReadNextSiblingElement(), u"Layout");
    EXPECT_TRUE(Children(reader).empty());
}

TEST(LayoutBlobTest, ASlotOfEmptyEntriesWritesItsThreeListsEmpty)
{
    CKyLayoutSlots slots = EmptySlots();
    // Defining the slot is enough to have it written: name, offsets and vectors keep their initial
    // values.
    slots[0]->defined = true;
    const std::string document = Written(slots, -1);
    CMemBufferFormatXML reader(document.data(), document.size());
    reader.ReadFirstChildElement();
    reader.ReadNextSiblingElement();
    ASSERT_EQ(reader.ReadNextSiblingElement(), u"Layout");
    EXPECT_EQ(Children(reader), (std::vector<std::string>{"QV", "QVFollowsAtten", "QVKS"}));
}

// Every ID of the document is checked before it names a slot or an entry.
TEST(LayoutBlobTest, IdsOutsideTheSlotsAndEntriesChangeNothing)
{
    // The expected values describe slot 3. The other slots must stay undefined with 33 entries in
    // each vector, whatever the case.
    struct Case {
        const char* name;
        std::string layout;
        bool defined;
        size_t keys;
        size_t knobSets;
        size_t follows;
    };
    // An accepted ID past the end grows its vector to ID + 1: 40 gives 41 entries and 1023 gives
    // 1024, while 1024 is refused. 4294967336 is 2^32 + 40, so cutting it to 32 bits would wrongly
    // reach entry 40. A refused entry still leaves its layout defined, whereas a refused layout ID
    // drops the layout with its entries.
    const Case cases[] = {
        {"entry 40 grows the vector", R"(<Layout ID="3"><QV><Asn ID="40">K</Asn></QV></Layout>)", true, 41, 33, 33},
        {"knob set 40", R"(<Layout ID="3"><QVKS><Asn ID="40" Page="2">p</Asn></QVKS></Layout>)", true, 33, 41, 33},
        {"follow 1023", R"(<Layout ID="3"><QVFollowsAtten><OnOff ID="1023"/></QVFollowsAtten></Layout>)", true, 33, 33,
         1024},
        {"entry 2000", R"(<Layout ID="3"><QV><Asn ID="2000">K</Asn></QV></Layout>)", true, 33, 33, 33},
        {"entry 1024", R"(<Layout ID="3"><QVKS><Asn ID="1024">p</Asn></QVKS></Layout>)", true, 33, 33, 33},
        {"negative entry", R"(<Layout ID="3"><QV><Asn ID="-1">K</Asn></QV></Layout>)", true, 33, 33, 33},
        {"entry not a number", R"(<Layout ID="3"><QV><Asn ID="4x">K</Asn></QV></Layout>)", true, 33, 33, 33},
        {"entry beyond 32 bits", R"(<Layout ID="3"><QV><Asn ID="4294967336">K</Asn></QV></Layout>)", true, 33, 33, 33},
        {"layout 48", R"(<Layout ID="48"><QV><Asn ID="40">K</Asn></QV></Layout>)", false, 33, 33, 33},
        {"layout -1", R"(<Layout ID="-1"><QV><Asn ID="0">K</Asn></QV></Layout>)", false, 33, 33, 33},
        {"layout without ID", R"(<Layout NAME="x"><QV><Asn ID="0">K</Asn></QV></Layout>)", false, 33, 33, 33},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CKyLayoutSlots slots = EmptySlots();
        const std::string document = "<LayoutBlob><LastRecalled>3</LastRecalled>" + c.layout + "</LayoutBlob>";
        // Starting from 0 shows that the 3 was read from the document, even where the layout
        // beside it is refused.
        int32_t last = 0;
        EXPECT_EQ(ReadLayoutBlob(document.data(), document.size(), slots, last), 0);
        EXPECT_EQ(last, 3);
        // All slots are checked, so an ID that ended up in the wrong slot would show.
        for (int32_t index = 0; index < kBlobSlots; ++index) {
            const CKyLayoutInfo& slot = *slots[size_t(index)];
            const bool named = index == 3;
            EXPECT_EQ(slot.defined, named && c.defined) << "slot " << index;
            EXPECT_EQ(slot.stripKeys.size(), named ? c.keys : 33U) << "slot " << index;
            EXPECT_EQ(slot.knobSets.size(), named ? c.knobSets : 33U) << "slot " << index;
            EXPECT_EQ(slot.followsAttention.size(), named ? c.follows : 33U) << "slot " << index;
        }
    }
}

TEST(LayoutBlobTest, ASlotComesBackWithTextsThatAreNotAscii)
{
    CKyLayoutSlots slots = EmptySlots();
    CKyLayoutInfo& slot = *slots[47];
    slot.defined = true;
    slot.name = u"Mise \u00e0 jour \u4e2d";
    slot.mainBankOffset = 24;
    slot.secondBankOffset = -3;
    // The angle brackets, ampersand and quotes are XML markup characters, so they must be escaped
    // on writing to come back unchanged.
    slot.stripKeys[0] = u"ws1/Caf\u00e9 <1> & \"2\"";
    slot.stripKeys[7] = kBlankStrip;
    slot.knobSets[2] = KnobSetLabel{"EQ/B\u00e4sse/\u65e5\u672c", 200};
    slot.knobSets[3] = KnobSetLabel{"Dyn", 0};
    slot.followsAttention[7] = true;
    // Entry 32 is the last of the initial 33, so the end of the list is covered too.
    slot.followsAttention[32] = true;
    const std::string document = Written(slots, 47);

    CKyLayoutSlots read = EmptySlots();
    int changes = 0;
    // The connection is made before the read and stays in scope through it. The counter is
    // declared first because the callback holds a reference to it.
    const CNodeEventConnection watching = read[47]->ConnectChanged([&changes] { ++changes; });
    int32_t last = -1;
    ASSERT_EQ(ReadLayoutBlob(document.data(), document.size(), read, last), 0);
    EXPECT_EQ(last, 47);
    const CKyLayoutInfo& back = *read[47];
    EXPECT_TRUE(back.defined);
    EXPECT_EQ(back.name, slot.name);
    EXPECT_EQ(back.mainBankOffset, 24);
    EXPECT_EQ(back.secondBankOffset, -3);
    // Whole vectors are compared, so the entries left empty must also come back empty and in the
    // same number.
    EXPECT_EQ(back.stripKeys, slot.stripKeys);
    EXPECT_EQ(back.knobSets, slot.knobSets);
    EXPECT_EQ(back.followsAttention, slot.followsAttention);
    EXPECT_EQ(changes, 1) << "the slot tells once that it was read";
    for (int32_t index = 0; index < 47; ++index)
        EXPECT_FALSE(read[size_t(index)]->defined) << "slot " << index;
}

TEST(LayoutBlobTest, DocumentsThatDoNotReadFail)
{
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"empty", ""},
        {"cut short", "<LayoutBlob><Layout ID=\"1\">"},
        {"not XML", "\x01\x02\x03"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CKyLayoutSlots slots = EmptySlots();
        // The 7 is neither a result nor a default, so finding -1 afterwards shows that a failed
        // read resets the last recalled slot.
        int32_t last = 7;
        EXPECT_EQ(ReadLayoutBlob(c.bytes.data(), c.bytes.size(), slots, last), kBlobFailed);
        EXPECT_EQ(last, -1);
        // In the cut-short case the opening tag of layout 1 is complete before the text ends, yet
        // the slot must stay undefined.
        EXPECT_FALSE(slots[1]->defined);
    }
    CKyLayoutSlots slots = EmptySlots();
    int32_t last = 0;
    EXPECT_EQ(ReadLayoutBlob(nullptr, 5, slots, last), kBlobFailed) << "a length without bytes";
}

// A document type could have the reader fetch a file of the machine into
// the layouts (and so back to the application): it is refused whole.
TEST(LayoutBlobTest, AnExternalEntityIsNotRead)
{
    KyTestSettingsHome home;
    const std::string secret = home.Folder() + "/secret.txt";
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // document is read.
    std::ofstream(secret) << "TOP-SECRET";
    const std::string document = "<?xml version=\"1.0\"?>\n<!DOCTYPE LayoutBlob [<!ENTITY s SYSTEM \"file://" + secret +
                                 "\">]>\n<LayoutBlob><Layout ID=\"0\" NAME=\"&s;\"><QV><Asn ID=\"0\">&s;</Asn></QV>"
                                 "</Layout></LayoutBlob>";
    CKyLayoutSlots slots = EmptySlots();
    int32_t last = 0;
    EXPECT_EQ(ReadLayoutBlob(document.data(), document.size(), slots, last), kBlobFailed);
    EXPECT_FALSE(slots[0]->defined);
    // The entity stands in both the name and the first strip key, so both must still be empty
    // after the refusal.
    EXPECT_EQ(slots[0]->name, u"");
    EXPECT_EQ(slots[0]->stripKeys[0], u"");
}

}  // namespace
