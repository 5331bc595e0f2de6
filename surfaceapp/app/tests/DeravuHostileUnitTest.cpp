// Deravu with two simulated mix units (razevunitsim) and the simulated
// application P focused: a well-behaved unit on P's first eight strips and
// a hostile one after them. Whatever the hostile unit does (a control unit
// that stops reading while Deravu draws its screen and lights its LEDs,
// falls silent, sends a length past
// the largest reply, a message cut short, noise, a flood of controls),
// Deravu stays up, the good unit's fader reaches P and comes back, the
// resident size stays bounded, the hostile unit is dropped or kept with one
// log line naming why, and SIGTERM ends Deravu with 0. A dropped unit's
// removal and the node's deactivation run once each, on the worker thread.
// A unit that never answers a connect keeps neither the good unit's input
// nor the worker waiting, nor SIGTERM.
// Runs inside the test namespace (scripts/common.sh: ensure_netns,
// ensure_avahi).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "surfaceapp/app/tests/DeravuMixRig.h"

namespace {

constexpr int kStrips = 16;
// The resident size may grow this much over a run (the sanitizers' own
// bookkeeping included; the address sanitizer's quarantine of freed memory
// is kept small, or a unit taken out of use and into use again would look
// like growth).
constexpr long kRssSlackKiB = 16 * 1024;

// P's application: sixteen strips, each with a confirmed fader and its
// touch.
std::string Fixture()
{
    std::string processors;
    for (int strip = 1; strip <= kStrips; ++strip) {
        const std::string n = std::to_string(strip);
        processors += std::string(strip > 1 ? "," : "") + R"({"id": "strip)" + n + R"(", "name": "Audio )" + n +
                      R"(", "kind": 0, "attributes": {"44": "Audio", "47": )" + std::to_string(strip - 1) +
                      R"(, "76": 0}, "controls": [{"kind": "fader", "name": "Volume", "id": 6, "layout": [[2, 6]],
  "tables": [{"size": 1024, "interpolate": [0, 1023]}, {"primitive": 1, "size": 2, "interpolate": [0, 1]}],
  "confirm": true}]})";
    }
    return R"({"node": {"name": "Hostile", "persistenceId": "Hostile)" + std::to_string(getpid()) +
           R"(", "application": "Hostile", "type": "Mixer"}, "processors": [)" + processors + "]}";
}

// What the hostile unit is and does: its type and model, its command
// before it is linked (or empty), its command once all runs, and whether
// Deravu drops it.
struct HostileMode {
    const char* name;
    const char* type;
    const char* model;
    const char* beforeLink;
    const char* command;
    bool dropped;
    // Floods: Deravu keeps the unit, merging its input per control, with
    // one log line, and at its end reports the most it kept and queued.
    bool floods = false;
};

// A control unit's first frame is its whole screen, far more than the
// link's buffers hold: one that stops reading fills them at once.
const HostileMode kModes[] = {
    {"StopsReading", "1", "QV Control Sim", "hostile stopread afterstore", "", true},
    {"StallsAfterItsInfoReply", "2", "ZI Ziv Sim", "hostile stall", "", false},
    {"SendsALengthPastTheLargest", "2", "ZI Ziv Sim", "", "hostile badlength", true},
    {"SendsATruncatedMessageThenSilence", "2", "ZI Ziv Sim", "", "hostile truncate", false},
    {"SendsRandomBytes", "2", "ZI Ziv Sim", "", "hostile random 4096", true},
    {"FloodsValidControls", "2", "ZI Ziv Sim", "", "hostile flood 20000", false},
    {"FloodsTimedControls", "2", "ZI Ziv Sim", "", "hostile timedflood 200000", false, true},
    {"FloodsWheels", "2", "ZI Ziv Sim", "", "hostile wheelflood 200000", false, true},
    {"FloodsTrackballs", "2", "ZI Ziv Sim", "", "hostile trackballflood 200000", false, true},
};

