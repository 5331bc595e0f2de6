// The Deravu program and simulated transport units (razevunitsim), each in
// a process of its own. A transport unit's simulator is not a simulated unit
// by its name, so that beside the other units of the namespace on
// 127.0.0.1 it takes a loopback address of its own, announced through a
// host name of its own. Its keys reach the transport unit personality, and
// through it the simulated workstation that Deravu binds.
// Runs inside the test namespace
// (scripts/common.sh: ensure_netns, ensure_avahi).
#include <gtest/gtest.h>

#include <QImage>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "dof_comm/KyNodeService.h"
#include "dof_comm/tests/ProbeProcess.h"
#include "platform/CKyRegistry.h"
#include "platform/KyNetworkAdapter.h"
#include "platform/KySocketAddress.h"
#include "platform/KyText.h"
#include "platform/tests/KyTempFolder.h"
#include "platform/tests/ScopedEnvironment.h"
#include "surfaceapp/app/tests/DeravuProcess.h"
#include "surfaceapp/app/tests/FocusUntilAttached.h"
#include "surfaceapp/app/tests/LinePeer.h"
#include "surfaceapp/app/tests/LocalWorkstation.h"
#include "surfaceapp/app/tests/ObservedNode.h"
#include "surfaceapp/app/tests/TransportUnitPeer.h"
#include "surfaceapp/app/tests/UnitPicture.h"

namespace {

constexpr int kStartSeconds = 60;

// The CONTROL messages a key sends: press and release.
std::string Key(int section, int control, bool pressed)
{
    char text[17];
    std::snprintf(text, sizeof text, "00%02X%02X00%08X", section, control, pressed ? 1 : 0);
    return text;
}

// A number field of a JSON line; -1 when missing.
int Number(const std::string& line, const std::string& name)
{
    const std::string key = "\"" + name + "\":";
    const size_t at = line.find(key);
    return at == std::string::npos ? -1 : std::atoi(line.c_str() + at + key.size());
}

// P's index of a control ("PROC CTL PRIM"); -1 without answer.
int IndexIn(LinePeer& p, const std::string& address)
{
    return Number(p.Command("getindex " + address), "index");
}

// Whether P's index of the control becomes index within milliseconds.
bool IndexBecomes(LinePeer& p, const std::string& address, int index, int milliseconds = kLineMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (IndexIn(p, address) != index)
        if (std::chrono::steady_clock::now() > end)
            return false;
    return true;
}

// Presses the unit's key, and lets it go again, until P's index of the
// control becomes 1; the last press is held.
bool PressUntilSwitched(TransportUnit& unit, int section, int control, LinePeer& p, const std::string& address)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLineMs);
    while (std::chrono::steady_clock::now() < end) {
        if (!unit.Sends(Key(section, control, true)))
            return false;
        if (IndexBecomes(p, address, 1, 1000))
            return true;
        if (!unit.Sends(Key(section, control, false)))
            return false;
    }
    return false;
}

constexpr int kPadSection = 2;
constexpr int kSwitchSection = 4;
// Pad keys by control: "SHOW" and "ENTER"; keys of the switch section.
constexpr int kPadShow = 12;
constexpr int kPadEnter = 15;
constexpr int kApplicationKey = 1;
constexpr int kFootSwitch = 4;

