// CalderHUI as a process: its argument check, a missing library, its node
// announced to the host's observer and browsed by another process, and its
// end on SIGTERM.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "dof_comm/tests/ProbeProcess.h"

namespace {

constexpr int kLineMs = 20000;
// The registration waits until DNS-SD shows the host's observer.
constexpr int kRegisterMs = 60000;

// One command of a scripted surface and its result line ("" when none came).
std::string Command(ProbeProcess& surface, const std::string& line, int& sequence)
{
    if (!surface.WriteLine(line))
        return {};
    return surface.WaitForLineWith("\"seq\":" + std::to_string(++sequence) + ",", kLineMs);
}

// The processors a surface attached to the node lists.
nlohmann::json ListedProcessors(const std::vector<std::string>& env)
{
    ProbeProcess surface({}, env, RAZEV_WRAPPER_SURFACE_PATH, true);
    if (surface.WaitForLineWith("\"kind\":\"ready\"", kLineMs).empty())
        return {};
    int sequence = 0;
    for (const char* line : {"init", "node", "persist HuiSurface", "register HuiSurface", "surface",
                             "find HuiNode 20000", "attach SClass SType"}) {
        const std::string result = Command(surface, line, sequence);
        EXPECT_NE(result.find("\"status\":0"), std::string::npos) << line << ": " << result;
    }
    const std::string listed = Command(surface, "list", sequence);
    surface.WriteLine("quit");
    surface.Wait();
    const nlohmann::json result = nlohmann::json::parse(listed, nullptr, false);
    return result.is_object() ? result.value("processors", nlohmann::json()) : nlohmann::json();
}

// CalderHUI at a path with its standard error joined to its output.
class Bridge : public ProbeProcess {
public:
    Bridge(const std::string& program, const std::vector<std::string>& args, const std::vector<std::string>& env)
        : ProbeProcess(Args(program, args), env, "/bin/sh")
    {}

private:
    static std::vector<std::string> Args(const std::string& program, const std::vector<std::string>& args)
    {
        std::vector<std::string> all = {"-c", "exec \"$0\" \"$@\" 2>&1", program};
        all.insert(all.end(), args.begin(), args.end());
        return all;
    }
};

class CalderHuiProcess : public testing::Test {
protected:
    void SetUp() override
    {
        home = std::filesystem::temp_directory_path() / ("calderhui-" + std::to_string(getpid()));
        std::filesystem::create_directories(home);
        env = {"DODOREZE_HOME=" + home.string(), "JACK_DEFAULT_SERVER=calderhui-none-" + std::to_string(getpid())};
    }
    void TearDown() override { std::filesystem::remove_all(home); }

