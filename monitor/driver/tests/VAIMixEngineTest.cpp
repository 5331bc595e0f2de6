// The mix engine over the real shared state: targets from levels, dim,
// cut, phase, format, sources and talkback; smoothing; both kernels; the
// routing copy.
#include <cmath>
#include <vector>

#include "VAIFixture.h"
#include "VAIMixEngine.h"

namespace {

// Changes the monitor state through the exported functions and checks what the engine makes of it.
// UpdateGains reads the state into a matrix of target gains, by input row and speaker column, and
// moves the working gains a step towards them; Mix then applies the working gains to the input
// buses. Routing takes a separate path: RefreshRouting copies the patch tables and derives which
// transfers may run. No audio device is involved, since the tests fill and read the buses
// themselves.
class VAIMixEngineTest : public VAIFixture {
protected:
    void SetUp() override
    {
        VAIFixture::SetUp();
        ASSERT_EQ(VAIOpen(0), kVAIOk);
    }
    // A stereo section on channels 0 and 1 feeding the control room.
    void StereoSourceInTheControlRoom()
    {
        int32_t identifier = 0;
        ASSERT_EQ(VAICreateSect(0, "Stereo", 0, 2, 2, &identifier), kVAIOk);
        ASSERT_EQ(VAISetSources(0, {identifier}), kVAIOk);
    }
    // One update: the targets of the state now.
    static const VAIMixEngine::Matrix& TargetsOf(VAIMixEngine& engine)
    {
        // One update is enough for the targets, which are not smoothed; only Gains() needs many
        // updates to arrive.
        engine.UpdateGains();
        return engine.Targets();
    }
};

TEST_F(VAIMixEngineTest, AStereoSourceInAMonoControlRoomFeedsTheFirstAndThirdSpeakerOfEachSet)
{
    StereoSourceInTheControlRoom();
    ASSERT_EQ(VAISetFormat(0, 1), kVAIOk);
    ASSERT_EQ(VAISetCrSpeaker(1), kVAIOk);
    VAIMixEngine engine(64);
    const auto& targets = TargetsOf(engine);
    for (const int channel : {0, 1}) {
        // Set 1 starts at speaker 6, so its first and third are 6 and 8. The 0.841 is the
        // fold-down cell at row 1, column 0, with the other factors at 1.
        EXPECT_FLOAT_EQ(targets[channel][6], 0.841F) << channel;
        EXPECT_FLOAT_EQ(targets[channel][8], 0.841F) << channel;
        EXPECT_EQ(targets[channel][7], 0.0F) << "format gain 0";
        EXPECT_EQ(targets[channel][0], 0.0F) << "another speaker set";
        EXPECT_EQ(targets[channel][14], 0.0F) << "monitor A not fed";
    }
    EXPECT_EQ(targets[2][6], 0.0F) << "a channel of no section";
}

TEST_F(VAIMixEngineTest, PhaseDimCutAndTalkbackShapeTheTargets)
{
    StereoSourceInTheControlRoom();
    VAIMixEngine engine(32);
    // Copied by value, because TargetsOf returns a reference and the matrix changes with each
    // later update.
    const std::vector<std::vector<float>> plain = [&] {
        std::vector<std::vector<float>> copy(2, std::vector<float>(18));
        const auto& targets = TargetsOf(engine);
        for (int c = 0; c < 2; ++c)
            for (int r = 0; r < 18; ++r)
                copy[c][r] = targets[c][r];
        return copy;
    }();
    // Were the plain gains 0, the sign and dim comparisons below would hold without proving
    // anything.
    ASSERT_GT(plain[0][0], 0.0F);

    ASSERT_EQ(VAISetReversePh(1), kVAIOk);
    const auto& reversed = TargetsOf(engine);
    // Speakers 0 to 13 belong to the control room; 14 and up serve the other destinations.
    for (int r = 0; r < 14; ++r) {
        // Phase reversal flips only the first speaker of each set, at 0, 6 and 12, and only one
        // channel of a stereo pair would then cancel against the other.
        const bool inverted = r == 0 || r == 6 || r == 12;
        EXPECT_FLOAT_EQ(reversed[0][r], inverted ? -plain[0][r] : plain[0][r]) << r;
    }
    ASSERT_EQ(VAISetReversePh(0), kVAIOk);

    ASSERT_EQ(VAISetDim(0, 1), kVAIOk);
    const auto& dimmed = TargetsOf(engine);
    // 0.1 is the default dim level, multiplied onto the undimmed gain.
    for (int r = 0; r < 14; ++r)
        EXPECT_FLOAT_EQ(dimmed[0][r], plain[0][r] * 0.1F) << r;
    // Dim is still on here, and cut overrides it.
    ASSERT_EQ(VAISetCut(0, 1), kVAIOk);
    const auto& cut = TargetsOf(engine);
    for (int r = 0; r < 14; ++r)
        EXPECT_EQ(cut[0][r], 0.0F) << r;

    VAITalkbackRecord talkback{};
    talkback.level = 0.5F;
    talkback.sends[0] = talkback.sends[1] = talkback.sends[2] = 1;
    ASSERT_EQ(VAICreateTalkback(&talkback), kVAIOk);
    ASSERT_EQ(VAISetDim(1, 0), kVAIOk);  // a change, so that the engine looks
    const auto& off = TargetsOf(engine);
    // Row 32 follows the input channels 0 to 31 and carries talkback.
    for (int r = 0; r < 18; ++r)
        EXPECT_EQ(off[32][r], 0.0F) << "talkback off, row 32 silent: " << r;
    ASSERT_EQ(VAISetTalkback(1), kVAIOk);
    const auto& on = TargetsOf(engine);
    for (int r = 0; r < 18; ++r) {
        // The control room is still cut and dimmed from the steps above, yet talkback arrives at
        // its full 0.5: neither applies to this row.
        const bool fed = r == 0 || r == 2 || r == 6 || r == 8 || r >= 12;
        EXPECT_EQ(on[32][r], fed ? 0.5F : 0.0F) << r;
    }
}

TEST_F(VAIMixEngineTest, AGainStepIsWithinATenthOfAPercentAfter66BlocksAndThenExact)
{
    StereoSourceInTheControlRoom();
    ASSERT_EQ(VAISetFormat(0, 2), kVAIOk);  // channel 0 into speaker 0 at 1.0
    VAIMixEngine engine(32);
    // The gap to 1.0 is just above 0.001 after 65 updates. That fits closing a tenth of the gap
    // each time: 0.9 to the power 65 is about 0.00106, and one more step gives about 0.00095.
    for (int block = 1; block <= 65; ++block)
        engine.UpdateGains();
    const float before = engine.Gains()[0][0];
    EXPECT_GT(std::fabs(before - 1.0F), 0.001F);
    EXPECT_NEAR(before, 1.0F, 0.0011F);
    engine.UpdateGains();
    // Compared exactly: once the gap is below the threshold the gain lands on the target instead
    // of creeping towards it.
    EXPECT_EQ(engine.Gains()[0][0], 1.0F);
}

TEST_F(VAIMixEngineTest, BothKernelsGiveTheSameSumsAndEverySampleIsMixed)
{
    StereoSourceInTheControlRoom();
    ASSERT_EQ(VAISetFormat(0, 2), kVAIOk);
    // 100 is not a multiple of 8 or 16, so a kernel working in such groups must also handle the
    // samples left over.
    for (const int32_t size : {48, 16, 100}) {
        std::vector<float> sums[2];
        // The flag doubles as the index into sums: 0 for the plain kernel, 1 for the vector one.
        for (const bool vector : {false, true}) {
            VAIMixEngine engine(size);
            engine.UseVectorKernel(vector);
            ASSERT_EQ(VAISetLevel(0, 0.5F), kVAIOk);
            // Far more than the 66 updates a full step needs, so smoothing plays no part in the
            // sums.
            for (int k = 0; k < 200; ++k)
                engine.UpdateGains();  // settled on the targets
            for (int k = 0; k < size; ++k) {
                // A ramp gives each sample its own value, so a skipped or shifted sample shows up.
                engine.InputBus(0)[k] = 0.001F * float(k + 1);
                engine.InputBus(1)[k] = -0.002F * float(k + 1);
            }
            engine.Mix();
            sums[vector].assign(engine.OutputBus(0), engine.OutputBus(0) + size);
            for (int k = 0; k < size; ++k)
                EXPECT_FLOAT_EQ(engine.OutputBus(2)[k], -0.001F * float(k + 1)) << size << " sample " << k;
        }
        // Exact equality, not nearness: switching kernels must not alter a single sample.
        EXPECT_EQ(sums[0], sums[1]) << size;
        EXPECT_FLOAT_EQ(sums[0][size - 1], 0.0005F * float(size)) << "the last sample is mixed too";
    }
}

TEST_F(VAIMixEngineTest, TheRoutingCopyAllowsOnlyTransfersBetweenPortsInUse)
{
    // Output 1 is patched to bus 4 and hardware output 7; the next line patches hardware input 3
    // to bus 5 and input 2.
    ASSERT_EQ(VAIRouteKyOut(1, 4, 7), kVAIOk);
    ASSERT_EQ(VAIRouteKyIn(3, 5, 2), kVAIOk);
    ASSERT_EQ(VAIRouteMixerOut(0, 7), kVAIOk);
    ASSERT_EQ(VAIRouteMixerOut(1, 8), kVAIOk);
    // The second argument is false for an output and true for an input.
    VAIDriver::SetHwPortInUse(7, false, 1);
    VAIDriver::SetHwPortInUse(3, true, 1);
    VAIMixEngine engine(32);
    uint8_t outputs[kVAIHardwarePorts] = {};
    uint8_t inputs[kVAIHardwarePorts] = {};
    outputs[1] = 1;
    inputs[2] = 1;
    engine.SetApplicationChannelsInUse(outputs, inputs);
    // Leaves a sample on the bus, so that the clearing done by RefreshRouting can be seen.
    engine.InputBus(4)[0] = 1.0F;
    ASSERT_TRUE(engine.RefreshRouting());
    EXPECT_EQ(engine.InputBus(4)[0], 0.0F) << "the buses start silent";
    const auto& transfers = engine.TransferFlags();
    EXPECT_TRUE(transfers.kyOutToBus[1]);
    EXPECT_TRUE(transfers.kyOutToHardware[1]);
    EXPECT_FALSE(transfers.kyOutToBus[0]);
    EXPECT_TRUE(transfers.hardwareInToBus[3]);
    EXPECT_TRUE(transfers.hardwareInToKyIn[3]);
    EXPECT_TRUE(transfers.busToHardware[0]);
    EXPECT_FALSE(transfers.busToHardware[1]) << "hardware output 8 is not in use";

    // A busy state keeps the old copy and asks again.
    VAIDriver::SetHwPortInUse(8, false, 1);
    // Clears the event raised by the earlier calls; the one found at the end must then come from
    // RefreshRouting.
    VAITestAndClearEvent(Block().Control().routingChanged);
    pthread_mutex_lock(&Block().Control().mutex);
    // The mutex is held by this very thread, so the engine has to give up rather than wait for it.
    EXPECT_FALSE(engine.RefreshRouting());
    pthread_mutex_unlock(&Block().Control().mutex);
    // Output 8 is in use by now, but the old copy does not know it yet.
    EXPECT_FALSE(engine.TransferFlags().busToHardware[1]);
    EXPECT_TRUE(VAITestAndClearEvent(Block().Control().routingChanged));
}

}  // namespace