class DeravuTransportUnitTest : public ::testing::Test {
protected:
    // Deravu takes the listed units into use, and no other; it binds the
    // simulated workstation of this computer's host id at start-up.
    void StartDeravu(const std::vector<TransportUnit*>& units)
    {
        workstation_ = std::make_unique<LocalWorkstation>("deravu-transport");
        ASSERT_TRUE(workstation_->Ready());
        std::string order;
        for (const TransportUnit* unit : units)
            order += unit->OrderEntry();
        std::ofstream(home_.Path() / "Deravu.cfg")
            << "<Deravu><Gen><AutoGrabSurfaces>0</AutoGrabSurfaces></Gen><ORDR>" << order << "</ORDR></Deravu>";
        DeravuProcess::EnableLogging(home_.Path());
        deravu_ = std::make_unique<DeravuProcess>(DERAVU_PATH, home_.Path());
        ASSERT_TRUE(deravu_->WaitForLine("100% Startup Complete", kStartSeconds));
        std::string linked = "My Surfaces:";
        for (const TransportUnit* unit : units)
            linked += " " + unit->Linked();
        const bool done = deravu_->WaitForLine(linked, kLineMs / 1000);
        for (const std::string& line : done ? std::vector<std::string>{} : deravu_->Lines())
            ADD_FAILURE() << line;
        ASSERT_TRUE(done) << "the units were never linked";
        // Deravu asks for the unit's store once it took the unit's
        // information, and sends to the unit from then on.
        for (TransportUnit* unit : units)
            ASSERT_FALSE(unit->Line("\"kind\":\"recv\",\"type\":12,").empty()) << "the store was never asked for";
    }

    // Deravu with the unit, once it bound the workstation.
    void StartBound(TransportUnit& unit)
    {
        ASSERT_TRUE(unit.Listening());
        ASSERT_NO_FATAL_FAILURE(StartDeravu({&unit}));
        ASSERT_TRUE(workstation_->Bound()) << "Deravu did not bind the workstation";
    }

    // Deravu with the unit, once it bound the workstation, and P from the
    // fixture, focused there under the application's name, once Deravu
    // attached P's node. A P whose node the observer never hears of is
    // quit, and another started in its place.
    void StartFocusedMixer(TransportUnit& unit, const std::string& fixture, const std::string& application,
                           const std::vector<std::string>& further = {})
    {
        observer_ = std::make_unique<ProbeProcess>(
            std::vector<std::string>{"observe", "--name", application + "-" + std::to_string(getpid())});
        ASSERT_FALSE(observer_->WaitForLine("OBSERVER ", kLineMs).empty());
        ASSERT_NO_FATAL_FAILURE(StartBound(unit));
        mixer_ = StartMixer(fixture, applicationHome_, further);
        ASSERT_TRUE(mixer_.Usable());
        ASSERT_NO_FATAL_FAILURE(Focus(mixer_, application, 1));
    }
    // P from the fixture, with the further arguments ("--name NAME"), its
    // node heard of by the observer, in a home of its own.
    ObservedMixer StartMixer(const std::string& fixture, const KyTempFolder& home,
                             const std::vector<std::string>& further = {})
    {
        DeravuProcess::UseOwnMulticastPorts(home.Path());
        std::vector<std::string> arguments{"--mixer", std::string(RAZEV_MIXER_FIXTURES) + "/" + fixture};
        arguments.insert(arguments.end(), further.begin(), further.end());
        return StartMixerUntilObserved(*observer_, RAZEV_MIXER_APP_PATH, arguments,
                                       {"DODOREZE_HOME=" + home.Path().string()});
    }
    // The workstation reports the mixer focused under the application's
    // name until Deravu attached a node for the `attachment`th time.
    void Focus(const ObservedMixer& mixer, const std::string& application, size_t attachment)
    {
        const std::string host = KyNarrowString(KyGetHostName());
        FocusUntilAttached(
            *workstation_, home_.Path(),
            "focus " + host + " " + application + " " + std::to_string(mixer.p->Pid()) + " " + mixer.observed.node,
            mixer.observed.node, attachment);
    }

    // P's command set as the user's file, with those bindings.
    void WriteUserSet(const std::string& application, const std::string& bindings)
    {
        const std::filesystem::path sets = home_.Path() / "UserSets/QV2User/QV_USER_SET__Root";
        std::filesystem::create_directories(sets);
        std::ofstream(sets / (application + ".xml"))
            << R"(<?xml version="1.0" encoding="UTF-8"?><AppSet>)"
            << "<ControlBindings>" << bindings << "</ControlBindings></AppSet>";
    }