    std::filesystem::path home;
    std::vector<std::string> env;
};

TEST_F(CalderHuiProcess, BasePortOutsideOneToTwentyNineEndsAtOnce)
{
    for (const char* port : {"0", "30", "x", "5a", "", "-3", "100"}) {
        Bridge bridge(CALDERHUI_PATH, {"TestDAW", port}, env);
        ASSERT_TRUE(bridge.Started());
        EXPECT_EQ(bridge.RemainingLines(kLineMs), std::vector<std::string>{"base port must be 1 to 29"}) << port;
        EXPECT_EQ(bridge.Wait(), 1) << port;
    }
}

TEST_F(CalderHuiProcess, WithoutTheLibraryOneErrorLineAndExitOne)
{
    const std::filesystem::path alone = home / "CalderHUI";
    std::filesystem::copy_file(CALDERHUI_PATH, alone);
    // A name of 100 characters keeps its first 79.
    const std::string name = std::string(60, 'N') + std::string(40, 'x');
    Bridge bridge(alone.string(), {name, "5"}, env);
    ASSERT_TRUE(bridge.Started());
    const std::vector<std::string> lines = bridge.RemainingLines(kLineMs);
    EXPECT_EQ(bridge.Wait(), 1);
    // The loader's own line says why; the bridge adds one.
    ASSERT_EQ(lines.size(), 4u) << testing::PrintToString(lines);
    EXPECT_EQ(lines[0], "app = " + name.substr(0, 79));
    EXPECT_EQ(lines[1], "base port = 5");
    EXPECT_EQ(lines[2].rfind("RAZEV: the protocol library libRazev2.so", 0), 0u) << lines[2];
    EXPECT_EQ(lines[3].rfind("RAZEV HUI Emulation Startup Error: An error was encountered", 0), 0u) << lines[3];
}

TEST_F(CalderHuiProcess, PublishesItsNodeWithoutMidiAndEndsOnSigterm)
{
    ProbeProcess observer({"observe", "--name", "calderhui-" + std::to_string(getpid())}, env);
    ASSERT_FALSE(observer.WaitForLine("OBSERVER ", kLineMs).empty());
    Bridge bridge(CALDERHUI_PATH, {}, env);
    ASSERT_TRUE(bridge.Started());
    EXPECT_EQ(bridge.WaitForLine("app = ", kLineMs), "app = The App With No Name");
    EXPECT_EQ(bridge.WaitForLine("base port = ", kLineMs), "base port = 1");
    // The node is registered (after the host's observer was found) before
    // the ports are looked for.
    EXPECT_EQ(bridge.WaitForLine("no virtual MIDI", kRegisterMs), "no virtual MIDI device");
    const std::string pid = "pid=" + std::to_string(bridge.Pid());
    const std::string created = observer.WaitForLineWith(pid, kLineMs);
    EXPECT_EQ(created.rfind("observer: NodeCreated", 0), 0u) << created;
    EXPECT_NE(created.find("process=The App With No Name"), std::string::npos) << created;
    // Another process reaches the node by its instance name and reads its
    // friendly name.
    const std::string prefix = "observer: NodeCreated ";
    const std::string instance = created.substr(prefix.size(), created.find(" host=") - prefix.size());
    ProbeProcess browser({"browse", instance}, env);
    const std::string info = browser.WaitForLine("INFO ", kLineMs);
    EXPECT_TRUE(info.size() > pid.size() && info.compare(info.size() - pid.size(), pid.size(), pid) == 0)
        << instance << ": " << info;
    EXPECT_EQ(browser.WaitForLine("NAME ", kLineMs), "NAME friendly=A Simple Friendly Hui Node");
    EXPECT_EQ(browser.Wait(), 0);
    // A surface attached to the node sees the processors: the global
    // controls' 13 arrays in id order with their switches in push order.
    const nlohmann::json processors = ListedProcessors(env);
    ASSERT_TRUE(processors.is_array() && !processors.empty()) << processors;
    const nlohmann::json& globals = processors[0];
    EXPECT_EQ(globals.value("name", ""), "Global HUI Controls");
    EXPECT_EQ(globals.value("persistenceId", ""), "pidGlobals");
    const std::vector<std::pair<std::string, size_t>> arrays = {
        {"Transport", 16},   {"Auto Mode", 6}, {"Zoom Array", 7},     {"Modifiers", 6}, {"Select/Assign", 15},
        {"Bank/Scroll", 4},  {"Window", 6},    {"Monitor", 10},       {"DSP Edit", 8},  {"Auto Enable", 6},
        {"Status/Group", 6}, {"Edit", 8},      {"Surround Panner", 9}};
    const nlohmann::json controls = globals.value("controls", nlohmann::json::array());
    ASSERT_EQ(controls.size(), arrays.size()) << globals;
    for (size_t i = 0; i < arrays.size(); ++i) {
        EXPECT_EQ(controls[i].value("id", -1), int(i));
        EXPECT_EQ(controls[i].value("name", ""), arrays[i].first);
        EXPECT_EQ(controls[i].value("members", nlohmann::json::array()).size(), arrays[i].second) << arrays[i].first;
    }
    const nlohmann::json& mix = controls[6]["members"][0];
    EXPECT_EQ(mix.value("name", ""), "Mix");
    EXPECT_EQ(mix["layout"].value("27", -1), 7);
    EXPECT_EQ(mix["layout"].value("35", -1), 20);
    EXPECT_EQ(controls[4]["members"][3].value("name", ""), "Send A");
    EXPECT_EQ(controls[12]["members"][8].value("name", ""), "Select");
    // Then the edit section (the wheel, two nudges and eleven mode
    // switches, each with its id and layout name), the transport (six
    // switches and the time display), the system controls (the text display
    // and seven switches), the assignable knob (one knob cell) and the
    // soft keys' commands (ten switch arrays).
    ASSERT_EQ(processors.size(), 38u) << processors;
    EXPECT_EQ(processors[1].value("name", ""), "Left Edit");
    EXPECT_EQ(processors[1].value("persistenceId", ""), "Left Edit");
    const nlohmann::json edit = processors[1].value("controls", nlohmann::json::array());
    const std::vector<std::tuple<int, std::string, int>> editControls = {{12, "", 1},
                                                                         {13, "Nudge Forward", 2},
                                                                         {14, "Nudge Backward", 3},
                                                                         {0, "Jog", 6},
                                                                         {1, "Shuttle", 7},
                                                                         {2, "Move", 0},
                                                                         {3, "Slip", 0},
                                                                         {4, "Trim Head", 0},
                                                                         {5, "Trim Tail", 0},
                                                                         {6, "Trim Selctn Head", 0},
                                                                         {7, "Trim  Selctn Tail", 0},
                                                                         {8, "Zoom Horiz", 10},
                                                                         {9, "Zoom Wave", 11},
                                                                         {10, "Nudge", 0}};
    ASSERT_EQ(edit.size(), editControls.size()) << processors[1];
    for (size_t i = 0; i < editControls.size(); ++i) {
        const auto& [id, name, layoutName] = editControls[i];
        EXPECT_EQ(edit[i].value("id", -1), id) << i;
        EXPECT_EQ(edit[i].value("name", "?"), name) << i;
        EXPECT_EQ(edit[i]["layout"].value("35", -1), layoutName) << i;
    }
    EXPECT_EQ(processors[2].value("name", ""), "Transport");
    EXPECT_EQ(processors[2].value("persistenceId", ""), "Transport");
    EXPECT_EQ(processors[2].value("controls", nlohmann::json::array()).size(), 7u) << processors[2];
    EXPECT_EQ(processors[3].value("name", ""), "System Controls");
    EXPECT_EQ(processors[3].value("persistenceId", ""), "pidSystem");
    EXPECT_EQ(processors[3].value("controls", nlohmann::json::array()).size(), 8u) << processors[3];
    EXPECT_EQ(processors[4].value("name", ""), "Assignable Knob");
    EXPECT_EQ(processors[4].value("persistenceId", ""), "pidAssignableKnob");
    EXPECT_EQ(processors[4].value("controls", nlohmann::json::array()).size(), 1u) << processors[4];
    // The commands' sections in their published order, each with its
    // commands' names in theirs.
    EXPECT_EQ(processors[5].value("name", ""), "Razev Commands");
    EXPECT_EQ(processors[5].value("persistenceId", ""), "Razev Commands");
    const nlohmann::json sections = processors[5].value("controls", nlohmann::json::array());
    const std::vector<std::tuple<std::string, size_t, std::string>> sectionRows = {
        {"Plug-Ins", 1, "Open Plug-in Window"},
        {"Window Scrolling", 10, "Window Page <"},
        {"Transport", 6, "Play Half Speed"},
        {"Locate", 35, "Set Pre Roll"},
        {"Edit Modes", 4, "Shuffle"},
        {"Tool Selection", 7, "Zoom"},
        {"Zoom Presets", 10, "Recall Zoom 1"},
        {"Banking", 2, "Home"},
        {"Channel Strip", 8, "Mute Toggle All"},
        {"Automation", 10, "Auto Write All"}};
    ASSERT_EQ(sections.size(), sectionRows.size()) << processors[5];
    for (size_t i = 0; i < sectionRows.size(); ++i) {
        const auto& [name, count, first] = sectionRows[i];
        const nlohmann::json members = sections[i].value("members", nlohmann::json::array());
        EXPECT_EQ(sections[i].value("name", ""), name) << i;
        ASSERT_EQ(members.size(), count) << name;
        EXPECT_EQ(members[0].value("name", ""), first) << name;
    }
    // Then the 32 strips, each with its controls in the order of their
    // set-up (the automation status has no id), its knob-cell array and
    // knob-set switches among them, then the name display, the pan graph
    // and the joystick.
    const std::vector<std::pair<int, int>> stripControls = {{0, 6},   {1, 10},  {2, 9},   {3, 14},  {0, 15},  {5, 12},
                                                            {4, 7},   {12, 60}, {6, 63},  {13, 21}, {10, 30}, {14, 76},
                                                            {15, 77}, {16, 31}, {17, 34}, {18, 32}, {19, 33}, {20, 35},
                                                            {21, 36}, {22, 37}, {23, 38}, {8, 1},   {9, 59},  {11, 56}};
    for (size_t k = 0; k < 32; ++k) {
        const nlohmann::json strip = processors[6 + k].value("controls", nlohmann::json::array());
        ASSERT_EQ(strip.size(), stripControls.size()) << k << " " << processors[6 + k];
        for (size_t i = 0; i < stripControls.size(); ++i) {
            EXPECT_EQ(strip[i].value("id", -1), stripControls[i].first) << k << " " << i;
            EXPECT_EQ(strip[i]["layout"].value("35", -1), stripControls[i].second) << k << " " << i;
        }
    }
    bridge.Kill(SIGTERM);
    EXPECT_EQ(bridge.WaitForLine("CalderHui Controller closed", kLineMs), "CalderHui Controller closed");
    EXPECT_EQ(bridge.Wait(), 0);
    EXPECT_EQ(observer.WaitForLineWith(pid, kLineMs).rfind("observer: NodeDestroyed", 0), 0u);
    observer.Kill(SIGTERM);
    observer.Wait();
}

}  // namespace
