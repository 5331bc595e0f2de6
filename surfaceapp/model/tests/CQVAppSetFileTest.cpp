// A command-set document read from its file: where sections, banks, layers
// and entries are taken, which elements are passed over, and a document
// written out reading back the same.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/tests/KyTempFolder.h"
#include "surfaceapp/config/CFileFormatXML.h"
#include "surfaceapp/model/CQVAppSet.h"

namespace {

// Unlike a wrapper that supplies the outer elements, this fixture takes the whole file text from
// the test, so cut-off and empty files can be tried too.
class AppSetFileTest : public ::testing::Test {
protected:
    std::shared_ptr<CQVAppSet> Read(const std::string& text)
    {
        // The temporary stream closes at the end of the statement, before the file is loaded.
        std::ofstream(path_) << text;
        // May be null: a file the reader refuses gives no document at all, as the nesting test
        // shows.
        return CQVAppSet::LoadAppSet(u"Editor", path_.string(), false);
    }
    // "index:name:banks" of every section that holds a bank.
    static std::vector<std::string> Sections(const CQVAppSet& set)
    {
        std::vector<std::string> found;
        for (int index = 0; index < CQVAppSet::kSectionCount; ++index) {
            const auto section = set.GetSection(index);
            // Sections without a bank are left out, so an expected list names only what the file
            // filled in. Names are narrowed character by character, which is enough for the plain
            // ASCII names used here.
            if (section && section->GetBankCount() > 0)
                found.push_back(std::to_string(index) + ":" +
                                std::string(section->GetName().begin(), section->GetName().end()) + ":" +
                                std::to_string(section->GetBankCount()));
        }
        return found;
    }

    KyTempFolder temp_{"appset-file-"};
    std::filesystem::path path_ = temp_.Path() / "Editor.xml";
};

// The "ControlBindings" of a file, and the sections it gives.
struct BindingsCase {
    const char* what;
    std::string bindings;
    // Listed by rising index, since Sections walks the indexes in order, whatever order the file
    // has.
    std::vector<std::string> sections;
};

// Each row is loaded as a document of its own and compared by the sections that got a bank.
// Content in the wrong place is passed over without failing the load.
TEST_F(AppSetFileTest, SectionsAndBanksAreTakenWhereTheyBelong)
{
    const BindingsCase cases[] = {
        {"one section at its index",
         "<Section ID=\"4\" NAME=\"Four\"><Bank ID=\"0\"/><Bank ID=\"0\"/></Section>",
         {"4:Four:2"}},
        {"an index above 17 is read and dropped", "<Section ID=\"25\" NAME=\"Far\"><Bank ID=\"0\"/></Section>", {}},
        {"a negative index is dropped", "<Section ID=\"-1\"><Bank ID=\"0\"/></Section>", {}},
        {"a bank outside a section makes none", "<Bank ID=\"0\"><NormalKeys/></Bank>", {}},
        {"an element of another name is transparent",
         "<Wrap><Section ID=\"1\" NAME=\"A\"><Bank ID=\"0\"/></Section><Section ID=\"3\" NAME=\"B\"><Bank "
         "ID=\"0\"/></Section></Wrap>",
         {"1:A:1", "3:B:1"}},
    };
    for (const BindingsCase& c : cases) {
        SCOPED_TRACE(c.what);
        const auto set = Read("<AppSet><ControlBindings>" + c.bindings + "</ControlBindings></AppSet>");
        ASSERT_NE(set, nullptr);
        EXPECT_EQ(Sections(*set), c.sections);
        // Every index has a section object even when the file names none, so code that walks the
        // sections may use the pointer for any index below kSectionCount.
        for (int index = 0; index < CQVAppSet::kSectionCount; ++index)
            EXPECT_NE(set->GetSection(index), nullptr) << index;
        // The loading state has to end with the load, because changes made while it is on are not
        // recorded.
        EXPECT_FALSE(set->IsLoading());
        EXPECT_FALSE(set->IsModified()) << "reading marks nothing changed";
    }
}

// Two outcomes have to be told apart: a file with nothing usable gives an empty document, while
// one nested too deeply gives a null pointer.
TEST_F(AppSetFileTest, AMissingOrMalformedFileReadsAsAnEmptySetAndAHostileOneAsNone)
{
    // The first text leaves a file of no length, the second breaks off inside a tag.
    for (const std::string& text : {std::string(), std::string("<AppSet><Section ID=\"1\"")}) {
        const auto set = Read(text);
        ASSERT_NE(set, nullptr);
        EXPECT_TRUE(Sections(*set).empty());
    }
    EXPECT_NE(CQVAppSet::LoadAppSet(u"Editor", (temp_.Path() / "missing.xml").string(), false), nullptr);
    std::string deep = "<AppSet>";
    // One hundred elements inside AppSet, each closed again below. The text is well formed, so
    // only its depth can be the reason for refusing it.
    for (int i = 0; i < 100; ++i)
        deep += "<w>";
    for (int i = 0; i < 100; ++i)
        deep += "</w>";
    EXPECT_EQ(Read(deep + "</AppSet>"), nullptr) << "nesting past the reader's bound";
}

// Starts from text, writes the set over the same file and loads it once more, so what is checked
// at the end has passed through both the reader and the writer.
TEST_F(AppSetFileTest, AWrittenSetReadsBackItsHeadersSectionsLayersAndEntries)
{
    const auto written = Read(
        "<AppSet><AppSetWide><Author>Ann</Author><Notes></Notes></AppSetWide><ControlBindings>"
        "<Section ID=\"12\" NAME=\"Wheel\"><Bank ID=\"0\"><NormalKeys>"
        "<Control ID=\"WheelSoftKey1\" TYPE=\"SmartSwitch\"><CommandSet/></Control>"
        "</NormalKeys><ShiftKeys>"
        "<Control ID=\"WheelSoftKey2\" TYPE=\"SmartSwitch\"><CommandSet/></Control>"
        "</ShiftKeys></Bank></Section></ControlBindings></AppSet>");
    ASSERT_NE(written, nullptr);
    EXPECT_EQ(written->GetHeaders().at(u"Author"), u"Ann");
    // The source text has no such element, so this value comes from the set's own defaults.
    EXPECT_EQ(written->GetHeaders().at(u"QVVersion"), u"0.1Alpha") << "an element without text keeps the default";
    {
        CFileFormatXML writer(path_.string(), CFileFormatXML::Mode::Write, u"AppSet", true);
        ASSERT_EQ(written->Serialize(writer), 0);
    }
    const auto read = CQVAppSet::LoadAppSet(u"Editor", path_.string(), false);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetHeaders().at(u"Author"), u"Ann");
    // The source text gave no id, so this one was made by the write. Only its length is compared
    // because the value differs each time.
    EXPECT_EQ(read->GetHeaders().at(u"AppSetUID").size(), 36u) << "a new id at every write";
    // Sections without banks stay out of the list after the round trip as well.
    EXPECT_EQ(Sections(*read), (std::vector<std::string>{"12:Wheel:1"}));
    const auto bank = read->GetSection(12)->GetBank(0);
    ASSERT_EQ(bank->GetEntryCount(0), 1);
    // The shift layer comes back because section 12 is one of those whose shift keys are written;
    // section 3 would lose them.
    ASSERT_EQ(bank->GetEntryCount(1), 1);
    EXPECT_EQ(bank->GetEntry(0, 0)->GetName(), u"WheelSoftKey1");
    EXPECT_EQ(bank->GetEntry(1, 0)->GetName(), u"WheelSoftKey2");
}

}  // namespace