    // P's command set, written as the user's file before P gets the focus,
    // labels the pad's "NumpadSoftKey4" (control 4), which switches P's
    // "Play", with a name and an icon of Deravu's icon folder as a label of
    // the TYPE given. In show-function mode a press of the key shows the
    // label as the golden shows it, and runs nothing.
    void ShowsTheLabelOfType(const std::string& type, const std::string& golden)
    {
        constexpr int kPlayKey = 4;
        const std::string application = "ShowApp";
        // The icon: a cross, 20 by 20, dark on a clear ground (its dark
        // pixels are the ones lit on a display), in the icon folder beside
        // the program under a name of this test's own.
        QImage cross(20, 20, QImage::Format_ARGB32);
        cross.fill(Qt::transparent);
        for (int i = 0; i < 20; ++i) {
            cross.setPixel(i, i, 0xFF000000u);
            cross.setPixel(19 - i, i, 0xFF000000u);
        }
        const std::filesystem::path icons = std::filesystem::path(DERAVU_PATH).parent_path() / "res/images/icons";
        std::filesystem::create_directories(icons);
        const std::string icon = "transport-cross-" + std::to_string(getpid()) + ".png";
        const IconFile file{icons / icon};
        ASSERT_TRUE(cross.save(QString::fromStdString(file.path.string())));
        WriteUserSet(application, R"(<Section ID="11" NAME="Numpad"><Bank ID="0" SIZE="2"><NormalKeys>)"
                                  R"(<Control ID="NumpadSoftKey4" TYPE="SmartSwitch">)"
                                  R"(<Label NAME="Play" TYPE=")" +
                                      type + R"(" ICON=")" + icon +
                                      R"("/><CommandSet TYPE="SmartSwitch">)"
                                      R"(<Command ID="1" TYPE="Razev">*/softkeys/Play</Command></CommandSet></Control>)"
                                      R"(</NormalKeys></Bank></Section>)");

        TransportUnit unit("Deck", 0);
        ASSERT_NO_FATAL_FAILURE(StartFocusedMixer(unit, "softkeys.json", application));
        LinePeer& p = *mixer_.p;
        // The set is applied some time after the attach: "Play" is pressed
        // until it switches P's "Play", and then let go.
        const std::string play = "softkeys 2 0";
        ASSERT_TRUE(PressUntilSwitched(unit, kPadSection, kPlayKey, p, play)) << "the Play key never switched P's Play";
        ASSERT_TRUE(unit.Sends(Key(kPadSection, kPlayKey, false)));

        ASSERT_TRUE(unit.Sends(Key(kPadSection, kPadShow, true) + Key(kPadSection, kPadShow, false)));
        ASSERT_TRUE(unit.Sends(Key(kPadSection, kPlayKey, true) + Key(kPadSection, kPlayKey, false)));
        const QImage shown = UnitPictureBecomingGolden(unit, "oled-0-0", golden);
        ASSERT_FALSE(shown.isNull()) << "display 0 never received a picture";
        EXPECT_TRUE(MatchesGolden(shown, golden, true));
        // Shown, not run: P's "Play" stays on.
        EXPECT_EQ(IndexIn(p, play), 1);
    }
    // A file removed at the end of the test.
    struct IconFile {
        std::filesystem::path path;
        ~IconFile()
        {
            std::error_code ignored;
            std::filesystem::remove(path, ignored);
        }
    };

    void TearDown() override
    {
        if (deravu_) {
            kill(deravu_->Pid(), SIGTERM);
            EXPECT_EQ(deravu_->WaitForExit(30), 0);
        }
    }

    KyTempFolder home_{"deravu-transport-"};
    std::unique_ptr<LocalWorkstation> workstation_;
    std::unique_ptr<DeravuProcess> deravu_;
    std::unique_ptr<ProbeProcess> observer_;
    KyTempFolder applicationHome_{"deravu-transport-app-"};
    ObservedMixer mixer_;
};

