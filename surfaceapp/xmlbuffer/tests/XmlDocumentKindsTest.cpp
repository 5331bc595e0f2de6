// Both kinds of XML document, a file and a block in memory, as writers and
// readers: the root a writer writes, text elements, the reader's walk over
// text nodes and what it never visits, and hostile documents, each of which
// reads as a document without content.
#include <sys/stat.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/KyText.h"
#include "platform/tests/KyTestSettingsHome.h"
#include "surfaceapp/config/CFileFormatXML.h"
#include "surfaceapp/xmlbuffer/CMemBufferFormatXML.h"

namespace {

enum class Kind { File, Memory };

std::string KindName(const ::testing::TestParamInfo<Kind>& info)
{
    return info.param == Kind::File ? "File" : "Memory";
}

class XmlDocumentKindsTest : public ::testing::TestWithParam<Kind> {
protected:
    // The bytes a writer of this kind writes for the document that write
    // builds; the root is opened by write. The memory writer always pretty
    // prints.
    std::string Written(const std::function<void(CFileFormat&)>& write, bool pretty = false)
    {
        if (GetParam() == Kind::File) {
            {
                CFileFormatXML writer(path_, CFileFormatXML::Mode::Write, u"Doc", pretty);
                write(writer);
            }
            std::ifstream in(path_, std::ios::binary);
            return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        }
        CMemBufferFormatXML writer(u"Doc");
        write(writer);
        uint32_t length = 0;
        CMemBufferFormatXML::Buffer buffer = writer.TakeBuffer(length);
        return buffer == nullptr ? std::string() : std::string(buffer.get(), length);
    }
    // A reader of this kind over the bytes.
    std::unique_ptr<CFileFormatXML> Reader(const std::string& bytes)
    {
        if (GetParam() == Kind::File) {
            std::ofstream(path_, std::ios::binary | std::ios::trunc) << bytes;
            return std::make_unique<CFileFormatXML>(path_, CFileFormatXML::Mode::Read, u"Doc", false);
        }
        return std::make_unique<CMemBufferFormatXML>(bytes.data(), bytes.size(), CMemBufferFormatXML::ReportRefusal{});
    }

