// The command-set factory under the file reader: what each element makes
// where it stands, what a hostile or legacy file turns into, and a document
// written, read back and written again.
#include <algorithm>
#include <cctype>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/KyText.h"
#include "platform/tests/KyTempFolder.h"
#include "surfaceapp/commandsets/CCompoundCommand.h"
#include "surfaceapp/commandsets/CRazevCommand.h"
#include "surfaceapp/commandsets/CWheelModeCommand.h"
#include "surfaceapp/config/CFileFormatXML.h"
#include "surfaceapp/config/CWheelModeTable.h"
#include "surfaceapp/model/CCustomWheelFunction.h"
#include "surfaceapp/model/CQVAppSet.h"
#include "surfaceapp/model/tests/ModelTestSupport.h"

namespace {

// An adapter that does nothing; the maker records the section types asked for.
struct QuietAdapter : CQVCommandAdapter {
    // Each call answers 0 and does nothing, so a protocol command can be made and inspected here
    // with nothing behind it.
    uint32_t Bind(CQVSurfaceControl*, const std::u16string&, int32_t) override { return 0; }
    uint32_t Unbind(CQVSurfaceControl*, const std::u16string&, int32_t) override { return 0; }
    uint32_t Execute(const uint16_t*) override { return 0; }
    uint32_t Forward() override { return 0; }
};

// A document is built by writing a small XML file and loading it, so the tests go through the real
// reader and not the factory alone. GoogleTest makes a new fixture object for each test, but the
// adapter maker is static on CRazevCommand and outlives it, so it must be set and cleared around
// each test.
class AppSetFactoryTest : public ::testing::Test {
protected:
    AppSetFactoryTest()
    {
        // The lambda captures this and writes to adapterTypes_, so it may only stay installed
        // while the fixture is alive.
        CRazevCommand::SetAdapterMaker([this](int32_t type) {
            adapterTypes_.push_back(type);
            return std::make_unique<QuietAdapter>();
        });
    }
    // The destructor body runs before the members are destroyed, so the maker is gone before the
    // vector it writes to.
    ~AppSetFactoryTest() override { CRazevCommand::SetAdapterMaker({}); }

    // Puts the two fragments where the reader expects them: functions under AppSetWide, which
    // comes first, and sections under ControlBindings. Each call overwrites the file of the call
    // before, so a test can load several documents in turn.
    std::shared_ptr<CQVAppSet> Read(const std::string& bindings, const std::string& functions = "")
    {
        // The stream is a temporary that closes at the end of this statement. The text is
        // therefore on disk before LoadAppSet opens the same path.
        std::ofstream(path_) << "<AppSet><AppSetWide><CustomWheelCommands>" << functions
                             << "</CustomWheelCommands></AppSetWide><ControlBindings>" << bindings
                             << "</ControlBindings></AppSet>";
        return CQVAppSet::LoadAppSet(u"TestApp", path_.string(), false);
    }
    // The commands under event of the entry's first set, a compound opened.
    static std::vector<std::shared_ptr<CCommand>> Commands(const CQVAppSetControlEntry& entry, int event)
    {
        std::vector<std::shared_ptr<CCommand>> found;
        // Only the first command set is looked at. An entry without one gives an empty list, the
        // same answer as a set with no command.
        const auto set = entry.GetCommandSet(0);
        std::shared_ptr<CCommand> held;
        // A non-zero result means that held was not filled in, so it is tested before the pointer
        // is used.
        if (!set || set->GetCommand(event, held) != 0 || !held)
            return found;
        // A slot may hold a single command instead of a compound. The null command stands for an
        // unused slot and is left out, so empty() on the result means that nothing was made.
        if (held->GetType() != CCommand::kCompound) {
            if (!held->IsNull())
                found.push_back(held);
            return found;
        }
        // The type check above is what makes this static_cast valid.
        const auto& compound = static_cast<const CCompoundCommand&>(*held);
        for (uint32_t i = 0; i < compound.GetCount(); ++i)
            found.push_back(compound.GetAt(i));
        return found;
    }
    // Builds one SoftKey1 entry with a single command set. The labels precede the commands in
    // document order, which matters to the test that looks at what a protocol command does to its
    // entry's labels.
    static std::string Key(const std::string& commands, const std::string& labels = "")
    {
        return "<Control ID=\"SoftKey1\" TYPE=\"SmartSwitch\">" + labels + "<CommandSet>" + commands +
               "</CommandSet></Control>";
    }
    // Wraps the content in one bank and its NormalKeys, so a test finds the first control again
    // with GetBank(0)->GetEntry(0, 0): layer 0, position 0.
    static std::string Section(int id, const std::string& content)
    {
        return "<Section ID=\"" + std::to_string(id) + "\" NAME=\"S\"><Bank ID=\"0\"><NormalKeys>" + content +
               "</NormalKeys></Bank></Section>";
    }
    // A wheel-mode switch id with or without "RIGHT" in it.
    static std::u16string WheelId(bool right)
    {
        // Takes the first id of the wanted side from the table itself, so the tests need no id
        // spelled out. The comparison is made in upper case, but the id is returned as the table
        // spells it.
        for (const auto& id : CWheelModeTable::GetInstance().WheelModeIds()) {
            std::string upper = KyNarrowString(id);
            // The parameter is unsigned char because toupper is undefined for negative values,
            // which a plain char can hold.
            std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
            if ((upper.find("RIGHT") != std::string::npos) == right)
                return id;
        }
        // An empty id says that the table has none for this side; the caller asserts on it before
        // building a document.
        return {};
    }

