// CalderHUI between the scripted application and a surface, across
// processes: a JACK server of the test's own (the dummy driver), the
// bridge on ports 1 to 4, razev_hui_daw_sim playing the session of
// HuiDawSession.json, and razev_wrapper_surface attached to the bridge's
// node. The surface's view switch makes the bridge ask the application for
// the strip's inserts; the bridge reads the display it draws, opens the
// known plug-in and pages through it, the surface's knob cells take the
// plug-in's names, and with the System Controls' alternate-window switch on
// the bridge opens the alternate window once.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "dof_comm/tests/ProbeProcess.h"

namespace {

constexpr int kLineMs = 20000;
constexpr int kRegisterMs = 60000;
// Strip 0 is the seventh processor the surface lists; its EQ view switch
// has layout name 33.
constexpr int kStripZeroProcessor = 6;
constexpr int kEqViewLayout = 33;
// The System Controls' switch that opens the alternate window on a
// parameter page.
constexpr int kSystemProcessor = 3;
constexpr int kAlternateOpenLayout = 11;
// The knob-cell array of a strip, and the primitive of its cells' names.
constexpr int kKnobCellsLayout = 21;
constexpr int kNamePrimitive = 3;
// How often, and how far apart, the application redraws its display.
constexpr int kRefreshes = 5;
constexpr int kRefreshMs = 2000;

class CalderHuiDaw : public testing::Test {
protected:
    void SetUp() override
    {
        if (access("/usr/bin/jackd", X_OK) != 0)
            GTEST_SKIP() << "jackd is not installed";
        tag = "calderhui-daw-" + std::to_string(getpid());
        home = std::filesystem::temp_directory_path() / tag;
        std::filesystem::create_directories(home);
        // Periods of about 11 ms: a cycle that a loaded machine cannot
        // finish in time loses its MIDI events.
        env = {"DODOREZE_HOME=" + home.string(), "JACK_DEFAULT_SERVER=" + tag, "JACK_NO_AUDIO_RESERVATION=1"};
        jack = std::make_unique<ProbeProcess>(
            std::vector<std::string>{"--no-realtime", "-n", tag, "-d", "dummy", "-r", "48000", "-p", "512"}, env,
            "/usr/bin/jackd");
        ASSERT_TRUE(jack->Started());
        if (access("/usr/bin/jack_wait", X_OK) == 0) {
            ProbeProcess up({"-w", "-s", tag, "-t", "20"}, env, "/usr/bin/jack_wait");
            ASSERT_EQ(up.Wait(), 0);
        }
        observer = std::make_unique<ProbeProcess>(std::vector<std::string>{"observe", "--name", tag}, env);
        ASSERT_FALSE(observer->WaitForLine("OBSERVER ", kLineMs).empty());
        bridge = std::make_unique<ProbeProcess>(std::vector<std::string>{"TestDAW", "1"}, env, CALDERHUI_PATH);
        ASSERT_EQ(bridge->WaitForLine("virtual MIDI", kRegisterMs),
                  "virtual MIDI on JACK client \"Dodoreze virtual MIDI 1-4\"");
        daw = std::make_unique<ProbeProcess>(std::vector<std::string>{"1"}, env, RAZEV_HUI_DAW_SIM_PATH, true);
        const std::string ready = daw->WaitForLineWith("\"kind\":\"ready\"", kLineMs);
        ASSERT_EQ(ready.find("error"), std::string::npos) << ready;
        ASSERT_TRUE(daw->WriteLine(std::string("script ") + HUI_DAW_SESSION));
        const std::string loaded = daw->WaitForLineWith("\"cmd\":\"script\"", kLineMs);
        ASSERT_NE(loaded.find("\"status\":0"), std::string::npos) << loaded;
        surface = std::make_unique<ProbeProcess>(std::vector<std::string>{}, env, RAZEV_WRAPPER_SURFACE_PATH, true);
        ASSERT_FALSE(surface->WaitForLineWith("\"kind\":\"ready\"", kLineMs).empty());
        // Under load DNS-SD may take a while to show the bridge's node.
        for (const char* line : {"init", "node", "persist HuiDawSurface", "register HuiDawSurface", "surface",
                                 "find HuiNode 40000", "attach SClass SType"})
            ASSERT_NE(Command(line, kRegisterMs).find("\"status\":0"), std::string::npos) << line;
    }
    void TearDown() override
    {
        if (surface != nullptr) {
            surface->WriteLine("quit");
            surface->Wait();
        }
        if (daw != nullptr) {
            daw->WriteLine("quit");
            EXPECT_EQ(daw->Wait(), 0);
        }
        if (bridge != nullptr) {
            bridge->Kill(SIGTERM);
            EXPECT_EQ(bridge->Wait(), 0);
        }
        for (ProbeProcess* process : {observer.get(), jack.get()})
            if (process != nullptr) {
                process->Kill(SIGTERM);
                process->Wait();
            }
        if (!home.empty())
            std::filesystem::remove_all(home);
    }
    // One surface command's result line ("" when none came).
    std::string Command(const std::string& line, int withinMs = kLineMs)
    {
        if (!surface->WriteLine(line))
            return {};
        return surface->WaitForLineWith("\"seq\":" + std::to_string(++sequence) + ",", withinMs);
    }
    // The 80 characters of the application's next drawing ("" when none
    // came in time).
    // ("" when none came in time); the bridge's Window Alternate and Select C
    // presses on the way are counted.
    std::string NextShown(int withinMs = kLineMs)
    {
        std::string line;
        while (daw->ReadLine(line, withinMs)) {
            const nlohmann::json read = nlohmann::json::parse(line, nullptr, false);
            if (!read.is_object())
                continue;
            if (read.value("kind", "") == "shown")
                return read.value("text", "");
            const nlohmann::json meaning = read.value("meaning", nlohmann::json::object());
            if (meaning.value("kind", "") != "switch" || meaning.value("pressed", 0) != 1)
                continue;
            const int zone = meaning.value("zone", -1), port = meaning.value("port", -1);
            alternatePresses += zone == 9 && port == 5 ? 1 : 0;
            selectPresses += zone == 28 && port == 4 ? 1 : 0;
        }
        return {};
    }
    // The surface's switch on a control of strip 0 pressed and released.
    void PressOnStripZero(int layout)
    {
        ASSERT_EQ(Command("assignswitch " + std::to_string(kStripZeroProcessor) + " " + std::to_string(layout))
                          .find("\"status\":0") != std::string::npos,
                  true);
        ASSERT_NE(Command("reqmade " + std::to_string(made) + " 1").find("\"status\":0"), std::string::npos);
        ASSERT_NE(Command("reqmade " + std::to_string(made) + " 0").find("\"status\":0"), std::string::npos);
        ++made;
    }