// Past these a link's input waits on the worker: the deliveries of its own
// and the one that takes the merged input; the controls kept merged.
constexpr long kMostWaiting = 17;
constexpr long kMostKept = 512;

// Deravu's resident size in KiB; -1 when it cannot be read.
long ResidentKiB(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}

// Deravu with the good unit and P, and the hostile unit's simulator.
class HostileUnitRig : public DeravuMixRig {
protected:
    HostileUnitRig() : DeravuMixRig("Hostile", "hostile", 0xB0), badMac_(0xB1) {}

    // The settings' unit order names the hostile unit of that model.
    std::string BadOrder(const std::string& model) const
    {
        return "<MAC_003A" + badMac_.text + ">" + model + " (" + kBadName + ")</MAC_003A" + badMac_.text + ">";
    }
    // The hostile unit's simulator, of that type, with more options.
    void StartBad(const std::string& type, std::vector<std::string> options = {})
    {
        std::vector<std::string> arguments{"--type", type, "--name", kBadName, "--mac", badMac_.digits};
        arguments.insert(arguments.end(), options.begin(), options.end());
        bad_ = std::make_unique<LinePeer>(arguments, std::vector<std::string>{}, RAZEVUNITSIM_PATH);
        ASSERT_FALSE(bad_->Line("\"kind\":\"listening\"").empty());
    }
    void TearDown() override
    {
        // Deravu ends with the hostile unit still there, its lines read
        // meanwhile (a unit whose output is not read stops reading its link).
        if (deravu_) {
            std::atomic<bool> ending{false};
            std::thread reader([&] {
                for (std::string line; bad_ && !ending.load();)
                    bad_->ReadLine(line, 5);
            });
            kill(deravu_->Pid(), SIGTERM);
            EXPECT_EQ(deravu_->WaitForExit(30), 0) << "SIGTERM did not end Deravu";
            ending.store(true);
            reader.join();
            deravu_.reset();
        }
        DeravuMixRig::TearDown();
    }

    // The good unit's strip 3 fader moved to `level` reaches P, and P's
    // level for its strip 2 comes back to the unit's motor fader. A move
    // made while the units' input is held (Deravu takes a unit into use or
    // out) is dropped: the fader is moved again, as a hand does.
    void GoodFaderBothWays(int level)
    {
        char move[32];
        std::snprintf(move, sizeof move, "00030000%08X", unsigned(level));
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLineMs);
        bool reached = false;
        while (!reached && std::chrono::steady_clock::now() < deadline) {
            UnitSends(move);
            for (int tries = 0; tries < 25 && !reached; ++tries) {
                reached = IndexInApplication("strip4", "6") == level;
                if (!reached)
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            for (std::string line; bad_ && bad_->ReadLine(line, 0);) {
            }
        }
        EXPECT_TRUE(reached) << "the good unit's fader never reached P";
        ASSERT_TRUE(Succeeded(p_->Command("setindex strip2 6 0 " + std::to_string(level + 1))));
        EXPECT_FALSE(
            unit_->Line("\"section\":1,\"control\":0,\"primitive\":0,\"value\":" + std::to_string(level + 1) + "}")
                .empty())
            << "P's level never came back to the good unit";
    }
    // Deravu's log lines (thread column and text) that contain text.
    std::vector<std::string> LogLines(const std::string& text) const
    {
        std::vector<std::string> found;
        std::ifstream log(DeravuProcess::LogFile(home_.Path()));
        for (std::string line; std::getline(log, line);)
            if (line.find(text) != std::string::npos)
                found.push_back(line);
        return found;
    }
    // The log lines containing text between the first line containing
    // after and the first line after it containing until (the end of the
    // log when none).
    std::vector<std::string> LogLinesBetween(const std::string& after, const std::string& until,
                                             const std::string& text) const
    {
        std::vector<std::string> found;
        bool seen = false;
        std::ifstream log(DeravuProcess::LogFile(home_.Path()));
        for (std::string line; std::getline(log, line);) {
            if (seen && line.find(text) != std::string::npos)
                found.push_back(line);
            if (seen && line.find(until) != std::string::npos)
                break;
            seen = seen || line.find(after) != std::string::npos;
        }
        return found;
    }