    // Types in the order the adapters were asked for. Comparing the whole vector therefore checks
    // how many adapters were made as well as their types.
    std::vector<int32_t> adapterTypes_;
    // The root whose transport wheel section gives custom wheel functions
    // their keys, and a soft-key section of type 3 to complete section 3 on.
    ModelTest::RecordingAdapter adapter_;
    ModelTest::CurrentSurface surface_{{{3}}};
    KyTempFolder temp_{"appset-factory-"};
    // Initialised from temp_, so it has to stay declared after it: members are initialised in
    // order of declaration.
    std::filesystem::path path_ = temp_.Path() / "TestApp.xml";
};

// Each row becomes the only command of a key in section 3, and the key is then asked what it
// holds. The entry has to exist in every case; only the command may be absent.
TEST_F(AppSetFactoryTest, EachCommandTypeIsMadeUnderItsEntryAndAnUnknownOneIsNot)
{
    struct Case {
        const char* command;
        int type;  // -1: nothing is made
    };
    // The first five rows give one command each. The others give none: a WheelMode without FUNC,
    // one with SURFTYPE 0 and no ECI, a type name in the wrong case, no TYPE, no ID, and an ID
    // that is not a number.
    const Case cases[] = {
        {"<Command ID=\"1\" TYPE=\"Key\" LCTL=\"ON\">ab</Command>", int(CCommand::kKey)},
        {"<Command ID=\"1\" TYPE=\"Razev\">Transport/Play</Command>", int(CCommand::kProtocol)},
        {"<Command ID=\"1\" TYPE=\"SectionBank\" SECT=\"3\" ACTION=\"2\" BANKNO=\"1\"/>",
         int(CCommand::kSectionAndBank)},
        {"<Command ID=\"1\" TYPE=\"QVCommand\" ACTION=\"3\" PARAM1=\"2\"/>", int(CCommand::kInternalAction)},
        {"<Command ID=\"1\" TYPE=\"WheelMode\" SURFTYPE=\"4\" FUNC=\"0\" ECI=\"3\">Scrub</Command>",
         int(CCommand::kWheelMode)},
        {"<Command ID=\"1\" TYPE=\"WheelMode\" SURFTYPE=\"4\" ECI=\"3\"/>", -1},
        {"<Command ID=\"1\" TYPE=\"WheelMode\" SURFTYPE=\"0\" FUNC=\"2\"/>", -1},
        {"<Command ID=\"1\" TYPE=\"key\">ab</Command>", -1},
        {"<Command ID=\"1\">ab</Command>", -1},
        {"<Command TYPE=\"Key\">ab</Command>", -1},
        {"<Command ID=\"x\" TYPE=\"Key\">ab</Command>", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        const auto set = Read(Section(3, Key(c.command)));
        ASSERT_NE(set, nullptr);
        const auto entry = set->GetSection(3)->GetBank(0)->GetEntry(0, 0);
        // Asserted for the failing rows too: a command that cannot be made must not take its key
        // away with it.
        ASSERT_NE(entry, nullptr);
        // Event 1 matches the ID="1" of the rows, since a command's ID is the event it is filed
        // under.
        const auto made = Commands(*entry, 1);
        if (c.type < 0) {
            EXPECT_TRUE(made.empty());
            continue;
        }
        ASSERT_EQ(made.size(), 1u);
        EXPECT_EQ(int(made[0]->GetType()), c.type);
    }
}

// Making the command has two effects outside itself: an adapter is requested for the section's
// type, and the labels of the entry around it change.
TEST_F(AppSetFactoryTest, AProtocolCommandInASectionTakesItsTypeAndClearsTheSecondStateOfItsLabels)
{
    const auto set = Read(Section(3, Key("<Command ID=\"1\" TYPE=\"Razev\">Transport/Play</Command>",
                                         "<Label NAME=\"Play\"/><Label NAME=\"Stop\"/>")));
    ASSERT_NE(set, nullptr);
    // A single element also shows that the command asked for its adapter once.
    EXPECT_EQ(adapterTypes_, std::vector<int32_t>{3});
    const auto entry = set->GetSection(3)->GetBank(0)->GetEntry(0, 0);
    ASSERT_EQ(entry->GetLabels().size(), 2u);
    // Both labels must have lost it, not just the first. The custom wheel function test below
    // shows the opposite case, where a protocol command outside a section leaves the label's
    // second state alone.
    for (const CQV_LCDLabel* label : entry->GetLabels())
        EXPECT_FALSE(label->HasSecondState());
    const auto made = Commands(*entry, 1);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(static_cast<CRazevCommand&>(*made[0]).GetCommandText(), u"Transport/Play");
}

// A protocol command whose text is a wheel-mode switch id is exchanged for a wheel-mode command
// while the file is read. Running both sides shows that only the eci follows the "RIGHT" in the
// id.
TEST_F(AppSetFactoryTest, AProtocolCommandOnAWheelModeSwitchBecomesAWheelModeCommandOfItsSide)
{
    for (const bool right : {true, false}) {
        const std::u16string id = WheelId(right);
        ASSERT_FALSE(id.empty());
        SCOPED_TRACE(KyNarrowString(id));
        // The key command is put under the same event and ahead of the protocol command, so the
        // test can tell replacing one command from replacing the whole compound.
        const auto set = Read(Section(12, Key("<Command ID=\"1\" TYPE=\"Key\">a</Command><Command ID=\"1\" "
                                              "TYPE=\"Razev\">" +
                                              KyNarrowString(id) + "</Command>")));
        ASSERT_NE(set, nullptr);
        const auto made = Commands(*set->GetSection(12)->GetBank(0)->GetEntry(0, 0), 1);
        ASSERT_EQ(made.size(), 2u) << "the key command stays, the protocol command is replaced";
        // The new command takes the place of the old one, so the order within the compound is
        // kept.
        EXPECT_EQ(made[0]->GetType(), CCommand::kKey);
        ASSERT_EQ(made[1]->GetType(), CCommand::kWheelMode);
        const auto& wheel = static_cast<CWheelModeCommand&>(*made[1]);
        EXPECT_EQ(wheel.GetMode().function, CWheelMode::kApplicationFunction);
        // An id with "RIGHT" in it gives 1 and any other gives 0. The surface type checked below
        // is 1 for both, so the side is carried by eci alone.
        EXPECT_EQ(wheel.GetMode().eci, right ? 1u : 0u);
        // The id survives both as function name and as command text, so nothing the file said is
        // lost by the exchange.
        EXPECT_EQ(wheel.GetFunctionName(), id);
        EXPECT_EQ(wheel.GetCommandText(), id);
        EXPECT_EQ(wheel.GetWheel().surfaceType, 1u);
        EXPECT_NE(wheel.GetAdapter(), nullptr);
        EXPECT_FALSE(set->IsModified()) << "the document was loading";
    }
}

// Four sections in one document, each misplaced or misnumbered in its own way. Reading goes on
// past each of them, so the last section still arrives whole.
TEST_F(AppSetFactoryTest, ElementsWhereTheirMakerDoesNotExpectThemMakeNothing)
{
    // A first bank of ID 7 is bank 0; a section out of range takes what is
    // read into it away with it; a nested "Control" is a sub-entry with
    // commands of its own.
    const auto set = Read(
        "<Section ID=\"5\"><Bank ID=\"7\"/><Bank ID=\"7\"/></Section>"
        "<Section ID=\"30\"><Bank ID=\"0\"><NormalKeys>" +
        Key("<Command ID=\"1\" TYPE=\"Key\">a</Command>") +
        "</NormalKeys></Bank></Section>"
        "<Section><Bank ID=\"0\"/></Section>" +
        Section(1,
                "<Control ID=\"Knob1\" TYPE=\"Knob\"><Control ID=\"Inner\" "
                "TYPE=\"SmartSwitch\"><CommandSet><Command ID=\"1\" "
                "TYPE=\"Key\">a</Command></CommandSet></Control></Control>"));
    ASSERT_NE(set, nullptr);
    const auto five = set->GetSection(5);
    // Both banks are kept although they share the ID 7: a bank is numbered by its position when
    // added, which gives 0 and 1 here.
    ASSERT_EQ(five->GetBankCount(), 2u);
    EXPECT_EQ(five->GetBank(0)->GetId(), 0u);
    EXPECT_EQ(five->GetBank(1)->GetId(), 1u);
    // Looks at every other section, so content of the out-of-range section 30 that slipped into a
    // valid one would show. It also shows that a section without an ID does not fall back to index
    // 0.
    for (int index = 0; index < CQVAppSet::kSectionCount; ++index) {
        if (index != 5 && index != 1) {
            EXPECT_EQ(set->GetSection(index)->GetBankCount(), 0u) << index;
        }
    }
    const auto knob = set->GetSection(1)->GetBank(0)->GetEntry(0, 0);
    ASSERT_NE(knob, nullptr);
    EXPECT_EQ(set->GetSection(1)->GetBank(0)->GetEntryCount(0), 1) << "the inner control is no entry of the bank";
    // The command set inside the inner control must not be credited to the knob around it.
    EXPECT_EQ(knob->GetCommandSetCount(), 0);
    ASSERT_EQ(knob->GetSubEntryCount(), 1);
    EXPECT_EQ(Commands(*knob->GetSubEntry(0), 1).size(), 1u);
}

// A "CustomWheelFunction" element with its attributes and layers.
std::string FunctionElement(const std::string& attributes, const std::string& normalKeys)
{
    // The attributes come in as raw text so that a caller can leave out UID, NAME or TYPE, or give
    // a TYPE that is no number.
    return "<CustomWheelFunction " + attributes + "><NormalKeys>" + normalKeys + "</NormalKeys></CustomWheelFunction>";
}

std::string WheelKeyElement(int key, const std::string& content)
{
    // Key numbers start at 1 and entry positions at 0, so WheelSoftKey17 is read back with
    // GetEntry(0, 16).
    return "<Control ID=\"WheelSoftKey" + std::to_string(key) + "\" TYPE=\"SmartSwitch\">" + content + "</Control>";
}

// Valid, misplaced, repeated and incomplete functions are read from one document, then the
// survivors are counted and their keys checked. A shuttle and a jog each accept only the keys of
// their own wheel.
TEST_F(AppSetFactoryTest, CustomWheelFunctionsAreMadeUnderTheDocumentAndTheirEntriesPlacedByKey)
{
    // Of the two fragments only this one asks for an adapter, so adapterTypes_ later tells which
    // keys had their protocol command made.
    const std::string play = "<CommandSet><Command ID=\"1\" TYPE=\"Razev\">Transport/Play</Command></CommandSet>";
    const std::string key = "<CommandSet><Command ID=\"1\" TYPE=\"Key\">x</Command></CommandSet>";
    const auto set = Read(
        // Not under the document: nothing.
        Section(3, FunctionElement("UID=\"Inside\" NAME=\"I\" TYPE=\"1\"", WheelKeyElement(17, key))),
        FunctionElement("UID=\"S\" NAME=\"Shuttle\" TYPE=\"1\"",
                        WheelKeyElement(17, "<Label NAME=\"Zero\"/>" + play) +
                            // A key of no shuttle position: dropped with all it
                            // holds, the nested entry and the commands included.
                            WheelKeyElement(3, WheelKeyElement(18, key) + play) +
                            // A jog key is no shuttle key either.
                            WheelKeyElement(9, key)) +
            // A second function of the UID is dropped with its entries.
            FunctionElement("UID=\"S\" NAME=\"Again\" TYPE=\"1\"", WheelKeyElement(20, key)) +
            FunctionElement("UID=\"J\" NAME=\"Jog\" TYPE=\"0\"", WheelKeyElement(8, key)) +
            FunctionElement("NAME=\"No type\"", "") + FunctionElement("TYPE=\"0\"", "") +
            FunctionElement("UID=\"N\" NAME=\"x\" TYPE=\"y\"", ""));
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->FindCustomWheelFunction(u"Inside"), nullptr);
    std::vector<std::shared_ptr<CCustomWheelFunction>> jogs;
    std::vector<std::shared_ptr<CCustomWheelFunction>> shuttles;
    set->GetCustomWheelFunctions(CCustomWheelFunction::kJog, jogs);
    set->GetCustomWheelFunctions(CCustomWheelFunction::kShuttle, shuttles);
    // One jog and one shuttle remain of all the functions above. The second "S" and the three with
    // a missing or unreadable attribute are in neither list.
    ASSERT_EQ(jogs.size(), 1u);
    ASSERT_EQ(shuttles.size(), 1u);
    const auto& shuttle = *shuttles[0];
    // The first function of a UID wins; the later one, named "Again", does not rename it.
    EXPECT_EQ(shuttle.GetFunctionName(), u"Shuttle");
    EXPECT_FALSE(set->IsModified()) << "the functions were read while the document was loading";

    // Key 17 is read over its default; the function stands outside every
    // section: the adapter is made for type 12 and the labels keep their
    // second state. Nothing of key 3's content made an adapter.
    const auto zero = shuttle.GetEntry(0, 16);
    ASSERT_NE(zero, nullptr);
    EXPECT_EQ(zero->GetName(), u"WheelSoftKey17");
    ASSERT_EQ(Commands(*zero, 1).size(), 1u);
    EXPECT_EQ(Commands(*zero, 1)[0]->GetType(), CCommand::kProtocol);
    ASSERT_EQ(zero->GetLabels().size(), 1u);
    EXPECT_TRUE(zero->GetLabels()[0]->HasSecondState());
    // Exactly one adapter, from key 17. The same command also stands under the dropped key 3, and
    // making it there would have added a second element.
    EXPECT_EQ(adapterTypes_, std::vector<int32_t>{12});
    // The dropped entry's nested key 18 and the second function's key 20
    // left their defaults as they were: no commands.
    for (const int position : {17, 19}) {
        // Positions 17 and 19 are keys 18 and 20. The entries exist because a function starts with
        // default keys, so the check is that they hold no commands, not that they are absent.
        const auto kept = shuttle.GetEntry(0, position);
        ASSERT_NE(kept, nullptr) << position;
        EXPECT_TRUE(Commands(*kept, 1).empty()) << position;
        EXPECT_EQ(kept->GetSubEntryCount(), 0) << position;
    }
    EXPECT_EQ(shuttle.GetEntry(0, 2), nullptr) << "key 3 has no shuttle position";
    EXPECT_EQ(shuttle.GetEntry(0, 8), nullptr) << "key 9 is the jog wheel's";
    // Key 8 is at position 7 of the jog function, and its command was read in as usual.
    ASSERT_NE(jogs[0]->GetEntry(0, 7), nullptr);
    EXPECT_EQ(Commands(*jogs[0]->GetEntry(0, 7), 1).size(), 1u);
}

// The second element starts the list afresh instead of adding to it, so only the functions of the
// last one remain.
TEST_F(AppSetFactoryTest, ACustomWheelCommandsElementDropsTheFunctionsReadBeforeIt)
{
    // Written by hand because Read puts all functions into a single CustomWheelCommands element.
    std::ofstream(path_) << "<AppSet><AppSetWide><CustomWheelCommands>"
                         << FunctionElement("UID=\"A\" NAME=\"A\" TYPE=\"0\"", "")
                         << "</CustomWheelCommands><CustomWheelCommands>"
                         << FunctionElement("UID=\"B\" NAME=\"B\" TYPE=\"0\"", "")
                         << "</CustomWheelCommands></AppSetWide></AppSet>";
    const auto set = CQVAppSet::LoadAppSet(u"TestApp", path_.string(), false);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->FindCustomWheelFunction(u"A"), nullptr);
    EXPECT_NE(set->FindCustomWheelFunction(u"B"), nullptr);
    // Dropping function A while the file is read must not count as a change to the document.
    EXPECT_FALSE(set->IsModified());
}

