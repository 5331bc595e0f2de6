// An AppSet control entry in a document: its "Control" element with its
// repeat values and its command sets in order, read back into an entry whose
// smart-switch sets keep their subtype and find their key, and the answers
// to elements and values that do not read; the commands of a set made by
// their "TYPE" and read, and written back the same.
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/tests/KyTestSettingsHome.h"
#include "surfaceapp/commandsets/CCommandInternal.h"
#include "surfaceapp/commandsets/CCompoundCommand.h"
#include "surfaceapp/commandsets/CQVKeyCommand.h"
#include "surfaceapp/commandsets/CRazevCommand.h"
#include "surfaceapp/config/CFileFormatXML.h"
#include "surfaceapp/controls/CQVCommandSetSmartSwitch.h"
#include "surfaceapp/model/CQV2Surface.h"
#include "surfaceapp/model/CQVAppSetSection.h"
#include "surfaceapp/model/src/CCommandSectionBank.h"
#include "surfaceapp/model/tests/ModelTestSupport.h"

namespace {

using Entry = CQVAppSetControlEntry;

class AppSetControlEntryFileTest : public ::testing::Test {
protected:
    static constexpr uint32_t kSoftKeyType = 1;

    void SetUp() override
    {
        root_.AddSection(keys_, 0);
        CQV2Surface::SetCurrent(&root_);
    }
    void TearDown() override { CQV2Surface::SetCurrent(nullptr); }

