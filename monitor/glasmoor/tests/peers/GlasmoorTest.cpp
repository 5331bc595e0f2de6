// Glasmoor, headless, as a process of its own on simulated hardware: its
// single instance, the larger controller that keeps it out, the driver
// selector it starts when the driver fails, the ports it opens, the
// set-up it saves when it is asked to end, its monitor node as a surface
// sees it, and its run without the protocol library.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "dof_comm/tests/JsonLineField.h"
#include "dof_comm/tests/ProbeProcess.h"
#include "monitor/controller/CKWVSetupBlock.h"
#include "platform/KySettingsStore.h"
#include "platform/KySpawn.h"
#include "platform/tests/KyTempFolder.h"

namespace {

// The limit, 20 s, for one wait for a line and for each polling loop below; the loops stop as soon
// as the expected answer arrives.
constexpr int kLineMs = 20000;

// Reads in binary, so the CR LF ends stay in and a byte-for-byte comparison holds. A missing file
// gives an empty string, which makes the callers' searches fail instead of throwing.
std::string FileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// gtest builds a new fixture object for each test, so the folder, settings and set-up path here
// are not shared between tests.
class GlasmoorTest : public ::testing::Test {
protected:
    // The folder and both variables come first, because the driver registration, the settings and
    // the programs started later are all meant to work inside this home. A failed ASSERT here
    // makes gtest skip the test body.
    void SetUp() override
    {
        ASSERT_FALSE(home_.Path().empty());
        std::filesystem::create_directory(Home() + "/run");
        // The run-time folder of the test's own: the single-instance lock
        // and the monitor state's locks are this test's alone.
        setenv("DODOREZE_HOME", Home().c_str(), 1);
        setenv("XDG_RUNTIME_DIR", (Home() + "/run").c_str(), 1);
        // The driver library is loaded just long enough to call its registration entry point.
        // RTLD_NOW makes an unresolved symbol fail here and not in the middle of that call. The
        // function pointer is dead after dlclose.
        void* library = dlopen(AURVANE_PATH, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library, nullptr);
        const auto registerServer = reinterpret_cast<int32_t (*)()>(dlsym(library, "DllRegisterServer"));
        ASSERT_NE(registerServer, nullptr);
        ASSERT_EQ(registerServer(), 0);
        dlclose(library);
        UseDriver("Simulated");
        setupPath_ = Home() + "/Setup.ini";
        // This sets the path alone and creates no file. A set-up file exists once a test writes
        // one or Glasmoor saves at its end.
        ASSERT_EQ(SetSetupFilePath(setupPath_), 0u);
    }
    // The variables belong to the whole test process, so they are removed before another test can
    // inherit them. gtest runs this after a failed SetUp too.
    void TearDown() override
    {
        unsetenv("XDG_RUNTIME_DIR");
        unsetenv("DODOREZE_HOME");
    }
    // Selects the driver by name and describes the simulated hardware: 4 inputs, 4 outputs and 128
    // samples at 8000 Hz, which is 16 ms a buffer. The hardware values are written whatever the
    // name, so choosing "Nonexistent" changes the selection and leaves the simulated driver's own
    // key in place.
    static void UseDriver(const std::string& name)
    {
        ASSERT_TRUE(KySettingsStore::Current().Update([&](KySettingsData& data) {
            data.CreateKey(KySettingsRoot::LocalMachine, "Software\\Dodoreze\\ASIO")["Driver"] = {true, name};
            KySettingsValues& values = data.CreateKey(KySettingsRoot::LocalMachine, "SOFTWARE\\ASIO\\Simulated");
            values["Inputs"] = {true, "4"};
            values["Outputs"] = {true, "4"};
            values["BufferSize"] = {true, "128"};
            values["SampleRate"] = {true, "8000"};
            return true;
        }));
    }
    std::string Home() const { return home_.Path().string(); }
    // Returned by pointer so that a test decides how long the process object lives. A test passes
    // another program when it needs a copy in a different folder.
    std::unique_ptr<ProbeProcess> Start(const char* program = GLASMOOR_PATH)
    {
        return std::make_unique<ProbeProcess>(std::vector<std::string>{}, std::vector<std::string>{}, program, true);
    }
    // Asks it to end as the session's end does, and waits for it.
    static int End(ProbeProcess& glasmoor)
    {
        // SIGTERM lets the program go through its own ending, where it writes the set-up; SIGKILL
        // would cut it off before the save.
        glasmoor.Kill(SIGTERM);
        return glasmoor.Wait();
    }
    const std::string& SetupPath() const { return setupPath_; }

private:
    KyTempFolder home_{"glasmoor-"};
    std::string setupPath_;
};

TEST_F(GlasmoorTest, ASecondStartEndsAtOnceAndTheFirstSavesItsSetUpWhenAskedToEnd)
{
    auto first = Start();
    // The second start must wait for this line, otherwise either process could win the single
    // instance and the roles would be open.
    ASSERT_FALSE(first->WaitForLineWith("Glasmoor: running", kLineMs).empty());
    auto second = Start();
    EXPECT_FALSE(second->WaitForLineWith("Glasmoor: Glasmoor already running ", kLineMs).empty());
    EXPECT_EQ(second->Wait(), 1);
    // Checked before the first is asked to end: neither its start nor the refused second one has
    // written the file, so what is read below comes from the save at the end.
    EXPECT_FALSE(std::filesystem::exists(SetupPath()));
    EXPECT_EQ(End(*first), 0);
    const std::string saved = FileText(SetupPath());
    EXPECT_NE(saved.find("Driver=Simulated"), std::string::npos) << saved;
}

TEST_F(GlasmoorTest, TheLargerControllerRunningKeepsItOut)
{
    const std::string larger = Home() + "/Glasmoorpro";
    // A renamed copy of sleep is enough to play the larger controller, since it does nothing but
    // exist as a process under that name.
    std::filesystem::copy_file("/bin/sleep", larger);
    // 60 s outlasts the 20 s wait for the message, so the process is still there while Glasmoor
    // looks for it.
    const pid_t running = KySpawnProgram(larger, {"60"});
    ASSERT_GT(running, 0);
    auto glasmoor = Start();
    EXPECT_FALSE(glasmoor->WaitForLineWith("Glasmoor:  Please shut down Glasmoorpro before launching Glasmoor", kLineMs)
                     .empty());
    EXPECT_EQ(glasmoor->Wait(), 1);
    // The checks above are EXPECTs, so this point is reached even when they fail. Killing and then
    // reaping the child leaves neither a running process nor a zombie of that name for later
    // tests.
    kill(running, SIGKILL);
    waitpid(running, nullptr, 0);
}

// The same failing driver is tried twice: first with the selector present on disk but not
// registered, then with its path in the settings.
TEST_F(GlasmoorTest, AFailingDriverShowsItsTextStartsTheSelectorWaitsForItAndTriesOnceMore)
{
    UseDriver("Nonexistent");
    const std::string selector = Home() + "/Pickwell";
    const std::string marker = Home() + "/selected";
    // The script stands for the selector, and the marker file it touches is the proof that it ran.
    // The temporary stream closes at the end of this statement, so the script is complete before
    // it can be started.
    std::ofstream(selector) << "#!/bin/sh\ntouch '" << marker << "'\n";
    // A newly written file has no execute permission; without this the script could not be run.
    std::filesystem::permissions(selector, std::filesystem::perms::owner_all);

    // Not registered: it cannot be started.
    auto unregistered = Start();
    EXPECT_FALSE(unregistered->WaitForLineWith("please choose a compatible ASIO driver", kLineMs).empty());
    EXPECT_FALSE(unregistered->WaitForLineWith("Pickwell application not found.", kLineMs).empty());
    EXPECT_EQ(unregistered->Wait(), 1);
    // The script is already in place and executable, so the absent marker shows that the program
    // does not find it without the registration.
    EXPECT_FALSE(std::filesystem::exists(marker));

    ASSERT_TRUE(KySettingsStore::Current().Update([&](KySettingsData& data) {
        data.CreateKey(KySettingsRoot::LocalMachine,
                       "software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Pickwell")["Path"] = {true, selector};
        return true;
    }));
    // The script ends at once and leaves "Nonexistent" selected, so the further attempt fails as
    // well. That is why an exit code of 1 is expected even though the selector ran.
    auto glasmoor = Start();
    EXPECT_FALSE(
        glasmoor->WaitForLineWith("Glasmoor: An incompatible ASIO Driver is currently selected", kLineMs).empty());
    EXPECT_FALSE(glasmoor->WaitForLineWith("Glasmoor: RAZEV ASIO driver initialisation failed", kLineMs).empty());
    EXPECT_EQ(glasmoor->Wait(), 1);
    // Looked at after Wait, when the program has finished with the selector.
    EXPECT_TRUE(std::filesystem::exists(marker));
}

TEST_F(GlasmoorTest, TheSetUpsEnabledPortsAreOpenedAndNoneWithoutThem)
{
    // Gives the result line of one command, or an empty string when the write fails or no line
    // comes in time. An empty line contains no expected part, so the checks then fail.
    const auto status = [](ProbeProcess& peer, const std::string& command) {
        return peer.WriteLine(command) ? peer.WaitForLineWith("\"kind\":\"result\"", kLineMs) : std::string();
    };
    {
        auto glasmoor = Start();
        ASSERT_FALSE(glasmoor->WaitForLineWith("Glasmoor: running", kLineMs).empty());
        ProbeProcess peer({}, {}, RAZEV_VAI_PEER_PATH, true);
        ASSERT_NE(status(peer, "bind").find("\"status\":0"), std::string::npos);
        for (const char* port : {"hwstatus 0 1", "hwstatus 0 0", "hwstatus 1 0"})
            EXPECT_NE(status(peer, port).find("\"inUse\":0"), std::string::npos) << port;
        // The first instance has to be gone before the second start below, which would otherwise
        // be refused as already running.
        EXPECT_EQ(End(*glasmoor), 0);
    }
    // Opening the stream truncates the file, so this replaces what the first run saved when it
    // ended.
    std::ofstream(SetupPath(), std::ios::binary)
        << "[General]\r\nDriver=Simulated\r\n[InputPorts]\r\nCount=1\r\nInput=2\r\n[OutputPorts]\r\nCount=2\r\n"
           "Output=0,3\r\n";
    auto glasmoor = Start();
    ASSERT_FALSE(glasmoor->WaitForLineWith("Glasmoor: running", kLineMs).empty());
    ProbeProcess peer({}, {}, RAZEV_VAI_PEER_PATH, true);
    ASSERT_NE(status(peer, "bind").find("\"status\":0"), std::string::npos);
    // In each command the first number is the port and the second is 1 for an input, 0 for an
    // output. Port 0 appears in both directions: the set-up lists it as an output and not as an
    // input, so one answer must be 1 and the other 0.
    const struct {
        const char* command;
        int inUse;
    } ports[] = {
        {"hwstatus 2 1", 1}, {"hwstatus 0 1", 0}, {"hwstatus 0 0", 1}, {"hwstatus 3 0", 1}, {"hwstatus 1 0", 0}};
    for (const auto& port : ports)
        EXPECT_NE(status(peer, port.command).find("\"inUse\":" + std::to_string(port.inUse)), std::string::npos)
            << port.command;
    EXPECT_EQ(End(*glasmoor), 0);
}

TEST_F(GlasmoorTest, TheSaveAtTheEndKeepsASetUpOfOtherHardware)
{
    const std::string other = "[General]\r\nDriver=JACK\r\n";
    // The file names JACK while the fixture selected the simulated driver, so saving the running
    // state would overwrite the set-up of different hardware.
    std::ofstream(SetupPath(), std::ios::binary) << other;
    auto glasmoor = Start();
    ASSERT_FALSE(glasmoor->WaitForLineWith("Glasmoor: running", kLineMs).empty());
    // Signal and wait are separate here, since the line about the kept file is awaited before the
    // exit code is collected.
    glasmoor->Kill(SIGTERM);
    EXPECT_FALSE(glasmoor->WaitForLineWith("Glasmoor: kept " + SetupPath(), kLineMs).empty());
    EXPECT_EQ(glasmoor->Wait(), 0);
    // The whole text is compared, so even a rewrite with the same driver name but added sections
    // would fail.
    EXPECT_EQ(FileText(SetupPath()), other);
}

}  // namespace

