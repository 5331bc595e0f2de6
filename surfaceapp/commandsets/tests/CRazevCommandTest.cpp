// The protocol command hands its control, text and layer to its adapter and
// is attached only when the adapter bound it; key presses reach the adapter
// with the argument's state; it is written as a "Command" element holding its
// text and made from one with the protocol node's adapter for its section.
// Key names are laid out one word a line.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/tests/KyTestSettingsHome.h"
#include "surfaceapp/commandsets/CQV_LCDLabel.h"
#include "surfaceapp/commandsets/CRazevCommand.h"
#include "surfaceapp/commandsets/tests/CommandTestSupport.h"
#include "surfaceapp/config/CFileFormatXML.h"

namespace {

struct AdapterLog {
    std::vector<std::string> calls;
    std::vector<uint16_t> states;
    uint32_t bindStatus = 0;
    int rebinds = 0;
};

class RecordingAdapter : public CQVCommandAdapter {
public:
    explicit RecordingAdapter(AdapterLog& log) : log_(log) {}
    uint32_t Bind(CQVSurfaceControl* control, const std::u16string& path, int32_t layer) override
    {
        log_.calls.push_back(Describe("bind", control, path, layer));
        return log_.bindStatus;
    }
    uint32_t Unbind(CQVSurfaceControl* control, const std::u16string& path, int32_t layer) override
    {
        log_.calls.push_back(Describe("unbind", control, path, layer));
        return 0x40006;
    }
    uint32_t Execute(const uint16_t* keyState) override
    {
        log_.states.push_back(*keyState);
        return 0;
    }
    uint32_t Forward() override { return 0; }
    bool Rebind() override
    {
        ++log_.rebinds;
        return true;
    }

private:
    static std::string Describe(const char* what, CQVSurfaceControl* control, const std::u16string& path, int32_t layer)
    {
        return std::string(what) + (control != nullptr ? " control " : " none ") +
               std::string(path.begin(), path.end()) + " " + std::to_string(layer);
    }
    AdapterLog& log_;
};

// Any address stands for a control: the command only hands it on.
CQVSurfaceControl* SomeControl()
{
    static int place;
    return reinterpret_cast<CQVSurfaceControl*>(&place);
}

TEST(RazevCommandTest, AttachBindsThroughTheAdapterAndIsNeverCopied)
{
    AdapterLog log;
    CRazevCommand command(std::make_unique<RecordingAdapter>(log), 7, 1);
    command.SetCommandText(u"*/Mix/Solo");
    EXPECT_EQ(command.GetType(), CCommand::kProtocol);
    EXPECT_EQ(command.Clone(), nullptr);

    log.bindStatus = 0x40005;
    EXPECT_EQ(command.AttachTo(SomeControl()), 0x40005);
    EXPECT_EQ(command.GetControl(), SomeControl()) << "the caller's control stays until it detaches";
    log.bindStatus = 0;
    EXPECT_EQ(command.AttachTo(SomeControl()), 0) << "let go of first, then bound again";
    EXPECT_TRUE(command.IsAttached());
    EXPECT_EQ(command.DetachIfAttached(), 0x40006);
    EXPECT_FALSE(command.IsAttached());
    const std::vector<std::string> expected = {"bind control */Mix/Solo 1", "unbind control */Mix/Solo 1",
                                               "bind control */Mix/Solo 1", "unbind control */Mix/Solo 1"};
    EXPECT_EQ(log.calls, expected);
}

TEST(RazevCommandTest, PerformHandsTheKeyStateToTheAdapter)
{
    AdapterLog log;
    CRazevCommand command(std::make_unique<RecordingAdapter>(log), 7, 0);
    for (const uint64_t word : {uint64_t(1), uint64_t(0), uint64_t(0x10000)}) {
        command.SetValue(word);
        EXPECT_EQ(command.Perform(), 0);
    }
    EXPECT_EQ(log.states, (std::vector<uint16_t>{1, 0, 0}));
    EXPECT_TRUE(command.Resolve());
    EXPECT_EQ(log.rebinds, 1);

    CRazevCommand empty(nullptr, 8, 0);
    EXPECT_EQ(empty.Perform(), 0);
    EXPECT_TRUE(empty.Resolve());
}

TEST(LCDLabelTest, SplitLinesPutsEveryWordOnALineOfItsOwn)
{
    const std::pair<std::u16string, std::u16string> cases[] = {
        {u"Solo  Safe", u"Solo\r\nSafe"},
        {u"Solo \n Safe", u"Solo\r\nSafe"},
        {u"Solo\t\r\n\tSafe", u"Solo\r\nSafe"},
        {u" Solo", u"\r\nSolo"},
        {u"Solo\n\nSafe", u"Solo\r\n\r\nSafe"},
        {u"Solo\rSafe", u"Solo\rSafe"},
        {u"Solo", u"Solo"},
        {u"", u""},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(CQV_LCDLabel::SplitLines(text), expected) << std::string(text.begin(), text.end());
}

// Writes the command as the only element below the root "AppSet" and
// reads the file back as text.
class RazevCommandFileTest : public ::testing::Test {
protected:
    std::string Write(CRazevCommand& command) { return CommandTest::WriteBelowAppSet(command, path_); }
    // The command reads the first element below the root.
    void Read(CRazevCommand& command)
    {
        CFileFormatXML reader(path_, CFileFormatXML::Mode::Read, u"AppSet", false);
        ASSERT_EQ(reader.Result(), CFileFormatXML::ReadResult::Parsed) << reader.Problem();
        ASSERT_FALSE(reader.ReadFirstChildElement().empty());
        EXPECT_EQ(command.Deserialize(reader), 0);
    }

    KyTestSettingsHome home_;
    const std::string path_ = home_.Folder() + "/set.xml";
};

TEST_F(RazevCommandFileTest, ItsElementCarriesItsEventAndTextAndReadsBackTheText)
{
    CRazevCommand written(nullptr, 17, 0);
    written.SetCommandText(u"*/Mix/Solo & <Safe>");
    const std::string text = Write(written);
    EXPECT_NE(text.find("<Command "), std::string::npos) << text;
    EXPECT_NE(text.find("ID=\"17\""), std::string::npos) << text;
    EXPECT_NE(text.find("TYPE=\"Razev\""), std::string::npos) << text;

    CRazevCommand read(nullptr, 17, 0);
    Read(read);
    EXPECT_EQ(read.GetCommandText(), u"*/Mix/Solo & <Safe>");
}

TEST_F(RazevCommandFileTest, AnElementWithoutTextOrAnotherElementLeavesTheText)
{
    for (const char* document : {"<AppSet><Command ID=\"3\" TYPE=\"Razev\"/></AppSet>",
                                 "<AppSet><Label NAME=\"x\">*/Mix/Mute</Label></AppSet>"}) {
        std::ofstream(path_, std::ios::binary) << document;
        CRazevCommand command(nullptr, 3, 0);
        command.SetCommandText(u"*/Mix/Solo");
        Read(command);
        EXPECT_EQ(command.GetCommandText(), u"*/Mix/Solo") << document;
    }
}

TEST(RazevCommandMakeTest, ACommandReadFromAFileGetsTheAdapterOfItsSectionOrOfTheDefaultSection)
{
    AdapterLog log;
    std::vector<int32_t> madeFor;
    CRazevCommand::SetAdapterMaker([&](int32_t sectionType) -> std::unique_ptr<CQVCommandAdapter> {
        madeFor.push_back(sectionType);
        return std::make_unique<RecordingAdapter>(log);
    });
    const auto inSection = CRazevCommand::Make(5, 1, 3);
    const auto outside = CRazevCommand::Make(6, 0, -1);
    CRazevCommand::SetAdapterMaker(nullptr);
    const auto withoutNode = CRazevCommand::Make(7, 0, 3);

    EXPECT_EQ(madeFor, (std::vector<int32_t>{3, CRazevCommand::kNoSectionType}));
    ASSERT_NE(inSection, nullptr);
    EXPECT_EQ(inSection->GetId(), 5u);
    EXPECT_EQ(inSection->GetLayer(), 1);
    EXPECT_TRUE(inSection->GetCommandText().empty());
    EXPECT_NE(inSection->GetAdapter(), nullptr);
    EXPECT_NE(outside->GetAdapter(), nullptr);
    EXPECT_EQ(withoutNode->GetAdapter(), nullptr);
    // The adapter is the command's: the bind goes through it.
    inSection->SetCommandText(u"*/Mix/Solo");
    EXPECT_EQ(inSection->Attach(SomeControl()), 0);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"bind control */Mix/Solo 1"}));
}

}  // namespace