// Controls 2 and 3 of section 4 are both "Shift Left": a press of either
// latches the shift and lights the key (its LED is control 3). A tap within
// the tap time keeps the shift latched, so each control is tried on a
// Deravu of its own.
class DeravuTransportShiftTest : public DeravuTransportUnitTest, public ::testing::WithParamInterface<int> {};

TEST_P(DeravuTransportShiftTest, EitherShiftControlIsShiftLeft)
{
    TransportUnit unit("Deck", GetParam());
    ASSERT_TRUE(unit.Listening());
    ASSERT_NO_FATAL_FAILURE(StartDeravu({&unit}));
    ASSERT_TRUE(unit.Sends(Key(kSwitchSection, GetParam(), true)));
    EXPECT_FALSE(unit.Line(TransportUnit::Output(4, 3, 1, 1)).empty()) << "the shift did not latch";
}

INSTANTIATE_TEST_SUITE_P(Controls, DeravuTransportShiftTest, ::testing::Values(2, 3));

TEST_F(DeravuTransportUnitTest, TheApplicationKeyLightsWhileHeld)
{
    TransportUnit unit("Deck", 0);
    ASSERT_TRUE(unit.Listening());
    ASSERT_NO_FATAL_FAILURE(StartDeravu({&unit}));
    ASSERT_TRUE(unit.Sends(Key(kSwitchSection, 1, true)));
    EXPECT_FALSE(unit.Line(TransportUnit::Output(4, 1, 1, 1)).empty());
    ASSERT_TRUE(unit.Sends(Key(kSwitchSection, 1, false)));
    EXPECT_FALSE(unit.Line(TransportUnit::Output(4, 1, 1, 0)).empty());
}

// The workstation Deravu binds at start-up, the simulated one that
// advertises this computer's host id, becomes the current workstation: the
// pad's "ENTER" without commands reaches its key injector as Return, an
// extended key, pressed and then released.
TEST_F(DeravuTransportUnitTest, PadKeysWithoutCommandsReachTheBoundWorkstation)
{
    TransportUnit unit("Deck", 0);
    ASSERT_NO_FATAL_FAILURE(StartBound(unit));

    const struct {
        bool pressed;
        int flags;
    } rows[] = {{true, 1}, {false, 3}};
    for (const auto& row : rows) {
        ASSERT_TRUE(unit.Sends(Key(kPadSection, kPadEnter, row.pressed)));
        const std::string line = workstation_->Line("\"method\":\"InjectKeySequence\"");
        EXPECT_NE(line.find(R"("number":1,"keys":[{"vk":13,"flags":)" + std::to_string(row.flags) + R"(,"extra":0}])"),
                  std::string::npos)
            << (row.pressed ? "press: " : "release: ") << line;
    }
}

// A tap of the pad's "SHOW" key turns "SHOW" mode on: a pad key without
// commands then shows what it is instead of reaching the workstation.
TEST_F(DeravuTransportUnitTest, InShowModePadKeysReachNoWorkstation)
{
    TransportUnit unit("Deck", 0);
    ASSERT_NO_FATAL_FAILURE(StartBound(unit));

    // The tap in one write: two commands apart, a loaded machine can make
    // it a hold, which turns no mode on.
    ASSERT_TRUE(unit.Sends(Key(kPadSection, kPadShow, true) + Key(kPadSection, kPadShow, false)));
    for (const bool pressed : {true, false})
        ASSERT_TRUE(unit.Sends(Key(kPadSection, kPadEnter, pressed)));
    // The unit's events are taken in order, and a key reaches the
    // workstation before the next event is taken: once the Application
    // key's LED is lit, the workstation has printed whatever "ENTER" sent
    // it ahead of its answer to a command.
    ASSERT_TRUE(unit.Sends(Key(kSwitchSection, kApplicationKey, true)));
    ASSERT_FALSE(unit.Line(TransportUnit::Output(kSwitchSection, kApplicationKey, 1, 1)).empty());
    ASSERT_TRUE(Succeeded(workstation_->Command("help")));
    EXPECT_TRUE(workstation_->Seen("\"method\":\"InjectKeySequence\",\"number\":1,\"keys\":[{\"vk\":13,").empty())
        << "\"ENTER\" reached the workstation";
    // "SHOW" coming on kept the foreground window (headless: logged, with no
    // X display to keep it on), and "ENTER" was shown on the soft-key page
    // as key 15 of the pad, in the normal layer.
    for (const char* line : {"Foreground window: ", "Key assignment: kind 11, key 15, layer 0"}) {
        const bool seen = deravu_->WaitForLine(line, kLineMs / 1000, true);
        EXPECT_TRUE(seen) << line;
        for (const std::string& said : seen ? std::vector<std::string>{} : deravu_->Lines())
            ADD_FAILURE() << said;
    }
}

