// The configuration document as a file: what a save writes, what a load
// reads back, and files that are missing, malformed, declare a document type
// or cannot be written.
#include <sys/stat.h>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/tests/KyTestSettingsHome.h"
#include "surfaceapp/config/CConfigFile.h"
#include "surfaceapp/config/CFileFormatXML.h"

namespace {

// Binary mode keeps the bytes exact for comparison. A file that cannot be opened reads as an empty
// string.
std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Replaces any earlier content. The temporary stream is closed at the end of the statement, so the
// file is complete before the test reads it.
void WriteText(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// Each test gets a fresh fixture, and with it its own settings folder object and path.
class ConfigFileTest : public ::testing::Test {
protected:
    // Must stay above path_, whose initialiser calls it; members are initialised in the order of
    // declaration.
    KyTestSettingsHome home_;
    const std::string path_ = home_.Folder() + "/Deravu.cfg";
};

TEST_F(ConfigFileTest, EntriesAndPairsComeBackAfterSaveAndLoad)
{
    CConfigFile written(path_);
    ASSERT_EQ(written.SetEntries(u"Gen", {{u"NotifyDAW", u"1"}, {u"SelectMode", u"0"}}), 0);
    // The value holds characters outside ASCII, so the comparison after the load also covers the
    // encoding in both directions.
    ASSERT_EQ(written.ReplaceEntries(u"ORDR", {{u"Unit_001122334455", u"Unit \u00e9\u4e2d"}, {u"dup", u"a"}}), 0);
    ASSERT_EQ(written.SetEntries(u"ORDR", {{u"dup", u"b"}}), 0);  // replaces the first of the key
    // A section without entries is accepted in memory but gets no element in the file.
    ASSERT_EQ(written.SetEntries(u"Empty", {}), 0);
    ASSERT_EQ(written.SetEntries(u"Blank", {{u"Key", u""}}), 0);
    ASSERT_EQ(written.Save(), 0);

    const std::string text = ReadText(path_);
    EXPECT_THAT(text, ::testing::HasSubstr("<NotifyDAW>1</NotifyDAW>"));
    EXPECT_EQ(text.find("Empty"), std::string::npos);
    // Sections in the order of their names.
    EXPECT_LT(text.find("<Blank>"), text.find("<Gen>"));
    EXPECT_LT(text.find("<Gen>"), text.find("<ORDR>"));

    // A second object, so what it finds can only have come from the file.
    CConfigFile read(path_);
    ASSERT_EQ(read.Load(), 0);
    EXPECT_EQ(read.LoadProblem(), "");
    CConfigEntries gen;
    ASSERT_EQ(read.FindEntry(u"Gen", gen), 0);
    EXPECT_EQ(gen, (CConfigEntries{{u"NotifyDAW", u"1"}, {u"SelectMode", u"0"}}));
    CConfigEntries order;
    ASSERT_EQ(read.FindEntry(u"ORDR", order), 0);
    EXPECT_EQ(order, (CConfigEntries{{u"Unit_001122334455", u"Unit \u00e9\u4e2d"}, {u"dup", u"b"}}));
    // An empty value is written but does not come back, nor its section.
    CConfigEntries none{{u"untouched", u"x"}};
    EXPECT_EQ(read.FindEntry(u"Blank", none), CConfigFile::kNoEntry);
    EXPECT_EQ(read.FindEntry(u"Empty", none), CConfigFile::kNoEntry);
    // Neither failed lookup touched the output: the entry it was seeded with is still there.
    EXPECT_EQ(none, (CConfigEntries{{u"untouched", u"x"}}));
}

// Works in memory only. The section starts as a=1, a=2; setting a=3, b=4 overwrites the first a,
// leaves the second and appends b, giving a=3, a=2, b=4. ReplaceEntries then drops all of them for
// c=5.
TEST_F(ConfigFileTest, SetEntriesReplacesTheFirstOfAKeyAndAppendsNewKeys)
{
    CConfigFile config(path_);
    ASSERT_EQ(config.SetEntries(u"S", {{u"a", u"1"}, {u"a", u"2"}}), 0);  // a new section keeps both
    ASSERT_EQ(config.SetEntries(u"S", {{u"a", u"3"}, {u"b", u"4"}}), 0);
    CConfigEntries entries;
    ASSERT_EQ(config.FindEntry(u"S", entries), 0);
    EXPECT_EQ(entries, (CConfigEntries{{u"a", u"3"}, {u"a", u"2"}, {u"b", u"4"}}));
    ASSERT_EQ(config.ReplaceEntries(u"S", {{u"c", u"5"}}), 0);
    // The variable still holds three entries, so this also shows that FindEntry replaces its
    // output and does not append to it.
    ASSERT_EQ(config.FindEntry(u"S", entries), 0);
    EXPECT_EQ(entries, (CConfigEntries{{u"c", u"5"}}));
    // An empty section name is refused by both ways of setting entries.
    EXPECT_EQ(config.SetEntries(u"", {{u"a", u"1"}}), CConfigFile::kNoSectionName);
    EXPECT_EQ(config.ReplaceEntries(u"", {{u"a", u"1"}}), CConfigFile::kNoSectionName);
}

TEST_F(ConfigFileTest, HandEditedFileReadsLikeAWrittenOne)
{
    // The root is called Other, not Deravu, and still loads, so the name of the root does not
    // matter to a load. The text also has a comment between elements and a CDATA section, which
    // reads as plain text.
    WriteText(path_,
              "<?xml version=\"1.0\"?><Other><!-- note --><Gen><A>1</A><B/><C><D>x</D></C><E> 2 </E></Gen>"
              "<Solo><Sum>0</Sum></Solo><Gen><F><![CDATA[c]]></F><G>7</G></Gen></Other>");
    CConfigFile config(path_);
    ASSERT_EQ(config.Load(), 0);
    CConfigEntries gen;
    ASSERT_EQ(config.FindEntry(u"Gen", gen), 0);
    // The later section of a name wins; an entry without text (B) or
    // holding an element (C) is dropped.
    EXPECT_EQ(gen, (CConfigEntries{{u"F", u"c"}, {u"G", u"7"}}));
    CConfigEntries solo;
    ASSERT_EQ(config.FindEntry(u"Solo", solo), 0);
    // The section between the two named Gen is unaffected by the later one replacing the earlier.
    EXPECT_EQ(solo, (CConfigEntries{{u"Sum", u"0"}}));
}

TEST_F(ConfigFileTest, MissingFileReadsAsNoEntries)
{
    CConfigFile config(path_);
    // Gives the load something to discard: entries set before it must be gone afterwards, even
    // though there is no file to read.
    ASSERT_EQ(config.SetEntries(u"Gen", {{u"A", u"1"}}), 0);
    EXPECT_EQ(config.Load(), 0);
    // A missing file is no problem to report, unlike a malformed one.
    EXPECT_EQ(config.LoadProblem(), "");
    CConfigEntries entries;
    EXPECT_EQ(config.FindEntry(u"Gen", entries), CConfigFile::kNoEntry);
    // The first save creates the file, and keeps nothing aside.
    ASSERT_EQ(config.Save(), 0);
    EXPECT_TRUE(std::filesystem::exists(path_));
    EXPECT_FALSE(std::filesystem::exists(path_ + CConfigFile::kUnreadableSuffix));
}

// Load returns 0 for a broken file too; only LoadProblem tells it from a good one. The next save
// keeps the broken content under kUnreadableSuffix and writes the entries in memory to the usual
// path.
TEST_F(ConfigFileTest, MalformedFileReadsAsNoEntriesAndIsKeptAsideBySave)
{
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"truncated", "<Deravu>\n  <Gen>\n    <A>1</A>\n"},
        {"not XML", "NotifyDAW=1"},
        {"empty", ""},
        {"two roots", "<Deravu/><Deravu/>"},
        {"bad encoding", std::string("<Deravu><Gen><A>\xff\xfe</A></Gen></Deravu>")},
        {"a directory", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one path, and the one before may have left a file there. The file kept
        // aside goes too, so the check below cannot be met by an earlier case.
        std::filesystem::remove_all(path_);
        std::filesystem::remove(path_ + CConfigFile::kUnreadableSuffix);
        // Wrapped in a string so that the text is compared and not the pointers.
        if (std::string(c.name) == "a directory")
            std::filesystem::create_directory(path_);
        else
            WriteText(path_, c.text);
        CConfigFile config(path_);
        EXPECT_EQ(config.Load(), 0);
        EXPECT_NE(config.LoadProblem(), "");
        CConfigEntries entries;
        EXPECT_EQ(config.FindEntry(u"Gen", entries), CConfigFile::kNoEntry);
        if (std::string(c.name) == "a directory") {
            // A directory at the path is not moved aside or replaced: the save fails, and the
            // remaining checks do not apply.
            EXPECT_EQ(config.Save(), CConfigFile::kWriteFailed);
            continue;
        }
        ASSERT_EQ(config.SetEntries(u"Gen", {{u"B", u"2"}}), 0);
        ASSERT_EQ(config.Save(), 0);
        // The broken content must survive byte for byte.
        EXPECT_EQ(ReadText(path_ + CConfigFile::kUnreadableSuffix), c.text);
        // The save after a failed load leaves a file that loads normally, with only the entry set
        // since.
        CConfigFile again(path_);
        ASSERT_EQ(again.Load(), 0);
        ASSERT_EQ(again.FindEntry(u"Gen", entries), 0);
        EXPECT_EQ(entries, (CConfigEntries{{u"B", u"2"}}));
    }
}

TEST_F(ConfigFileTest, MalformedFileNamesWhereItBroke)
{
    WriteText(path_, "<Deravu>\n<Gen>\n<A>1</B>\n</Gen>\n</Deravu>\n");
    CConfigFile config(path_);
    ASSERT_EQ(config.Load(), 0);
    EXPECT_THAT(config.LoadProblem(), ::testing::HasSubstr("line 3"));
}

TEST_F(ConfigFileTest, DocumentTypesAndEntitiesAreRefused)
{
    // The file exists and holds a marker text, so the marker's absence later comes from the
    // refusal and not from a file that could not be found.
    const std::string secret = home_.Folder() + "/secret.txt";
    WriteText(secret, "SECRET");
    // In order: an entity read from a file, a document type read from a file, nested entities, and
    // an entity never declared. In the nested case each level multiplies by ten: a is 10
    // characters, b 100 and c 1000.
    const std::string cases[] = {
        "<!DOCTYPE Deravu [<!ENTITY s SYSTEM \"file://" + secret + "\">]><Deravu><Gen><A>&s;</A></Gen></Deravu>",
        "<!DOCTYPE Deravu SYSTEM \"file://" + secret + "\"><Deravu><Gen><A>1</A></Gen></Deravu>",
        "<!DOCTYPE Deravu [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
        "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">]><Deravu><Gen><A>&c;</A></Gen></Deravu>",
        "<Deravu><Gen><A>&undeclared;</A></Gen></Deravu>",
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        WriteText(path_, text);
        CConfigFile config(path_);
        EXPECT_EQ(config.Load(), 0);
        // The refusal shows here, since Load itself returns 0 as for other unreadable content.
        EXPECT_NE(config.LoadProblem(), "");
        CConfigEntries entries;
        EXPECT_EQ(config.FindEntry(u"Gen", entries), CConfigFile::kNoEntry);
        // Nothing of the entity reaches the document that a save writes.
        ASSERT_EQ(config.Save(), 0);
        EXPECT_EQ(ReadText(path_).find("SECRET"), std::string::npos);
        // Four letters in a row would appear if any of the nested entities had been expanded.
        EXPECT_EQ(ReadText(path_).find("aaaa"), std::string::npos);
    }
}