// The same shifted content goes into sections 3 and 14, is written out and loaded again. The
// reader accepts both, so any difference afterwards comes from the writer.
TEST_F(AppSetFactoryTest, OnlySectionsWithAShiftedLayerWriteTheirShiftKeys)
{
    // ShiftKeys is read as layer 1 and ShiftAltKeys as layer 3, the two layers counted below.
    const std::string shifted = "<Bank ID=\"0\"><ShiftKeys>" + Key("<Command ID=\"1\" TYPE=\"Key\">a</Command>") +
                                "</ShiftKeys><ShiftAltKeys>" + Key("<Command ID=\"1\" TYPE=\"Key\">b</Command>") +
                                "</ShiftAltKeys></Bank>";
    const auto set = Read("<Section ID=\"3\">" + shifted + "</Section><Section ID=\"14\">" + shifted + "</Section>");
    ASSERT_NE(set, nullptr);
    ASSERT_EQ(set->GetSection(3)->GetBank(0)->GetEntryCount(1), 1) << "read on every section";
    {
        // The inner block ends the writer's life before the same path is loaded again.
        CFileFormatXML writer(path_.string(), CFileFormatXML::Mode::Write, u"AppSet", true);
        ASSERT_EQ(set->Serialize(writer), 0);
    }
    const auto read = CQVAppSet::LoadAppSet(u"TestApp", path_.string(), false);
    ASSERT_NE(read, nullptr);
    // Section 3 has lost the layer it held in memory a moment ago, while section 14 gets it back.
    EXPECT_EQ(read->GetSection(3)->GetBank(0)->GetEntryCount(1), 0);
    EXPECT_EQ(read->GetSection(14)->GetBank(0)->GetEntryCount(1), 1);
    for (const int section : {3, 14})
        EXPECT_EQ(read->GetSection(section)->GetBank(0)->GetEntryCount(3), 0) << "layer 3 is in use nowhere";
}

