// Deravu with its windows, in a process of its own, beside the simulated
// workstation of the test's host id, which it binds: offscreen, the main
// window comes up and the batched meter toggle opens and closes its window;
// on the shared X display (no window manager, so no notification area) the
// window shows at start and the window manager's close request on it ends
// Deravu with exit code 0; at a first start, with a simulated control unit,
// the drawn splash shows until the start-up is complete; and with the
// simulated application P focused and a control unit, the splash shows
// while Deravu starts and "About Deravu" shows it in about mode, which a
// click hides; a unit dragged with the pointer from "All Surfaces" onto "My
// Surfaces" is taken, and taken again after a SIGKILL and a new start.
#include <gtest/gtest.h>

#include <signal.h>

#include <QImage>
#include <QPoint>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/tests/KyTempFolder.h"
#include "surfaceapp/app/tests/DeravuMixRig.h"
#include "surfaceapp/app/tests/DeravuProcess.h"
#include "surfaceapp/app/tests/LinePeer.h"
#include "surfaceapp/app/tests/LocalWorkstation.h"
#include "surfaceapp/app/tests/ProcessUnitMac.h"
#include "surfaceapp/windows/CDeravuMenus.h"

// Xlib last: its macros (Status, None, Bool) break Qt's and others' headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include "surfaceapp/inputx11/tests/X11DisplayKit.h"

namespace {

constexpr int kStartSeconds = 60;
constexpr int kLineSeconds = 20;
const std::string kShown = "Main window \"Deravu\": shown";
const std::string kHidden = "Main window \"Deravu\": hidden";

std::string Number(int32_t command)
{
    return std::to_string(command);
}

TEST(DeravuDesktopProcessTest, OffscreenWindowComesUpAndMeterToggleOpensAndClosesTheMeterWindow)
{
    KyTempFolder home("deravu-desktop-");
    LocalWorkstation workstation("deravu-desktop");
    ASSERT_TRUE(workstation.Ready());
    const std::string toggle = Number(DeravuMenus::kToggleBatchedMeter);
    DeravuProcess deravu(DERAVU_PATH, home.Path(), {"QT_QPA_PLATFORM=offscreen"},
                         {"--menu-command", toggle, "--menu-command", toggle});
    ASSERT_GT(deravu.Pid(), 0);
    ASSERT_TRUE(deravu.WaitForLine("100% Startup Complete", kStartSeconds));
    // Offscreen there is no notification area: the window shows at start.
    ASSERT_TRUE(deravu.WaitForLine("Main window: the notification area is not available", kLineSeconds));
    ASSERT_TRUE(deravu.WaitForLine(kShown, kLineSeconds));
    ASSERT_TRUE(deravu.WaitForLine("Batched meter window \"BatchMeterReader\": shown", kLineSeconds));
    ASSERT_TRUE(deravu.WaitForLine("Batched meter window \"BatchMeterReader\": hidden", kLineSeconds));
    // The exit signal ends the Qt loop as it ends the headless one.
    ASSERT_EQ(kill(deravu.Pid(), SIGTERM), 0);
    EXPECT_EQ(deravu.WaitForExit(60), 0);
}

// A display named but not there (a session that has gone) leaves Deravu
// headless, saying so, where QApplication would have ended it.
TEST(DeravuDesktopProcessTest, AnUnreachableDisplayLeavesDeravuHeadless)
{
    KyTempFolder home("deravu-desktop-");
    LocalWorkstation workstation("deravu-desktop");
    ASSERT_TRUE(workstation.Ready());
    DeravuProcess deravu(DERAVU_PATH, home.Path(), {"QT_QPA_PLATFORM=", "DISPLAY=:59"}, {});
    ASSERT_GT(deravu.Pid(), 0);
    ASSERT_TRUE(deravu.WaitForLine("The display \":59\" cannot be reached: Deravu runs without windows", kLineSeconds));
    ASSERT_TRUE(deravu.WaitForLine("100% Startup Complete", kStartSeconds));
    ASSERT_EQ(kill(deravu.Pid(), SIGTERM), 0);
    EXPECT_EQ(deravu.WaitForExit(60), 0);
}

// The shared X display and the test's connection to it.
class DisplayConnection {
public:
    explicit DisplayConnection(const std::string& name) : display_(X11DisplayKit::OpenDisplay(name)) {}
    ~DisplayConnection()
    {
        if (display_ != nullptr)
            XCloseDisplay(display_);
    }
    DisplayConnection(const DisplayConnection&) = delete;
    DisplayConnection& operator=(const DisplayConnection&) = delete;
    Display* Get() const { return display_; }

