// The injectors on the test display's XTest devices: keys reach the focused
// window with the keycodes of their evdev keys, Caps Lock is synced from
// the XKB indicator, an absolute move lands where it says and a wheel notch
// is one click of button 5.
#include <gtest/gtest.h>

#include "WSInjectors.h"
#include "workstation/injectx11/X11InputDevices.h"

// Xlib's macros (Status, None) after every header that could use the names.
#include <X11/XKBlib.h>

#include "workstation/injectx11/tests/display/X11TestWindow.h"

namespace {

using X11TestWindowKit::tSeen;

class XTestInjectionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        display = X11TestWindowKit::TestDisplay();
        if (display.empty())
            GTEST_SKIP() << "RAZEV_TEST_DISPLAY is not set";
        x = X11TestWindowKit::OpenDisplay(display);
        ASSERT_NE(x, nullptr);
        window = std::make_unique<X11TestWindowKit::TestWindow>(x, 0, true);
        window->Focus();
        WSInputDevices devices = OpenInputDevices(display);
        ASSERT_NE(devices.keyboard, nullptr) << devices.keyboardError;
        ASSERT_NE(devices.mouse, nullptr);
        keys = std::make_unique<DOF_WSKeyEventInjector>(std::move(devices.keyboard), 0, nullptr, [] { return true; });
        mouse = std::make_unique<DOF_WSMouseEventInjector>(std::move(devices.mouse), [] { return true; });
    }
    void TearDown() override
    {
        keys.reset();
        mouse.reset();
        window.reset();
        if (x != nullptr)
            XCloseDisplay(x);
    }
    bool CapsLockOn()
    {
        unsigned state = 0;
        XkbGetIndicatorState(x, XkbUseCoreKbd, &state);
        Bool on = False;
        XkbGetNamedIndicator(x, XInternAtom(x, "Caps Lock", False), nullptr, &on, nullptr, nullptr);
        return on == True;
    }

    std::string display;
    Display* x = nullptr;
    std::unique_ptr<X11TestWindowKit::TestWindow> window;
    std::unique_ptr<DOF_WSKeyEventInjector> keys;
    std::unique_ptr<DOF_WSMouseEventInjector> mouse;
};

TEST_F(XTestInjectionTest, KeysReachTheFocusedWindowWithTheirKeycodes)
{
    keys->InjectKeyDown({0x41, 0, 0});
    keys->InjectKeyUp({0x41, 0, 0});
    keys->InjectKeyDown({0xA3, 1, 0});  // Right Control, extended
    keys->InjectKeyUp({0xA3, 1, 0});
    keys->InjectKeySequence({{0x2E, 1, 0}, {0x2E, 3, 0}});  // Delete
    const std::vector<tSeen> expected = {{KeyPress, 38},    {KeyRelease, 38}, {KeyPress, 105},
                                         {KeyRelease, 105}, {KeyPress, 119},  {KeyRelease, 119}};
    EXPECT_EQ(window->WaitFor(expected.size()), expected);
}

TEST_F(XTestInjectionTest, CapsLockIsSyncedToTheWantedState)
{
    const bool before = CapsLockOn();
    keys->SyncToggleKeysState(!before, false, false);
    XSync(x, False);
    EXPECT_EQ(CapsLockOn(), !before);
    keys->SyncToggleKeysState(!before, false, false);
    XSync(x, False);
    EXPECT_EQ(CapsLockOn(), !before) << "already as wanted: no toggle";
    keys->SyncToggleKeysState(before, false, false);
    XSync(x, False);
    EXPECT_EQ(CapsLockOn(), before);
}

TEST_F(XTestInjectionTest, AnAbsoluteMoveLandsOnTheCentreAndAWheelNotchClicksButtonFive)
{
    mouse->InjectMouseEvent(32768, 32768, static_cast<int32_t>(WSMouseFlags::kMove | WSMouseFlags::kAbsolute), 0);
    XSync(x, False);
    Window root = None, child = None;
    int rootX = -1, rootY = -1, windowX = 0, windowY = 0;
    unsigned mask = 0;
    ASSERT_TRUE(XQueryPointer(x, DefaultRootWindow(x), &root, &child, &rootX, &rootY, &windowX, &windowY, &mask));
    EXPECT_EQ(rootX, DisplayWidth(x, DefaultScreen(x)) / 2);
    EXPECT_EQ(rootY, DisplayHeight(x, DefaultScreen(x)) / 2);

    window->Clear();
    mouse->InjectMouseEvent(0, 0, static_cast<int32_t>(WSMouseFlags::kWheel), -120);
    mouse->InjectMouseEvent(0, 0, static_cast<int32_t>(WSMouseFlags::kRightDown | WSMouseFlags::kRightUp), 0);
    const std::vector<tSeen> expected = {{ButtonPress, 5}, {ButtonRelease, 5}, {ButtonPress, 3}, {ButtonRelease, 3}};
    EXPECT_EQ(window->WaitFor(expected.size()), expected);
}

}  // namespace