// The element texts of the file, the set's unique id and modified date
// blanked.
std::string WithoutWriteMarks(const std::string& text)
{
    // The value may not contain "<", so a match stays within one element. With it,
    // <AppSetUID>abc</AppSetUID> becomes <AppSetUID></AppSetUID>, and the tags still take part in
    // the comparison.
    static const std::regex marks("<(AppSetUID|ModifiedDate)>[^<]*</");
    return std::regex_replace(text, marks, "<$1></");
}

std::string FileText(const std::filesystem::path& path)
{
    // A file that cannot be opened gives an empty string, which then fails the first search for an
    // element.
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Builds a document with each kind of command, writes it, loads the result and writes that to a
// second file. Equal texts show that reading loses nothing the writer puts out; the searches in
// the first text show that the content was there to begin with.
TEST_F(AppSetFactoryTest, ADocumentWrittenAndReadBackWritesTheSameButItsIdAndDate)
{
    std::string wheelKeys;
    // Gives each of the keys 1 to 52 in the wheel section an entry with a command of its own.
    for (int key = 1; key <= 52; ++key)
        wheelKeys += "<Control ID=\"WheelSoftKey" + std::to_string(key) +
                     "\" TYPE=\"SmartSwitch\"><CommandSet><Command ID=\"1\" TYPE=\"Key\">k</Command>"
                     "</CommandSet></Control>";
    const auto set = Read(
        Section(3, Key("<Command ID=\"1\" TYPE=\"Key\" LCTL=\"ON\">ab\\f5 \\a</Command>"
                       "<Command ID=\"1\" TYPE=\"Razev\">Transport/Play</Command>"
                       "<Command ID=\"1\" TYPE=\"SectionBank\" SECT=\"3\" ACTION=\"2\" "
                       "BANKNO=\"1\"/>"
                       "<Command ID=\"1\" TYPE=\"QVCommand\" ACTION=\"3\" PARAM1=\"2\"/>"
                       "<Command ID=\"1\" TYPE=\"WheelMode\" SURFTYPE=\"4\" SURFIDX=\"0\" "
                       "FUNC=\"0\" ECI=\"3\" WHEELTYPE=\"0\">Scrub</Command>")) +
            Section(12, wheelKeys),
        FunctionElement("UID=\"S1\" NAME=\"Shuttle\" TYPE=\"1\" SIZE=\"52\"",
                        WheelKeyElement(17, "<CommandSet><Command ID=\"1\" TYPE=\"Key\">s</Command></CommandSet>")));
    ASSERT_NE(set, nullptr);
    ASSERT_NE(set->FindCustomWheelFunction(u"S1"), nullptr);
    // Runs before the first write, so whatever completing the document adds is part of the text
    // that has to survive the round trip.
    ASSERT_TRUE(set->Complete());
    // A bank added in memory takes the next position as its ID, and the list of parts below looks
    // for it as Bank ID="1".
    set->GetSection(3)->AddBank(std::make_shared<CQVAppSetBank>());
    // Chosen for values that change form on the way out. The line break is written as a backslash
    // and an n, 14.5 as 14.5000, and the colour parts 10, 20, 30 and FF in reverse order as
    // ff302010.
    auto label = std::make_unique<CQV_LCDLabel>(u"L1\r\nL2", 14.5f);
    label->SetColour(0x10, 0x20, 0x30, 0xFF);
    // The label is moved into the entry, so its colour has to be set before this line.
    set->GetSection(3)->GetBank(0)->GetEntry(0, 0)->AddLabel(std::move(label));

    const auto first = temp_.Path() / "first.xml";
    const auto second = temp_.Path() / "second.xml";
    {
        CFileFormatXML writer(first.string(), CFileFormatXML::Mode::Write, u"AppSet", true);
        ASSERT_EQ(set->Serialize(writer), 0);
    }
    const std::string written = FileText(first);
    const size_t appName = written.find("<AppName>TestApp</AppName>");
    const size_t targetHost = written.find("<TargetHost");
    const size_t customs = written.find("<CustomWheelCommands");
    ASSERT_NE(appName, std::string::npos);
    EXPECT_LT(appName, written.find("<AppSetName"));
    EXPECT_LT(written.find("<RazevVersion>0.1Alpha</RazevVersion>"), targetHost);
    // find returns npos, the largest size_t, for a missing element, so this comparison also fails
    // when TargetHost is absent.
    EXPECT_LT(targetHost, customs);
    EXPECT_NE(written.find("<CreationDate>"), std::string::npos) << "dated at the first write";
    size_t sections = 0;
    // The trailing space keeps longer element names that begin the same way out of the count, and
    // at + 1 moves the search past the last hit.
    for (size_t at = written.find("<Section "); at != std::string::npos; at = written.find("<Section ", at + 1))
        ++sections;
    // All 18 sections are written, although the source text named only 3 and 12.
    EXPECT_EQ(sections, 18u);
    // The attributes of CustomWheelFunction are expected as NAME, SIZE, TYPE, UID, not in the
    // order the source gave them, so this part also pins down the writer's order.
    for (const char* part :
         {"NAME=\"L1\\nL2\"", "COLOR=\"ff302010\"", "FONTSIZE=\"14.5000\"", "SIZE=\"52\"", "LCTL=\"ON\"", ">ab\\f5 \\a",
          ">Transport/Play<", "SECT=\"3\"", "BANKNO=\"1\"", "PARAM1=\"2\"", "ECI=\"3\"", ">Scrub<",
          "<Bank ID=\"1\" SIZE=\"", "<CustomWheelFunction NAME=\"Shuttle\" SIZE=\"52\" TYPE=\"1\" UID=\"S1\">", ">s<"})
        EXPECT_NE(written.find(part), std::string::npos) << part;
    EXPECT_LT(customs, written.find("<CustomWheelFunction ")) << "the functions stand in their element";

    const auto read = CQVAppSet::LoadAppSet(u"TestApp", first.string(), false);
    ASSERT_NE(read, nullptr);
    {
        CFileFormatXML writer(second.string(), CFileFormatXML::Mode::Write, u"AppSet", true);
        ASSERT_EQ(read->Serialize(writer), 0);
    }
    const std::string again = FileText(second);
    // Each write gives the set it writes a new id, so two documents with the same content still
    // differ here. The creation date is set only when there is none, and so is carried over.
    EXPECT_NE(read->GetHeaders().at(u"AppSetUID"), set->GetHeaders().at(u"AppSetUID"));
    EXPECT_EQ(read->GetHeaders().at(u"CreationDate"), set->GetHeaders().at(u"CreationDate"));
    // The central check: apart from the id and the modified date the two files agree to the
    // character.
    EXPECT_EQ(WithoutWriteMarks(again), WithoutWriteMarks(written));
    const auto shuttle = read->FindCustomWheelFunction(u"S1");
    ASSERT_NE(shuttle, nullptr);
    EXPECT_EQ(shuttle->GetWheelType(), CCustomWheelFunction::kShuttle);
    // Key 17 again, at position 16, to show that the text was turned back into a working entry
    // with its one command.
    ASSERT_NE(shuttle->GetEntry(0, 16), nullptr);
    EXPECT_EQ(Commands(*shuttle->GetEntry(0, 16), 1).size(), 1u);
}

}  // namespace