TEST_F(GlasmoorTest, WithoutTheProtocolLibraryItRunsAsALocalController)
{
    // A copy of the program with no protocol library beside it.
    const std::filesystem::path alone = std::filesystem::path(Home()) / "alone";
    std::filesystem::create_directory(alone);
    std::filesystem::copy_file(GLASMOOR_PATH, alone / "Glasmoor");
    const std::string program = (alone / "Glasmoor").string();
    auto glasmoor = Start(program.c_str());
    ASSERT_FALSE(glasmoor->WaitForLineWith("Glasmoor: running", kLineMs).empty());
    // Start, end and save are expected to go just as they do with the library present.
    EXPECT_EQ(End(*glasmoor), 0);
    EXPECT_NE(FileText(SetupPath()).find("Driver=Simulated"), std::string::npos);
}

namespace {

// A razevpeer surface, one command at a time: the result line of each.
class SurfacePeer {
public:
    // A constructor cannot use gtest's ASSERT macros, so the outcome of the wait is kept in ready_
    // and the test asserts Ready() itself.
    SurfacePeer() : peer_({"surface"}, {}, RAZEVPEER_PATH, true)
    {
        ready_ = !peer_.WaitForLineWith("\"kind\":\"ready\"", kLineMs).empty();
    }
    bool Ready() const { return ready_; }
    // The result is read before the next command is sent. With two commands under way, the first
    // result line could be taken for the answer to the second.
    std::string Command(const std::string& command)
    {
        return peer_.WriteLine(command) ? peer_.WaitForLineWith("\"kind\":\"result\"", kLineMs) : std::string();
    }
    // The value -1000 keeps a missing answer apart from status 0, which the tests take as success.
    long long Status(const std::string& command)
    {
        const std::string line = Command(command);
        return line.empty() ? -1000 : std::atoll(Field(line, "status").c_str());
    }
    // Closing the input after "quit" gives the peer an end of file as well, so Wait has two
    // reasons to return.
    ~SurfacePeer()
    {
        Command("quit");
        peer_.CloseInput();
        peer_.Wait();
    }

private:
    ProbeProcess peer_;
    bool ready_ = false;
};

// The browser number of the node of the process pid that surface has found;
// -1 when none turns up in time.
int BrowserOf(SurfacePeer& surface, pid_t pid)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLineMs);
    // Kept across rounds so that a browser is asked for its details once. If the first round finds
    // 2 browsers and neither matches, a third one raises count to 3 and only number 2 is asked
    // next.
    int next = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        const std::string line = surface.Command("browsers");
        int count = 0;
        // Counts the browsers by how often the key occurs in the one result line; at + 1 moves the
        // search past the match just found.
        for (size_t at = line.find("\"browser\":"); at != std::string::npos; at = line.find("\"browser\":", at + 1))
            ++count;
        for (; next < count; ++next) {
            const std::string info = surface.Command("info " + std::to_string(next));
            // Nodes of other processes may turn up as well, so the pid decides and not the
            // position in the list.
            if (std::atoll(Field(info, "pid").c_str()) == pid)
                return next;
        }
        std::this_thread::yield();
    }
    return -1;
}

}  // namespace

