// The workstation adapter's knob pages through real processes: a
// simulated control unit, the Deravu program, the simulated workstation
// that reports the simulated host H (razev_host_sim with the adapter
// loaded, on Session A with knob pages) as focused, and H. The unit's
// screen knobs open the equaliser's section of the stand-in root and turn
// its first cell, the Vocal strip's band 5 frequency, which reaches H as a
// value of the cell's geometric table; H's value text for it moves the
// cell; a surface program (razev_wrapper_surface) on H's node reads the
// equaliser's curve move with them. On a stereo strip they open the pan
// section and turn the balance.
// Runs inside the test namespace (scripts/common.sh: ensure_netns,
// ensure_avahi).
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <utility>

#include "dof_comm/tests/JsonLineField.h"
#include "surfaceapp/app/tests/DeravuMixRig.h"
#include "surfaceapp/app/tests/HostMessageLines.h"

namespace {

constexpr uint32_t kBand5Frequency = 1101;

// Whether the value is an entry of the 20 Hz to 20 kHz geometric table.
bool IsFrequencyEntry(float value)
{
    const auto ratio = static_cast<float>(std::pow(1000.0, 1.0 / 1024.0));
    float entry = 20.0F;
    for (int index = 0; index < 1023; ++index, entry *= ratio) {
        if (entry == value)
            return true;
    }
    return value == 20000.0F;
}

class DeravuKivasKnobSetTest : public DeravuMixRig {
protected:
    DeravuKivasKnobSetTest() : DeravuMixRig("KivasKnobs", "kivasknobs", 0x5A, "1", "QV Control Sim") {}
    void SetUp() override { StartWithHost(std::string(KIVAS_FIXTURES) + "/session-a-pages.json", "Brenica"); }
    // Screen knob 3's centre switch (section 7, primitive 3) pressed and
    // released: the stand-in root's fourth section, the equaliser, opens.
    void OpenEqualiser()
    {
        UnitSends(
            "00070303"
            "00000001"
            "00070303"
            "00000000");
        ASSERT_TRUE(DeravuProcess::WaitForLogged(home_.Path(), "ADDING to MAP /3", kLineMs / 1000))
            << "the equaliser's knob set was never built";
    }
    // Screen knob 0 touched (primitive 2) and turned one step.
    void TouchAndTurn()
    {
        UnitSends(
            "00070002"
            "00000001");
        UnitSends(
            "00070000"
            "00000001");
    }
};

}  // namespace

// Screen knob 3's centre switch (section 7, primitive 3) opens the
// stand-in root's fourth section, the equaliser; screen knob 0 touched
// (primitive 2) and turned sends the band's frequency. The host's value
// text of 1000 Hz moves the released cell: the next turn sends a frequency
// near it.
TEST_F(DeravuKivasKnobSetTest, ScreenKnobsTurnTheEqualisersFirstBandAndTheHostsTextMovesIt)
{
    OpenEqualiser();
    if (HasFatalFailure())
        return;
    TouchAndTurn();
    const float turned = NextHostFloat(*h_, kBand5Frequency);
    ASSERT_FALSE(std::isnan(turned)) << "H never saw the band's frequency";
    EXPECT_TRUE(IsFrequencyEntry(turned)) << turned;
    EXPECT_LT(turned, 100.0F) << "one step from the table's start";

    // Released: the cell holds the host's values only while touched.
    UnitSends(
        "00070002"
        "00000000");
    ASSERT_FALSE(h_->Line(HostTouch(kBand5Frequency, false)).empty()) << "H never saw the release";
    const std::string answer = h_->Command("valuetext " + std::to_string(kBand5Frequency) + " 1000 Hz");
    ASSERT_EQ(answer.find("\"error\""), std::string::npos) << answer;
    TouchAndTurn();
    const float moved = NextHostFloat(*h_, kBand5Frequency);
    EXPECT_TRUE(IsFrequencyEntry(moved)) << moved;
    EXPECT_GT(moved, 900.0F);
    EXPECT_LT(moved, 1100.0F);
}

