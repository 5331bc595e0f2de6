// The adapter's transport and edit controller through real processes: a
// simulated transport unit (razevunitsim), the Deravu program, the
// simulated workstation that reports the simulated host H (razev_host_sim
// with the adapter loaded, on Session A's parameter list) as focused, and
// H. A command set of the user for "Brenica" puts H's "Play" on a pad key
// and its jog mode on the first wheel key: the pad key reaches H as Play's
// trigger, H's status word lights the key, and the jog wheel reaches H as
// the active machine's position. Runs inside the test namespace
// (scripts/common.sh: ensure_netns, ensure_avahi).
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "dof_comm/tests/ProbeProcess.h"
#include "platform/KyNetworkAdapter.h"
#include "platform/KyText.h"
#include "platform/tests/KyTempFolder.h"
#include "surfaceapp/app/tests/DeravuProcess.h"
#include "surfaceapp/app/tests/FocusUntilAttached.h"
#include "surfaceapp/app/tests/HostMessageLines.h"
#include "surfaceapp/app/tests/LinePeer.h"
#include "surfaceapp/app/tests/LocalWorkstation.h"
#include "surfaceapp/app/tests/ObservedNode.h"
#include "surfaceapp/app/tests/TransportUnitPeer.h"

namespace {

constexpr int kStartSeconds = 60;
constexpr int kPadSection = 2;
constexpr int kWheelSection = 3;
// The pad key that carries "Play", the first wheel key and the jog wheel.
constexpr int kPlayKey = 4;
constexpr int kFirstWheelKey = 2;
constexpr int kJog = 0;
// The jog's start/stop switch: primitive 1 of the jog.
constexpr int kStartStop = 1;
constexpr uint32_t kPlay = 7001;
constexpr uint32_t kJogMode = 7201;
constexpr uint32_t kJogSetPosition = 6003;

// The CONTROL message a primitive of the unit sends with that value.
std::string Control(int section, int control, int primitive, int value)
{
    char text[17];
    std::snprintf(text, sizeof text, "00%02X%02X%02X%08X", section, control, primitive, value);
    return text;
}
// A key's press or release.
std::string Key(int section, int control, bool pressed)
{
    return Control(section, control, 0, pressed ? 1 : 0);
}

// H's line for a trigger of the adapter: a value without data.
std::string HostTrigger(uint32_t id, uint16_t type)
{
    return HostHeader(1, id, 0) + HostHex(type) + "\"";
}

class DeravuKivasTransportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        WriteUserSet();
        observer_ = std::make_unique<ProbeProcess>(
            std::vector<std::string>{"observe", "--name", "kivas-transport-" + std::to_string(getpid())});
        ASSERT_FALSE(observer_->WaitForLine("OBSERVER ", kLineMs).empty());
        workstation_ = std::make_unique<LocalWorkstation>("kivas-transport");
        ASSERT_TRUE(workstation_->Ready());
        ASSERT_TRUE(unit_.Listening());
        // The jog's ticks per revolution as the unit reports them: 29.
        ASSERT_TRUE(Succeeded(unit_.Command("info16 60 29")));
        std::ofstream(home_.Path() / "Deravu.cfg") << "<Deravu><Gen><AutoGrabSurfaces>0</AutoGrabSurfaces></Gen><ORDR>"
                                                   << unit_.OrderEntry() << "</ORDR></Deravu>";
        DeravuProcess::EnableLogging(home_.Path());
        deravu_ = std::make_unique<DeravuProcess>(DERAVU_PATH, home_.Path());
        ASSERT_TRUE(deravu_->WaitForLine("100% Startup Complete", kStartSeconds));
        ASSERT_TRUE(deravu_->WaitForLine("My Surfaces: " + unit_.Linked(), kLineMs / 1000))
            << "the unit was never linked";
        ASSERT_FALSE(unit_.Line("\"kind\":\"recv\",\"type\":12,").empty()) << "the store was never asked for";

