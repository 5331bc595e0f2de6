// The file-tree routines: the crash report's archive, and deleting and
// copying trees with symbolic links in them.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/KyFileTree.h"
#include "platform/tests/KyTempFolder.h"

namespace fs = std::filesystem;

namespace {

void Write(const fs::path& path, const std::string& text)
{
    std::ofstream(path) << text;
}

std::string Read(const fs::path& path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class KyFileTreeTest : public ::testing::Test {
protected:
    KyTempFolder folder_{"deravu-utilities-"};
    fs::path Path(const char* name) const { return folder_.Path() / name; }
};

TEST_F(KyFileTreeTest, DeletingALinkLeavesItsTarget)
{
    fs::create_directories(Path("kept/inner"));
    Write(Path("kept/inner/file"), "x");
    fs::create_directories(Path("tree"));
    fs::create_directory_symlink(Path("kept"), Path("tree/link"));
    fs::create_symlink(Path("kept/inner/file"), Path("filelink"));

    EXPECT_TRUE(DeletePath(Path("filelink")));
    EXPECT_TRUE(DeletePath(Path("tree")));
    EXPECT_FALSE(fs::exists(fs::symlink_status(Path("tree"))));
    EXPECT_FALSE(fs::exists(fs::symlink_status(Path("filelink"))));
    EXPECT_EQ(Read(Path("kept/inner/file")), "x");
    EXPECT_FALSE(DeletePath(Path("missing")));
}

TEST_F(KyFileTreeTest, CopyingRefusesAnExistingTargetAndCopiesTrees)
{
    fs::create_directories(Path("from/sub"));
    Write(Path("from/sub/file"), "content");
    Write(Path("taken"), "old");
    EXPECT_FALSE(CopyPath(Path("from/sub/file").string(), Path("taken").string()));
    EXPECT_EQ(Read(Path("taken")), "old");
    EXPECT_TRUE(CopyPath(Path("from").string(), Path("to").string()));
    EXPECT_EQ(Read(Path("to/sub/file")), "content");
    EXPECT_TRUE(CopyPath(Path("nothing").string(), Path("to2").string()));
    EXPECT_EQ(CreateFolderTree((folder_.Path().string() + "\\a\\b")), 0);
    EXPECT_TRUE(fs::is_directory(Path("a/b")));
}

TEST_F(KyFileTreeTest, ArchiveKeepsTheEarlierReportUnderTheFirstFreeNumber)
{
    Write(Path("CrashReport_Deravu.zip"), "first");
    ArchiveCrashReport(folder_.Path().string(), "Deravu");
    EXPECT_EQ(Read(Path("CrashLogs/CrashReport_Deravu.zip")), "first");
    Write(Path("CrashReport_Deravu.zip"), "second");
    ArchiveCrashReport(folder_.Path().string(), "Deravu");
    EXPECT_EQ(Read(Path("CrashLogs/CrashReport_Deravu.zip1")), "first");
    EXPECT_EQ(Read(Path("CrashLogs/CrashReport_Deravu.zip")), "second");
}

TEST_F(KyFileTreeTest, ArchiveKeepsTheEarlierReportWhenNoNumberIsFree)
{
    Write(Path("CrashReport_Deravu.zip"), "new");
    fs::create_directories(Path("CrashLogs"));
    Write(Path("CrashLogs/CrashReport_Deravu.zip"), "earlier");
    for (int n = 1; n <= 9999; ++n)
        Write(Path("CrashLogs") / ("CrashReport_Deravu.zip" + std::to_string(n)), "");
    ArchiveCrashReport(folder_.Path().string(), "Deravu");
    EXPECT_EQ(Read(Path("CrashLogs/CrashReport_Deravu.zip")), "earlier");
}

}  // namespace
