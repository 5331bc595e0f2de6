// Labels: the "Label" element they write and read back, and changes passed
// to the entry that holds them.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "platform/tests/KyTestSettingsHome.h"
#include "surfaceapp/commandsets/CModifiable.h"
#include "surfaceapp/commandsets/CQV_LCDLabel.h"
#include "surfaceapp/commandsets/tests/CommandTestSupport.h"
#include "surfaceapp/config/CFileFormatXML.h"

namespace {

class LabelFileTest : public ::testing::Test {
protected:
    std::string Write(CQV_LCDLabel& label) { return CommandTest::WriteBelowAppSet(label, path_); }

    // A label read from the file whose only element below the root is element.
    void ReadFrom(const std::string& element, CQV_LCDLabel& label)
    {
        CommandTest::ReadFromAppSet(element, label, path_, u"Label");
    }

    KyTestSettingsHome home_;
    const std::string path_ = home_.Folder() + "/label.xml";
};

bool Holds(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

TEST_F(LabelFileTest, OnlyALabelThatWasReadOrMadeWithItsTextIsWritten)
{
    CQV_LCDLabel unread;
    EXPECT_FALSE(Holds(Write(unread), "<Label"));

    CQV_LCDLabel made(u"", 12.0f);
    const std::string text = Write(made);
    EXPECT_TRUE(Holds(text, "FONTSIZE=\"12.0000\"")) << text;
    EXPECT_TRUE(Holds(text, "TYPE=\"Text\"")) << text;
    EXPECT_TRUE(Holds(text, "NOTEXT=\"1\"")) << text;
    EXPECT_TRUE(Holds(text, "FONT=\"Arial Bold\"")) << text;
    EXPECT_FALSE(Holds(text, "NAME=")) << text;
    EXPECT_FALSE(Holds(text, "COLOR=")) << "no colour of its own: " << text;
    EXPECT_FALSE(Holds(text, "DIM=")) << "the default dim level: " << text;
}

TEST_F(LabelFileTest, LineBreaksTravelAsBackslashN)
{
    CQV_LCDLabel label(u"", 12.0f);
    label.SetText(u"L1\r\nL2", CQV_LCDLabel::kOwnText);
    const std::string text = Write(label);
    EXPECT_TRUE(Holds(text, "NAME=\"L1\\nL2\"")) << text;
    EXPECT_FALSE(Holds(text, "NOTEXT")) << text;

    CQV_LCDLabel read;
    ReadFrom("<Label NAME=\"L1\\nL2\\nL3\"/>", read);
    EXPECT_EQ(read.GetText(), u"L1\r\nL2\r\nL3");
    EXPECT_TRUE(read.HasOwnText());
    EXPECT_TRUE(read.IsWritten());
}

TEST_F(LabelFileTest, AttributesReadBackAsTheyWereMeant)
{
    struct Case {
        const char* element;
        int32_t layout;
        bool ownText;
        int32_t dim;
        bool customColour;
        uint32_t colourWord;
        float fontSize;
    };
    const uint32_t defaultColour = 0xFFB20000u;
    for (const Case& c : {
             Case{"<Label NAME=\"Play\" NOTEXT=\"1\"/>", 0, false, 15, false, defaultColour, 12.0f},
             Case{"<Label NAME=\"Play\"/>", 0, true, 15, false, defaultColour, 12.0f},
             Case{"<Label TYPE=\"text\"/>", 0, false, 15, false, defaultColour, 12.0f},
             Case{"<Label TYPE=\"Bogus\"/>", 0, false, 15, false, defaultColour, 12.0f},
             Case{"<Label TYPE=\"TextOverIcon\"/>", 1, false, 15, false, defaultColour, 12.0f},
             Case{"<Label TYPE=\"TextUnderIcon\"/>", 2, false, 15, false, defaultColour, 12.0f},
             Case{"<Label TYPE=\"Icon\"/>", 3, false, 15, false, defaultColour, 12.0f},
             Case{"<Label DIM=\"12\"/>", 0, false, 12, false, defaultColour, 12.0f},
             Case{"<Label DIM=\"C\" FONTSIZE=\"big\"/>", 0, false, 15, false, defaultColour, 12.0f},
             Case{"<Label COLOR=\"b2ffffff\" FONTSIZE=\"9.5\"/>", 0, false, 15, true, 0xB2FFFFFFu, 9.5f},
             Case{"<Label COLOR=\"zz\"/>", 0, false, 15, true, defaultColour, 12.0f},
         }) {
        CQV_LCDLabel label;
        ReadFrom(c.element, label);
        EXPECT_EQ(label.GetLayout(), c.layout) << c.element;
        EXPECT_EQ(label.HasOwnText(), c.ownText) << c.element;
        EXPECT_EQ(label.GetDim(), c.dim) << c.element;
        EXPECT_EQ(label.HasColour(), c.customColour) << c.element;
        EXPECT_EQ(label.GetColourWord(), c.colourWord) << c.element;
        EXPECT_EQ(label.GetFontSize(), c.fontSize) << c.element;
    }
}

TEST_F(LabelFileTest, WhatIsWrittenReadsBackTheSame)
{
    CQV_LCDLabel written(u"", 12.0f);
    written.SetText(u"Rec", 1);
    written.SetColour(16, 0, 0, 0);
    written.SetDim(12);
    ASSERT_TRUE(written.SetLayout(CQV_LCDLabel::kTextUnderIcon));
    written.SetIcon(u"record");
    written.SetFont(u"Mono");
    const std::string text = Write(written);
    EXPECT_TRUE(Holds(text, "COLOR=\"10\"")) << text;
    EXPECT_TRUE(Holds(text, "DIM=\"12\"")) << "decimal, as it is read: " << text;
    EXPECT_TRUE(Holds(text, "NOTEXT=\"1\"")) << text;

    CQV_LCDLabel read;
    const std::string element =
        text.substr(text.find("<Label"), text.find("/>", text.find("<Label")) + 2 - text.find("<Label"));
    ReadFrom(element, read);
    EXPECT_EQ(read.GetText(), u"Rec");
    EXPECT_FALSE(read.HasOwnText()) << "NOTEXT comes back";
    EXPECT_EQ(read.GetColourWord(), 16u);
    EXPECT_EQ(read.GetDim(), 12);
    EXPECT_EQ(read.GetLayout(), CQV_LCDLabel::kTextUnderIcon);
    EXPECT_EQ(read.GetIcon(), u"record");
    EXPECT_EQ(read.GetFont(), u"Mono");
    EXPECT_EQ(Write(read), text);
}

TEST(LCDLabel, ChangesReachTheOwnerUnlessTheFlagsSayOtherwise)
{
    struct Owner : CModifiable {
        void MarkModified() override { ++marked; }
        int marked = 0;
    };
    auto owner = std::make_shared<Owner>();
    CQV_LCDLabel label;
    label.SetText(u"x", 1);  // no owner yet: nothing to reach
    label.SetOwner(owner);
    label.SetText(u"from the application", 5);
    EXPECT_EQ(owner->marked, 0);
    EXPECT_FALSE(label.HasOwnText());
    label.SetText(u"mine", 3);
    EXPECT_EQ(owner->marked, 1);
    EXPECT_TRUE(label.HasOwnText());
    EXPECT_FALSE(label.SetLayout(4));
    EXPECT_EQ(owner->marked, 1) << "a refused layout changes nothing";

    label.SetColour(1, 2, 3);
    label.SetDim(3);
    label.ResetDefaults();
    EXPECT_FALSE(label.HasColour());
    EXPECT_EQ(label.GetDim(), 15);
    EXPECT_EQ(label.GetText(), u"");
    EXPECT_EQ(label.GetFont(), u"Arial Bold");
    EXPECT_GE(owner->marked, 10);
}

}  // namespace
