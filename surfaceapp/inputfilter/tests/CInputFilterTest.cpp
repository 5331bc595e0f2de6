#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "InputFilterTestKit.h"
#include "surfaceapp/inputfilter/CInputFilter.h"

using namespace InputFilter;
using InputFilterTestKit::RecordingDesktop;
using InputFilterTestKit::RecordingInjector;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

constexpr uint32_t kShiftL = 0xffe1;
constexpr uint32_t kCtrlL = 0xffe3;
constexpr uint32_t kAltL = 0xffe9;
constexpr uint32_t kBackslash = 0x5c;
constexpr uint32_t kCapsLock = 0xffe5;

class CInputFilterTest : public ::testing::Test {
protected:
    CInputFilterTest()
    {
        filter.SetDiagnostics(0xFF, [this](const std::string& line) { notes.push_back(line); });
        filter.SetRemoteModeNotification([this](bool remote) { modes.push_back(remote); });
        filter.SetLocalInjector(local);
        filter.SetRunning(true);
    }

    void Key(uint32_t keysym, bool press, uint32_t keycode = 0) { filter.OnKey({keycode, keysym, press, false}); }
    void Tap(uint32_t keysym)
    {
        Key(keysym, true);
        Key(keysym, false);
    }
    void HotKey()
    {
        Key(kCtrlL, true);
        Key(kAltL, true);
        Tap(kBackslash);
        Key(kAltL, false);
        Key(kCtrlL, false);
    }
    // Injection on, the remote workstation borrowed and in control.
    void TakeRemote(uint32_t revision = 2)
    {
        ASSERT_TRUE(filter.EnableRemoteInjection(true));
        filter.BorrowInjector(remote, revision);
        filter.SetLocalControl(false);
        ASSERT_FALSE(filter.IsLocalControl());
        remote->Clear();
        desktop.calls.clear();
    }
    bool Noted(const std::string& text) const
    {
        for (const std::string& line : notes)
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }

    RecordingDesktop desktop;
    CInputFilter filter{desktop, tFilterSettings{}};
    std::shared_ptr<RecordingInjector> remote = std::make_shared<RecordingInjector>();
    std::shared_ptr<RecordingInjector> local = std::make_shared<RecordingInjector>();
    std::vector<std::string> notes;
    std::vector<bool> modes;
};

TEST_F(CInputFilterTest, BorrowingARemoteInjectorPlacesThePointerAndSyncsTheKeys)
{
    desktop.modifiers.shift = true;
    desktop.locks = {true, false, true};
    ASSERT_TRUE(filter.EnableRemoteInjection(true));
    filter.BorrowInjector(remote, 2);
    EXPECT_THAT(remote->Calls(),
                ElementsAre("mouse 100 100 0x8001 0", "sequence +0xA0 -0xA2 -0xA4 -0x5B", "toggles 101"));
    EXPECT_TRUE(filter.IsRemoteMode());
    EXPECT_THAT(modes, ElementsAre(true));
    // Borrowing alone takes nothing from the desktop; the switch does.
    EXPECT_TRUE(filter.IsLocalControl());
    EXPECT_THAT(desktop.calls, IsEmpty());
    filter.SetLocalControl(false);
    EXPECT_THAT(desktop.calls, ElementsAre("grab"));
}

TEST_F(CInputFilterTest, UnderRemoteControlKeysGoToTheWorkstationOnly)
{
    TakeRemote();
    Key('a', true, 38);
    Key('a', false, 38);
    Key(0xff51, true);  // Left: extended
    EXPECT_THAT(remote->Calls(), ElementsAre("key down 0x41 ext 0 toggle 0", "key up 0x41 ext 0 toggle 0",
                                             "key down 0x25 ext 1 toggle 0"));
    EXPECT_THAT(desktop.calls, IsEmpty());
}

TEST_F(CInputFilterTest, UnderLocalControlNothingIsSentOrTaken)
{
    ASSERT_TRUE(filter.EnableRemoteInjection(true));
    filter.BorrowInjector(remote, 2);
    remote->Clear();
    Tap('a');
    filter.OnButton(1, true);
    filter.OnButton(4, true);
    filter.OnMotion(5, 5);
    Tap(0x1008ff11);  // no virtual key: the desktop has it already
    filter.OnButton(10, true);
    EXPECT_THAT(remote->Calls(), IsEmpty());
    EXPECT_THAT(desktop.calls, IsEmpty());
}