    // The viewable top-level window of the process titled title that
    // accept takes; 0 if none.
    template <typename Accept>
    Window FindWindow(pid_t pid, const std::string& title, Accept accept) const
    {
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count) == 0)
            return 0;
        Window found = 0;
        for (unsigned int i = 0; i < count && found == 0; ++i) {
            if (WindowPid(children[i]) == pid && WindowName(children[i]) == title && IsShownOnScreen(children[i]) &&
                accept(children[i]))
                found = children[i];
        }
        if (children != nullptr)
            XFree(children);
        return found;
    }
    Window FindWindow(pid_t pid, const std::string& title) const
    {
        return FindWindow(pid, title, [](Window) { return true; });
    }

    // The window's pixels; a null image when they cannot be read.
    QImage Grab(Window window) const
    {
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(display_, window, &attributes) == 0 || attributes.width <= 0 || attributes.height <= 0)
            return {};
        XImage* image = XGetImage(display_, window, 0, 0, unsigned(attributes.width), unsigned(attributes.height),
                                  AllPlanes, ZPixmap);
        if (image == nullptr)
            return {};
        QImage grabbed(attributes.width, attributes.height, QImage::Format_RGB32);
        for (int y = 0; y < attributes.height; ++y) {
            for (int x = 0; x < attributes.width; ++x)
                grabbed.setPixel(x, y, QRgb(0xFF000000u | (XGetPixel(image, x, y) & 0xFFFFFFu)));
        }
        XDestroyImage(image);
        return grabbed;
    }

    // A click of the first button at (x, y) of the window.
    void Click(Window window, int x, int y) const
    {
        int atX = 0;
        int atY = 0;
        Window child = 0;
        XTranslateCoordinates(display_, window, DefaultRootWindow(display_), x, y, &atX, &atY, &child);
        XTestFakeMotionEvent(display_, DefaultScreen(display_), atX, atY, CurrentTime);
        XTestFakeButtonEvent(display_, Button1, True, CurrentTime);
        XTestFakeButtonEvent(display_, Button1, False, CurrentTime);
        XSync(display_, False);
    }

    // The pointer at (x, y) of the window with the first button pressed or
    // not, or only moved there.
    enum class Button { kPress, kRelease, kNone };
    void PointerAt(Window window, int x, int y, Button button) const
    {
        int atX = 0;
        int atY = 0;
        Window child = 0;
        XTranslateCoordinates(display_, window, DefaultRootWindow(display_), x, y, &atX, &atY, &child);
        XTestFakeMotionEvent(display_, DefaultScreen(display_), atX, atY, CurrentTime);
        if (button != Button::kNone)
            XTestFakeButtonEvent(display_, Button1, button == Button::kPress ? True : False, CurrentTime);
        XSync(display_, False);
    }

    // What a window manager sends when the user clicks the close box.
    void RequestClose(Window window) const
    {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = long(XInternAtom(display_, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(display_, window, False, NoEventMask, &event);
        XFlush(display_);
    }

private:
    pid_t WindowPid(Window window) const
    {
        Atom type = 0;
        int format = 0;
        unsigned long items = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        const Atom property = XInternAtom(display_, "_NET_WM_PID", False);
        pid_t pid = 0;
        if (XGetWindowProperty(display_, window, property, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after,
                               &data) == Success &&
            data != nullptr && format == 32 && items == 1)
            pid = pid_t(*reinterpret_cast<unsigned long*>(data));
        if (data != nullptr)
            XFree(data);
        return pid;
    }
    std::string WindowName(Window window) const
    {
        char* name = nullptr;
        std::string text;
        if (XFetchName(display_, window, &name) != 0 && name != nullptr)
            text = name;
        if (name != nullptr)
            XFree(name);
        return text;
    }
    bool IsShownOnScreen(Window window) const
    {
        XWindowAttributes attributes{};
        return XGetWindowAttributes(display_, window, &attributes) != 0 && attributes.map_state == IsViewable;
    }

    Display* display_;
};

// Polls find until good holds for what it answers, or the time is up; the
// last answer.
template <typename Find, typename Good>
auto WaitFor(Find find, Good good, int seconds) -> decltype(find())
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    for (;;) {
        auto found = find();
        if (good(found) || std::chrono::steady_clock::now() > deadline)
            return found;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

// The number of colours of the image, counted up to limit.
size_t Colours(const QImage& image, size_t limit)
{
    std::set<QRgb> seen;
    for (int y = 0; y < image.height() && seen.size() < limit; y += 2) {
        for (int x = 0; x < image.width() && seen.size() < limit; x += 2)
            seen.insert(image.pixel(x, y));
    }
    return seen.size();
}

// Deravu on the shared X display, with a home of its own beside the
// simulated workstation of the test's host id.
class OnDisplay {
public:
    explicit OnDisplay(const std::string& tag)
        : name_(X11DisplayKit::TestDisplay()), display_(name_), home_((tag + "-").c_str()), workstation_(tag)
    {}
    // Whether the display and the workstation are there (with a failure
    // saying which is not).
    bool Ready()
    {
        EXPECT_FALSE(name_.empty()) << "RAZEV_TEST_DISPLAY names no X display (scripts/common.sh ensure_xvfb)";
        EXPECT_NE(display_.Get(), nullptr) << name_;
        const bool workstation = workstation_.Ready();
        EXPECT_TRUE(workstation) << "the workstation never became ready";
        return !name_.empty() && display_.Get() != nullptr && workstation;
    }
    // Starts Deravu on the display with those arguments.
    DeravuProcess& Start(const std::vector<std::string>& args)
    {
        deravu_ =
            std::make_unique<DeravuProcess>(DERAVU_PATH, home_.Path(),
                                            std::vector<std::string>{"DISPLAY=" + name_, "QT_QPA_PLATFORM=xcb",
                                                                     DeravuProcess::LeakOptionsWith(LSAN_SUPPRESSIONS)},
                                            args);
        return *deravu_;
    }
    const std::string& Name() const { return name_; }
    const std::filesystem::path& Home() const { return home_.Path(); }
    const DisplayConnection& Display() const { return display_; }

private:
    std::string name_;
    DisplayConnection display_;
    KyTempFolder home_;
    LocalWorkstation workstation_;
    std::unique_ptr<DeravuProcess> deravu_;
};

TEST(DeravuDesktopProcessTest, WithoutNotificationAreaTheWindowShowsAndItsCloseBoxEndsDeravu)
{
    OnDisplay on("deravu-desktop");
    ASSERT_TRUE(on.Ready());
    const DisplayConnection& display = on.Display();
    const std::string& displayName = on.Name();
    DeravuProcess& deravu = on.Start({});
    ASSERT_TRUE(deravu.WaitForLine("100% Startup Complete", kStartSeconds));
    ASSERT_TRUE(deravu.WaitForLine("Main window: the notification area is not available", kLineSeconds));
    ASSERT_TRUE(deravu.WaitForLine(kShown, kLineSeconds));

    const Window window = WaitFor([&] { return display.FindWindow(deravu.Pid(), "Deravu"); },
                                  [](Window found) { return found != 0; }, kLineSeconds);
    ASSERT_NE(window, 0u) << "no viewable window \"Deravu\" of the process on " << displayName;
    // Drawn once it holds more than the background.
    const QImage picture = WaitFor([&] { return display.Grab(window); },
                                   [](const QImage& grabbed) { return Colours(grabbed, 8) >= 8; }, kLineSeconds);
    ASSERT_GE(Colours(picture, 8), 8u) << "the window was not drawn";
    const std::filesystem::path screenshot = std::filesystem::path(SCREENSHOT_FOLDER) / "DeravuMainWindow.png";
    EXPECT_TRUE(picture.save(QString::fromStdString(screenshot.string()), "PNG")) << screenshot;

    display.RequestClose(window);
    EXPECT_EQ(deravu.WaitForExit(60), 0);
    EXPECT_NE(std::find(deravu.Lines().begin(), deravu.Lines().end(), kHidden), deravu.Lines().end());
}

// A point of the bar's track, green once the bar shows progress.
constexpr int kBarX = 251;
constexpr int kBarY = 164;
constexpr QRgb kBarGreen = 0xFF00B200u;

TEST(DeravuDesktopProcessTest, AtTheFirstStartTheDrawnSplashShowsUntilTheStartupIsComplete)
{
    OnDisplay on("deravu-splash");
    ASSERT_TRUE(on.Ready());
    const DisplayConnection& display = on.Display();
    const std::string& displayName = on.Name();
    // A control unit of the test's own address, there before Deravu, which
    // takes it into use.
    const ProcessUnitMac unitMac(0x01);
    std::ofstream(on.Home() / "Deravu.cfg")
        << "<Deravu><Gen><AutoGrabSurfaces>0</AutoGrabSurfaces></Gen><ORDR><MAC_003A" << unitMac.text
        << ">QV Control Sim (Splash)</MAC_003A" << unitMac.text << "></ORDR></Deravu>";
    LinePeer unit({"--type", "1", "--name", "Splash", "--mac", unitMac.digits}, {}, RAZEVUNITSIM_PATH);
    ASSERT_FALSE(unit.Line("\"kind\":\"listening\"").empty());
    DeravuProcess& deravu = on.Start({});
    const auto isSplash = [](const QImage& grabbed) { return grabbed.width() == 685 && grabbed.height() == 240; };
    // Before the main window, the only window of the process is the splash,
    // drawn once its bar shows progress (green from its left end at x 250).
    const QImage splash = WaitFor(
        [&] {
            const Window window = display.FindWindow(deravu.Pid(), "Deravu");
            return window != 0 ? display.Grab(window) : QImage();
        },
        [&](const QImage& grabbed) { return isSplash(grabbed) && grabbed.pixel(kBarX, kBarY) == kBarGreen; },
        kStartSeconds);
    ASSERT_TRUE(isSplash(splash)) << "no splash window of 685 x 240 on " << displayName;
    ASSERT_EQ(splash.pixel(kBarX, kBarY), kBarGreen) << "the splash showed no progress";
    ASSERT_GE(Colours(splash, 8), 8u);
    const std::filesystem::path screenshot = std::filesystem::path(SCREENSHOT_FOLDER) / "Splash.png";
    EXPECT_TRUE(splash.save(QString::fromStdString(screenshot.string()), "PNG")) << screenshot;

    ASSERT_TRUE(deravu.WaitForLine("100% Startup Complete", kStartSeconds));
    ASSERT_TRUE(deravu.WaitForLine(kShown, kLineSeconds));
    EXPECT_TRUE(deravu.WaitForLine("My Surfaces: \"Splash\" MAC:" + unitMac.text + " linked", kLineSeconds));
    const std::string init = unit.Line("\"label\":\"INIT BITMAP\"");
    EXPECT_NE(init.find("\"width\":800,\"height\":480"), std::string::npos) << "the unit's screen: " << init;
    const Window main = WaitFor(
        [&] {
            const Window window = display.FindWindow(deravu.Pid(), "Deravu");
            return window != 0 && !isSplash(display.Grab(window)) ? window : Window(0);
        },
        [](Window found) { return found != 0; }, kLineSeconds);
    ASSERT_NE(main, 0u) << "the main window did not take the splash's place";
    display.RequestClose(main);
    EXPECT_EQ(deravu.WaitForExit(60), 0);
}

// Deravu on the shared X display with the simulated application P focused
// and a simulated control unit, asked for "About Deravu" once it is up; the
// splash it showed while it started. The about window hides on a click.
class DeravuSplashOnDisplayTest : public DeravuMixRig {
protected:
    DeravuSplashOnDisplayTest()
        : DeravuMixRig("Splash", "splashdisplay", 0x02, "1", "QV Control Sim"),
          displayName_(X11DisplayKit::TestDisplay()),
          display_(displayName_)
    {
        deravuEnvironment_ = {"DISPLAY=" + displayName_, "QT_QPA_PLATFORM=xcb",
                              DeravuProcess::LeakOptionsWith(LSAN_SUPPRESSIONS)};
        deravuArgs_ = {"--menu-command", Number(DeravuMenus::kAbout)};
    }
    void SetUp() override
    {
        ASSERT_FALSE(displayName_.empty()) << "RAZEV_TEST_DISPLAY names no X display (scripts/common.sh ensure_xvfb)";
        ASSERT_NE(display_.Get(), nullptr);
        const std::string fixture = FixtureText(
            "transport.json",
            {{"\"persistenceId\": \"TransportApp\"", "\"persistenceId\": \"Splash" + std::to_string(getpid()) + "\""},
             {"\"application\": \"Transport App\"", "\"application\": \"Splash\""}});
        ASSERT_FALSE(fixture.empty()) << "the transport fixture changed its node";
        Start(fixture);
    }
    // The splash, once drawn with progress on its bar.
    void WhileStarting() override
    {
        splash_ = WaitFor(
            [&] {
                const Window window = display_.FindWindow(deravu_->Pid(), "Deravu");
                return window != 0 ? display_.Grab(window) : QImage();
            },
            [](const QImage& grabbed) {
                return grabbed.width() == 685 && grabbed.height() == 240 && grabbed.pixel(kBarX, kBarY) == kBarGreen;
            },
            kStartSeconds);
    }

    const std::string displayName_;
    DisplayConnection display_;
    QImage splash_;
};

TEST_F(DeravuSplashOnDisplayTest, WithPAndAControlUnitTheSplashShowsAtTheStartAndAboutShowsItsAboutModeUntilAClick)
{
    ASSERT_EQ(splash_.size(), QSize(685, 240)) << "no splash window while Deravu started";
    EXPECT_EQ(splash_.pixel(kBarX, kBarY), kBarGreen) << "the splash showed no progress";
    const std::filesystem::path folder(SCREENSHOT_FOLDER);
    EXPECT_TRUE(splash_.save(QString::fromStdString((folder / "SplashWithUnit.png").string()), "PNG"));

    // Up, with the unit's screen set up and P's node attached.
    const std::string init = unit_->SeenOrLine("\"label\":\"INIT BITMAP\"");
    EXPECT_NE(init.find("\"width\":800,\"height\":480"), std::string::npos) << "the unit's screen: " << init;
    ASSERT_TRUE(deravu_->WaitForLine("About Deravu: shown", kLineSeconds));
    const auto isAbout = [&](Window window) {
        const QImage grabbed = display_.Grab(window);
        return grabbed.width() == 685 && grabbed.height() == 240 && Colours(grabbed, 8) >= 8 &&
               grabbed.pixel(kBarX, kBarY) != kBarGreen;
    };
    const Window about = WaitFor([&] { return display_.FindWindow(deravu_->Pid(), "Deravu", isAbout); },
                                 [](Window found) { return found != 0; }, kLineSeconds);
    ASSERT_NE(about, 0u) << "no drawn about window without the bar on " << displayName_;
    EXPECT_TRUE(display_.Grab(about).save(QString::fromStdString((folder / "About.png").string()), "PNG"));

    display_.Click(about, 340, 60);
    const Window left = WaitFor([&] { return display_.FindWindow(deravu_->Pid(), "Deravu", isAbout); },
                                [](Window found) { return found == 0; }, kLineSeconds);
    EXPECT_EQ(left, 0u) << "the click did not hide the about window";
}

// The colour grader's type icon of the Surfaces page's lists.
constexpr QRgb kColourIcon = 0xFFAA3C96u;

// The middle of the pixels of that colour in the columns from x0 to x1 of
// the picture; (-1, -1) when there are none or they lie in two rows.
QPoint IconIn(const QImage& picture, int x0, int x1)
{
    int count = 0;
    long sumX = 0;
    long sumY = 0;
    int top = picture.height();
    int bottom = -1;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = std::max(0, x0); x < std::min(picture.width(), x1); ++x) {
            if (picture.pixel(x, y) != kColourIcon)
                continue;
            ++count;
            sumX += x;
            sumY += y;
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (count == 0 || bottom - top > 20)
        return {-1, -1};
    return {int(sumX / count), int(sumY / count)};
}

// The middle of the widest run of white pixels in row y right of x0: the
// empty "My Surfaces" list beside the row dragged.
QPoint WhiteRightOf(const QImage& picture, int x0, int y)
{
    int bestStart = -1;
    int bestLength = 0;
    for (int x = x0, start = -1; x <= picture.width(); ++x) {
        const bool white = x < picture.width() && (picture.pixel(x, y) & 0xFFFFFFu) == 0xFFFFFFu;
        if (white && start < 0)
            start = x;
        if (!white && start >= 0) {
            if (x - start > bestLength) {
                bestLength = x - start;
                bestStart = start;
            }
            start = -1;
        }
    }
    return bestLength < 40 ? QPoint(-1, -1) : QPoint(bestStart + bestLength / 2, y);
}

// A colour grader unit of this test's address, found but not taken: the
// user drags it from "All Surfaces" onto "My Surfaces" with the pointer.
// Deravu links it and writes its place into "Deravu.cfg" at once, so that
// after a SIGKILL the next start takes it again.
TEST(DeravuDesktopProcessTest, AUnitDraggedOntoMySurfacesIsTakenAndStaysTakenAfterAKill)
{
    OnDisplay on("deravu-drag");
    ASSERT_TRUE(on.Ready());
    const DisplayConnection& display = on.Display();
    const ProcessUnitMac unitMac(0x02);
    const std::string name = "Drag" + std::to_string(getpid());
    const std::filesystem::path settings = on.Home() / "Deravu.cfg";
    std::ofstream(settings) << "<Deravu><Gen><AutoGrabSurfaces>0</AutoGrabSurfaces></Gen></Deravu>";
    LinePeer unit({"--type", "3", "--name", name, "--mac", unitMac.digits}, {}, RAZEVUNITSIM_PATH);
    ASSERT_FALSE(unit.Line("\"kind\":\"listening\"").empty());
    DeravuProcess* deravu = &on.Start({});
    ASSERT_TRUE(deravu->WaitForLine("100% Startup Complete", kStartSeconds));
    ASSERT_TRUE(deravu->WaitForLine(kShown, kLineSeconds));
    const Window window = WaitFor([&] { return display.FindWindow(deravu->Pid(), "Deravu"); },
                                  [](Window found) { return found != 0; }, kLineSeconds);
    ASSERT_NE(window, 0u);

    // The Surfaces page shows the unit's row in "All Surfaces", the left
    // half, once DNS-SD found it: the one colour grader icon there (another
    // test's unit of that type would make two, and the wait goes on).
    QImage picture =
        WaitFor([&] { return display.Grab(window); },
                [](const QImage& grabbed) { return IconIn(grabbed, 0, grabbed.width() / 2).x() >= 0; }, kLineSeconds);
    const QPoint from = IconIn(picture, 0, picture.width() / 2);
    ASSERT_GE(from.x(), 0) << "no single colour grader row in All Surfaces";
    const QPoint to = WhiteRightOf(picture, picture.width() / 2, from.y());
    ASSERT_GE(to.x(), 0) << "no empty My Surfaces list beside the row";
    // The press selects the row (drawn highlighted) before the pointer
    // moves on: the move that begins the drag comes from a selected row.
    display.PointerAt(window, from.x(), from.y(), DisplayConnection::Button::kPress);
    const QRgb unselected = picture.pixel(from.x() + 120, from.y());
    const QImage pressed = WaitFor(
        [&] { return display.Grab(window); },
        [&](const QImage& grabbed) { return grabbed.pixel(from.x() + 120, from.y()) != unselected; }, kLineSeconds);
    ASSERT_NE(pressed.pixel(from.x() + 120, from.y()), unselected) << "the press did not select the row";
    constexpr int kSteps = 24;
    for (int step = 1; step <= kSteps; ++step)
        display.PointerAt(window, from.x() + (to.x() - from.x()) * step / kSteps,
                          from.y() + (to.y() - from.y()) * step / kSteps, DisplayConnection::Button::kNone);
    display.PointerAt(window, to.x(), to.y(), DisplayConnection::Button::kRelease);

    const std::string linked = "My Surfaces: \"" + name + "\" MAC:" + unitMac.text + " linked";
    ASSERT_TRUE(deravu->WaitForLine(linked, kLineSeconds)) << "the drag did not take the unit";
    EXPECT_FALSE(unit.SeenOrLine("\"state\":\"open\"").empty()) << "the unit saw its link";
    const std::string orderKey = "MAC_003A" + unitMac.text;
    const auto stored = [&] {
        std::ifstream in(settings);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    };
    EXPECT_TRUE(
        WaitFor(
            stored, [&](const std::string& text) { return text.find(orderKey) != std::string::npos; }, kLineSeconds)
            .find(orderKey) != std::string::npos)
        << "\"ORDR\" does not list the unit";
    picture =
        WaitFor([&] { return display.Grab(window); },
                [](const QImage& grabbed) { return IconIn(grabbed, grabbed.width() / 2, grabbed.width()).x() >= 0; },
                kLineSeconds);
    EXPECT_GE(IconIn(picture, picture.width() / 2, picture.width()).x(), 0) << "the row is not in My Surfaces";
    const std::filesystem::path screenshot = std::filesystem::path(SCREENSHOT_FOLDER) / "SurfacesDragged.png";
    EXPECT_TRUE(picture.save(QString::fromStdString(screenshot.string()), "PNG")) << screenshot;

    // Killed, nothing saved on the way out: the next start takes the unit
    // from what the drag wrote.
    ASSERT_EQ(kill(deravu->Pid(), SIGKILL), 0);
    deravu->WaitForExit(60);
    deravu = &on.Start({});
    ASSERT_TRUE(deravu->WaitForLine("100% Startup Complete", kStartSeconds));
    EXPECT_TRUE(deravu->WaitForLine(linked, kLineSeconds)) << "the order was not kept";
    ASSERT_EQ(kill(deravu->Pid(), SIGTERM), 0);
    EXPECT_EQ(deravu->WaitForExit(60), 0);
}

}  // namespace