    KyTestSettingsHome home_;
    const std::string path_ = home_.Folder() + "/doc.xml";
};

TEST_P(XmlDocumentKindsTest, TheRootBearsTheDocumentNameAndATextElementReadsBack)
{
    const std::string bytes = Written([](CFileFormat& writer) {
        writer.BeginElement(u"Other", {{u"VERSION", u"3"}});
        writer.WriteTextElement(u"Key", u"abc");
        writer.WriteTextElement(u"Empty", u"");
        writer.BeginElement(u"Open", {{u"z", u"1"}, {u"a", u"2"}});
        writer.EndElement();
        writer.EndElement();
    });
    EXPECT_THAT(bytes, ::testing::HasSubstr("<Doc>"));
    EXPECT_THAT(bytes, ::testing::HasSubstr("<Key>abc</Key>"));
    EXPECT_EQ(bytes.find("Other"), std::string::npos);
    EXPECT_EQ(bytes.find("VERSION"), std::string::npos);
    EXPECT_EQ(bytes.find('\0'), std::string::npos) << "the length counts no byte past the document";
    EXPECT_EQ(bytes[bytes.find_last_not_of('\n')], '>');

    std::unique_ptr<CFileFormatXML> reader = Reader(bytes);
    ASSERT_EQ(reader->Result(), CFileFormatXML::ReadResult::Parsed) << reader->Problem();
    CXmlAttributeMap attributes{{u"stale", u"x"}};
    reader->ReadAttributes(attributes);
    EXPECT_TRUE(attributes.empty()) << "the root has no attributes";
    ASSERT_EQ(reader->ReadFirstChildSkippingText(), u"Key");
    XmlText text;
    ASSERT_TRUE(reader->ReadElementText(text));
    EXPECT_EQ(XmlTextToWString(text), u"abc");
    EXPECT_EQ(text.Length(), 4u) << "the terminating zero counts";
    XmlText unchanged(tString(u"kept"));
    EXPECT_FALSE(reader->ReadNodeValue(unchanged)) << "an element has no value";
    EXPECT_EQ(XmlTextToWString(unchanged), u"kept");
    ASSERT_EQ(reader->ReadNextSiblingSkippingText(), u"Empty");
    EXPECT_FALSE(reader->ReadElementText(unchanged)) << "an empty text reads as none";
    EXPECT_EQ(XmlTextToWString(unchanged), u"kept");
    ASSERT_EQ(reader->ReadNextSiblingSkippingText(), u"Open");
    reader->ReadAttributes(attributes);
    EXPECT_EQ(attributes, (CXmlAttributeMap{{u"a", u"2"}, {u"z", u"1"}}));
}

TEST_P(XmlDocumentKindsTest, PrettyPrintedWhitespaceReadsAsTextThatTheIdiomSkips)
{
    const std::string bytes = Written(
        [](CFileFormat& writer) {
            writer.BeginElement(u"Doc");
            writer.BeginElement(u"Section");
            writer.WriteTextElement(u"A", u"1");
            writer.WriteTextElement(u"B", u"2");
            writer.EndElement();
            writer.EndElement();
        },
        true);
    std::unique_ptr<CFileFormatXML> reader = Reader(bytes);
    ASSERT_EQ(reader->Result(), CFileFormatXML::ReadResult::Parsed) << reader->Problem();
    // The raw walk meets the whitespace as text nodes, with their values.
    ASSERT_EQ(reader->ReadFirstChild(), u"#text");
    XmlText value;
    ASSERT_TRUE(reader->ReadNodeValue(value));
    EXPECT_TRUE(XmlTextToWString(value).find_first_not_of(u" \n") == tString::npos);
    ASSERT_EQ(reader->ReadNextSibling(), u"Section");
    EXPECT_EQ(reader->ReadNextSibling(), u"#text");
    EXPECT_EQ(reader->ReadNextSibling(), u"");
    // The idiom, from the root again.
    std::vector<tString> names;
    for (tString section = reader->ReadFirstChildSkippingText(); !section.empty();
         section = reader->ReadNextSiblingSkippingText()) {
        names.push_back(section);
        for (tString key = reader->ReadFirstChildSkippingText(); !key.empty();
             key = reader->ReadNextSiblingSkippingText()) {
            tString text;
            ASSERT_TRUE(reader->ReadElementText(text));
            names.push_back(key + u"=" + text);
        }
    }
    EXPECT_EQ(names, (std::vector<tString>{u"Section", u"A=1", u"B=2"}));
    EXPECT_EQ(reader->ReadFirstChildSkippingText(), u"Section") << "the cursor is back on the root";
}

TEST_P(XmlDocumentKindsTest, TheCursorStaysOnALeafAndClimbsAfterTheLastChild)
{
    std::unique_ptr<CFileFormatXML> reader = Reader("<Foreign><A><Leaf/></A><B/></Foreign>");
    ASSERT_EQ(reader->Result(), CFileFormatXML::ReadResult::Parsed) << reader->Problem();
    ASSERT_EQ(reader->ReadFirstChild(), u"A") << "a root of another name reads";
    ASSERT_EQ(reader->ReadFirstChild(), u"Leaf");
    EXPECT_EQ(reader->ReadFirstChild(), u"") << "a leaf has no child";
    EXPECT_EQ(reader->GetCurrentName(), u"");
    EXPECT_EQ(reader->ReadNextSibling(), u"") << "still on Leaf: no sibling, up to A";
    EXPECT_EQ(reader->ReadNextSibling(), u"B") << "on A again";
    EXPECT_EQ(reader->ReadNextSibling(), u"");
    EXPECT_EQ(reader->ReadFirstChild(), u"A") << "on the root again";
}

TEST_P(XmlDocumentKindsTest, CommentsCdataAndProcessingInstructionsAreNeverVisited)
{
    std::unique_ptr<CFileFormatXML> reader = Reader(
        "<?xml version=\"1.0\"?><!-- before --><R><!-- note --><?tool run?><![CDATA[raw <x>]]><A>t<!-- in "
        "-->u</A><?pi?></R>");
    ASSERT_EQ(reader->Result(), CFileFormatXML::ReadResult::Parsed) << reader->Problem();
    std::vector<tString> names;
    for (tString name = reader->ReadFirstChild(); !name.empty(); name = reader->ReadNextSibling())
        names.push_back(name);
    EXPECT_EQ(names, (std::vector<tString>{u"A"}));
    ASSERT_EQ(reader->ReadFirstChild(), u"A");
    std::vector<tString> texts;
    for (tString name = reader->ReadFirstChild(); !name.empty(); name = reader->ReadNextSibling()) {
        XmlText value;
        ASSERT_TRUE(reader->ReadNodeValue(value));
        texts.push_back(name + u":" + XmlTextToWString(value));
    }
    EXPECT_EQ(texts, (std::vector<tString>{u"#text:t", u"#text:u"}));
}

// The documents no reader may trust; each reads as a document without
// content, at once.
TEST_P(XmlDocumentKindsTest, HostileDocumentsReadAsDocumentsWithoutContent)
{
    const std::string fifo = home_.Folder() + "/fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string nested;
    for (int i = 0; i < 200000; ++i)
        nested += "<e>";
    for (int i = 0; i < 200000; ++i)
        nested += "</e>";
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"truncated", "<Doc><A>1</A><B>"},
        {"nested internal entity",
         "<!DOCTYPE Doc [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
         "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">]>"
         "<Doc><A>&d;&d;&d;&d;</A></Doc>"},
        {"external entity on a FIFO",
         "<!DOCTYPE Doc [<!ENTITY x SYSTEM \"file://" + fifo + "\">]><Doc><A>&x;</A></Doc>"},
        {"200000 nested elements", "<Doc>" + nested + "</Doc>"},
        {"16 MiB attribute", "<Doc><A v=\"" + std::string(16u << 20, 'v') + "\"/></Doc>"},
        {"invalid UTF-8", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Doc><A>\xC0\x80\xFF\xFE</A></Doc>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CFileFormatXML> reader = Reader(c.bytes);
        EXPECT_NE(reader->Result(), CFileFormatXML::ReadResult::Parsed);
        EXPECT_EQ(reader->ReadFirstChild(), u"");
        EXPECT_EQ(reader->ReadNextSibling(), u"");
        EXPECT_EQ(reader->ReadFirstChildElement(), u"");
        CXmlAttributeMap attributes{{u"kept", u"1"}};
        reader->ReadAttributes(attributes);
        EXPECT_EQ(attributes, (CXmlAttributeMap{{u"kept", u"1"}}));
        XmlText text(tString(u"kept"));
        EXPECT_FALSE(reader->ReadElementText(text));
        EXPECT_FALSE(reader->ReadNodeValue(text));
        EXPECT_EQ(XmlTextToWString(text), u"kept");
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, XmlDocumentKindsTest, ::testing::Values(Kind::File, Kind::Memory), KindName);

}  // namespace
