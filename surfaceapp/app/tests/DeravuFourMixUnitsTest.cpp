// The Deravu program, the simulated application P focused on the simulated
// workstation, and then four simulated mix units (razevunitsim), each in a
// process of its own, announced together: Deravu takes all four into use,
// as many as it takes of that type, and links every one. The automatic
// grab is off and the stored order names the four: units of earlier tests
// may still be announced, and a grab could fill the four places with them.
// Runs inside the test namespace (scripts/common.sh: ensure_netns,
// ensure_avahi).
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "surfaceapp/app/tests/DeravuMixRig.h"

namespace {

constexpr int kUnits = 4;
constexpr int kStripsPerUnit = 8;

// P's application: eight strips a unit, each with a fader.
std::string Fixture()
{
    std::string processors;
    for (int strip = 1; strip <= kUnits * kStripsPerUnit; ++strip) {
        const std::string n = std::to_string(strip);
        processors += std::string(strip > 1 ? "," : "") + R"({"id": "strip)" + n + R"(", "name": "Audio )" + n +
                      R"(", "kind": 0, "attributes": {"44": "Audio", "47": )" + std::to_string(strip - 1) +
                      R"(, "76": 0}, "controls": [{"kind": "fader", "name": "Volume", "id": 6, "layout": [[2, 6]],
  "tables": [{"size": 1024, "interpolate": [0, 1023]}]}]})";
    }
    return R"({"node": {"name": "Four", "persistenceId": "Four)" + std::to_string(getpid()) +
           R"(", "application": "Four", "type": "Mixer"}, "processors": [)" + processors + "]}";
}

class DeravuFourMixUnitsTest : public DeravuMixRig {
protected:
    DeravuFourMixUnitsTest() : DeravuMixRig("Four", "four", 0xF0) {}

    // Starts Deravu, its stored order naming the four units, and P
    // focused.
    void StartWithoutUnits()
    {
        std::string order;
        for (int i = 0; i < kUnits; ++i) {
            macs_.emplace_back(0xF0U + unsigned(i));
            names_.push_back("Four " + std::to_string(i));
            order += "<MAC_003A" + macs_.back().text + ">" + model_ + " (" + names_.back() + ")</MAC_003A" +
                     macs_.back().text + ">";
        }
        StartDeravu("<Deravu><Gen><AutoGrabSurfaces>0</AutoGrabSurfaces></Gen><ORDR>" + order + "</ORDR></Deravu>");
        if (HasFatalFailure())
            return;
        StartFocusedP(Fixture(), name_, 1);
    }

    // Deravu ends while its units are linked and P still runs; the lines of
    // the units and P are read meanwhile.
    void TearDown() override
    {
        if (deravu_) {
            std::atomic<bool> ending{false};
            std::thread reader([&] {
                while (!ending.load())
                    ReadPeers(5);
            });
            kill(deravu_->Pid(), SIGTERM);
            EXPECT_EQ(deravu_->WaitForExit(30), 0);
            ending.store(true);
            reader.join();
            deravu_.reset();
        }
        DeravuMixRig::TearDown();
    }
    // Reads what the units and P printed, waiting up to waitMs for each: a
    // peer whose output is not read stops once its pipe is full, a unit
    // reading its link, P answering Deravu.
    void ReadPeers(int waitMs = 0)
    {
        for (std::string line; auto& unit : units_)
            while (unit->ReadLine(line, waitMs)) {
            }
        for (std::string line; p_ && p_->ReadLine(line, waitMs);) {
        }
    }

    std::vector<ProcessUnitMac> macs_;
    std::vector<std::string> names_;
    std::vector<std::unique_ptr<LinePeer>> units_;
};

TEST_F(DeravuFourMixUnitsTest, EveryUnitIsTakenIntoUseAndLinked)
{
    ASSERT_NO_FATAL_FAILURE(StartWithoutUnits());
    std::vector<std::string> linked;
    for (int i = 0; i < kUnits; ++i) {
        units_.push_back(std::make_unique<LinePeer>(
            std::vector<std::string>{"--type", "2", "--name", names_[size_t(i)], "--mac", macs_[size_t(i)].digits},
            std::vector<std::string>{}, RAZEVUNITSIM_PATH));
        linked.push_back("\"" + names_[size_t(i)] + "\" MAC:" + macs_[size_t(i)].text + " linked");
    }
    for (auto& unit : units_)
        ASSERT_FALSE(unit->Line("\"kind\":\"listening\"").empty());

    // The lines of the units and P are read while Deravu links them.
    const auto listsAll = [&](const std::string& line) {
        return line.rfind("My Surfaces:", 0) == 0 &&
               std::all_of(linked.begin(), linked.end(),
                           [&](const std::string& unit) { return line.find(unit) != std::string::npos; });
    };
    const bool allLinked = deravu_->WaitForLineWhere(listsAll, kLineMs / 1000, [&] { ReadPeers(); });
    for (const std::string& line : allLinked ? std::vector<std::string>{} : deravu_->Lines())
        ADD_FAILURE() << line;
    EXPECT_TRUE(allLinked) << "not every unit was linked";
}

}  // namespace
