#include <X11/keysym.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "X11DisplayKit.h"
#include "surfaceapp/inputfilter/tests/InputFilterTestKit.h"
#include "surfaceapp/inputx11/CX11InputFilter.h"

using namespace InputFilter;
using InputFilterTestKit::RecordingInjector;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

namespace {

constexpr int kWaitMs = 5000;

class CX11InputFilterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        display = X11DisplayKit::TestDisplay();
        ASSERT_FALSE(display.empty()) << "RAZEV_TEST_DISPLAY names no X display (scripts/common.sh ensure_xvfb)";
        hands = std::make_unique<X11DisplayKit::Hands>(display);
        desktop = std::make_unique<X11DisplayKit::Desktop>(display);
        ASSERT_TRUE(hands->X() != nullptr && desktop->Ok()) << "cannot open " << display;
        Start(tFilterSettings{true, true, 10, 3});
    }

    void Start(const tFilterSettings& settings)
    {
        std::string whyNot;
        x11 = CX11InputFilter::Start(display, settings, whyNot, [this](CInputFilter& filter) {
            filter.SetDiagnostics(kNoteMain, [this](const std::string& line) {
                std::lock_guard<std::mutex> held(notesMutex);
                notes.push_back(line);
            });
        });
        ASSERT_NE(x11, nullptr) << whyNot;
        // The thread is up once a grab request has gone through it.
        x11->SetGrabbed(false);
        ASSERT_TRUE(x11->WaitForGrab(false, kWaitMs));
        ASSERT_TRUE(x11->IsRunning());
    }

    // Injection on, the workstation borrowed and in control of the input.
    void TakeRemote(const std::shared_ptr<RecordingInjector>& injector, uint32_t revision = 2)
    {
        ASSERT_TRUE(x11->Filter().EnableRemoteInjection(true));
        x11->Filter().BorrowInjector(injector, revision);
        x11->Filter().SetLocalControl(false);
        ASSERT_TRUE(x11->WaitForGrab(true, kWaitMs));
        injector->Clear();
    }

    void GiveBack()
    {
        x11->Filter().SetLocalControl(true);
        ASSERT_TRUE(x11->WaitForGrab(false, kWaitMs));
    }

    // A key typed now reaches the desktop window: what reached it before is
    // in desktop->seen.
    void ReadDesktopUpToMarker()
    {
        hands->Tap(XK_z);
        ASSERT_TRUE(desktop->ReadUntilKey(XK_z, kWaitMs));
    }

    // The filter's notes so far; its thread may be adding one.
    std::vector<std::string> Notes()
    {
        std::lock_guard<std::mutex> held(notesMutex);
        return notes;
    }

    std::string display;
    std::unique_ptr<X11DisplayKit::Hands> hands;
    std::unique_ptr<X11DisplayKit::Desktop> desktop;
    std::shared_ptr<RecordingInjector> workstation = std::make_shared<RecordingInjector>();
    std::mutex notesMutex;
    std::vector<std::string> notes;
    // Ends first: its thread writes the notes.
    std::unique_ptr<CX11InputFilter> x11;
};

TEST_F(CX11InputFilterTest, TypedKeyUnderRemoteControlReachesTheWorkstationOnly)
{
    TakeRemote(workstation);
    hands->Tap(XK_a);
    ASSERT_TRUE(workstation->WaitFor("key up 0x41 ext 0 toggle 0", kWaitMs))
        << ::testing::PrintToString(workstation->Calls()) << " notes " << ::testing::PrintToString(Notes());
    EXPECT_EQ(workstation->Calls().front(), "key down 0x41 ext 0 toggle 0");
    GiveBack();
    ReadDesktopUpToMarker();
    EXPECT_EQ(desktop->Count(KeyPress, XK_a), 0);
    EXPECT_EQ(desktop->Count(KeyRelease, XK_a), 0);
    // Back under local control the desktop has the keys again, the
    // workstation none of them.
    workstation->Clear();
    hands->Tap(XK_a);
    ReadDesktopUpToMarker();
    EXPECT_EQ(desktop->Count(KeyPress, XK_a), 1);
    EXPECT_THAT(workstation->Calls(), Not(Contains(HasSubstr("0x41"))));
}

