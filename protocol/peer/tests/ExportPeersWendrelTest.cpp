// The workstation client start, seen from a razev_boundary peer run from a
// folder of its own: the program, a symbolic link to libRazev2.so (the
// library finds its folder through the link's path) and a fake "Wendrel"
// beside them, or none. The fake appends its arguments to a file and exits.
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/tests/KyTempFolder.h"
#include "protocol/peer/tests/ExportPeers.h"

namespace {

namespace fs = std::filesystem;

// The lines of a file; none when it does not exist.
std::vector<std::string> FileLines(const fs::path& path)
{
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The children of process parent named name (zombies included), from /proc.
std::vector<pid_t> ChildrenNamed(pid_t parent, const std::string& name)
{
    std::vector<pid_t> children;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc", error)) {
        const std::string pid = entry.path().filename().string();
        if (pid.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::ifstream in(entry.path() / "stat");
        std::string stat;
        std::getline(in, stat);
        // "pid (comm) state ppid ...": comm may hold blanks and parentheses.
        const size_t open = stat.find('(');
        const size_t close = stat.rfind(')');
        if (open == std::string::npos || close == std::string::npos || close < open)
            continue;
        char state = 0;
        long ppid = 0;
        if (std::sscanf(stat.c_str() + close + 1, " %c %ld", &state, &ppid) != 2)
            continue;
        if (ppid == parent && stat.substr(open + 1, close - open - 1) == name)
            children.push_back(static_cast<pid_t>(std::stol(pid)));
    }
    return children;
}

TEST(ExportPeersWendrel, StartsOnceBesideTheLibraryAndRegistrationGoesOnWithoutIt)
{
    ::signal(SIGPIPE, SIG_IGN);
    for (const bool present : {true, false}) {
        SCOPED_TRACE(present ? "fake Wendrel present" : "no Wendrel");
        KyTempFolder folder{"razev-wendrel-"};
        ASSERT_FALSE(folder.Path().empty());
        const fs::path program = folder.Path() / "razev_boundary";
        fs::copy_file(RAZEV_BOUNDARY_PATH, program);
        fs::create_symlink(RAZEV_LIBRARY_PATH, folder.Path() / fs::path(RAZEV_LIBRARY_PATH).filename());
        const fs::path wendrel = folder.Path() / "Wendrel";
        if (present)
            fs::copy_file(FAKE_WENDREL_PATH, wendrel);
        const fs::path log = folder.Path() / "wendrel.log";

        KyTestSettingsHome home;
        BoundaryPeerProcess p("processor", home.Folder(), program.c_str(), {"RAZEV_FAKE_WENDREL_LOG=" + log.string()});
        ASSERT_TRUE(p.Ready());
        ASSERT_EQ(p.Status("init"), 0);
        ASSERT_EQ(p.Status("node"), 0);
        ASSERT_EQ(p.Status("processor"), 0);
        ASSERT_EQ(p.Status("regproc 0 0"), 0) << "the registration goes on, with or without the program";

        const std::vector<std::string> once{"1\t" + wendrel.string()};
        // Started once with its path as its only argument, and reaped: no
        // child of that name stays, not even a zombie.
        const bool settled = PollUntil(
            [&] {
                return FileLines(log) == (present ? once : std::vector<std::string>{}) &&
                       ChildrenNamed(p.Pid(), "Wendrel").empty();
            },
            kDeadlineMilliseconds);
        EXPECT_TRUE(settled) << "runs " << ::testing::PrintToString(FileLines(log)) << ", children left "
                             << ::testing::PrintToString(ChildrenNamed(p.Pid(), "Wendrel"));

        // A second registration, of another processor on another node, starts
        // nothing: a start would show as a child or, once it ended, as a line.
        ASSERT_EQ(p.Status("node"), 0);
        ASSERT_EQ(p.Status("processor"), 0);
        ASSERT_EQ(p.Status("regproc 1 1"), 0);
        EXPECT_TRUE(ChildrenNamed(p.Pid(), "Wendrel").empty());
        EXPECT_EQ(FileLines(log), present ? once : std::vector<std::string>{});
        for (const std::string node : {"0", "1"}) {
            const std::string contained = p.Command("contained " + node);
            EXPECT_EQ(IntField(contained, "status"), 0) << contained;
            EXPECT_EQ(Field(contained, "processors"), "[" + node + "]") << contained;
        }
        EXPECT_EQ(p.Quit(), 0);
    }
}

}  // namespace