TEST_F(CInputFilterTest, TheHotKeyTogglesAndReleasesHeldModifiersOnTheWorkstation)
{
    ASSERT_TRUE(filter.EnableRemoteInjection(true));
    filter.BorrowInjector(remote, 2);
    remote->Clear();
    HotKey();
    EXPECT_FALSE(filter.IsLocalControl());
    EXPECT_THAT(desktop.calls, ElementsAre("grab"));
    // Going remote syncs the lock keys; the hot key's own keys stay here,
    // the modifiers' releases go across.
    EXPECT_THAT(remote->Calls(),
                ElementsAre("toggles 000", "key up 0xA4 ext 0 toggle 0", "key up 0xA2 ext 0 toggle 0"));
    remote->Clear();
    desktop.calls.clear();

    Key(kCtrlL, true);
    Key(kAltL, true);
    Key(kBackslash, true);
    EXPECT_TRUE(filter.IsLocalControl());
    EXPECT_THAT(desktop.calls, ElementsAre("release"));
    // Alt pressed while remote: released, pressed and released again; Ctrl
    // released.
    EXPECT_THAT(remote->Calls(), ElementsAre("key down 0xA2 ext 0 toggle 0", "key down 0xA4 ext 0 toggle 0",
                                             "key up 0xA4 ext 0 toggle 0", "key down 0xA4 ext 0 toggle 0",
                                             "key up 0xA4 ext 0 toggle 0", "key up 0xA2 ext 0 toggle 0"));
    remote->Clear();
    // Repeats of the held hot key switch nothing; its release and the
    // modifiers' stay local too.
    Key(kBackslash, true);
    Key(kBackslash, false);
    Key(kAltL, false);
    Key(kCtrlL, false);
    EXPECT_THAT(remote->Calls(), IsEmpty());
    EXPECT_THAT(modes, ElementsAre(true, true, false));
}

TEST_F(CInputFilterTest, TheHotKeyNeedsCtrlAndAltAndARemoteInjector)
{
    ASSERT_TRUE(filter.EnableRemoteInjection(true));
    // No remote injector: the hot key does nothing.
    HotKey();
    filter.BorrowInjector(local, 0);
    HotKey();
    EXPECT_TRUE(filter.IsLocalControl());
    filter.BorrowInjector(remote, 2);
    // Alt alone, Ctrl alone: not the hot key.
    Key(kAltL, true);
    Tap(kBackslash);
    Key(kAltL, false);
    Key(kCtrlL, true);
    Tap(kBackslash);
    Key(kCtrlL, false);
    EXPECT_TRUE(filter.IsLocalControl());
    EXPECT_THAT(desktop.calls, ElementsAre("release"));
}

TEST_F(CInputFilterTest, CapsLockUnderRemoteControlCarriesTheDesktopsNewState)
{
    TakeRemote();
    desktop.locks.caps = true;  // the desktop's state after the press
    Key(kCapsLock, true);
    desktop.locks.caps = true;
    Key(kCapsLock, false);
    EXPECT_THAT(remote->Calls(), ElementsAre("key down 0x14 ext 0 toggle 1", "key up 0x14 ext 0 toggle 1"));
}

TEST_F(CInputFilterTest, WheelDataFollowsTheRevision)
{
    for (uint32_t revision : {1u, 2u}) {
        SCOPED_TRACE(revision);
        CInputFilter wheel{desktop, tFilterSettings{true, true, 10, 3}};
        wheel.SetDiagnostics(0, nullptr);
        wheel.SetRunning(true);
        ASSERT_TRUE(wheel.EnableRemoteInjection(true));
        wheel.BorrowInjector(remote, revision);
        wheel.SetLocalControl(false);
        remote->Clear();
        wheel.OnButton(4, true);
        wheel.OnButton(4, false);
        wheel.OnButton(5, true);
        EXPECT_THAT(remote->Calls(), ElementsAre(revision == 1 ? "mouse 0 0 0x0800 3" : "mouse 0 0 0x0800 120",
                                                 revision == 1 ? "mouse 0 0 0x0800 -3" : "mouse 0 0 0x0800 -120"));
    }
}

TEST_F(CInputFilterTest, MovesAreAcceleratedForRevisionOneOnlyButtonsGoAcross)
{
    for (uint32_t revision : {1u, 2u}) {
        SCOPED_TRACE(revision);
        auto workstation = std::make_shared<RecordingInjector>();
        CInputFilter moves{desktop, tFilterSettings{}};
        moves.SetDiagnostics(0, nullptr);
        moves.SetRunning(true);
        ASSERT_TRUE(moves.EnableRemoteInjection(true));
        moves.BorrowInjector(workstation, revision);
        moves.SetLocalControl(false);
        workstation->Clear();
        moves.OnMotion(20, 0);
        moves.OnButton(8, true);
        moves.OnButton(1, false);
        EXPECT_THAT(workstation->Calls(), ElementsAre(revision == 1 ? "mouse 60 0 0x0001 0" : "mouse 20 0 0x0001 0",
                                                      "mouse 0 0 0x0080 1", "mouse 0 0 0x0004 0"));
    }
}

