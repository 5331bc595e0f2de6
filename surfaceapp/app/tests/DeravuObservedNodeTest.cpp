// The Deravu rigs' helper that learns a program's node from the node
// observer's lines (ObservedNode.h), against a stand-in observer: a shell
// that prints the lines it is fed, as the observer prints its notices.
#include <gtest/gtest.h>

#include <sys/types.h>

#include <string>
#include <vector>

#include "dof_comm/tests/ProbeProcess.h"
#include "surfaceapp/app/tests/ObservedNode.h"

namespace {

// How long a stand-in observer is given for a notice: the time that passes
// in vain for one it never prints, and enough for the echo of one it was
// fed before.
constexpr int kMissMs = 500;
// How long a line of a stand-in may take to come.
constexpr int kOutputMs = 10000;

// Prints every line it is fed.
class EchoObserver : public ProbeProcess {
public:
    EchoObserver()
        : ProbeProcess({"-c", "while IFS= read -r line; do printf '%s\\n' \"$line\"; done"}, {}, "/bin/sh", true)
    {}
};

std::string Created(const std::string& instance, pid_t pid)
{
    return "observer: NodeCreated " + instance + " host=box process=app version=1.0.0.0 pid=" + std::to_string(pid);
}

TEST(DeravuObservedNodeTest, TheNodeIsTakenFromTheNoticeOfItsProcessOnly)
{
    const struct {
        const char* what;
        std::vector<std::string> lines;
        std::string node;
    } cases[] = {
        {"its notice", {Created("RAZEV_Node_Browser 7", 42)}, "RAZEV_Node_Browser 7"},
        {"after those of processes whose ids end or start alike",
         {Created("RAZEV_Node_Browser 1", 142), Created("RAZEV_Node_Browser 2", 420),
          Created("RAZEV_Node_Browser 3", 4), Created("RAZEV_Node_Browser 9", 42)},
         "RAZEV_Node_Browser 9"},
        {"the notice of its end", {"observer: NodeDestroyed RAZEV_Node_Browser 7 host=box process=app pid=42"}, ""},
        {"the observer's other lines", {"OBSERVER RAZEV_Node_Observer x pid=42", "observer: stopped pid=42"}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EchoObserver observer;
        for (const std::string& line : c.lines)
            ASSERT_TRUE(observer.WriteLine(line));
        EXPECT_EQ(ObservedNodeOf(observer, 42, c.node.empty() ? kMissMs : kOutputMs), c.node);
    }
}

// The stand-in prints another node's notice every 50 ms for 15 s: a wait
// that each of those lines renewed would outlast it.
TEST(DeravuObservedNodeTest, AnObserverThatKeepsTalkingOfOtherNodesDoesNotKeepTheWaitOpen)
{
    ProbeProcess chatter({"-c", "i=0; while [ $i -lt 300 ]; do echo '" + Created("RAZEV_Node_Browser 1", 4) +
                                    "'; sleep 0.05; i=$((i+1)); done"},
                         {}, "/bin/sh");
    std::string line;
    ASSERT_TRUE(chatter.ReadLine(line, kOutputMs)) << "the stand-in printed nothing";
    EXPECT_EQ(ObservedNodeOf(chatter, 42, kMissMs), "");
    // The wait ended while the stand-in still talked: a wait that its lines
    // renewed would have read them to their end.
    EXPECT_TRUE(chatter.ReadLine(line, kOutputMs)) << "the wait lasted as long as the stand-in talked";
}

// The programs' process ids are 101, 102, 103 in turn; each start makes the
// observer print another node's notice, and the notice of the program's own
// node when the observer hears of it.
TEST(DeravuObservedNodeTest, ProgramsAreStartedUntilTheObserverHearsOfOne)
{
    const struct {
        const char* what;
        int heard;    // the start whose node the observer hears of; 0 none
        int failing;  // the start that fails; 0 none
        std::string node;
        int started;
        int stopped;
    } cases[] = {
        {"the first is heard of", 1, 0, "RAZEV_Node_Browser 101", 1, 0},
        {"the third is", 3, 0, "RAZEV_Node_Browser 103", 3, 2},
        {"none is", 0, 0, "", 3, 2},
        {"the second does not start", 2, 2, "", 2, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EchoObserver observer;
        int starts = 0;
        int stops = 0;
        int overlaps = 0;
        bool running = false;
        const ObservedStart observed = StartUntilObserved(
            observer,
            [&]() -> pid_t {
                overlaps += running ? 1 : 0;
                if (++starts == c.failing)
                    return 0;
                running = true;
                const pid_t pid = 100 + starts;
                bool fed = observer.WriteLine(Created("RAZEV_Node_Browser 1" + std::to_string(pid), pid + 1000));
                if (starts == c.heard)
                    fed = fed && observer.WriteLine(Created("RAZEV_Node_Browser " + std::to_string(pid), pid));
                return fed ? pid : 0;
            },
            [&] {
                ++stops;
                running = false;
            },
            3, kMissMs);
        EXPECT_EQ(observed.node, c.node);
        EXPECT_EQ(observed.started, c.started);
        EXPECT_EQ(starts, c.started);
        EXPECT_EQ(stops, c.stopped);
        EXPECT_EQ(overlaps, 0) << "a program was started before the one before it was stopped";
    }
}

}  // namespace
