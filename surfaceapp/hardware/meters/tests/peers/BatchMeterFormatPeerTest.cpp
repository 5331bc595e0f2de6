// The batched meter window's "Change Format To:" against the simulated
// application P (razev_mixer_app) publishing the twelve-strip mixer, with
// the node of this process attached and focused: the presenter, wired to
// the real selection commands, hands the focused node the format command
// and the toggles' mask, and P hears node event 54 with the two. The
// reader is made but never started. Needs the test namespace's DNS-SD
// daemon.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <utility>

#include "surfaceapp/hardware/meters/CBatchMeterPresenter.h"
#include "surfaceapp/hardware/meters/CKyMeterReadThread.h"
#include "surfaceapp/hardware/meters/src/CBatchMeterSelectionCommands.h"
#include "surfaceapp/node/tests/peers/PeerLibraryEnvironment.h"
#include "surfaceapp/node/tests/peers/SectionPeerFixture.h"

namespace {

using namespace NodeTest;

class BatchMeterFormatPeerTest : public SectionPeerFixture {
protected:
    void SetUp() override
    {
        Start("mixer12.json", "MixerTwelve", "MeterFormat");
        if (HasFatalFailure())
            return;
        CKyNodeQV2* node = AttachAs(u"Meter Format");
        ASSERT_NE(node, nullptr) << "P's node was not attached";
        manager_.OnWorker([&] { node->Activate(); });
    }
    // The two numbers of P's next node event 54; -1, -1 when none came.
    std::pair<int64_t, int64_t> NextForwardedPair()
    {
        const std::string line = p_->Line("\"event\":54,");
        if (line.empty())
            return {-1, -1};
        const nlohmann::json event = nlohmann::json::parse(line);
        return {event.value("a", int64_t(-1)), event.value("b", int64_t(-1))};
    }

    CKyMeterReadThread reader_;
    CBatchMeterSelectionCommands commands_{reader_};
    CBatchMeterPresenter presenter_{commands_};
};

TEST_F(BatchMeterFormatPeerTest, ChangeFormatReachesTheApplicationAsTheFormatCommandAndTheTogglesMask)
{
    struct Case {
        const char* name;
        CBatchMeterToggles toggles;
        int64_t mask;
    };
    // The toggles: level, peak, RMS, clip, master peak, master clip.
    const Case cases[] = {
        {"level and clip", {true, false, false, true, false, false}, 0x9},
        {"peak, RMS and master clip", {false, true, true, false, false, true}, 0x2006},
        {"master peak alone", {false, false, false, false, true, false}, 0x1000},
        {"all six", {true, true, true, true, true, true}, 0x300F},
    };
    // One after the other on the one attachment: each press is the next
    // event 54 P hears.
    for (const Case& c : cases) {
        presenter_.OnButton(CBatchMeterPresenter::kChangeFormat, c.toggles);
        EXPECT_EQ(NextForwardedPair(), std::make_pair(int64_t(CBatchMeterPresenter::kFormatCommand), c.mask)) << c.name;
    }
}

}  // namespace