        pid_t pid = 0;
        const ObservedStart observed = StartUntilObserved(
            *observer_,
            [&]() -> pid_t {
                StartHost();
                pid = HasFatalFailure() ? 0 : h_->Pid();
                return pid;
            },
            [this] {
                QuitAndWait(*h_, kLineMs);
                h_.reset();
            });
        ASSERT_FALSE(observed.node.empty()) << "the observer never heard of H's node";
        const std::string host = KyNarrowString(KyGetHostName());
        FocusUntilAttached(*workstation_, home_.Path(),
                           "focus " + host + " Brenica " + std::to_string(pid) + " " + observed.node, observed.node, 1);
    }
    void TearDown() override
    {
        if (h_)
            h_->Command("quit");
        if (deravu_) {
            kill(deravu_->Pid(), SIGTERM);
            EXPECT_EQ(deravu_->WaitForExit(30), 0);
        }
    }

    // The pad's "NumpadSoftKey4" presses H's "Play"; the first wheel key
    // puts the jog wheel into H's jog mode.
    void WriteUserSet()
    {
        const std::filesystem::path sets = home_.Path() / "UserSets/QV2User/QV_USER_SET__Root";
        std::filesystem::create_directories(sets);
        std::ofstream(sets / "Brenica.xml")
            << R"(<?xml version="1.0" encoding="UTF-8"?><AppSet><ControlBindings>)"
            << R"(<Section ID="11" NAME="Numpad"><Bank ID="0" SIZE="2"><NormalKeys>)"
            << R"(<Control ID="NumpadSoftKey4" TYPE="SmartSwitch"><CommandSet TYPE="SmartSwitch">)"
            << R"(<Command ID="1" TYPE="Razev">*/Transport/Play</Command></CommandSet></Control>)"
            << R"(</NormalKeys></Bank></Section>)"
            << R"(<Section ID="12" NAME="TU Wheel"><Bank ID="0"><NormalKeys>)"
            << R"(<Control ID="WheelSoftKey1" TYPE="SmartSwitch"><Label NAME="Jog"/>)"
            << R"(<CommandSet TYPE="SmartSwitch">)"
            << R"(<Command ID="1" TYPE="WheelMode" SURFTYPE="4" SURFIDX="0" FUNC="0" ECI="3" WHEELTYPE="0">)"
            << R"(*/Left Edit/Jog</Command></CommandSet></Control>)"
            << R"(</NormalKeys></Bank></Section></ControlBindings></AppSet>)";
    }
    void StartHost()
    {
        DeravuProcess::UseOwnMulticastPorts(hostHome_.Path());
        h_ = std::make_unique<LinePeer>(std::vector<std::string>{},
                                        std::vector<std::string>{"DODOREZE_HOME=" + hostHome_.Path().string()},
                                        RAZEV_HOST_SIM_PATH);
        ASSERT_FALSE(h_->Line("\"kind\":\"ready\"").empty()) << "H never became ready";
        for (const std::string& command :
             {std::string("load ") + KIVASLINK_PATH, std::string("create"), std::string("setsink"),
              std::string("start"), std::string("list 1 ") + KIVAS_FIXTURES + "/session-a.json"}) {
            const std::string answer = h_->Command(command);
            ASSERT_TRUE(Succeeded(answer) || answer.find("\"hresult\":\"0x00000000\"") != std::string::npos)
                << command << ": " << answer;
        }
    }
    // Presses and releases the unit's key until H prints that line; the
    // set is applied some time after the attach.
    bool PressUntilHostSees(int section, int control, const std::string& line)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLineMs);
        while (std::chrono::steady_clock::now() < end) {
            if (!unit_.Sends(Key(section, control, true)) || !unit_.Sends(Key(section, control, false)))
                return false;
            if (!h_->Line(line, 1000).empty())
                return true;
        }
        return false;
    }

    KyTempFolder home_{"kivas-transport-"};
    KyTempFolder hostHome_{"kivas-transport-host-"};
    TransportUnit unit_{"Deck", 0};
    std::unique_ptr<ProbeProcess> observer_;
    std::unique_ptr<LocalWorkstation> workstation_;
    std::unique_ptr<DeravuProcess> deravu_;
    std::unique_ptr<LinePeer> h_;
};

TEST_F(DeravuKivasTransportTest, ThePlayKeyReachesTheHostAndTheHostsStatusLightsIt)
{
    ASSERT_TRUE(PressUntilHostSees(kPadSection, kPlayKey, HostTrigger(kPlay, 6)))
        << "the pad's Play never reached H as Play's trigger";
    const std::string sent = h_->Command("block 6001 00000001");
    ASSERT_NE(sent.find("\"hresult\":\"0x00000000\""), std::string::npos) << sent;
    EXPECT_FALSE(unit_.SeenOrLine(TransportUnit::Output(kPadSection, kPlayKey, 1, 1)).empty())
        << "H's status never lit the Play key";
}

// The jog's start/stop switch, pressed in the jog mode, hands the wheel the
// unit's ticks per revolution (29), which the adapter reads as 31.5: from
// then on a turn of 5 reaches H as 5/31.5. Until the details arrived, the
// library's own divisor stands.
TEST_F(DeravuKivasTransportTest, TheJogWheelMovesTheHostsActiveMachine)
{
    ASSERT_TRUE(PressUntilHostSees(kWheelSection, kFirstWheelKey, HostTrigger(kJogMode, 8)))
        << "the wheel key never pressed H's Jog";
    ASSERT_TRUE(unit_.Sends(Control(kWheelSection, kJog, kStartStop, 1) + Control(kWheelSection, kJog, kStartStop, 0)));
    const std::string jog = "send 1 " + std::to_string(kWheelSection) + " " + std::to_string(kJog) + " 0 5 0";
    float moved = std::nanf("");
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLineMs);
    while (std::chrono::steady_clock::now() < end) {
        ASSERT_TRUE(Succeeded(unit_.Command(jog)));
        moved = NextHostFloat(*h_, kJogSetPosition);
        ASSERT_FALSE(std::isnan(moved)) << "the jog never reached H";
        if (std::fabs(moved - 5.0F / 31.5F) < 1e-6F)
            break;
    }
    EXPECT_FLOAT_EQ(moved, 5.0F / 31.5F) << "the jog's turns never came as ticks / 31.5";
}

}  // namespace
