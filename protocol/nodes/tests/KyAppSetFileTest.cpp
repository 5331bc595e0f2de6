// AppSet files: the UID reader's answers by document shape, and the whole-file
// reader's bytes and failures.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/KyText.h"
#include "protocol/nodes/KyAppSetFile.h"

namespace {

class KyAppSetFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "kyappset-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    // Writes the bytes into a file of the test's folder; its wide path.
    tString Write(const std::string& name, const std::string& bytes)
    {
        const std::string path = folder_ + "/" + name;
        std::ofstream(path, std::ios::binary) << bytes;
        return KyWideString(path);
    }
    std::string folder_;
};

TEST_F(KyAppSetFileTest, ReadAppSetUIDAnswersByTheDocumentsShape)
{
    struct Case {
        const char* what;
        std::string xml;
        int32_t result;
        tString uid;
    };
    const Case cases[] = {
        {"complete", "<AppSet><AppSetWide><AppSetUID>Mix-\xc3\xa9-42</AppSetUID></AppSetWide></AppSet>", 0,
         u"Mix-\u00e9-42"},
        {"declaration and siblings",
         "<?xml version=\"1.0\"?>\n<AppSet>\n <Other/>\n <AppSetWide>\n  <Name>x</Name>\n"
         "  <AppSetUID>U1</AppSetUID>\n </AppSetWide>\n</AppSet>\n",
         0, u"U1"},
        {"no AppSetWide", "<AppSet><AppSetNarrow><AppSetUID>U</AppSetUID></AppSetNarrow></AppSet>", 50, u"old"},
        {"no AppSetUID", "<AppSet><AppSetWide><Name>U</Name></AppSetWide></AppSet>", 50, u"old"},
        {"empty AppSetUID", "<AppSet><AppSetWide><AppSetUID/></AppSetWide></AppSet>", 50, u"old"},
        {"element inside AppSetUID", "<AppSet><AppSetWide><AppSetUID><X/></AppSetUID></AppSetWide></AppSet>", 50,
         u"old"},
        {"other root", "<Settings><AppSetWide><AppSetUID>U</AppSetUID></AppSetWide></Settings>", 50, u"old"},
        {"not well-formed", "<AppSet><AppSetWide><AppSetUID>U</AppSetWide></AppSet>", 51, u"old"},
        {"empty file", "", 51, u"old"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tString uid = u"old";
        EXPECT_EQ(KyReadAppSetUID(Write("set" + std::to_string(n++) + ".xml", c.xml), uid), c.result);
        EXPECT_EQ(uid, c.uid);
    }
}

TEST_F(KyAppSetFileTest, ReadAppSetUIDRefusesEmptyAndMissingPaths)
{
    tString uid = u"old";
    EXPECT_EQ(KyReadAppSetUID(u"", uid), 51);
    EXPECT_EQ(KyReadAppSetUID(KyWideString(folder_ + "/missing.xml"), uid), 51);
    EXPECT_EQ(uid, u"old");
}

TEST_F(KyAppSetFileTest, ReadFileBytesReturnsTheWholeFileExactly)
{
    std::string content;
    for (int i = 0; i < 70000; ++i)
        content += static_cast<char>(i * 7 % 256);
    std::vector<uint8_t> bytes{1, 2, 3};
    ASSERT_EQ(KyReadFileBytes(Write("whole.bin", content), bytes), 0);
    EXPECT_EQ(bytes, std::vector<uint8_t>(content.begin(), content.end()));

    bytes = {1, 2, 3};
    EXPECT_EQ(KyReadFileBytes(Write("empty.bin", ""), bytes), 0);
    EXPECT_TRUE(bytes.empty());
}

TEST_F(KyAppSetFileTest, ReadFileBytesAnswers52ForWhatCannotBeOpenedAsAFile)
{
    const std::vector<uint8_t> untouched{9, 9};
    const tString paths[] = {
        KyWideString(folder_ + "/missing.bin"),
        KyWideString(folder_),  // a folder
        u"",
        // A zero unit would make the name a shorter, existing one.
        Write("real.bin", "x") + tString(1, u'\0') + u"tail",
    };
    for (const tString& path : paths) {
        SCOPED_TRACE(KyNarrowString(path));
        std::vector<uint8_t> bytes = untouched;
        EXPECT_EQ(KyReadFileBytes(path, bytes), 52);
        EXPECT_EQ(bytes, untouched);
    }
}

}  // namespace