namespace {

constexpr uint32_t kBand5Gain = 1103;
constexpr uint32_t kBand5On = 1105;
constexpr int kEqualiserGraphCode = 57;

// The x of a curve's highest point: its least y (the graph draws gain
// downwards); NAN for a curve without points.
float PeakX(const std::string& curve)
{
    std::istringstream pairs(curve);
    float peakX = NAN, peakY = INFINITY;
    for (std::string pair; pairs >> pair;) {
        const float x = std::strtof(pair.c_str(), nullptr);
        const float y = std::strtof(pair.c_str() + pair.find(':') + 1, nullptr);
        if (y < peakY) {
            peakX = x;
            peakY = y;
        }
    }
    return peakX;
}

// The x of the curve's 91-point grid at point k.
float GridX(int k)
{
    return static_cast<float>(k) / 90.0F * 0.91F + 0.04F;
}

// A surface program (razev_wrapper_surface) beside Deravu on H's node, its
// graph assigned to the Vocal strip's equaliser graph: it reads the curve
// the adapter draws as the unit's turns and H's values reach the band.
class DeravuKivasCurveTest : public DeravuKivasKnobSetTest {
protected:
    static std::string SurfaceCommand(ProbeProcess& surface, const std::string& command)
    {
        surface.WriteLine(command);
        return surface.WaitForLineWith("\"cmd\":\"" + command.substr(0, command.find(' ')) + "\"", kLineMs);
    }
    // The program, found H's node and attached to it, its graph assigned;
    // the graph's id into graphId_.
    void StartSurface()
    {
        DeravuProcess::UseOwnMulticastPorts(surfaceHome_.Path());
        surface_ = std::make_unique<ProbeProcess>(
            std::vector<std::string>{}, std::vector<std::string>{"DODOREZE_HOME=" + surfaceHome_.Path().string()},
            RAZEV_WRAPPER_SURFACE_PATH, true);
        ASSERT_TRUE(surface_->Started());
        ASSERT_FALSE(surface_->WaitForLineWith("\"kind\":\"ready\"").empty()) << "the surface program never started";
        const std::string id = "CurveSurface" + std::to_string(getpid());
        for (const std::string& command : {std::string("init"), std::string("node"), "persist " + id, "register " + id,
                                           std::string("surface"), std::string("find BrenicaNode 60000")}) {
            const std::string answer = SurfaceCommand(*surface_, command);
            ASSERT_EQ(Field(answer, "status"), "0") << command << ": " << answer;
        }
        // H's node refuses an attach while Deravu's pages freeze it (43):
        // the attach is tried again until the freeze is over.
        std::string attached;
        for (const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLineMs);
             std::chrono::steady_clock::now() < end;) {
            attached = SurfaceCommand(*surface_, "attach ZoziviX unit");
            if (Field(attached, "status") != "43")
                break;
            surface_->WaitForLineWith("\"kind\":\"event\"", 50);
        }
        ASSERT_EQ(Field(attached, "status"), "0") << attached;
        const std::string listed = SurfaceCommand(*surface_, "list");
        // The processors in the order listed; the Vocal strip's index.
        int vocal = -1;
        for (size_t at = listed.find("\"persistenceId\":\""), index = 0; at != std::string::npos;
             at = listed.find("\"persistenceId\":\"", at + 1), ++index) {
            if (listed.compare(at, 25, "\"persistenceId\":\"Strip-1\"") == 0)
                vocal = static_cast<int>(index);
        }
        ASSERT_GE(vocal, 0) << listed;
        const std::string graph = SurfaceCommand(
            *surface_, "assigngraph " + std::to_string(vocal) + " " + std::to_string(kEqualiserGraphCode));
        ASSERT_EQ(Field(graph, "status"), "0") << graph;
        graphId_ = Field(graph, "id");
    }
    // The peak of the next curve the program's graph reads that `wanted`
    // accepts; NAN when none comes in time.
    float NextPeak(const std::function<bool(float)>& wanted)
    {
        const std::string part = "\"parentId\":" + graphId_ + ",";
        for (std::string line = surface_->WaitForLineWith(part, kLineMs); !line.empty();
             line = surface_->WaitForLineWith(part, kLineMs)) {
            const float peak = PeakX(Field(line, "curve"));
            if (wanted(peak))
                return peak;
        }
        return NAN;
    }
    void TearDown() override
    {
        if (surface_) {
            surface_->WriteLine("quit");
            surface_->CloseInput();
            surface_->Wait();
        }
        DeravuKivasKnobSetTest::TearDown();
    }