TEST_F(GlasmoorTest, ASurfaceOnTheMonitorNodeSetsLevelFormatCutAndSpeakerSet)
{
    auto glasmoor = Start();
    ASSERT_FALSE(glasmoor->WaitForLineWith("Glasmoor: running", kLineMs).empty());
    SurfacePeer surface;
    ASSERT_TRUE(surface.Ready());
    ASSERT_EQ(surface.Status("init"), 0);
    ASSERT_EQ(surface.Status("node"), 0);
    // The pid in the name keeps test processes running at the same time apart.
    ASSERT_EQ(surface.Status("persist 0 MonitorSurface" + std::to_string(getpid())), 0);
    ASSERT_EQ(surface.Status("register 0 SurfApp"), 0);
    // The node appears some time after the program reports that it is running, so it is polled for
    // and not expected at once.
    const int browser = BrowserOf(surface, glasmoor->Pid());
    ASSERT_GE(browser, 0) << "the node of Glasmoor never turned up";
    const std::string b = std::to_string(browser);
    ASSERT_EQ(surface.Status("attach " + b + " 0 MixClass MixType"), 0);
    ASSERT_EQ(surface.Status("surface"), 0);
    ASSERT_EQ(surface.Status("regsurf 0 0"), 0);
    const std::string processors = surface.Command("processors " + b);
    EXPECT_NE(processors.find("\"count\":1"), std::string::npos) << processors;
    const std::string pbrowser = surface.Command("pbrowser " + b + " 0");
    ASSERT_EQ(Field(pbrowser, "status"), "0") << pbrowser;
    // A knob of the layout code of "Main" and a switch of that of the
    // second speaker set.
    ASSERT_EQ(surface.Status("control surf 0 6"), 0);
    // The controls are numbered in the order they are made: the knob is 0, the speaker set switch
    // 1 and the array 2, followed by its members. The requests further down use these numbers.
    ASSERT_EQ(surface.Status("ctlattr 0 35 1"), 0);
    ASSERT_EQ(surface.Status("control surf 0 13"), 0);
    ASSERT_EQ(surface.Status("ctlattr 1 35 7"), 0);
    // A switch array of the layout code of "Folddown", with its three members
    // (controls 3, 4 and 5).
    ASSERT_EQ(surface.Status("control surf 0 14"), 0);
    ASSERT_EQ(surface.Status("ctlattr 2 35 20"), 0);
    for (int k = 0; k < 3; ++k)
        ASSERT_EQ(surface.Status("member 2"), 0);
    ASSERT_EQ(surface.Status("assign " + Field(pbrowser, "pbrowser") + " 0 0"), 0);
    const std::string mirrored = surface.Command("prims 0");
    // A size of 437 means indices 0 to 436, which is why 436 is the top of the level below.
    EXPECT_NE(mirrored.find("\"size\":437"), std::string::npos) << mirrored;

    // A second peer reads the values back by another way, so the test sees what the monitor took
    // on and not what the surface believes it sent.
    ProbeProcess vai({}, {}, RAZEV_VAI_PEER_PATH, true);
    ASSERT_TRUE(vai.WriteLine("bind"));
    ASSERT_NE(vai.WaitForLineWith("\"kind\":\"result\"", kLineMs).find("\"status\":0"), std::string::npos);
    // The control room's level in thousandths once it is what is expected;
    // the last answer when it never becomes so.
    const auto levelBecomes = [&](int expected) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLineMs);
        std::string millilevel;
        do {
            if (!vai.WriteLine("getlevel 0"))
                break;
            millilevel = Field(vai.WaitForLineWith("\"kind\":\"result\"", kLineMs), "millilevel");
            if (millilevel == std::to_string(expected))
                break;
            std::this_thread::yield();
        } while (std::chrono::steady_clock::now() < deadline);
        return millilevel;
    };
    // Bottom: silence; top: 0 dB; -20 dB: 10^(-20 * 5.4625 / 109) = 0.09947.
    const struct {
        // The top index 436 is 0 dB and 356 is 80 steps lower at -20 dB, so a step is 0.25 dB. The
        // gain 0.09947 in thousandths is 99.47, read as 99.
        int index;
        int millilevel;
    } levels[] = {{0, 0}, {436, 1000}, {356, 99}};
    for (const auto& l : levels) {
        ASSERT_EQ(surface.Status("primrequest 0 0 " + std::to_string(l.index)), 0);
        // Each level must arrive before the next request goes out, so a lost request cannot hide
        // behind a later one.
        EXPECT_EQ(levelBecomes(l.millilevel), std::to_string(l.millilevel)) << l.index;
    }
    // Polls as levelBecomes does: it asks at least once and gives back the last answer, so a
    // failure shows the format that was actually there.
    const auto formatBecomes = [&](int expected) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLineMs);
        std::string format;
        do {
            if (!vai.WriteLine("getformat 0"))
                break;
            format = Field(vai.WaitForLineWith("\"kind\":\"result\"", kLineMs), "format");
            if (format == std::to_string(expected))
                break;
            std::this_thread::yield();
        } while (std::chrono::steady_clock::now() < deadline);
        return format;
    };
    // "5.1" on, then "Stereo" on: formats 6 and 2; "Stereo" off sends nothing.
    ASSERT_EQ(surface.Status("primrequest 5 0 1"), 0);
    EXPECT_EQ(formatBecomes(6), "6");
    ASSERT_EQ(surface.Status("primrequest 4 0 1"), 0);
    EXPECT_EQ(formatBecomes(2), "2");
    // No wait can show that nothing happened; the saved format of 2 checked at the end does.
    ASSERT_EQ(surface.Status("primrequest 4 0 0"), 0);
    // The knob's push switch cuts; the speaker set switch selects its set.
    ASSERT_EQ(surface.Status("primrequest 0 3 1"), 0);
    ASSERT_EQ(surface.Status("primrequest 1 0 1"), 0);
    // Once the level is set after them, both were handled.
    ASSERT_EQ(surface.Status("primrequest 0 0 436"), 0);
    // The level last stood at 99, so reading 1000 here needs the request just sent.
    EXPECT_EQ(levelBecomes(1000), "1000");
    EXPECT_EQ(End(*glasmoor), 0);
    // The control room as the session's end saved it: speaker set (i32),
    // format (i32), dim, cut, ...
    const std::string saved = FileText(SetupPath());
    // The search starts at the section's name because another section may have a Data entry of its
    // own. If the section is missing, the inner npos makes the outer search return npos too, and
    // the ASSERT catches it.
    const size_t at = saved.find("Data=", saved.find("[ControlRoom]"));
    ASSERT_NE(at, std::string::npos) << saved;
    // Skips the 5 characters of "Data=" and takes 32 hex digits, which are 16 bytes.
    const std::string hex = saved.substr(at + 5, 32);
    // The integers are stored with the low byte first, so 1 reads 01000000. Sets count from 0,
    // which makes the second one number 1.
    EXPECT_EQ(hex.substr(0, 8), "01000000") << "speaker set 1: " << hex;
    EXPECT_EQ(hex.substr(8, 8), "02000000") << "format 2: " << hex;
    // Two digits a byte: the two integers fill digits 0 to 15, dim is 16 and 17, and cut is 18 and
    // 19.
    EXPECT_EQ(hex.substr(18, 2), "01") << "cut: " << hex;
}
