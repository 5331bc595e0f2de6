// The XML document's attributes and its walk over child elements: what a
// writer puts on an element comes back to a reader, and the element walk
// passes over texts and comments between elements.
#include <fstream>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/tests/KyTestSettingsHome.h"
#include "surfaceapp/config/CFileFormatXML.h"

namespace {

class FileFormatXMLTest : public ::testing::Test {
protected:
    void WriteText(const std::string& text) { std::ofstream(path_, std::ios::binary) << text; }

    KyTestSettingsHome home_;
    const std::string path_ = home_.Folder() + "/sets.xml";
};

TEST_F(FileFormatXMLTest, AttributesOfRootAndChildrenComeBack)
{
    {
        CFileFormatXML writer(path_, CFileFormatXML::Mode::Write, u"Sets", true);
        writer.BeginElement(u"Sets", {{u"VERSION", u"3"}});
        writer.BeginElement(u"Control",
                            {{u"TYPE", u"SmartSwitch"}, {u"ID", u"7"}, {u"NAME", u"a<b & \"c\" \u00e9\u4e2d"}});
        writer.BeginElement(u"CommandSet", {});
        writer.EndElement();
        writer.EndElement();
        writer.EndElement();
    }
    CFileFormatXML reader(path_, CFileFormatXML::Mode::Read, u"Sets", false);
    ASSERT_EQ(reader.Result(), CFileFormatXML::ReadResult::Parsed) << reader.Problem();
    CFileFormat::tAttributes attributes{{u"stale", u"x"}};
    reader.ReadAttributes(attributes);
    EXPECT_EQ(attributes, (CFileFormat::tAttributes{{u"VERSION", u"3"}}));
    ASSERT_EQ(reader.ReadFirstChildElement(), u"Control");
    reader.ReadAttributes(attributes);
    EXPECT_EQ(attributes, (CFileFormat::tAttributes{
                              {u"ID", u"7"}, {u"NAME", u"a<b & \"c\" \u00e9\u4e2d"}, {u"TYPE", u"SmartSwitch"}}));
    ASSERT_EQ(reader.ReadFirstChildElement(), u"CommandSet");
    reader.ReadAttributes(attributes);
    EXPECT_TRUE(attributes.empty());
    EXPECT_EQ(reader.ReadFirstChildElement(), u"") << "no children";
    EXPECT_EQ(reader.GetCurrentName(), u"");
    EXPECT_EQ(reader.ReadNextSiblingElement(), u"") << "last child: back to Control";
    reader.ReadAttributes(attributes);
    EXPECT_EQ(attributes.count(u"TYPE"), 1u);
    EXPECT_EQ(reader.ReadNextSiblingElement(), u"") << "back to the root";
    reader.ReadAttributes(attributes);
    EXPECT_EQ(attributes, (CFileFormat::tAttributes{{u"VERSION", u"3"}}));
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
    CFileFormat::tAttributes attributes;
    reader.ReadAttributes(attributes);
    EXPECT_EQ(attributes, (CFileFormat::tAttributes{{u"X", u"1"}})) << "the cursor is back on A";
    EXPECT_EQ(reader.ReadNextSiblingElement(), u"C");
    EXPECT_EQ(reader.ReadNextSiblingElement(), u"D");
    EXPECT_EQ(reader.ReadFirstChildElement(), u"") << "a text child is no element";
    tString text;
    ASSERT_TRUE(reader.ReadElementText(text)) << "and the cursor stays on D";
    EXPECT_EQ(text, u"only text");
    EXPECT_EQ(reader.ReadNextSiblingElement(), u"");
    EXPECT_EQ(reader.ReadFirstChildElement(), u"A") << "back on the root";
}

}  // namespace