TEST_F(CX11InputFilterTest, TheHotKeyTakesAndReturnsControl)
{
    ASSERT_TRUE(x11->Filter().EnableRemoteInjection(true));
    x11->Filter().BorrowInjector(workstation, 2);
    hands->Chord({XK_Control_L, XK_Alt_L}, XK_backslash);
    ASSERT_TRUE(x11->WaitForGrab(true, kWaitMs));
    EXPECT_FALSE(x11->Filter().IsLocalControl());
    EXPECT_TRUE(x11->Filter().IsRemoteMode());
    workstation->Clear();

    hands->Key(XK_Control_L, true);
    hands->Key(XK_Alt_L, true);
    hands->Key(XK_backslash, true);
    ASSERT_TRUE(x11->WaitForGrab(false, kWaitMs));
    EXPECT_TRUE(x11->Filter().IsLocalControl());
    EXPECT_FALSE(x11->Filter().IsRemoteMode());
    // The modifiers held on the workstation are let go there.
    ASSERT_TRUE(workstation->WaitFor("key up 0xA2 ext 0 toggle 0", kWaitMs));
    EXPECT_THAT(workstation->Calls(), Contains("key up 0xA4 ext 0 toggle 0"));
    hands->Key(XK_backslash, false);
    hands->Key(XK_Alt_L, false);
    hands->Key(XK_Control_L, false);
    // The hot key itself never reached the desktop.
    ReadDesktopUpToMarker();
    EXPECT_EQ(desktop->Count(KeyPress, XK_backslash), 0);
}

TEST_F(CX11InputFilterTest, CapsLockUnderRemoteControlChangesBothLockStates)
{
    const bool before = hands->CapsLockOn();
    TakeRemote(workstation);
    hands->Tap(XK_Caps_Lock);
    const std::string toggle = before ? "0" : "1";
    ASSERT_TRUE(workstation->WaitFor("key up 0x14 ext 0 toggle " + toggle, kWaitMs));
    EXPECT_EQ(workstation->Calls().front(), "key down 0x14 ext 0 toggle " + toggle);
    EXPECT_NE(hands->CapsLockOn(), before);
    // Back as it was for the display's next user.
    hands->Tap(XK_Caps_Lock);
    ASSERT_TRUE(workstation->WaitFor("key up 0x14 ext 0 toggle " + std::string(before ? "1" : "0"), kWaitMs));
    EXPECT_EQ(hands->CapsLockOn(), before);
}

TEST_F(CX11InputFilterTest, AWheelNotchFollowsTheRevision)
{
    struct Case {
        uint32_t revision;
        std::string up;
        std::string down;
    };
    for (const Case& c : {Case{1, "mouse 0 0 0x0800 3", "mouse 0 0 0x0800 -3"},
                          Case{2, "mouse 0 0 0x0800 120", "mouse 0 0 0x0800 -120"}}) {
        SCOPED_TRACE(c.revision);
        auto injector = std::make_shared<RecordingInjector>();
        x11->Filter().BorrowInjector(nullptr, 0);
        TakeRemote(injector, c.revision);
        hands->Button(4, true);
        hands->Button(4, false);
        hands->Button(5, true);
        hands->Button(5, false);
        ASSERT_TRUE(injector->WaitFor(c.down, kWaitMs));
        EXPECT_EQ(injector->Calls(), (std::vector<std::string>{c.up, c.down}));
    }
}

TEST_F(CX11InputFilterTest, WithInjectionDisabledControlStaysLocal)
{
    x11->Filter().BorrowInjector(workstation, 2);
    EXPECT_THAT(Notes(), Contains(HasSubstr("InputFilter::BorrowInjector - REMOTE INJECTION NOT STARTED: "
                                            "injectionEnabled=0 osSupported=1 userPref=1")));
    x11->Filter().SetLocalControl(false);
    hands->Chord({XK_Control_L, XK_Alt_L}, XK_backslash);
    hands->Tap(XK_a);
    ReadDesktopUpToMarker();
    EXPECT_TRUE(x11->Filter().IsLocalControl());
    EXPECT_EQ(desktop->Count(KeyPress, XK_a), 1);
    EXPECT_THAT(workstation->Calls(), Not(Contains(HasSubstr("key"))));
}

TEST_F(CX11InputFilterTest, UnderLocalControlAPointerMoveReachesTheDesktopOnce)
{
    ASSERT_TRUE(x11->Filter().EnableRemoteInjection(true));
    x11->Filter().BorrowInjector(workstation, 2);
    workstation->Clear();
    hands->Move(7, 3);
    ReadDesktopUpToMarker();
    EXPECT_EQ(desktop->Count(MotionNotify), 1);
    EXPECT_THAT(workstation->Calls(), IsEmpty());
}

TEST_F(CX11InputFilterTest, UnderRemoteControlThePointerGoesToTheWorkstation)
{
    TakeRemote(workstation);
    hands->Move(7, -3);
    hands->Button(1, true);
    hands->Button(1, false);
    ASSERT_TRUE(workstation->WaitFor("mouse 0 0 0x0004 0", kWaitMs));
    EXPECT_EQ(workstation->Calls(),
              (std::vector<std::string>{"mouse 7 -3 0x0001 0", "mouse 0 0 0x0002 0", "mouse 0 0 0x0004 0"}));
    GiveBack();
    ReadDesktopUpToMarker();
    EXPECT_EQ(desktop->Count(ButtonPress), 0);
}