// Covers four outcomes of a save in turn: a full replacement seen beside the old file, names that
// are left out, a value that fails the whole save, and a folder that does not exist.
TEST_F(ConfigFileTest, SaveReplacesTheFileWholeOrNotAtAll)
{
    CConfigFile config(path_);
    ASSERT_EQ(config.SetEntries(u"Gen", {{u"A", u"1"}}), 0);
    ASSERT_EQ(config.Save(), 0);
    const std::string before = ReadText(path_);

    // A reader that holds the old file still sees all of it after a save:
    // the new content comes in a new file renamed over the old one.
    const int old = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(old, 0);
    ASSERT_EQ(config.SetEntries(u"Gen", {{u"A", u"2"}}), 0);
    ASSERT_EQ(config.Save(), 0);
    // Has 16 bytes to spare, so longer content would show up as a difference and not be cut to the
    // expected length.
    std::string seen(before.size() + 16, '\0');
    // The descriptor stays with the file it opened even after another is renamed over the path.
    // Writing in place would make the new content visible here.
    const ssize_t n = ::pread(old, seen.data(), seen.size(), 0);
    ::close(old);
    // Must come before the resize, where a negative count would turn into a huge size.
    ASSERT_GE(n, 0);
    seen.resize(static_cast<std::size_t>(n));
    EXPECT_EQ(seen, before);
    EXPECT_THAT(ReadText(path_), ::testing::HasSubstr("<A>2</A>"));
    // The temporary name is gone once the save is done.
    EXPECT_FALSE(std::filesystem::exists(path_ + ".new"));

    // A key that cannot be an element is left out; the rest is saved.
    ASSERT_EQ(config.SetEntries(u"Gen", {{u"bad key", u"3"}, {u"B", u"4"}}), 0);
    // A section name with a colon is left out in the same way as the key with a blank.
    ASSERT_EQ(config.SetEntries(u"x:y", {{u"C", u"5"}}), 0);
    ASSERT_EQ(config.Save(), 0);
    const std::string written = ReadText(path_);
    EXPECT_THAT(written, ::testing::HasSubstr("<A>2</A>"));
    EXPECT_THAT(written, ::testing::HasSubstr("<B>4</B>"));
    EXPECT_EQ(written.find("bad"), std::string::npos);
    EXPECT_EQ(written.find("x:y"), std::string::npos);
    CConfigFile reread(path_);
    ASSERT_EQ(reread.Load(), 0);
    CConfigEntries gen;
    ASSERT_EQ(reread.FindEntry(u"Gen", gen), 0);
    // A keeps its value from the earlier save, as SetEntries only added to the section.
    EXPECT_EQ(gen, (CConfigEntries{{u"A", u"2"}, {u"B", u"4"}}));
    // A text that XML cannot hold fails the save and leaves the file.
    ASSERT_EQ(config.ReplaceEntries(u"Gen", {{u"A", u"x\u0001y"}}), 0);
    EXPECT_EQ(config.Save(), CConfigFile::kWriteFailed);
    // Compared with the last good content, so a save that fails after starting to write would be
    // noticed.
    EXPECT_EQ(ReadText(path_), written);
    // A save does not create the folder that its path names.
    CConfigFile other(home_.Folder() + "/missing/Deravu.cfg");
    EXPECT_EQ(other.Save(), CConfigFile::kWriteFailed);
}