TEST_F(CInputFilterTest, EventsNoWorkstationTakesGoToTheDesktop)
{
    TakeRemote();
    Key(0x1008ff11, true, 122);
    Key(0x1008ff11, false, 122);
    filter.OnButton(10, true);
    filter.OnButton(6, false);
    EXPECT_THAT(remote->Calls(), IsEmpty());
    EXPECT_THAT(desktop.calls,
                ElementsAre("pass key 122 down", "pass key 122 up", "pass button 10 down", "pass button 6 up"));
}

TEST_F(CInputFilterTest, OurOwnDesktopEventsAreNotSentAgain)
{
    TakeRemote();
    filter.OnKey({122, 0x1008ff11, true, true});
    filter.OnKey({38, 'a', true, true});
    EXPECT_THAT(remote->Calls(), IsEmpty());
    EXPECT_THAT(desktop.calls, IsEmpty());
}

TEST_F(CInputFilterTest, InjectionDisabledKeepsControlLocal)
{
    filter.BorrowInjector(remote, 2);
    EXPECT_TRUE(
        Noted("InputFilter::BorrowInjector - REMOTE INJECTION NOT STARTED: injectionEnabled=0 osSupported=1 "
              "userPref=1\n"));
    filter.SetLocalControl(false);
    HotKey();
    EXPECT_TRUE(filter.IsLocalControl());
    EXPECT_FALSE(filter.IsRemoteMode());
    EXPECT_THAT(remote->Calls(), IsEmpty());
    EXPECT_THAT(desktop.calls, ElementsAre("release"));
}

TEST_F(CInputFilterTest, NoInputIsTakenWithoutALiveRemoteInjector)
{
    ASSERT_TRUE(filter.EnableRemoteInjection(true));
    // The null injector, the local one: a switch to remote is refused.
    filter.SetLocalControl(false);
    filter.BorrowInjector(local, 0);
    filter.SetLocalControl(false);
    filter.BorrowInjector(nullptr, 0);
    filter.SetLocalControl(false);
    EXPECT_TRUE(filter.IsLocalControl());
    for (const std::string& call : desktop.calls)
        EXPECT_EQ(call, "release");
    // A workstation that goes (a null injector borrowed) gives the input
    // back.
    filter.BorrowInjector(remote, 2);
    filter.SetLocalControl(false);
    ASSERT_EQ(desktop.calls.back(), "grab");
    filter.BorrowInjector(nullptr, 0);
    EXPECT_EQ(desktop.calls.back(), "release");
    EXPECT_TRUE(filter.IsLocalControl());
}

TEST_F(CInputFilterTest, ALostDesktopOrEndedThreadGivesControlBack)
{
    TakeRemote();
    Key(kShiftL, true);
    filter.OnDesktopLost();
    EXPECT_TRUE(filter.IsLocalControl());
    EXPECT_FALSE(filter.IsRemoteMode());
    EXPECT_THAT(desktop.calls, ElementsAre("release"));
    EXPECT_THAT(remote->Calls(), ElementsAre("key down 0xA0 ext 0 toggle 0", "key up 0xA0 ext 0 toggle 0"));

    filter.SetLocalControl(false);
    ASSERT_FALSE(filter.IsLocalControl());
    filter.SetRunning(false);
    EXPECT_TRUE(filter.IsLocalControl());
    EXPECT_EQ(desktop.calls.back(), "release");
    // Not running: nothing changes control.
    filter.SetLocalControl(false);
    EXPECT_TRUE(filter.IsLocalControl());
}

TEST_F(CInputFilterTest, ASecondRemoteInjectorClearsTheFirstsModifiers)
{
    TakeRemote();
    auto other = std::make_shared<RecordingInjector>();
    filter.BorrowInjector(other, 2);
    EXPECT_THAT(remote->Calls(), ElementsAre("sequence -0xA0 -0xA2 -0xA4 -0x5B", "toggles 000"));
    EXPECT_THAT(other->Calls(),
                ElementsAre("mouse 100 100 0x8001 0", "sequence -0xA0 -0xA2 -0xA4 -0x5B", "toggles 000"));
}

TEST_F(CInputFilterTest, EnablingWhileARemoteInjectorIsBorrowedIsRefused)
{
    filter.BorrowInjector(remote, 2);
    EXPECT_FALSE(filter.EnableRemoteInjection(true));
    EXPECT_TRUE(Noted("IGNORING injection enable"));
    EXPECT_TRUE(filter.EnableRemoteInjection(false));
    filter.BorrowInjector(local, 0);
    EXPECT_TRUE(filter.EnableRemoteInjection(true));
}

TEST_F(CInputFilterTest, ShiftHeldFollowsEitherShift)
{
    Key(kShiftL, true);
    EXPECT_TRUE(filter.IsShiftHeld());
    Key(0xffe2, true);
    Key(kShiftL, false);
    EXPECT_TRUE(filter.IsShiftHeld());
    Key(0xffe2, false);
    EXPECT_FALSE(filter.IsShiftHeld());
}

}  // namespace