    static constexpr const char* kBadName = "Hostile Bad";
    static constexpr const char* kLinkError = "the unit's removal is queued";
    const ProcessUnitMac badMac_;
    std::unique_ptr<LinePeer> bad_;
};

class DeravuHostileUnitTest : public HostileUnitRig, public ::testing::WithParamInterface<HostileMode> {
protected:
    void SetUp() override
    {
        const char* inherited = std::getenv("ASAN_OPTIONS");
        deravuEnvironment_ = {"ASAN_OPTIONS=" + std::string(inherited != nullptr ? inherited : "") +
                              (inherited != nullptr && *inherited != '\0' ? ":" : "") + "quarantine_size_mb=1"};
        Start(Fixture(), BadOrder(GetParam().model),
              {std::string("\"") + kBadName + "\" MAC:" + badMac_.text + " linked"});
    }
    void BeforeLink() override
    {
        StartBad(GetParam().type);
        if (HasFatalFailure())
            return;
        if (*GetParam().beforeLink != '\0') {
            ASSERT_TRUE(Succeeded(bad_->Command(GetParam().beforeLink)));
        }
    }
};

TEST_P(DeravuHostileUnitTest, DeravuStaysUpAndTheGoodUnitKeepsWorking)
{
    const HostileMode& mode = GetParam();
    GoodFaderBothWays(300);
    const long before = ResidentKiB(deravu_->Pid());
    ASSERT_GT(before, 0);

    if (*mode.command != '\0') {
        ASSERT_TRUE(Succeeded(bad_->Command(mode.command)));
    }

    const std::string stillLinked = std::string("\"") + kBadName + "\" MAC:" + badMac_.text + " linked";
    if (mode.dropped) {
        ASSERT_TRUE(DeravuProcess::WaitForLogged(home_.Path(), kLinkError, kLineMs / 1000))
            << "Deravu never ended the hostile unit's link";
        // Dropped: "My Surfaces" lists the good unit without the bad one.
        const bool gone = deravu_->WaitForLineWhere(
            [&](const std::string& line) {
                return line.rfind("My Surfaces:", 0) == 0 && line.find(stillLinked) == std::string::npos;
            },
            kLineMs / 1000,
            [&] {
                for (std::string line; bad_->ReadLine(line, 0);) {
                }
            });
        EXPECT_TRUE(gone) << "the hostile unit was never dropped";
    }
    GoodFaderBothWays(600);
    for (std::string line; bad_->ReadLine(line, 0);) {
    }

    const std::vector<std::string> errors = LogLines(kLinkError);
    if (mode.dropped) {
        // Each link's end once (a unit taken into use again has a link of
        // its own, which may end too).
        std::set<std::string> links;
        for (const std::string& error : errors) {
            const size_t at = error.find("(con: ");
            ASSERT_NE(at, std::string::npos) << error;
            EXPECT_TRUE(links.insert(error.substr(at, error.find(')', at) - at)).second)
                << "a link's end was reported twice: " << error;
        }
        // From the error to the end of the removal: the unit's removal and
        // the node's deactivation, once each, on the worker thread (a unit
        // still announced may be taken into use again after it).
        const std::string removed = "RemoveSurfaces: after removing surface(s)";
        const std::vector<std::string> removals = LogLinesBetween(kLinkError, removed, "DoRemoveSurfaces()");
        const std::vector<std::string> deactivations =
            LogLinesBetween(kLinkError, removed, "CKyNodeQV2::Deactivate(bool)");
        ASSERT_EQ(removals.size(), 1u);
        EXPECT_NE(removals[0].find("[worker"), std::string::npos) << removals[0];
        ASSERT_EQ(deactivations.size(), 1u);
        EXPECT_NE(deactivations[0].find("[worker"), std::string::npos) << deactivations[0];
    } else {
        EXPECT_TRUE(errors.empty()) << errors.front();
    }
    const long after = ResidentKiB(deravu_->Pid());
    EXPECT_LT(after - before, kRssSlackKiB) << "resident size " << before << " KiB before, " << after << " after";

    if (!mode.floods)
        return;
    // At its end the link tells how much it kept and how much waited.
    kill(deravu_->Pid(), SIGTERM);
    ASSERT_EQ(deravu_->WaitForExit(30), 0) << "SIGTERM did not end Deravu";
    deravu_.reset();
    // The log is whole once Deravu has ended.
    EXPECT_EQ(LogLines("input flood: the latest input of each control is kept").size(), 1u)
        << "the flood was not logged once";
    const std::vector<std::string> summary = LogLines("messages merged, at most");
    ASSERT_EQ(summary.size(), 1u);
    unsigned long long merged = 0;
    long kept = 0;
    long waiting = 0;
    const size_t at = summary[0].find("input flood: ");
    ASSERT_NE(at, std::string::npos);
    ASSERT_EQ(std::sscanf(summary[0].c_str() + at,
                          "input flood: %llu messages merged, at most %ld controls kept, %ld deliveries waiting",
                          &merged, &kept, &waiting),
              3)
        << summary[0];
    EXPECT_GT(merged, 0u);
    EXPECT_GE(kept, 1);
    EXPECT_LE(kept, kMostKept);
    EXPECT_LE(waiting, kMostWaiting);
}