// With P's transport attached through a focus report, the foot switch in
// its first mode presses transport key 8, P's "Record".
TEST_F(DeravuTransportUnitTest, TheFootSwitchWorksTheFocusedApplicationsTransport)
{
    TransportUnit unit("Deck", 0);
    ASSERT_NO_FATAL_FAILURE(StartFocusedMixer(unit, "transport.json", "TransportApp"));
    LinePeer& p = *mixer_.p;

    // P's "Record" switch.
    const std::string record = "transport 3 0";
    ASSERT_EQ(IndexIn(p, record), 0);
    ASSERT_TRUE(unit.Sends(Key(kSwitchSection, kFootSwitch, true)));
    EXPECT_TRUE(IndexBecomes(p, record, 1)) << "the foot switch did not press Record";
}

// P's command set, written as the user's file before P gets the focus,
// binds two keys of the pad: "NumpadSoftKey3" (control 9) types LCTL "ab",
// "NumpadSoftKey4" (control 4) switches P's "Play". The keystrokes reach
// the bound workstation as one sequence of six records; a press of the
// other key switches "Play" on. Focus on P2, an application without a file
// or a node, puts "Default.xml" of the dynamic folder on the pad, whose
// "NumpadSoftKey3" types "c".
TEST_F(DeravuTransportUnitTest, ACommandSetsKeysTypeOnTheWorkstationAndSwitchTheApplication)
{
    constexpr int kTypingKey = 9;
    constexpr int kPlayKey = 4;
    const std::string application = "SoftKeyApp";
    WriteUserSet(application, R"(<Section ID="11" NAME="Numpad"><Bank ID="0" SIZE="2"><NormalKeys>)"
                              R"(<Control ID="NumpadSoftKey3" TYPE="SmartSwitch"><CommandSet TYPE="SmartSwitch">)"
                              R"(<Command ID="1" TYPE="Key" LCTL="ON">ab</Command></CommandSet></Control>)"
                              R"(<Control ID="NumpadSoftKey4" TYPE="SmartSwitch"><CommandSet TYPE="SmartSwitch">)"
                              R"(<Command ID="1" TYPE="Razev">*/softkeys/Play</Command></CommandSet></Control>)"
                              R"(</NormalKeys></Bank></Section>)");
    std::filesystem::create_directories(home_.Path() / "DYN_APPSETS");
    std::ofstream(home_.Path() / "DYN_APPSETS" / "Default.xml")
        << R"(<AppSet><ControlBindings><Section ID="11" NAME="Numpad"><Bank ID="0"><NormalKeys>)"
        << R"(<Control ID="NumpadSoftKey3" TYPE="SmartSwitch"><CommandSet>)"
        << R"(<Command ID="1" TYPE="Key">c</Command></CommandSet></Control>)"
        << R"(</NormalKeys></Bank></Section></ControlBindings></AppSet>)";

    TransportUnit unit("Deck", 0);
    ASSERT_NO_FATAL_FAILURE(StartFocusedMixer(unit, "softkeys.json", application));
    LinePeer& p = *mixer_.p;

    // P's "Play" switch.
    const std::string play = "softkeys 2 0";
    ASSERT_EQ(IndexIn(p, play), 0);
    // The set is applied some time after the attach: the "Play" key is
    // pressed until it switches "Play".
    ASSERT_TRUE(PressUntilSwitched(unit, kPadSection, kPlayKey, p, play)) << "the Play key never switched P's Play";
    // Only the press (event 1) holds the command: the release leaves "Play".
    ASSERT_TRUE(unit.Sends(Key(kPadSection, kPlayKey, false)));

    // LCTL down, A, B, LCTL up: one sequence.
    ASSERT_TRUE(unit.Sends(Key(kPadSection, kTypingKey, true)));
    const std::string typed = R"("keys":[{"vk":162,"flags":0,"extra":0},{"vk":65,"flags":0,"extra":0},)"
                              R"({"vk":65,"flags":2,"extra":0},{"vk":66,"flags":0,"extra":0},)"
                              R"({"vk":66,"flags":2,"extra":0},{"vk":162,"flags":2,"extra":0}])";
    EXPECT_FALSE(workstation_->Line(typed).empty()) << "the keystrokes never reached the workstation";
    // The release runs nothing: no sequence comes before the answer to a
    // command sent after it.
    ASSERT_TRUE(unit.Sends(Key(kPadSection, kTypingKey, false)));
    ASSERT_TRUE(unit.Sends(Key(kSwitchSection, kApplicationKey, true)));
    ASSERT_FALSE(unit.Line(TransportUnit::Output(kSwitchSection, kApplicationKey, 1, 1)).empty());
    ASSERT_TRUE(Succeeded(workstation_->Command("help")));
    EXPECT_EQ(workstation_->Seen("\"method\":\"InjectKeySequence\",\"number\":1,\"keys\":[{\"vk\":105").size(), 0u)
        << "the typing key reached the workstation as a pad key";

    const std::string host = KyNarrowString(KyGetHostName());
    ASSERT_TRUE(Succeeded(workstation_->Command("focus " + host + " P2 " + std::to_string(getpid()))));
    // The default set is applied some time after the focus report.
    const std::string typedC = R"("keys":[{"vk":67,"flags":0,"extra":0},{"vk":67,"flags":2,"extra":0}])";
    bool defaultTyped = false;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLineMs);
    while (!defaultTyped && std::chrono::steady_clock::now() < until) {
        ASSERT_TRUE(unit.Sends(Key(kPadSection, kTypingKey, true)));
        ASSERT_TRUE(unit.Sends(Key(kPadSection, kTypingKey, false)));
        defaultTyped = !workstation_->Line(typedC, 1000).empty();
    }
    EXPECT_TRUE(defaultTyped) << "P2's pad key never typed the default set's key";
}