// A document larger than a load reads is not written: the save fails and
// the file keeps what it had; one just under the bound is written and
// reads back.
TEST_F(ConfigFileTest, ADocumentLargerThanALoadReadsIsNotWritten)
{
    CConfigFile config(path_);
    ASSERT_EQ(config.SetEntries(u"Gen", {{u"A", u"1"}}), 0);
    ASSERT_EQ(config.Save(), 0);
    // The reference for the failing case, which must leave exactly these bytes.
    const std::string before = ReadText(path_);
    struct Case {
        const char* name;
        std::size_t valueSize;
        bool saved;
    };
    // The first value alone fills the bound, so the markup around it goes past; the second leaves
    // 1024 bytes for the markup and the Gen section. The failing case has to come first, because
    // it expects a file without Big, which the passing case adds.
    const Case cases[] = {
        {"past the bound", CFileFormatXML::kMaxFileSize, false},
        {"just under it", CFileFormatXML::kMaxFileSize - 1024, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const tString value(c.valueSize, u'x');
        // Replaces the value from the round before, which is still in memory even though its save
        // failed.
        ASSERT_EQ(config.ReplaceEntries(u"Big", {{u"V", value}}), 0);
        EXPECT_EQ(config.Save(), c.saved ? 0 : CConfigFile::kWriteFailed);
        EXPECT_FALSE(std::filesystem::exists(path_ + ".new"));
        // Holds in both rounds: the old small file, then the new large one.
        EXPECT_LE(std::filesystem::file_size(path_), CFileFormatXML::kMaxFileSize);
        CConfigFile reread(path_);
        ASSERT_EQ(reread.Load(), 0);
        CConfigEntries gen;
        EXPECT_EQ(reread.FindEntry(u"Gen", gen), 0);
        // Gen is there either way, from the untouched file in the first round and from the new one
        // in the second.
        EXPECT_EQ(gen, (CConfigEntries{{u"A", u"1"}}));
        CConfigEntries big;
        if (c.saved) {
            ASSERT_EQ(reread.FindEntry(u"Big", big), 0);
            EXPECT_EQ(big, (CConfigEntries{{u"V", value}}));
        } else {
            EXPECT_EQ(ReadText(path_), before);
            EXPECT_EQ(reread.FindEntry(u"Big", big), CConfigFile::kNoEntry);
        }
    }
}

// A FIFO in the file's place is not waited on: it loads as no entries, and
// the next save puts a file in its place.
TEST_F(ConfigFileTest, AFifoInTheFilesPlaceIsNeitherWaitedOnNorKept)
{
    // Opening a FIFO normally waits until the other end is opened too, and nothing here opens it.
    ASSERT_EQ(::mkfifo(path_.c_str(), 0600), 0);
    CConfigFile config(path_);
    std::atomic<bool> done{false};
    // Both results start at -1, so the checks for 0 cannot pass unless the calls have run.
    int32_t loaded = -1;
    int32_t saved = -1;
    // Runs apart from the test, so that an open that waits holds up this thread alone and the test
    // can still report it.
    std::thread user([&] {
        loaded = config.Load();
        ASSERT_EQ(config.SetEntries(u"Gen", {{u"A", u"1"}}), 0);
        saved = config.Save();
        // Set last, so that whoever sees it knows both calls have returned.
        done.store(true);
    });
    // Waits in steps of 10 ms, up to about ten seconds, and stops as soon as the thread is done.
    for (int waited = 0; waited < 1000 && !done.load(); ++waited)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (!done.load()) {
        ADD_FAILURE() << "the load or the save waits on the FIFO";
        // A writer and a reader release an open that waits.
        const int writer = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK);
        // With O_NONBLOCK the read end opens at once, and it releases an open for writing that
        // waits for a reader.
        const int reader = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK);
        // Joined before the ends are closed, so a waiting open still finds its partner. Returning
        // without the join would end the program, as a running thread object must not be
        // destroyed.
        user.join();
        ::close(writer);
        ::close(reader);
        return;
    }
    // Needed before the results are read, as they are plain integers written by the thread.
    user.join();
    EXPECT_EQ(loaded, 0);
    EXPECT_EQ(saved, 0);
    EXPECT_TRUE(std::filesystem::is_regular_file(path_));
    // Unlike a malformed file, the FIFO is not kept aside; the new file simply takes its place.
    EXPECT_FALSE(std::filesystem::exists(path_ + CConfigFile::kUnreadableSuffix));
    CConfigFile reread(path_);
    ASSERT_EQ(reread.Load(), 0);
    CConfigEntries gen;
    EXPECT_EQ(reread.FindEntry(u"Gen", gen), 0);
}

// A section set without entries is not written, so the root has no children and becomes an
// empty-element tag.
TEST_F(ConfigFileTest, EmptyDocumentSavesAsABareRoot)
{
    CConfigFile config(path_);
    ASSERT_EQ(config.SetEntries(u"Gen", {}), 0);
    ASSERT_EQ(config.Save(), 0);
    const std::string text = ReadText(path_);
    EXPECT_THAT(text, ::testing::HasSubstr("<Deravu/>"));
    EXPECT_EQ(text.find("Gen"), std::string::npos);
}

}  // namespace
