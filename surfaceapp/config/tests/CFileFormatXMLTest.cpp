// The XML document's attributes and its walk over child elements: what a
// writer puts on an element comes back to a reader, and the element walk
// passes over texts and comments between elements. The readers share one
// parser: each document reads as if it were the first, on any thread.
#include <atomic>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/KyText.h"
#include "platform/tests/KyTestSettingsHome.h"
#include "surfaceapp/config/CFileFormatXML.h"

namespace {

// A reader over bytes in memory.
class BytesReader : public CFileFormatXML {
public:
    explicit BytesReader(std::string_view bytes) : CFileFormatXML(bytes, u"Sets", u"test") {}
};

class FileFormatXMLTest : public ::testing::Test {
protected:
    void WriteText(const std::string& text) { std::ofstream(path_, std::ios::binary) << text; }

    KyTestSettingsHome home_;
    const std::string path_ = home_.Folder() + "/sets.xml";
};

// The root always bears the document name and no attribute, whatever its
// BeginElement names.
TEST_F(FileFormatXMLTest, AttributesOfChildrenComeBackTheRootHasNone)
{
    {
        CFileFormatXML writer(path_, CFileFormatXML::Mode::Write, u"Sets", true);
        writer.BeginElement(u"Other", {{u"VERSION", u"3"}});
        writer.BeginElement(u"Control",
                            {{u"TYPE", u"SmartSwitch"}, {u"ID", u"7"}, {u"NAME", u"a<b & \"c\" \u00e9\u4e2d"}});
        writer.BeginElement(u"CommandSet");
        writer.EndElement();
        writer.EndElement();
        writer.EndElement();
    }
    CFileFormatXML reader(path_, CFileFormatXML::Mode::Read, u"Sets", false);
    ASSERT_EQ(reader.Result(), CFileFormatXML::ReadResult::Parsed) << reader.Problem();
    CXmlAttributeMap attributes{{u"stale", u"x"}};
    reader.ReadAttributes(attributes);
    EXPECT_TRUE(attributes.empty());
    ASSERT_EQ(reader.ReadFirstChildElement(), u"Control");
    reader.ReadAttributes(attributes);
    EXPECT_EQ(attributes,
              (CXmlAttributeMap{{u"ID", u"7"}, {u"NAME", u"a<b & \"c\" \u00e9\u4e2d"}, {u"TYPE", u"SmartSwitch"}}));
    ASSERT_EQ(reader.ReadFirstChildElement(), u"CommandSet");
    reader.ReadAttributes(attributes);
    EXPECT_TRUE(attributes.empty());
    EXPECT_EQ(reader.ReadFirstChildElement(), u"") << "no children";
    EXPECT_EQ(reader.GetCurrentName(), u"");
    EXPECT_EQ(reader.ReadNextSiblingElement(), u"") << "last child: back to Control";
    reader.ReadAttributes(attributes);
    EXPECT_EQ(attributes.count(u"TYPE"), 1u);
    EXPECT_EQ(reader.ReadNextSiblingElement(), u"") << "back to the root";
    EXPECT_EQ(reader.ReadFirstChildElement(), u"Control") << "the cursor is on the root";
    std::ifstream in(path_);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_THAT(text, ::testing::HasSubstr("<Sets>"));
    EXPECT_EQ(text.find("Other"), std::string::npos);
    EXPECT_EQ(text.find("VERSION"), std::string::npos);
}

// The depth is judged from the markup before the parse: what looks like a
// tag inside a comment, a CDATA section, a processing instruction or a
// quoted value opens nothing, nor does an empty-element tag; one level more
// than the limit is refused, however the levels are written.
TEST(FileFormatXMLDepthTest, MarkupThatOpensNoElementIsNotCountedAndOneLevelTooManyIsRefused)
{
    const std::string_view decoys = "<!-- <c><c> --><![CDATA[<d><d>]]><?pi <p><p>?><q v='>' w=\"/>\"/>";
    const auto document = [&](std::size_t depth, std::string_view innermost) {
        std::string text = "<Doc>" + std::string(decoys);
        for (std::size_t level = 2; level < depth; ++level)
            text += "<e a='>'>";
        text += innermost;
        for (std::size_t level = 2; level < depth; ++level)
            text += "</e>";
        return text + "</Doc>";
    };
    const std::size_t limit = CFileFormatXML::kMaxDepth;
    const struct {
        const char* name;
        std::string bytes;
        bool parsed;
    } cases[] = {
        {"at the limit, an empty element innermost", document(limit, "<i b=\"/\"/>"), true},
        {"at the limit, an open and closed element innermost", document(limit, "<i></i>"), true},
        {"one more", document(limit + 1, "<i/>"), false},
        {"one more, written open and closed", document(limit + 1, "<i ></i >"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BytesReader reader(c.bytes);
        if (c.parsed) {
            EXPECT_EQ(reader.Result(), CFileFormatXML::ReadResult::Parsed) << reader.Problem();
        } else {
            EXPECT_EQ(reader.Result(), CFileFormatXML::ReadResult::Malformed);
            EXPECT_EQ(reader.Problem(), "elements nested deeper than " + std::to_string(limit));
        }
    }
}

TEST_F(FileFormatXMLTest, ElementWalkPassesOverTextsAndComments)
{
    WriteText(
        "<Sets>\n  text <!-- a note -->\n  <A X=\"1\"> inner <B/> tail </A>\n  between\n  <C/>\n  <D>only "
        "text</D>\n</Sets>\n");
    CFileFormatXML reader(path_, CFileFormatXML::Mode::Read, u"Sets", false);
    ASSERT_EQ(reader.Result(), CFileFormatXML::ReadResult::Parsed) << reader.Problem();
    ASSERT_EQ(reader.ReadFirstChildElement(), u"A");
    ASSERT_EQ(reader.ReadFirstChildElement(), u"B");
    EXPECT_EQ(reader.ReadNextSiblingElement(), u"") << "only a text after B";
    CXmlAttributeMap attributes;
    reader.ReadAttributes(attributes);
    EXPECT_EQ(attributes, (CXmlAttributeMap{{u"X", u"1"}})) << "the cursor is back on A";
    EXPECT_EQ(reader.ReadNextSiblingElement(), u"C");
    EXPECT_EQ(reader.ReadNextSiblingElement(), u"D");
    EXPECT_EQ(reader.ReadFirstChildElement(), u"") << "a text child is no element";
    tString text;
    ASSERT_TRUE(reader.ReadElementText(text)) << "and the cursor stays on D";
    EXPECT_EQ(text, u"only text");
    EXPECT_EQ(reader.ReadNextSiblingElement(), u"");
    EXPECT_EQ(reader.ReadFirstChildElement(), u"A") << "back on the root";
}

// Reads one document: its root's first element and that element's text, or
// the problem of a document that did not parse.
std::string ReadOnce(std::string_view text)
{
    BytesReader reader(text);
    if (reader.Result() != CFileFormatXML::ReadResult::Parsed)
        return "refused: " + reader.Problem();
    const tString element = reader.ReadFirstChildElement();
    tString value;
    reader.ReadElementText(value);
    return KyNarrowString(element) + "=" + KyNarrowString(value);
}

TEST_F(FileFormatXMLTest, EachDocumentReadsAsIfItWereTheFirst)
{
    const std::string secret = home_.Folder() + "/secret.txt";
    std::ofstream(secret) << "SECRET";
    // In this order: every refused document is followed by one that parses,
    // and every document type comes after a document that parsed.
    struct Case {
        std::string text;
        std::string expected;  // the whole answer, or what a refusal names
    };
    const Case cases[] = {
        {"<Sets><A>1</A></Sets>", "A=1"},
        {"<Sets>\n<B>2</B>\n<C>3</D>\n</Sets>", "line 3"},
        {"<Sets><B>2</B></Sets>", "B=2"},
        {"<!DOCTYPE Sets [<!ENTITY s SYSTEM \"file://" + secret + "\">]><Sets><A>&s;</A></Sets>", "refused"},
        {"<Sets><C>3</C></Sets>", "C=3"},
        {"<!DOCTYPE Sets [<!ENTITY a \"aaaa\">]><Sets><A>&a;</A></Sets>", "refused"},
        {"<Sets><D>&undeclared;</D></Sets>", "refused"},
        {"<Sets><E/><F>x</F></Sets>", "E="},
        {"<Sets><A>1</A>", "refused"},
        {"", "refused"},
        {"<Sets><G>7</G></Sets>", "G=7"},
        {"\n\n\n\n<Sets><A>1</A>\n<B></Sets>", "line 6"},
    };
    auto readAll = [&] {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.text);
            const std::string answer = ReadOnce(c.text);
            if (c.expected.find('=') != std::string::npos)
                EXPECT_EQ(answer, c.expected);
            else
                EXPECT_THAT(answer,
                            ::testing::AllOf(::testing::StartsWith("refused: "), ::testing::HasSubstr(c.expected)));
            EXPECT_EQ(answer.find("SECRET"), std::string::npos);
            EXPECT_EQ(answer.find("aaaa"), std::string::npos);
        }
    };
    {
        // While a reader lives the library stays started, with its parser.
        const BytesReader holder("<Sets/>");
        readAll();
        readAll();
    }
    // Each reader alone: the library starts and stops with it.
    readAll();
}

TEST_F(FileFormatXMLTest, ReadersOnTwoThreadsEachReadTheirOwnDocuments)
{
    const BytesReader holder("<Sets/>");
    std::atomic<int> wrong{0};
    auto readMany = [&wrong](const std::string& element) {
        for (int i = 0; i < 200; ++i) {
            const std::string number = std::to_string(i);
            if (i % 3 == 0) {
                // A broken one between the good ones.
                if (ReadOnce("<Sets><" + element + ">" + number + "</Sets>").rfind("refused: ", 0) != 0)
                    ++wrong;
                continue;
            }
            if (ReadOnce("<Sets><" + element + ">" + number + "</" + element + "></Sets>") != element + "=" + number)
                ++wrong;
        }
    };
    std::thread first(readMany, "First");
    std::thread second(readMany, "Second");
    first.join();
    second.join();
    EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