// P's command set, written as the user's file before P gets the focus, puts
// the wheel-mode command of P's "Scrub", an application function of group 3
// (P offers it so), on the first key of the transport wheel. A press of the
// key presses P's switch, switches the jog wheel into the function and
// lights the key in its first colour; the jog's turns then reach P's edit
// wheel. Focus on P2, which has no such command, takes the mode off the
// wheel; focus back on P brings both back.
TEST_F(DeravuTransportUnitTest, AWheelKeysApplicationFunctionTakesTheJogAndComesBackWithItsApplication)
{
    constexpr int kWheelSection = 3;
    // The first wheel key's control, and the jog wheel's.
    constexpr int kFirstWheelKey = 2;
    constexpr int kJog = 0;
    // P's edit wheel.
    constexpr int kAppWheel = 49;
    // The key lit in its first colour (CQV2HWAdapter).
    const std::string firstColour = TransportUnit::Output(kWheelSection, kFirstWheelKey, 1, 0x20000001);
    const std::string application = "WheelApp";
    WriteUserSet(application,
                 R"(<Section ID="12" NAME="TU Wheel"><Bank ID="0"><NormalKeys>)"
                 R"(<Control ID="WheelSoftKey1" TYPE="SmartSwitch"><Label NAME="Scrub"/>)"
                 R"(<CommandSet TYPE="SmartSwitch">)"
                 R"(<Command ID="1" TYPE="WheelMode" SURFTYPE="4" SURFIDX="0" FUNC="0" ECI="3" WHEELTYPE="0">)"
                 R"(*/wheels/Scrub</Command></CommandSet></Control>)"
                 R"(</NormalKeys></Bank></Section>)");

    TransportUnit unit("Deck", 0);
    ASSERT_NO_FATAL_FAILURE(StartFocusedMixer(unit, "transportkeys.json", application));
    LinePeer& p = *mixer_.p;

    const std::string scrub = "wheels 1 0";
    ASSERT_EQ(IndexIn(p, scrub), 0);
    // The set is applied some time after the attach: the key is pressed
    // until it presses P's switch.
    ASSERT_TRUE(PressUntilSwitched(unit, kWheelSection, kFirstWheelKey, p, scrub))
        << "the wheel key never pressed P's Scrub";
    ASSERT_TRUE(unit.Sends(Key(kWheelSection, kFirstWheelKey, false)));
    EXPECT_FALSE(unit.SeenOrLine(firstColour).empty()) << "the key did not light in its first colour";
    const std::string jog = "send 1 " + std::to_string(kWheelSection) + " " + std::to_string(kJog) + " 0 5 0";
    const std::string turned = "\"processor\":\"LeftEdit\",\"callback\":\"primitive\"";
    ASSERT_TRUE(Succeeded(unit.Command(jog)));
    std::string turn = p.Line(turned);
    EXPECT_NE(turn.find("\"b\":" + std::to_string(kAppWheel) + ","), std::string::npos) << turn;

    KyTempFolder otherHome("deravu-transport-app2-");
    const ObservedMixer other = StartMixer("softkeys.json", otherHome);
    ASSERT_TRUE(other.Usable());
    ASSERT_NO_FATAL_FAILURE(Focus(other, "P2", 2));
    // P2's set leaves the key dark.
    const std::string dark = TransportUnit::Output(kWheelSection, kFirstWheelKey, 1, 0);
    EXPECT_FALSE(unit.Line(dark).empty()) << "the key stayed lit on P2";
    // P's node is attached already: the report alone brings back its set.
    const std::string host = KyNarrowString(KyGetHostName());
    ASSERT_TRUE(Succeeded(workstation_->Command("focus " + host + " " + application + " " + std::to_string(p.Pid()) +
                                                " " + mixer_.observed.node)));
    EXPECT_FALSE(unit.Line(firstColour).empty()) << "the key's colour did not come back";
    ASSERT_TRUE(Succeeded(unit.Command(jog)));
    turn = p.Line(turned);
    EXPECT_NE(turn.find("\"b\":" + std::to_string(kAppWheel) + ","), std::string::npos) << turn;
}