INSTANTIATE_TEST_SUITE_P(Modes, DeravuHostileUnitTest, ::testing::ValuesIn(kModes),
                         [](const ::testing::TestParamInfo<HostileMode>& info) { return info.param.name; });

// A unit whose connect is never answered (each attempt waits 10 s, and a
// time-out is tried once more) while the good unit is in use.
class DeravuUnansweringUnitTest : public HostileUnitRig {
protected:
    void SetUp() override { Start(Fixture(), BadOrder("ZI Ziv Sim")); }
};

TEST_F(DeravuUnansweringUnitTest, TheGoodUnitsInputArrivesWhileTheConnectWaits)
{
    GoodFaderBothWays(300);
    StartBad("2", {"--deaf", "on"});
    ASSERT_FALSE(HasFatalFailure());
    const std::string connecting = "Connecting ahead to surface (ZI Ziv Sim (" + std::string(kBadName) + ")";
    ASSERT_TRUE(DeravuProcess::WaitForLogged(home_.Path(), connecting, kLineMs / 1000))
        << "Deravu never tried the unanswering unit";

    // Deravu's worker and the good unit's clutch are free meanwhile: the
    // fader goes both ways before the connect has given up.
    GoodFaderBothWays(600);
    const std::string ended = "Connect ahead to surface (ZI Ziv Sim (" + std::string(kBadName) + ")";
    EXPECT_TRUE(LogLines(ended).empty()) << "the good unit's input waited for the unanswering unit";
    EXPECT_TRUE(LogLines("Unable to connect to surface").empty());
    // SIGTERM (TearDown) ends Deravu with the connect still waiting.
}

// A unit that sends as its stored name 65,000 bytes with an escape
// sequence, a bell and a line break that would start a line of its own.
class DeravuUnitTextTest : public HostileUnitRig {
protected:
    void SetUp() override
    {
        Start(Fixture(), BadOrder("ZI Ziv Sim"), {std::string("\"") + kBadName + "\" MAC:" + badMac_.text + " linked"});
    }
    void BeforeLink() override { StartBad("2"); }
};

