// A surface that comes and goes beside a steady one, across processes: P's
// slider is assigned to the slider of a steady surface S0; in each cycle a
// second surface process attaches to P, assigns its slider to the same
// slider of P, drives requests at it and goes: by a clean quit in even
// cycles, killed with SIGKILL in odd ones. Every value that P sets right
// after the second surface has gone reaches S0. Runs inside the test
// namespace.
#include <signal.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "protocol/peer/tests/ProcessorPeers.h"

namespace {

constexpr int kCycles = 50;
constexpr int kRequests = 100;
constexpr int kRequestRate = 2000;
// The drive's requests step through the indices 0 to 99.
constexpr int kDriveSpan = 100;
constexpr int kLayoutKey = 35;
constexpr int kLayoutCode = 10;
constexpr int kTableSize = 1024;
constexpr int kSlider = 12;

class DepartingSurfacePeers : public ProcessorPeers {
protected:
    // A surface process that registers a node and a surface with a slider of
    // P's slider's layout code, and finds P's node. Its commands go out at
    // once and run while the test does other work; Ready waits for them.
    class Departing {
    public:
        explicit Departing(const std::string& processorInstance)
        {
            const std::string code = std::to_string(kLayoutCode);
            for (const std::string& command :
                 {std::string("init"), std::string("node"), "persist 0 " + UniqueName("Departing"),
                  std::string("register 0 SurfApp"), std::string("surface"), std::string("regsurf 0 0"),
                  "control surf 0 " + std::to_string(kSlider), "ctlattr 0 " + std::to_string(kLayoutKey) + " " + code,
                  "browse " + processorInstance})
                pending_.push_back({command, peer_.Send(command)});
        }
        // Every command sent so far answered with status 0.
        void Ready()
        {
            ASSERT_TRUE(peer_.Ready());
            for (const auto& [command, sequence] : pending_) {
                ASSERT_FALSE(sequence.empty()) << command;
                const std::string line = peer_.Result(sequence, kNetworkMilliseconds);
                ASSERT_EQ(IntField(line, "status"), 0) << command << ": " << line;
            }
            pending_.clear();
        }
        PeerProcess& Peer() { return peer_; }

    private:
        static constexpr int kNetworkMilliseconds = 60000;
        KyTestSettingsHome home_;
        PeerProcess peer_{"surface", home_.Folder()};
        std::vector<std::pair<std::string, std::string>> pending_;
    };

    // P's processor 0 holds slider 0 with a table of 1,024 entries; S0's
    // surface 0 holds slider 0 of the same layout code, assigned to it.
    void MakeSteadyPair()
    {
        ASSERT_NO_FATAL_FAILURE(StartProcessors(1));
        ASSERT_NO_FATAL_FAILURE(StartSurfaces(1));
        ASSERT_NO_FATAL_FAILURE(AddCodedSlider(p_, "proc"));
        ASSERT_EQ(p_.Status("primtable 0 0 int " + std::to_string(kTableSize)), 0);
        ASSERT_EQ(p_.Status("primload 0 0 int 0 " + std::to_string(kTableSize - 1)), 0);
        ASSERT_NO_FATAL_FAILURE(AddCodedSlider(s_, "surf"));
        ASSERT_NO_FATAL_FAILURE(Assign(0, 0));
        ASSERT_NO_FATAL_FAILURE(SetAndSee(kTableSize - 1));
    }
    static void AddCodedSlider(PeerProcess& peer, const std::string& holder)
    {
        AddSlider(peer, holder);
        ASSERT_EQ(peer.Status("ctlattr 0 " + std::to_string(kLayoutKey) + " " + std::to_string(kLayoutCode)), 0);
    }
    // P sets its slider to index; S0's slider shows it.
    void SetAndSee(int index)
    {
        const std::string value = std::to_string(index);
        ASSERT_EQ(p_.Status("primset 0 0 index " + value), 0);
        ASSERT_NO_FATAL_FAILURE(See(index, "P set"));
    }
    // S0's slider shows index within the deadline; a failure says where
    // both sliders stand.
    void See(int index, const char* what)
    {
        const std::string value = std::to_string(index);
        const std::string seen = s_.Command("waitmany 0 1 " + value + " " + std::to_string(kDeadlineMilliseconds),
                                            2 * kDeadlineMilliseconds);
        ASSERT_EQ(IntField(seen, "status"), 0)
            << "S0's slider did not show " << value << " (" << what << ") within " << kDeadlineMilliseconds
            << " ms: " << seen << "; P's slider: " << p_.Command("primget 0 0")
            << "; S0's slider: " << s_.Command("primget 0 0");
    }
    // The departing surface attaches, assigns its slider to P's, drives
    // its requests and goes: a clean quit, or killed with SIGKILL. It goes
    // only once S0 shows its last request: its requests are batched and
    // travel after the drive has returned, and one that P took after the
    // value it sets next would rightly replace that value.
    void AttachDriveAndGo(PeerProcess& departing, bool kill)
    {
        ASSERT_EQ(departing.Status("attach 0 0 MixClass MixType"), 0) << "the departing surface's attach to P";
        const std::string browser = departing.Command("pbrowser 0 0");
        ASSERT_EQ(IntField(browser, "status"), 0) << browser;
        ASSERT_EQ(departing.Status("assign " + Field(browser, "pbrowser") + " 0 0"), 0);
        const std::string driven =
            departing.Command("drive 0 0 " + std::to_string(kRequestRate) + " " + std::to_string(kRequests));
        ASSERT_EQ(IntField(driven, "status"), 0) << driven;
        ASSERT_NO_FATAL_FAILURE(See((kRequests - 1) % kDriveSpan, "the departing surface's last request"));
        if (kill) {
            departing.Kill(SIGKILL);
            departing.Wait();
            return;
        }
        ASSERT_EQ(departing.Status("quit", 60000), 0) << "the departing surface's quit";
        departing.CloseInput();
        ASSERT_EQ(departing.Wait(), 0) << "a sanitizer report ends the process with another status";
    }
};

TEST_F(DepartingSurfacePeers, EveryValueSetAfterASurfaceQuitsReachesTheSteadySurface)
{
    ASSERT_NO_FATAL_FAILURE(MakeSteadyPair());
    // The next departing surface starts while the current one works.
    auto next = std::make_unique<Departing>(instance_);
    for (int cycle = 0; cycle < kCycles; ++cycle) {
        SCOPED_TRACE("cycle " + std::to_string(cycle));
        std::unique_ptr<Departing> departing = std::move(next);
        ASSERT_NO_FATAL_FAILURE(departing->Ready());
        if (cycle + 1 < kCycles)
            next = std::make_unique<Departing>(instance_);
        ASSERT_NO_FATAL_FAILURE(AttachDriveAndGo(departing->Peer(), cycle % 2 == 1));
        // Right after: a value the drive never asked for.
        ASSERT_NO_FATAL_FAILURE(SetAndSee(kRequests + 1 + cycle));
    }
}

}  // namespace