// P on its transport-keys mixer, focused: P's timecode reaches the transport
// unit's display with the blanks around its colons and its trailing
// fraction dropped, as the golden shows it; once the display shows the
// counters, a change of the timecode sends only the timecode's rows (0 to
// 31) to display 0.
TEST_F(DeravuTransportUnitTest, TheDisplayShowsTheApplicationsTimecodeCleanedAndSendsOnlyItsRows)
{
    TransportUnit unit("Deck", 0);
    // The time displays of this fixture take texts.
    ASSERT_NO_FATAL_FAILURE(StartFocusedMixer(unit, "transportkeys.json", "TimecodeApp"));
    LinePeer& p = *mixer_.p;
    const std::string timecode = "settext transport 1 0 0 ";
    ASSERT_TRUE(Succeeded(p.Command(timecode + " 00 : 59 : 59 : 29/2")));
    const QImage shown = UnitPictureBecomingGolden(unit, "oled-0-0", "deravu-transport-timecode");
    ASSERT_FALSE(shown.isNull()) << "display 0 never received a picture";
    EXPECT_TRUE(MatchesGolden(shown, "deravu-transport-timecode", true));

    // The application's name may still be waiting for its timer, which
    // sends both counters: the timecode changes until a body carries it
    // alone.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLineMs);
    bool alone = false;
    std::string last;
    for (int frame = 0; !alone && std::chrono::steady_clock::now() < end; ++frame) {
        ASSERT_TRUE(Succeeded(p.Command(timecode + "00 : 59 : 59 : " + std::to_string(10 + frame % 20))));
        const std::string body = unit.Line("\"label\":\"UPDT CHAN DISP\"", 2000);
        if (body.empty())
            continue;
        last = body;
        EXPECT_NE(body.find("\"section\":0,\"control\":0,"), std::string::npos) << body;
        alone = Number(body, "y") == 0 && Number(body, "height") > 0 && Number(body, "height") <= 32;
    }
    EXPECT_TRUE(alone) << "no body carried the timecode's rows 0 to 31 alone; the last: " << last;
}