TEST_F(DeravuUnitTextTest, AUnitsLabelReachesOutputAndLogBoundedAndEscaped)
{
    std::string label = "Evil\x1B[2J\x07\r\nMy Surfaces: fake";
    label += std::string(65000 - label.size(), 'A');
    // The persistent-store reply: type 13, its total length, the content.
    const uint32_t total = 8 + uint32_t(label.size());
    std::string hex;
    char byte[3];
    for (const uint8_t b : {uint8_t(13), uint8_t(0), uint8_t(0), uint8_t(0), uint8_t(total >> 24), uint8_t(total >> 16),
                            uint8_t(total >> 8), uint8_t(total)}) {
        std::snprintf(byte, sizeof byte, "%02X", unsigned(b));
        hex += byte;
    }
    for (const char c : label) {
        std::snprintf(byte, sizeof byte, "%02X", unsigned(uint8_t(c)));
        hex += byte;
    }
    ASSERT_TRUE(Succeeded(bad_->Command("raw 4096 " + hex)));

    // Its first 32 bytes, the controls escaped.
    const std::string shown = "\"Evil\\x1B[2J\\x07\\x0D\\x0AMy Surfaces: fakeAAAA\" MAC:" + badMac_.text + " linked";
    EXPECT_TRUE(deravu_->WaitForLineWhere(
        [&](const std::string& line) {
            return line.rfind("My Surfaces:", 0) == 0 && line.find(shown) != std::string::npos;
        },
        kLineMs / 1000, [] {}))
        << "the label was never shown escaped";
    GoodFaderBothWays(300);
    kill(deravu_->Pid(), SIGTERM);
    ASSERT_EQ(deravu_->WaitForExit(30), 0) << "SIGTERM did not end Deravu";
    for (const std::string& line : deravu_->Lines()) {
        EXPECT_EQ(line.find_first_of("\x1B\x07\r"), std::string::npos) << line;
        EXPECT_NE(line.rfind("My Surfaces: fake", 0), 0u) << line;
        EXPECT_EQ(line.find(std::string(40, 'A')), std::string::npos) << line.substr(0, 200);
    }
    deravu_.reset();
    std::ifstream log(DeravuProcess::LogFile(home_.Path()), std::ios::binary);
    const std::string logged((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_FALSE(logged.empty());
    EXPECT_EQ(logged.find_first_of("\x1B\x07"), std::string::npos);
    EXPECT_EQ(logged.find(std::string(40, 'A')), std::string::npos);
    // The log is the user's alone.
    const auto allowed = std::filesystem::status(DeravuProcess::LogFile(home_.Path())).permissions();
    EXPECT_EQ(allowed & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

// A unit whose announcement never changes (it names no computer that holds
// it), whose link Deravu ended.
class DeravuRelinkTest : public HostileUnitRig {
protected:
    void SetUp() override
    {
        Start(Fixture(), BadOrder("ZI Ziv Sim"), {std::string("\"") + kBadName + "\" MAC:" + badMac_.text + " linked"});
    }
    void BeforeLink() override { StartBad("2", {"--claim", "off"}); }
};

TEST_F(DeravuRelinkTest, AUnitWhoseLinkDeravuEndedIsLinkedAgain)
{
    GoodFaderBothWays(300);
    ASSERT_TRUE(Succeeded(bad_->Command("hostile badlength")));
    ASSERT_TRUE(DeravuProcess::WaitForLogged(home_.Path(), kLinkError, kLineMs / 1000))
        << "Deravu never ended the unit's link";

    // Out of use, then in use again, with the same announcement.
    const std::string linked = std::string("\"") + kBadName + "\" MAC:" + badMac_.text + " linked";
    bool gone = false;
    const bool again = deravu_->WaitForLineWhere(
        [&](const std::string& line) {
            if (line.rfind("My Surfaces:", 0) != 0)
                return false;
            const bool in = line.find(linked) != std::string::npos;
            gone = gone || !in;
            return gone && in;
        },
        kLineMs / 1000,
        [&] {
            for (std::string line; bad_->ReadLine(line, 0);) {
            }
        });
    EXPECT_TRUE(gone) << "the unit was never taken out of use";
    EXPECT_TRUE(again) << "the unit was never linked again";
    GoodFaderBothWays(600);
    EXPECT_TRUE(DeravuProcess::WaitForLogged(home_.Path(), "its link ended; taken again in", kLineMs / 1000));
    EXPECT_EQ(LogLines("its link ended; taken again in").size(), 1u);
}

}  // namespace