TEST_F(CX11InputFilterTest, KeysNoWorkstationTakesStayWithTheDesktop)
{
    TakeRemote(workstation);
    // XF86AudioMute: no virtual key.
    const KeyCode mute = XKeysymToKeycode(hands->X(), 0x1008ff12);
    ASSERT_NE(mute, 0);
    XTestFakeKeyEvent(hands->X(), mute, True, CurrentTime);
    XTestFakeKeyEvent(hands->X(), mute, False, CurrentTime);
    XSync(hands->X(), False);
    hands->Tap(XK_a);
    ASSERT_TRUE(workstation->WaitFor("key up 0x41 ext 0 toggle 0", kWaitMs));
    GiveBack();
    ReadDesktopUpToMarker();
    // Given to the desktop once each, and not taken again as the desktop's.
    EXPECT_EQ(desktop->Count(KeyPress, 0x1008ff12), 1);
    EXPECT_EQ(desktop->Count(KeyRelease, 0x1008ff12), 1);
    EXPECT_EQ(desktop->Count(KeyPress, XK_a), 0);
    EXPECT_EQ(workstation->Calls().size(), 2u);
}

TEST_F(CX11InputFilterTest, TheGrabsEndWithTheFilter)
{
    TakeRemote(workstation);
    x11.reset();
    EXPECT_EQ(
        XGrabKeyboard(hands->X(), DefaultRootWindow(hands->X()), False, GrabModeAsync, GrabModeAsync, CurrentTime),
        GrabSuccess);
    XUngrabKeyboard(hands->X(), CurrentTime);
    XSync(hands->X(), False);
}

TEST_F(CX11InputFilterTest, AGrabThatFailsLeavesControlLocal)
{
    // Another program holds the keyboard.
    ASSERT_EQ(
        XGrabKeyboard(hands->X(), DefaultRootWindow(hands->X()), False, GrabModeAsync, GrabModeAsync, CurrentTime),
        GrabSuccess);
    XSync(hands->X(), False);
    ASSERT_TRUE(x11->Filter().EnableRemoteInjection(true));
    x11->Filter().BorrowInjector(workstation, 2);
    x11->Filter().SetLocalControl(false);
    EXPECT_TRUE(x11->WaitForGrab(false, kWaitMs));
    XUngrabKeyboard(hands->X(), CurrentTime);
    XSync(hands->X(), False);
    EXPECT_TRUE(x11->Filter().IsLocalControl());
    EXPECT_FALSE(x11->Filter().IsRemoteMode());
    // Nor was the pointer kept.
    EXPECT_EQ(XGrabPointer(hands->X(), DefaultRootWindow(hands->X()), False, 0, GrabModeAsync, GrabModeAsync, None,
                           None, CurrentTime),
              GrabSuccess);
    XUngrabPointer(hands->X(), CurrentTime);
    XSync(hands->X(), False);
}

// An X server of the test's own (Xvfb, which picks a free display number),
// for what the shared display must not go through.
class PrivateXServer {
public:
    PrivateXServer()
    {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0", "640x480x24",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        // The server writes its display number once it takes clients.
        std::string number;
        pollfd wait{fds[0], POLLIN, 0};
        char c = 0;
        while (poll(&wait, 1, kWaitMs) == 1 && read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(fds[0]);
        if (!number.empty())
            name_ = ":" + number;
    }
    ~PrivateXServer() { Kill(); }
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;

    const std::string& Name() const { return name_; }
    void Kill()
    {
        if (pid_ <= 0)
            return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    std::string name_;
};

TEST(CX11InputFilterLostDisplay, ALostDisplayGivesControlBackAndTheProcessGoesOn)
{
    PrivateXServer server;
    ASSERT_FALSE(server.Name().empty()) << "Xvfb did not start";
    std::string whyNot;
    auto x11 = CX11InputFilter::Start(server.Name(), tFilterSettings{}, whyNot,
                                      [](CInputFilter& filter) { filter.SetDiagnostics(0, nullptr); });
    ASSERT_NE(x11, nullptr) << whyNot;
    auto workstation = std::make_shared<RecordingInjector>();
    ASSERT_TRUE(x11->Filter().EnableRemoteInjection(true));
    x11->Filter().BorrowInjector(workstation, 2);
    x11->Filter().SetLocalControl(false);
    ASSERT_TRUE(x11->WaitForGrab(true, kWaitMs));
    ASSERT_FALSE(x11->Filter().IsLocalControl());

    server.Kill();
    EXPECT_TRUE(x11->WaitForGrab(false, kWaitMs));
    EXPECT_TRUE(x11->Filter().IsLocalControl());
    EXPECT_FALSE(x11->Filter().IsRemoteMode());
    // Nothing takes control to a display that is gone.
    x11->Filter().SetLocalControl(false);
    EXPECT_TRUE(x11->Filter().IsLocalControl());
    x11.reset();
}

}  // namespace