    KyTempFolder surfaceHome_{"deravu-kivascurve-surface-"};
    std::unique_ptr<ProbeProcess> surface_;
    std::string graphId_;
};

}  // namespace

// With band 5 a 12 dB peak at its first 100 Hz, the unit's turn of the
// band's frequency cell moves the peak of the curve the surfaces read down
// the grid, and H's value text of 1000 Hz moves it to the grid's 1000 Hz
// point.
TEST_F(DeravuKivasCurveTest, TheUnitsTurnAndTheHostsTextMoveTheEqualisersCurve)
{
    OpenEqualiser();
    if (HasFatalFailure())
        return;
    StartSurface();
    if (HasFatalFailure())
        return;
    // The host gives its knobs' values as value texts (code 16).
    const auto ValueText = [](uint32_t id, const std::string& text) {
        return "valuetext " + std::to_string(id) + " " + text;
    };
    for (const std::string& command : {ValueText(kBand5Gain, "12.0 dB"), "bool " + std::to_string(kBand5On) + " 1"}) {
        const std::string answer = h_->Command(command);
        ASSERT_EQ(answer.find("\"error\""), std::string::npos) << command << ": " << answer;
    }
    const float first = NextPeak([](float x) { return x > GridX(0); });
    ASSERT_FALSE(std::isnan(first)) << "the surface never read the band's peak";

    TouchAndTurn();
    const float turned = NextHostFloat(*h_, kBand5Frequency);
    ASSERT_TRUE(IsFrequencyEntry(turned)) << turned;
    const float lower = NextPeak([first](float x) { return x < first; });
    EXPECT_FALSE(std::isnan(lower)) << "the turn to " << turned << " Hz never moved the curve's peak below " << first;

    UnitSends(
        "00070002"
        "00000000");
    ASSERT_FALSE(h_->Line(HostTouch(kBand5Frequency, false)).empty()) << "H never saw the release";
    const std::string answer = h_->Command(ValueText(kBand5Frequency, "1000 Hz"));
    ASSERT_EQ(answer.find("\"error\""), std::string::npos) << answer;
    const float thousand = NextPeak([](float x) { return std::fabs(x - GridX(51)) < 1e-3F; });
    EXPECT_FALSE(std::isnan(thousand)) << "H's 1000 Hz never put the curve's peak at the grid's point 51";
}

namespace {

constexpr uint32_t kBalance = 3011;

// The Keys strip (stereo) with a surround and a stereo panner: the
// stand-in root's pan section shows their main cells, the surround
// panner's first; the stereo panner's carries its balance.
class DeravuKivasPanTest : public DeravuMixRig {
protected:
    DeravuKivasPanTest() : DeravuMixRig("KivasPan", "kivaspan", 0x5B, "1", "QV Control Sim") {}
    void SetUp() override { StartWithHost(std::string(KIVAS_FIXTURES) + "/session-a-pan.json", "Brenica"); }
};

}  // namespace

// Screen knob 5's centre switch opens the stand-in root's sixth section,
// the pan page (layout 27); screen knob 1 touched and turned sends H the
// balance as an entry of the 201-step pan table.
TEST_F(DeravuKivasPanTest, ScreenKnobsTurnTheStripsBalanceOnThePanPage)
{
    UnitSends(
        "00070503"
        "00000001"
        "00070503"
        "00000000");
    ASSERT_TRUE(DeravuProcess::WaitForLogged(home_.Path(), "ADDING to MAP /5", kLineMs / 1000))
        << "the pan section's knob set was never built";
    UnitSends(
        "00070102"
        "00000001");
    ASSERT_FALSE(h_->Line(HostTouch(kBalance, true)).empty()) << "H never saw the balance touched";
    UnitSends(
        "00070100"
        "00000001");
    const float turned = NextHostFloat(*h_, kBalance);
    ASSERT_FALSE(std::isnan(turned)) << "H never saw the balance";
    const float steps = turned * 200.0F;
    EXPECT_NEAR(steps, std::round(steps), 1e-3F) << turned;
    EXPECT_GT(turned, 0.0F);
    EXPECT_LE(turned, 1.0F);
}
