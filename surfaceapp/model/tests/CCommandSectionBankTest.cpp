// The section-bank command on a surface with a soft-key section of three
// banks: next, previous and a given bank through the surface's first section
// of the index, the ends and a missing section changing nothing, its element
// written and read with out-of-range values ignored, and the feedback on the
// smart switch it is attached to.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/tests/KyTestSettingsHome.h"
#include "surfaceapp/commandsets/tests/CommandTestSupport.h"
#include "surfaceapp/model/CQV2Surface.h"
#include "surfaceapp/model/src/CCommandSectionBank.h"
#include "surfaceapp/model/tests/ModelTestSupport.h"

namespace {

constexpr uint32_t kKeySection = 1;

class SectionBankCommandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        root_.AddSection(section_, 0);
        CQV2Surface::SetCurrent(&root_);
        section_->SetAppSetSection(ModelTest::MakeAppSet(kKeySection, {{}, {}, {}}), 0);
        section_->SelectBank(0, 0);
    }
    void TearDown() override { CQV2Surface::SetCurrent(nullptr); }

    ModelTest::RecordingAdapter adapter_;
    CQV2Surface root_;
    std::shared_ptr<CQV2SurfaceSectionSoftKey> section_ =
        std::make_shared<CQV2SurfaceSectionSoftKey>("SoftKeys", &root_, int32_t(kKeySection), 4);
    KyTestSettingsHome home_;
    const std::string path_ = home_.Folder() + "/bank.xml";
};

TEST_F(SectionBankCommandTest, ItMovesTheSectionOfItsIndexAndStopsAtTheEnds)
{
    struct Case {
        uint32_t action;
        int32_t bank;
        int expected;
    };
    // From bank 0: previous stays, next goes on, 2 selects, beyond the last stays.
    for (const Case& c : {Case{CCommandSectionBank::kPreviousBank, 0, 0}, Case{CCommandSectionBank::kNextBank, 0, 1},
                          Case{CCommandSectionBank::kNextBank, 0, 2}, Case{CCommandSectionBank::kNextBank, 0, 2},
                          Case{CCommandSectionBank::kSelectBank, 1, 1}, Case{CCommandSectionBank::kSelectBank, 5, 1},
                          Case{CCommandSectionBank::kPreviousBank, 0, 0}}) {
        CCommandSectionBank command(1, kKeySection, c.action, c.bank);
        EXPECT_EQ(command.Perform(), 0);
        EXPECT_EQ(section_->GetCurrentBank(), c.expected) << c.action << " " << c.bank;
    }
}

TEST_F(SectionBankCommandTest, NoSectionOrAnEmptyIndexPerformsNothing)
{
    section_->SelectBank(1, 0);
    for (uint32_t index : {CCommandSectionBank::kNoSection, 5u, 40u}) {
        CCommandSectionBank command(1, index, CCommandSectionBank::kNextBank);
        EXPECT_EQ(command.Perform(), 0);
        EXPECT_EQ(section_->GetCurrentBank(), 1) << index;
    }
}

TEST_F(SectionBankCommandTest, TheElementIsWrittenAndReadWithinRange)
{
    CCommandSectionBank factory(3);
    std::string text = CommandTest::WriteBelowAppSet(factory, path_);
    EXPECT_NE(text.find(R"(<Command ACTION="2" BANKNO="0" ID="3" SECT="-1" TYPE="SectionBank"/>)"), std::string::npos)
        << text;

    struct Case {
        const char* element;
        uint32_t section;
        uint32_t action;
        int32_t bank;
    };
    for (const Case& c : {Case{R"(<Command SECT="4" ACTION="1" BANKNO="6"/>)", 4, 1, 6},
                          Case{R"(<Command SECT="-1" ACTION="3" BANKNO="-3"/>)", CCommandSectionBank::kNoSection, 2, 0},
                          Case{R"(<Command SECT="18" ACTION="x"/>)", CCommandSectionBank::kNoSection, 2, 0}}) {
        CCommandSectionBank read(3);
        CommandTest::ReadFromAppSet(c.element, read, path_);
        EXPECT_EQ(read.GetSection(), c.section) << c.element;
        EXPECT_EQ(read.GetAction(), c.action) << c.element;
        EXPECT_EQ(read.GetBank(), c.bank) << c.element;
    }
}

TEST_F(SectionBankCommandTest, CloneIsADetachedCopy)
{
    CCommandSectionBank command(3, 4, CCommandSectionBank::kPreviousBank, 2);
    command.SetUserFlag(true);
    const auto clone = std::dynamic_pointer_cast<CCommandSectionBank>(command.Clone());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetType(), CCommand::kSectionAndBank);
    EXPECT_EQ(clone->GetId(), 3u);
    EXPECT_EQ(clone->GetSection(), 4u);
    EXPECT_EQ(clone->GetAction(), CCommandSectionBank::kPreviousBank);
    EXPECT_EQ(clone->GetBank(), 2);
    EXPECT_TRUE(clone->GetUserFlag());
    EXPECT_FALSE(clone->IsAttached());
}

TEST_F(SectionBankCommandTest, AttachingLightsTheSwitchInItsLabelsColour)
{
    CQVSurfaceControlSmartSwitch* key = section_->GetKey(3);
    CQV_LCDLabel label(u"Bank", 12);
    label.SetColour(10, 20, 30);
    label.SetDim(12);
    key->SetLayerLabels({&label}, 0);
    CCommandSectionBank command(1, kKeySection, CCommandSectionBank::kNextBank);
    adapter_.leds_.clear();
    EXPECT_EQ(command.AttachTo(key), 0);
    ASSERT_FALSE(adapter_.colours_.empty());
    EXPECT_EQ(adapter_.colours_.back().second, (tLedColour{10, 20, 30, 255}));
    ASSERT_FALSE(adapter_.labels_.empty());
    EXPECT_EQ(adapter_.labels_.back(), u"Bank");
    ASSERT_FALSE(adapter_.leds_.empty());
    EXPECT_TRUE(adapter_.leds_.back().on);
    EXPECT_FALSE(adapter_.leds_.back().dim);

    // Without labels the switch is left as it is.
    CCommandSectionBank other(1, kKeySection, CCommandSectionBank::kNextBank);
    adapter_.leds_.clear();
    EXPECT_EQ(other.AttachTo(section_->GetKey(2)), 0);
    EXPECT_TRUE(adapter_.leds_.empty());
}

}  // namespace