    std::string tag;
    std::filesystem::path home;
    std::vector<std::string> env;
    std::unique_ptr<ProbeProcess> jack, observer, bridge, daw, surface;
    int sequence = 0;
    int made = 0;
    int alternatePresses = 0;
    int selectPresses = 0;
};

// The page number of a page drawing, 0 for another drawing.
int PageOf(const std::string& text)
{
    if (text.rfind("Page ", 0) != 0 || text.size() < 8 || text[6] != '/')
        return 0;
    return text[5] - '0';
}

TEST_F(CalderHuiDaw, TheEqViewOpensTheKnownEqualiserAndWalksItsPages)
{
    // The surface holds eight knob cells for strip 0's.
    ASSERT_NE(Command("surfarray knobcell 8 " + std::to_string(kKnobCellsLayout)).find("\"status\":0"),
              std::string::npos);
    ASSERT_NE(Command("assignproc " + std::to_string(kStripZeroProcessor) + " 0").find("\"status\":0"),
              std::string::npos);
    // The alternate window is to open on a parameter page.
    ASSERT_NE(Command("assignswitch " + std::to_string(kSystemProcessor) + " " + std::to_string(kAlternateOpenLayout))
                  .find("\"status\":0"),
              std::string::npos);
    ASSERT_NE(Command("reqmade " + std::to_string(made++) + " 1").find("\"status\":0"), std::string::npos);
    PressOnStripZero(kEqViewLayout);
    // The bridge asks for strip 0's inserts, finds the four-band equaliser
    // in the third, opens it with Select C and pages up to the last page,
    // down to the first, then up until its budget is spent.
    const std::string inserts = NextShown();
    EXPECT_EQ(inserts.substr(40, 30), "Comp      Delay     Vellum4-C ") << inserts;
    // The application refreshes its display until the bridge, which opens
    // a plug-in of a list it has read twice, opens the equaliser; insert
    // lists only until then.
    std::vector<int> pages;
    for (int refresh = 0; pages.empty() && refresh < kRefreshes; ++refresh) {
        if (selectPresses == 0) {
            ASSERT_TRUE(daw->WriteLine("draw"));
        }
        for (std::string shown = NextShown(kRefreshMs); !shown.empty(); shown = NextShown(kRefreshMs)) {
            if (PageOf(shown) != 0) {
                pages.push_back(PageOf(shown));
                break;
            }
            ASSERT_EQ(shown, inserts);
        }
    }
    for (int refresh = 0; !pages.empty() && pages.size() < 12;) {
        std::string shown = NextShown(kRefreshMs);
        // A drawing lost on a skipped cycle is drawn again.
        for (; shown.empty() && refresh < kRefreshes; ++refresh) {
            ASSERT_TRUE(daw->WriteLine("draw"));
            shown = NextShown(kRefreshMs);
        }
        ASSERT_NE(PageOf(shown), 0) << "pages shown: " << testing::PrintToString(pages) << "; then: " << shown;
        // A refresh draws the page shown again.
        if (PageOf(shown) != pages.back())
            pages.push_back(PageOf(shown));
    }
    EXPECT_EQ(pages, (std::vector<int>{1, 2, 3, 4, 5, 4, 3, 2, 1, 2, 3, 4}));
    // From the insert list to the first page the bridge clicked Window
    // Alternate once; the application lit its LED, so no more.
    EXPECT_EQ(alternatePresses, 1);
    // The surface's cells show the equaliser's bands, high to low, in the
    // long form of their names.
    const std::vector<std::string> expected = {"Hi Freq", "Hi Gain", "Hm Freq", "Hm Gain",
                                               "Lm Freq", "Lm Gain", "Lo Freq", "Lo Gain"};
    std::vector<std::string> names(8);
    std::string line;
    while (names != expected && surface->ReadLine(line, kLineMs)) {
        const nlohmann::json event = nlohmann::json::parse(line, nullptr, false);
        if (!event.is_object() || event.value("callback", "") != "primitive" ||
            event.value("primitiveId", -1) != kNamePrimitive || !event.contains("text"))
            continue;
        const int cell = event.value("parentIndex", -1);
        if (cell >= 0 && cell < 8)
            names[size_t(cell)] = event.value("text", "");
    }
    EXPECT_EQ(names, expected);
}

}  // namespace