// A tap of the pad's "SHOW" key shows the help of show-function mode on the
// transport unit's display, without the lock icon, as the golden shows it.
TEST_F(DeravuTransportUnitTest, ShowModeShowsItsHelpOnTheDisplay)
{
    TransportUnit unit("Deck", 0);
    ASSERT_NO_FATAL_FAILURE(StartBound(unit));
    ASSERT_TRUE(unit.Sends(Key(kPadSection, kPadShow, true) + Key(kPadSection, kPadShow, false)));
    const QImage shown = UnitPictureBecomingGolden(unit, "oled-0-0", "deravu-transport-show");
    ASSERT_FALSE(shown.isNull()) << "display 0 never received a picture";
    EXPECT_TRUE(MatchesGolden(shown, "deravu-transport-show", true));
}

// In show-function mode a key's label shows by its TYPE, as the golden
// shows it, and the key runs nothing.
TEST_F(DeravuTransportUnitTest, InShowModeATextLabelShowsItsNameAlone)
{
    ShowsTheLabelOfType("Text", "deravu-transport-show-name");
}

TEST_F(DeravuTransportUnitTest, InShowModeAnIconLabelShowsItsIconAlone)
{
    ShowsTheLabelOfType("Icon", "deravu-transport-show-icon");
}

// A lock of the transport's group (record 2) saved for P on the bound
// workstation comes back when P's set is applied: the display shows the lock
// icon, as the golden shows it. P's end deletes its node, which lets go of
// the lock: the icon goes.
TEST_F(DeravuTransportUnitTest, ARestoredTransportLockShowsTheLockIconUntilItsApplicationGoes)
{
    const std::string application = "LockApp";
    {
        ScopedEnvironment settings("DODOREZE_HOME", home_.Path().c_str());
        CKyRegistry::AddStringEntry({"Locking", "2"}, "HostID",
                                    "RAZEV_Workstation deravu-transport-" + std::to_string(getpid()));
        CKyRegistry::AddStringEntry({"Locking", "2"}, "AppName", application);
    }
    // The locks come back once a set of the application's is read.
    WriteUserSet(application, "");
    TransportUnit unit("Deck", 0);
    ASSERT_NO_FATAL_FAILURE(StartFocusedMixer(unit, "transport.json", application, {"--name", application}));
    const QImage locked = UnitPictureBecomingGolden(unit, "oled-0-0", "deravu-transport-locked");
    ASSERT_FALSE(locked.isNull()) << "display 0 never received a picture";
    EXPECT_TRUE(MatchesGolden(locked, "deravu-transport-locked", true));

    QuitAndWait(*mixer_.p, kLineMs);
    const QImage unlocked = UnitPictureBecomingGolden(unit, "oled-0-0", "deravu-transport-unlocked");
    ASSERT_FALSE(unlocked.isNull());
    EXPECT_TRUE(MatchesGolden(unlocked, "deravu-transport-unlocked", true));
}

}  // namespace
