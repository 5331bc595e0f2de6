// The smart switch's command set in a document: the subtype it writes and
// reads back, from the element it writes as well as from a "Control".
#include <fstream>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/tests/KyTestSettingsHome.h"
#include "surfaceapp/commandsets/CCompoundCommand.h"
#include "surfaceapp/config/CFileFormatXML.h"
#include "surfaceapp/controls/CQVCommandSetSmartSwitch.h"

namespace {

// These tests push a command set through a real XML file and check which subtype survives. Write
// wraps the set in a "Sets" root, closes the file and returns its raw text, so a test can look for
// the SUBTYPE attribute itself. The loading tests open a reader on the same path_, step to the
// first child element and only then call Deserialize, which works from the element the reader
// stands on. Each set that is read into first gets a subtype the case can tell apart from a loaded
// one.
class SmartSwitchSetTest : public ::testing::Test {
protected:
    std::string Write(CQVCommandSetSmartSwitch& set)
    {
        {
            // The inner braces destroy the writer before the ifstream opens the same path; without
            // them the text could be read while the file is still being written.
            CFileFormatXML writer(path_, CFileFormatXML::Mode::Write, u"Sets", false);
            writer.BeginElement(u"Sets");
            set.Serialize(writer);
            writer.EndElement();
        }
        std::ifstream in(path_);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    KyTestSettingsHome home_;
    // Must stay declared after home_: members initialise in declaration order, and this
    // initialiser calls home_.Folder().
    const std::string path_ = home_.Folder() + "/sets.xml";
};

TEST_F(SmartSwitchSetTest, WritesTheSubtypeByNameAndNoneOutsideTheTable)
{
    struct Case {
        int32_t subtype;
        const char* attribute;  // null: none written
    };
    // 3 is the first number past the three names and -1 lies below them; the CommandSet element is
    // still expected for both, just without the attribute.
    for (const Case& c : {Case{0, "OneShot"}, Case{1, "MomentaryLatch"}, Case{2, "MultiState"}, Case{3, nullptr},
                          Case{5, nullptr}, Case{-1, nullptr}}) {
        CQVCommandSetSmartSwitch set(nullptr);
        set.SetSubtype(c.subtype);
        const std::string text = Write(set);
        EXPECT_NE(text.find("<CommandSet"), std::string::npos) << c.subtype;
        if (c.attribute != nullptr)
            EXPECT_NE(text.find(std::string("SUBTYPE=\"") + c.attribute + "\""), std::string::npos) << text;
        else
            EXPECT_EQ(text.find("SUBTYPE"), std::string::npos) << text;
    }
}

TEST_F(SmartSwitchSetTest, ASaveAndALoadKeepTheSubtype)
{
    // The mended round trip: the subtype is read back from the element the
    // set writes, not only from a "Control" element.
    for (int32_t subtype : {1, 2, 0}) {
        CQVCommandSetSmartSwitch written(nullptr);
        written.SetSubtype(subtype);
        written.SetCommand(1, std::make_shared<CCompoundCommand>(), false);
        Write(written);
        CFileFormatXML reader(path_, CFileFormatXML::Mode::Read, u"Sets", false);
        ASSERT_EQ(reader.ReadFirstChildElement(), u"CommandSet");
        CQVCommandSetSmartSwitch read(nullptr);
        // 7 is none of the saved values, so a Deserialize that leaves the subtype alone fails for
        // 0 as well.
        read.SetSubtype(7);
        EXPECT_EQ(read.Deserialize(reader), 0);
        EXPECT_EQ(read.GetSubtype(), subtype);
    }
}

TEST_F(SmartSwitchSetTest, ReadsControlElementsAndTreatsUnknownNamesAsOneShot)
{
    struct Case {
        const char* document;
        int32_t subtype;  // from 2
    };
    // A known name gives its number and an unknown one gives 0. Without SUBTYPE the 2 stays, and
    // so it does on a "Bank" element, although "OneShot" there would have given 0.
    for (const Case& c : {Case{"<Sets><Control SUBTYPE=\"MomentaryLatch\"/></Sets>", 1},
                          Case{"<Sets><Control SUBTYPE=\"Toggle\"/></Sets>", 0},
                          Case{"<Sets><Control TYPE=\"SmartSwitch\"/></Sets>", 2},
                          Case{"<Sets><Bank SUBTYPE=\"OneShot\"/></Sets>", 2}}) {
        // The temporary stream is destroyed at the end of this statement, so the document is
        // flushed and closed before the reader opens it.
        std::ofstream(path_) << c.document;
        CFileFormatXML reader(path_, CFileFormatXML::Mode::Read, u"Sets", false);
        ASSERT_FALSE(reader.ReadFirstChildElement().empty());
        CQVCommandSetSmartSwitch set(nullptr);
        set.SetSubtype(2);
        set.Deserialize(reader);
        EXPECT_EQ(set.GetSubtype(), c.subtype) << c.document;
    }
}

}  // namespace