    // A bank of a new AppSet section of type sectionType (kept by the test:
    // a bank holds its section weakly).
    std::shared_ptr<CQVAppSetBank> NewBank(uint32_t sectionType)
    {
        sections_.push_back(std::make_shared<CQVAppSetSection>(sectionType));
        sections_.back()->AddBank(std::make_shared<CQVAppSetBank>());
        return sections_.back()->GetBank(0);
    }
    void WriteFile(const std::string& text) { std::ofstream(path_, std::ios::binary) << text; }
    std::string ReadFile() const
    {
        std::ifstream in(path_);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Writes entry inside an "AppSet" root: its result.
    int Save(Entry& entry)
    {
        CFileFormatXML writer(path_, CFileFormatXML::Mode::Write, u"AppSet", false);
        writer.BeginElement(u"AppSet");
        const int result = entry.Serialize(writer);
        writer.EndElement();
        return result;
    }
    // Reads the root's first element into an entry of bank.
    int Load(const std::shared_ptr<CQVAppSetBank>& bank, std::shared_ptr<Entry>& entry)
    {
        CFileFormatXML reader(path_, CFileFormatXML::Mode::Read, u"AppSet", false);
        EXPECT_EQ(reader.Result(), CFileFormatXML::ReadResult::Parsed) << reader.Problem();
        EXPECT_FALSE(reader.ReadFirstChildElement().empty());
        return Entry::Read(reader, bank, entry);
    }

    ModelTest::RecordingAdapter adapter_;
    CQV2Surface root_;
    std::shared_ptr<CQV2SurfaceSectionSoftKey> keys_ =
        std::make_shared<CQV2SurfaceSectionSoftKey>("SoftKeys", &root_, kSoftKeyType, 4);
    std::vector<std::shared_ptr<CQVAppSetSection>> sections_;
    KyTestSettingsHome home_;
    const std::string path_ = home_.Folder() + "/appset.xml";
};

TEST_F(AppSetControlEntryFileTest, ASaveAndALoadKeepTheSetsInOrderWithTheirSubtypes)
{
    const auto written = std::make_shared<Entry>(u"SoftKey2", u"SmartSwitch");
    NewBank(kSoftKeyType)->AddEntry(written);
    written->SetFrequency(100);
    written->SetDelay(500);
    written->SetRepeat(true);
    const std::vector<int32_t> subtypes{1, 2, 0};
    for (const int32_t subtype : subtypes) {
        auto set = std::make_shared<CQVCommandSetSmartSwitch>(keys_->GetKey(1));
        set->SetSubtype(subtype);
        written->AddCommandSet(set);
    }
    ASSERT_EQ(Save(*written), 0);
    const std::string text = ReadFile();
    EXPECT_NE(text.find("FREQ=\"100\""), std::string::npos) << text;
    EXPECT_NE(text.find("RepeatEntry=\"True\""), std::string::npos) << text;

    const auto bank = NewBank(kSoftKeyType);
    std::shared_ptr<Entry> read;
    ASSERT_EQ(Load(bank, read), Entry::kReadOk);
    ASSERT_TRUE(read);
    EXPECT_EQ(bank->GetEntry(0, 0), read);
    EXPECT_EQ(read->GetName(), u"SoftKey2");
    EXPECT_EQ(read->GetTypeName(), u"SmartSwitch");
    EXPECT_EQ(read->GetFrequency(), 100);
    EXPECT_EQ(read->GetDelay(), 500);
    EXPECT_TRUE(read->GetRepeat());
    ASSERT_EQ(read->GetCommandSetCount(), 3);
    for (int i = 0; i < 3; ++i) {
        const auto set = std::dynamic_pointer_cast<CQVCommandSetSmartSwitch>(read->GetCommandSet(i));
        ASSERT_TRUE(set) << i;
        EXPECT_EQ(set->GetSubtype(), subtypes[static_cast<size_t>(i)]) << i;
        EXPECT_EQ(set->GetControl(), keys_->GetKey(1)) << "bound to the key of the entry's name";
        EXPECT_EQ(set->GetOwner(), read);
        for (const int slot : {0, 1}) {
            std::shared_ptr<CCommand> command;
            ASSERT_EQ(set->GetCommand(slot, command), 0);
            EXPECT_EQ(command->GetType(), CCommand::kCompound) << i << " slot " << slot;
        }
    }
    EXPECT_FALSE(read->GetCommandSet(3));
}

TEST_F(AppSetControlEntryFileTest, WritesOnlyWhatItHolds)
{
    Entry bare(u"SoftKey1", u"Knob");
    bare.SetFrequency(5);
    ASSERT_EQ(Save(bare), 0);
    EXPECT_EQ(ReadFile().find("Control"), std::string::npos) << "an entry without sets is left out";

    const auto plain = std::make_shared<Entry>(u"SoftKey1", u"Knob");
    plain->AddCommandSet(std::make_shared<CQVSwitchCommandSet>(nullptr));
    plain->SetDelay(-3);
    ASSERT_EQ(Save(*plain), 0);
    CFileFormatXML reader(path_, CFileFormatXML::Mode::Read, u"AppSet", false);
    ASSERT_EQ(reader.ReadFirstChildElement(), u"Control");
    CXmlAttributeMap attributes;
    reader.ReadAttributes(attributes);
    EXPECT_EQ(attributes, (CXmlAttributeMap{{u"ID", u"SoftKey1"}, {u"TYPE", u"Knob"}}));
    EXPECT_EQ(reader.ReadFirstChildElement(), u"") << "a general set writes nothing of its own";

    const auto null = std::make_shared<Entry>(u"SoftKey1", u"Knob");
    null->AddCommandSet(CQVCommandSetNull::Shared());
    EXPECT_EQ(Save(*null), CQVCommandSet::kRefusedByNull) << "a set's refusal is the answer";
}

TEST_F(AppSetControlEntryFileTest, ASetFindsTheKeyOfItsSectionTypeOrNone)
{
    struct Case {
        bool root;
        uint32_t sectionType;
        CQVSurfaceControl* expected;
    };
    CQVSurfaceControl* const none = &CQVNullSurfaceControl::Instance();
    for (const Case& c : {Case{true, kSoftKeyType, keys_->GetKey(2)}, Case{true, 5, none},
                          Case{true, 0xFFFFFFFFu, none}, Case{false, kSoftKeyType, none}}) {
        // (A bank without a section looks in the transport wheel section,
        // which holds no soft keys.)
        WriteFile(R"(<AppSet><Control ID="SoftKey3" TYPE="SmartSwitch"><CommandSet/></Control></AppSet>)");
        CQV2Surface::SetCurrent(c.root ? &root_ : nullptr);
        std::shared_ptr<Entry> read;
        ASSERT_EQ(Load(NewBank(c.sectionType), read), Entry::kReadOk);
        ASSERT_EQ(read->GetCommandSetCount(), 1);
        EXPECT_EQ(read->GetCommandSet(0)->GetControl(), c.expected) << c.sectionType << " root " << c.root;
    }
}

TEST_F(AppSetControlEntryFileTest, ElementsAndValuesThatDoNotReadGiveTheirAnswer)
{
    struct Case {
        const char* control;  // the root's content
        int expected;
        bool made;  // whether an entry is made
        int sets;
    };
    const Case cases[] = {
        {R"(<Control ID="K"/>)", Entry::kMissingAttribute, false, 0},
        {R"(<Control TYPE="SmartSwitch"/>)", Entry::kMissingAttribute, false, 0},
        {R"(<Control ID="" TYPE="SmartSwitch"/>)", Entry::kMissingAttribute, false, 0},
        {R"(<Control ID="K" TYPE="SmartSwitch" FREQ="fast"/>)", Entry::kBadNumber, false, 0},
        {R"(<Control ID="K" TYPE="SmartSwitch" FREQ=""/>)", Entry::kBadNumber, false, 0},
        {R"(<Control ID="K" TYPE="SmartSwitch" FREQ="+5"/>)", Entry::kBadNumber, false, 0},
        {R"(<Control ID="K" TYPE="SmartSwitch" DELAY="12x"/>)", Entry::kBadNumber, false, 0},
        {R"(<Control ID="K" TYPE="SmartSwitch" FREQ="2147483648"/>)", Entry::kBadNumber, false, 0},
        {R"(<Control ID="K" TYPE="SmartSwitch" DELAY="-2147483649"/>)", Entry::kBadNumber, false, 0},
        {R"(<Control ID="K" TYPE="SmartSwitch" DELAY="-"/>)", Entry::kBadNumber, false, 0},
        {R"(<Bank ID="K" TYPE="SmartSwitch"/>)", Entry::kUnknownElement, false, 0},
        {R"(<Control ID="K" TYPE="SmartSwitch"><Bogus/><CommandSet/></Control>)", Entry::kUnknownElement, true, 1},
        {R"(<Control ID="K" TYPE="SmartSwitch"><Label/></Control>)", Entry::kReadOk, true, 0},
        {R"(<Control ID="K" TYPE="SmartSwitch"><Control ID="J" TYPE="SmartSwitch"><CommandSet/></Control></Control>)",
         Entry::kUnknownElement, true, 0},
        {R"(<Control ID="K" TYPE="Knob"><CommandSet/><CommandSet/></Control>)", Entry::kSetNotRead, true, 0},
        {R"(<Control ID="K" TYPE="SmartSwitch" FREQ="2147483647" DELAY="-2147483648"><CommandSet SUBTYPE="Odd"/></Control>)",
         Entry::kReadOk, true, 1},
    };
    for (const Case& c : cases) {
        WriteFile(std::string("<AppSet>") + c.control + "</AppSet>");
        const auto bank = NewBank(kSoftKeyType);
        auto read = std::make_shared<Entry>(u"stale", u"stale");
        EXPECT_EQ(Load(bank, read), c.expected) << c.control;
        EXPECT_EQ(static_cast<bool>(read), c.made) << c.control;
        EXPECT_EQ(bank->GetEntryCount(0), c.made ? 1 : 0) << c.control;
        if (read) {
            EXPECT_EQ(read->GetCommandSetCount(), c.sets) << c.control;
        }
    }
    const auto last = NewBank(kSoftKeyType);
    std::shared_ptr<Entry> read;
    ASSERT_EQ(Load(last, read), Entry::kReadOk);
    EXPECT_EQ(read->GetFrequency(), 2147483647);
    EXPECT_EQ(read->GetDelay(), -2147483647 - 1);
    EXPECT_EQ(std::static_pointer_cast<CQVCommandSetSmartSwitch>(read->GetCommandSet(0))->GetSubtype(), 0)
        << "a subtype name not in the table reads as the first";
}

TEST_F(AppSetControlEntryFileTest, ABadNumberLeavesItsFieldAsItWas)
{
    WriteFile(R"(<AppSet><Control ID="K" TYPE="Knob" FREQ="x" DELAY="9"/></AppSet>)");
    Entry entry(u"K", u"Knob");
    entry.SetFrequency(7);
    entry.SetRepeat(true);
    CFileFormatXML reader(path_, CFileFormatXML::Mode::Read, u"AppSet", false);
    ASSERT_EQ(reader.ReadFirstChildElement(), u"Control");
    EXPECT_EQ(entry.Deserialize(reader), Entry::kBadNumber);
    EXPECT_EQ(entry.GetFrequency(), 7);
    EXPECT_EQ(entry.GetDelay(), 9);
    EXPECT_FALSE(entry.GetRepeat()) << "no \"RepeatEntry\": no repeat";
}

}  // namespace

namespace {

TEST_F(AppSetControlEntryFileTest, LabelsAreWrittenBeforeTheSetsAndReadBackWithTheirSectionsColour)
{
    const auto written = std::make_shared<Entry>(u"SoftKey1", u"SmartSwitch");
    NewBank(kSoftKeyType)->AddEntry(written);
    written->AddCommandSet(std::make_shared<CQVCommandSetSmartSwitch>(keys_->GetKey(0)));
    auto label = std::make_unique<CQV_LCDLabel>(u"", 12.0f);
    label->SetText(u"Stop\r\nAll", CQV_LCDLabel::kOwnText);
    written->AddLabel(std::move(label));
    ASSERT_EQ(Save(*written), 0);
    const std::string text = ReadFile();
    ASSERT_NE(text.find("<Label"), std::string::npos) << text;
    EXPECT_LT(text.find("<Label"), text.find("<CommandSet")) << text;

    struct Case {
        uint32_t sectionIndex;
        uint32_t colourWord;
    };
    for (const Case& c : {Case{kSoftKeyType, 0xFFB20000u}, Case{10, 0xB2FFFFFFu}, Case{12, 0xB2FFFFFFu}}) {
        std::shared_ptr<Entry> read;
        ASSERT_EQ(Load(NewBank(c.sectionIndex), read), Entry::kReadOk) << c.sectionIndex;
        ASSERT_EQ(read->GetLabels().size(), 1u) << c.sectionIndex;
        const CQV_LCDLabel& back = *read->GetLabels()[0];
        EXPECT_EQ(back.GetText(), u"Stop\r\nAll") << c.sectionIndex;
        EXPECT_TRUE(back.HasOwnText()) << c.sectionIndex;
        EXPECT_EQ(back.GetColourWord(), c.colourWord) << c.sectionIndex;
        EXPECT_FALSE(back.HasColour()) << "not a colour of its own: " << c.sectionIndex;
    }
}

// The commands of one event, in order: what the factory made of each.
std::vector<uint32_t> TypesOf(const std::shared_ptr<CQVCommandSet>& set, int event)
{
    std::shared_ptr<CCommand> held;
    if (set->GetCommand(event, held) != 0 || !held)
        return {};
    if (held->GetType() != CCommand::kCompound)
        return {held->GetType()};
    std::vector<uint32_t> types;
    auto& compound = static_cast<CCompoundCommand&>(*held);
    for (uint32_t i = 0; i < compound.GetCount(); ++i)
        types.push_back(compound.GetAt(i)->GetType());
    return types;
}

TEST_F(AppSetControlEntryFileTest, TheCommandsOfASetAreMadeByTheirTypeAndReadThemselves)
{
    const auto bank = NewBank(kSoftKeyType);
    WriteFile(R"(<AppSet><Control ID="SoftKey2" TYPE="SmartSwitch"><CommandSet TYPE="SmartSwitch">)"
              R"(<Command ID="1" TYPE="Key" LCTL="ON">ab</Command>)"
              R"(<Command ID="1" TYPE="Razev">Transport/Play</Command>)"
              R"(<Command ID="1" TYPE="SectionBank" SECT="3" ACTION="0" BANKNO="0"/>)"
              R"(<Command ID="0" TYPE="QVCommand" ACTION="3" PARAM1="4"/>)"
              R"(<Command ID="0" TYPE="key">lower case is no type</Command>)"
              R"(<Command ID="0" TYPE="WheelMode" SURFTYPE="0" FUNC="1"/>)"
              R"(<Command TYPE="Key">no id</Command>)"
              R"(</CommandSet></Control></AppSet>)");
    std::shared_ptr<Entry> entry;
    ASSERT_EQ(Load(bank, entry), Entry::kReadOk);
    ASSERT_EQ(entry->GetCommandSetCount(), 1);
    const auto set = entry->GetCommandSet(0);
    EXPECT_EQ(TypesOf(set, 1), (std::vector<uint32_t>{CCommand::kKey, CCommand::kProtocol, CCommand::kSectionAndBank}));
    EXPECT_EQ(TypesOf(set, 0), (std::vector<uint32_t>{CCommand::kInternalAction}));

    std::shared_ptr<CCommand> press;
    set->GetCommand(1, press);
    auto& compound = static_cast<CCompoundCommand&>(*press);
    const auto& key = static_cast<CQVKeyCommand&>(*compound.GetAt(0));
    EXPECT_EQ(key.GetModifiers(), CQVKeyCommand::kLeftControl);
    EXPECT_EQ(key.ToText(), u"ab");
    EXPECT_EQ(static_cast<CRazevCommand&>(*compound.GetAt(1)).GetCommandText(), u"Transport/Play");
    const auto& bankCommand = static_cast<CCommandSectionBank&>(*compound.GetAt(2));
    EXPECT_EQ(bankCommand.GetSection(), 3u);
    EXPECT_EQ(bankCommand.GetAction(), CCommandSectionBank::kNextBank);
    std::shared_ptr<CCommand> release;
    set->GetCommand(0, release);
    const auto& internal = static_cast<CCommandInternal&>(*static_cast<CCompoundCommand&>(*release).GetAt(0));
    EXPECT_EQ(internal.GetAction(), CCommandInternal::kRecallLayout);
    EXPECT_EQ(internal.GetParam1(), 4);
    EXPECT_EQ(internal.GetIconSection(), CCommandInternal::kFileIconSection);

    // Written back and read again: the same commands.
    ASSERT_EQ(Save(*entry), 0);
    std::shared_ptr<Entry> again;
    ASSERT_EQ(Load(NewBank(kSoftKeyType), again), Entry::kReadOk);
    EXPECT_EQ(TypesOf(again->GetCommandSet(0), 1), TypesOf(set, 1)) << ReadFile();
    EXPECT_EQ(TypesOf(again->GetCommandSet(0), 0), TypesOf(set, 0)) << ReadFile();
}

}  // namespace
