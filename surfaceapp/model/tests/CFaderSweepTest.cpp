// The debug fader sweep: every strip switched on, one position per strip a
// round from -100 dB up to 0 dB and back down, and switched off; strips that
// go during the sweep are left alone.
#include "surfaceapp/model/CFaderSweep.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ModelTestSupport.h"
#include "surfaceapp/model/CQV2Surface.h"

namespace {

// Records fader states and gives each level the position (level + 100) * 10,
// so that the positions sent tell the levels.
class SweepAdapter : public ModelTest::RecordingAdapter {
public:
    int SetFaderState(CQVSurfaceControl* strip, bool on) override
    {
        states_.emplace_back(strip, on);
        return 0;
    }
    uint32_t DbToPosition(double decibels) const override
    {
        return static_cast<uint32_t>(std::lround((decibels + 100.0) * 10.0));
    }

    std::vector<std::pair<const CQVSurfaceControl*, bool>> states_;
};

// The levels of the rounds: up by 1 dB from -100 until 0 has been reached,
// then down.
std::vector<uint16_t> ExpectedPositions()
{
    std::vector<uint16_t> positions;
    double level = -100.0;
    double step = 1.0;
    for (int round = 0; round < CFaderSweep::kRounds; ++round) {
        positions.push_back(static_cast<uint16_t>(std::lround((level + 100.0) * 10.0)));
        level += step;
        if (level >= 0.0)
            step = -1.0;
    }
    return positions;
}

TEST(FaderSweepTest, EveryStripGoesOnUpToZeroDecibelsDownAgainAndOff)
{
    SweepAdapter adapter;
    CQV2Surface root;
    CQV2SurfaceSectionFader& section = *root.GetFaderSection();
    auto* first = new CQVSurfaceControlFaderStrip("Strip 1", &section);
    auto* second = new CQVSurfaceControlFaderStrip("Strip 2", &section);

    CFaderSweep sweep(root.GetFaderSection());
    sweep.Begin();
    EXPECT_EQ(sweep.StripCount(), 2);
    using States = std::vector<std::pair<const CQVSurfaceControl*, bool>>;
    EXPECT_EQ(adapter.states_, (States{{first, true}, {second, true}}));
    EXPECT_TRUE(adapter.faders_.empty());

    int steps = 0;
    while (sweep.Step())
        ++steps;
    EXPECT_EQ(steps, CFaderSweep::kRounds);
    EXPECT_FALSE(sweep.Step());  // nothing more once done

    const std::vector<uint16_t> expected = ExpectedPositions();
    EXPECT_EQ(expected[100], 1000);  // the top: 0 dB
    EXPECT_EQ(expected[101], 990);
    EXPECT_EQ(expected.back(), 10);  // -99 dB on the way down
    ASSERT_EQ(adapter.faders_.size(), 2 * expected.size());
    for (size_t round = 0; round < expected.size(); ++round) {
        EXPECT_EQ(adapter.faders_[2 * round],
                  std::make_pair<const CQVSurfaceControl*>(first->GetFader(), expected[round]))
            << "round " << round;
        EXPECT_EQ(adapter.faders_[2 * round + 1],
                  std::make_pair<const CQVSurfaceControl*>(second->GetFader(), expected[round]))
            << "round " << round;
    }
    EXPECT_EQ(first->GetFader()->GetPosition(), expected.back());

    adapter.states_.clear();
    sweep.End();
    EXPECT_EQ(adapter.states_, (States{{first, false}, {second, false}}));
}

TEST(FaderSweepTest, AStripThatGoesDuringTheSweepIsLeftAlone)
{
    SweepAdapter adapter;
    CQV2Surface root;
    CQV2SurfaceSectionFader& section = *root.GetFaderSection();
    new CQVSurfaceControlFaderStrip("Strip 1", &section);
    new CQVSurfaceControlFaderStrip("Strip 2", &section);

    CFaderSweep sweep(root.GetFaderSection());
    sweep.Begin();
    ASSERT_TRUE(sweep.Step());
    ASSERT_EQ(adapter.faders_.size(), 2u);
    root.Reset();  // the units went: the strips are removed
    adapter.faders_.clear();
    adapter.states_.clear();
    EXPECT_TRUE(sweep.Step());
    sweep.End();
    EXPECT_TRUE(adapter.faders_.empty());
    EXPECT_TRUE(adapter.states_.empty());
}

TEST(FaderSweepTest, WithoutStripsOrSectionNothingIsSent)
{
    SweepAdapter adapter;
    CQV2Surface root;
    for (CFaderSweep sweep : {CFaderSweep(root.GetFaderSection()), CFaderSweep(nullptr)}) {
        sweep.Begin();
        EXPECT_EQ(sweep.StripCount(), 0);
        while (sweep.Step()) {
        }
        sweep.End();
    }
    EXPECT_TRUE(adapter.faders_.empty());
    EXPECT_TRUE(adapter.states_.empty());
}

}  // namespace
