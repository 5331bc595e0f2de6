// The control kinds: what their input handlers perform, what their output
// sends to the hardware adapter, and the children they are built with.
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/KyText.h"
#include "surfaceapp/commandsets/tests/CommandTestSupport.h"
#include "surfaceapp/controls/CControlInterceptor.h"
#include "surfaceapp/controls/CDeferredOutput.h"
#include "surfaceapp/controls/CModifierLayer.h"
#include "surfaceapp/controls/CQVSurfaceControlFader.h"
#include "surfaceapp/controls/CQVSurfaceControlKnob.h"
#include "surfaceapp/controls/CQVSurfaceControlKnobCell.h"
#include "surfaceapp/controls/CQVSurfaceControlMotion.h"
#include "surfaceapp/controls/CSurfaceHWAdapter.h"

namespace {

using CommandTest::CountingCommand;

// Writes every call it gets as a line.
class RecordingAdapter : public CSurfaceHWAdapter {
public:
    // The on and dim flags are written as adjacent digits, then the blink value: on, not dim and
    // blink 18 gives "10 18".
    int SetLed(CQVSurfaceControl* led, bool on, bool dim, int32_t blink) override
    {
        return Add("led " + led->GetName() + " " + std::to_string(on) + std::to_string(dim) + " " +
                   std::to_string(blink));
    }
    int SetFaderPosition(CQVSurfaceControl*, uint16_t position) override
    {
        return Add("fader " + std::to_string(position));
    }
    int SetKnobValue(CQVSurfaceControl*, int32_t value) override { return Add("value " + std::to_string(value)); }
    int SetKnobMode(CQVSurfaceControl*, uint8_t a, uint8_t b) override
    {
        return Add("mode " + std::to_string(a) + " " + std::to_string(b));
    }
    int SetKnobValueAndMode(CQVSurfaceControl*, int32_t value, uint8_t a, uint8_t b) override
    {
        return Add("value+mode " + std::to_string(value) + " " + std::to_string(a) + " " + std::to_string(b));
    }
    int SetKnobRing(CQVSurfaceControl*, int32_t a, int32_t b) override
    {
        return Add("ring " + std::to_string(a) + " " + std::to_string(b));
    }
    int SetTextLine1(CQVSurfaceControl*, const std::u16string& line) override
    {
        return Add("line1 " + KyNarrowString(line));
    }
    int SetTextLine2(CQVSurfaceControl*, const std::u16string& line) override
    {
        return Add("line2 " + KyNarrowString(line));
    }
    // The cast drops any fraction towards zero, so the tests use whole levels such as -6.
    int SetMeterLevel(CQVSurfaceControl*, float level) override
    {
        return Add("meter " + std::to_string(static_cast<int>(level)));
    }
    int SetSwitchMode(CQVSurfaceControl*, int32_t mode) override { return Add("switch mode " + std::to_string(mode)); }
    int SetLedColour(CQVSurfaceControl* led, const tLedColour& c) override
    {
        return Add("colour " + led->GetName() + " " + std::to_string(c[0]) + " " + std::to_string(c[1]) + " " +
                   std::to_string(c[2]) + " " + std::to_string(c[3]));
    }
    // Reads the text through the pointer, so label must not be null; a cleared label arrives as an
    // empty text, not as a null pointer.
    int ShowSmartSwitchLabel(CQVSurfaceControl*, const CQV_LCDLabel* label) override
    {
        return Add("label \"" + KyNarrowString(label->GetText()) + "\"");
    }
    // Null unless a test sets outputLock_, which gives the case of an adapter without a lock.
    KyLock* GetOutputLock() override { return outputLock_; }

    // The exchange leaves an empty list behind, so each Take returns just the calls made since the
    // previous one.
    std::vector<std::string> Take() { return std::exchange(calls_, {}); }
    KyLock* outputLock_ = nullptr;

private:
    // Returns 42 so that a test can tell a status passed up from the adapter from the 0 a control
    // returns when nothing was sent.
    int Add(const std::string& call)
    {
        calls_.push_back(call);
        return 42;
    }
    std::vector<std::string> calls_;
};

// Consumes the LED outputs and the fader outputs it is offered.
class OutputInterceptor : public CControlInterceptor {
public:
    // True tells the caller that the output has been dealt with; the control then returns 0 and
    // leaves its stored state as it was.
    bool OnLedOutput(CQVSurfaceControl*, bool, bool, int32_t) override { return true; }
    bool OnFaderOutput(CQVSurfaceControl*, uint16_t) override { return true; }
};

// The adapter is reached through one installed pointer, shared by all controls. The constructor
// body runs once adapter_ exists, and the destructor body clears the pointer before adapter_ is
// destroyed, so no control finds a dead adapter. Bind stores its commands without attaching them,
// which is enough for Perform to run them.
class ControlKindsTest : public ::testing::Test {
protected:
    ControlKindsTest() { CSurfaceHWAdapter::Install(&adapter_); }
    ~ControlKindsTest() override { CSurfaceHWAdapter::Install(nullptr); }

    // Binds a set of two slots with counting commands at set index on control.
    std::vector<std::shared_ptr<CountingCommand>> Bind(CQVSurfaceControl& control, int index)
    {
        auto set = std::make_shared<CQVCommandSet>(&control, 2);
        std::vector<std::shared_ptr<CountingCommand>> commands{std::make_shared<CountingCommand>(),
                                                               std::make_shared<CountingCommand>()};
        set->SetCommand(0, commands[0], false);
        set->SetCommand(1, commands[1], false);
        control.SetCommandSet(index, set, 0);
        return commands;
    }

    RecordingAdapter adapter_;
};

TEST_F(ControlKindsTest, FaderTouchAndMovePerformTheirSlots)
{
    CQVSurfaceControlFader fader(nullptr);
    // Set 0 belongs to movement and set 1 to touch. Within set 1, slot 0 is the touch and slot 1
    // the release, the opposite of the slot order a switch uses.
    auto moves = Bind(fader, 0);
    auto touches = Bind(fader, 1);
    std::vector<int32_t> hooks;
    // The hook index matches the set index, and returning false lets the command run as well: both
    // the hook and the touch slots see 1 and then 0.
    fader.SetHook(1, [&](int32_t value, int32_t) {
        hooks.push_back(value);
        return false;
    });
    fader.OnTouch(true);
    EXPECT_EQ(touches[0]->performed_, 1);
    EXPECT_EQ(touches[0]->performedWith_, 1u);
    fader.OnTouch(false);
    EXPECT_EQ(touches[1]->performed_, 1);
    EXPECT_EQ(touches[1]->performedWith_, 0u);
    EXPECT_EQ(hooks, (std::vector<int32_t>{1, 0}));
    fader.OnPosition(1023);
    EXPECT_EQ(moves[0]->performedWith_, 1023u);
    // A move uses slot 0 alone; the second slot of set 0 must stay unperformed.
    EXPECT_EQ(moves[1]->performed_, 0);
}

TEST_F(ControlKindsTest, SwitchPressAndReleasePerformSlotsOneAndZero)
{
    CQVSurfaceControlSwitch key("Key", nullptr, true);
    EXPECT_TRUE(key.IsBankBindable());
    auto commands = Bind(key, 0);
    // For a switch the slot number equals the word it gets: a press runs slot 1 with 1, a release
    // runs slot 0 with 0.
    key.OnPress();
    EXPECT_EQ(commands[1]->performed_, 1);
    EXPECT_EQ(commands[1]->performedWith_, 1u);
    EXPECT_EQ(commands[0]->performed_, 0);
    key.OnRelease();
    EXPECT_EQ(commands[0]->performed_, 1);
    EXPECT_EQ(commands[0]->performedWith_, 0u);
}

TEST_F(ControlKindsTest, KnobTurnsPassTheDeltaAsASixteenBitWord)
{
    CQVSurfaceControlKnob knob("Knob", nullptr);
    auto turns = Bind(knob, 0);
    auto pushes = Bind(knob, 1);
    int32_t hookSaw = 0;
    knob.SetHook(0, [&](int32_t value, int32_t) {
        hookSaw = value;
        return false;
    });
    knob.OnTurn(-1);
    EXPECT_EQ(hookSaw, -1) << "the hook gets the delta sign-extended";
    // The same turn looks different to its two receivers: -1 for the hook, but 0xFFFF, which is
    // 65535, for the command, since the word keeps the low 16 bits.
    EXPECT_EQ(turns[0]->performedWith_, 0xFFFFu);
    // Pushes go to set 1, apart from the turns in set 0, and the two states run one slot each.
    knob.OnPush(true);
    knob.OnPush(false);
    EXPECT_EQ(pushes[0]->performed_, 1);
    EXPECT_EQ(pushes[1]->performed_, 1);
}

TEST_F(ControlKindsTest, TrackballCombinesMotionWithoutOverflow)
{
    struct Case {
        int32_t dx, dy;
        int32_t combined;
    };
    // The low 16 bits of dx form the upper half and those of dy the lower half. 1 and -1 give
    // 0x0001 and 0xFFFF, so 0x1FFFF; 40000 is 0x9C40, so the result is 0x9C400000, which reads as
    // -1673527296; 65536 has no low bits left, so only the 7 remains.
    for (const Case& c : {Case{1, -1, 0x1FFFF}, Case{-1, 0, -65536}, Case{0, 0, 0}, Case{40000, 0, -1673527296},
                          Case{-32768, 5, static_cast<int32_t>(0x80000005u)}, Case{65536, 7, 7}})
        EXPECT_EQ(CQVSurfaceControlTrackBall::Combine(c.dx, c.dy), c.combined) << c.dx << " " << c.dy;

    CQVSurfaceControlTrackBall ball("Ball", nullptr);
    auto commands = Bind(ball, 0);
    int32_t hookSaw = 0;
    ball.SetHook(0, [&](int32_t value, int32_t) {
        hookSaw = value;
        return false;
    });
    // The last two arguments are the speeds. They are kept for GetSpeedX and GetSpeedY and do not
    // enter the combined word.
    ball.OnMotion(1, -1, 3, 4);
    EXPECT_EQ(hookSaw, 0x1FFFF);
    EXPECT_EQ(commands[0]->performedWith_, 0x1FFFFu);
    ball.OnMotion(-1, 0, 3, 4);
    EXPECT_EQ(commands[0]->performedWith_, 0xFFFF0000u) << "the 32-bit word, not sign-extended";
    EXPECT_EQ(ball.GetSpeedX(), 3);
    EXPECT_EQ(ball.GetSpeedY(), 4);
}

TEST_F(ControlKindsTest, WheelTurnsUnderTheAdaptersLockOrNone)
{
    CQVSurfaceControlWheel wheel("Jog", nullptr);
    auto commands = Bind(wheel, 0);
    KyLock lock("test output");
    // The cast gives both list elements the type KyLock*; a bare nullptr beside &lock would leave
    // the loop's list type undeducible.
    for (KyLock* output : {static_cast<KyLock*>(nullptr), &lock}) {
        adapter_.outputLock_ = output;
        wheel.OnTurn(3);
    }
    // One of the two turns ran with no lock at all, so a null from the adapter must not stop the
    // command.
    EXPECT_EQ(commands[0]->performed_, 2);
    EXPECT_EQ(commands[0]->performedWith_, 3u);
    // The lock was let go: another thread can take it.
    bool free = false;
    // Tried from a second thread because a lock its owner may re-enter would let this thread in
    // even if OnTurn still held it. The join comes before free is read, so the two threads do not
    // race on it.
    std::thread([&] {
        if (lock.TryLock()) {
            free = true;
            lock.Unlock();
        }
    }).join();
    EXPECT_TRUE(free);
}

TEST_F(ControlKindsTest, SwitchLedModesGoStraightToTheAdapter)
{
    CQVSurfaceControlSwitch key("Rec", nullptr, false);
    struct Case {
        int mode;
        std::vector<std::string> sent;
        int status;
    };
    // Modes 0 to 2 all light the LED: 0 is dim without blinking, 1 is undimmed with blink 18, and
    // 2 is dim with blink 18. Numbers on either side of that range send nothing and return 0
    // instead of the adapter's 42.
    for (const Case& c : {Case{0, {"led Rec_LED 11 0"}, 42}, Case{1, {"led Rec_LED 10 18"}, 42},
                          Case{2, {"led Rec_LED 11 18"}, 42}, Case{3, {}, 0}, Case{-1, {}, 0}}) {
        EXPECT_EQ(key.SetLedMode(c.mode), c.status) << c.mode;
        EXPECT_EQ(adapter_.Take(), c.sent) << c.mode;
    }
    // SetLedMode bypasses the state the LED object stores, so IsOn must not be used to learn what
    // the hardware was last told by a mode.
    EXPECT_FALSE(key.GetLed()->IsOn()) << "the LED's own state stays";

    key.SetMode(1);
    key.EndRefresh();
    key.SetRepeat(true);
    key.EndRefresh();
    // Each change followed by a refresh sends one mode, and repeat adds 2 to it: mode 1 becomes 3.
    EXPECT_EQ(adapter_.Take(), (std::vector<std::string>{"switch mode 1", "switch mode 3"}));
}

TEST_F(ControlKindsTest, SwitchLedShowsKeyCommandsOfTheCurrentLayer)
{
    CQVSurfaceControlSwitch key("Key", nullptr, false);
    auto set = std::make_shared<CQVSwitchCommandSet>(&key);
    set->SetCommand(1, std::make_shared<CountingCommand>(CCommand::kKey), false);
    key.SetCommandSet(0, set);
    key.UpdateLedFromCommands();
    // The key command in slot 1 is still there, but with a kProtocol command beside it the LED
    // goes off: the second line reads "00" where the first read "10".
    set->SetCommand(0, std::make_shared<CountingCommand>(CCommand::kProtocol), false);
    key.UpdateLedFromCommands();
    SetCurrentModifierLayer(1);
    key.UpdateLedFromCommands();  // a layer it does not have: nothing there
    // The current layer is shared by the whole process, so it has to go back to 0 or later tests
    // would look up their commands in layer 1.
    SetCurrentModifierLayer(0);
    // Three updates give three lines, although the last two are equal: an unchanged LED state is
    // sent again, not skipped.
    EXPECT_EQ(adapter_.Take(), (std::vector<std::string>{"led Key_LED 10 0", "led Key_LED 00 0", "led Key_LED 00 0"}));
}

TEST_F(ControlKindsTest, LedAndFaderOutputTakenByAnInterceptorIsNeitherStoredNorSent)
{
    CQVSurfaceControlLed led("Lamp", nullptr);
    CQVSurfaceControlFader fader(nullptr);
    EXPECT_EQ(led.Output(true, false, 18), 42);
    EXPECT_EQ(fader.OutputPosition(500), 42);
    auto interceptor = std::make_shared<OutputInterceptor>();
    CControlInterceptors::Add(interceptor);
    // The arguments are the reverse of the stored state, so the checks on IsOn and GetBlink below
    // would notice if an intercepted output had been stored.
    EXPECT_EQ(led.Output(false, true, 0), 0);
    EXPECT_EQ(fader.OutputPosition(7), 0);
    fader.SetPosition(9);  // past the interceptors
    // The list of interceptors outlives the test; one left in it would go on swallowing LED and
    // fader output in the tests that follow.
    CControlInterceptors::Remove(interceptor.get());
    EXPECT_TRUE(led.IsOn());
    EXPECT_EQ(led.GetBlink(), 18);
    // The 9 comes from SetPosition; the intercepted 7 left no trace here or in the recorded calls.
    EXPECT_EQ(fader.GetPosition(), 9);
    // Flushing sends the stored state again whether or not it has changed, which is why the lamp's
    // line and "fader 9" both appear twice below.
    led.FlushOutput();
    fader.FlushOutput();
    EXPECT_EQ(adapter_.Take(),
              (std::vector<std::string>{"led Lamp 10 18", "fader 500", "fader 9", "led Lamp 10 18", "fader 9"}));
}

TEST_F(ControlKindsTest, KnobFlushSendsWhatChangedThenTheRing)
{
    struct Case {
        bool value, mode;
        std::vector<std::string> sent;
    };
    // Value and modes changed together go out in one combined call, a single change in its own
    // call. The ring follows in every case, even when nothing has changed.
    for (const Case& c :
         {Case{true, true, {"value+mode 5 1 2", "ring 26 0"}}, Case{true, false, {"value 5", "ring 26 0"}},
          Case{false, true, {"mode 1 2", "ring 26 0"}}, Case{false, false, {"ring 26 0"}}}) {
        // A new knob for each case, so that no pending change carries over from the case before.
        CQVSurfaceControlKnob knob("Knob", nullptr);
        if (c.value)
            knob.SetValue(5);
        if (c.mode)
            knob.SetModes(1, 2);
        knob.FlushOutput();
        EXPECT_EQ(adapter_.Take(), c.sent);
        // The first flush has used up the pending changes, so a repeated flush must come down to
        // the ring alone.
        knob.FlushOutput();
        EXPECT_EQ(adapter_.Take(), (std::vector<std::string>{"ring 26 0"})) << "changes are sent once";
    }
}

TEST_F(ControlKindsTest, TextAndMeterFlush)
{
    CQVSurfaceControlText text(nullptr);
    EXPECT_EQ(text.GetName(), "Text");
    text.SetLine2(u"two");
    text.FlushOutput();
    // Nothing has changed since the previous flush, so this one sends nothing; a text control
    // sends just the lines set since then.
    text.FlushOutput();
    text.SetLine1(u"one \u00e9");
    text.SetLine2(u"2");
    text.FlushOutput();
    CQVSurfaceControlMeter meter("Meter", nullptr);
    // A meter flushes even before it is given a level, and its starting level goes out as -120.
    meter.FlushOutput();
    meter.SetLevel(-6.0f);
    meter.FlushOutput();
    EXPECT_EQ(adapter_.Take(),
              (std::vector<std::string>{"line2 two", "line1 one \xC3\xA9", "line2 2", "meter -120", "meter -6"}));
}

TEST_F(ControlKindsTest, StripsAndKnobsAreBuiltWithTheirChildren)
{
    CQVSurfaceControlFaderStrip strip("Strip", nullptr);
    // One fader, six switches, fourteen LEDs and two meters, 23 in all. The LED inside each switch
    // is the switch's own child and is not counted here.
    EXPECT_EQ(strip.GetChildCount(), 1 + 6 + 14 + 2);
    EXPECT_EQ(strip.GetChild(0), strip.GetFader());
    EXPECT_EQ(strip.GetFader()->GetPath(), "Strip/Fader");
    struct Case {
        const CQVSurfaceControl* control;
        const char* name;
    };
    // The getters take the strip's part numbers, not child positions: switches are 0 to 5, LEDs 9
    // to 22, meters 7 and 8. LED 9, for example, is child 7, and meter 7 is child 21.
    for (const Case& c : {Case{strip.GetSwitch(0), "On"}, Case{strip.GetSwitch(4), "ChanSelect"},
                          Case{strip.GetSwitch(5), "Wave"}, Case{strip.GetLed(9), "ChanSelReadLED"},
                          Case{strip.GetLed(18), "UnusedLED"}, Case{strip.GetLed(22), "LinkLED"},
                          Case{strip.GetMeter(7), "MeterLeft"}, Case{strip.GetMeter(8), "MeterRight"}}) {
        // Must be an ASSERT: the next line goes through the pointer, so a missing part has to end
        // the test here.
        ASSERT_NE(c.control, nullptr) << c.name;
        EXPECT_EQ(c.control->GetName(), c.name);
        EXPECT_EQ(c.control->GetParent(), &strip);
    }
    // The numbers just outside each range give null, also where another kind of part uses them: 8
    // is a meter but no LED. The casts give the list a single element type.
    for (const CQVSurfaceControl* none : {static_cast<const CQVSurfaceControl*>(strip.GetSwitch(6)),
                                          static_cast<const CQVSurfaceControl*>(strip.GetSwitch(-1)),
                                          static_cast<const CQVSurfaceControl*>(strip.GetLed(8)),
                                          static_cast<const CQVSurfaceControl*>(strip.GetLed(23)),
                                          static_cast<const CQVSurfaceControl*>(strip.GetMeter(9))})
        EXPECT_EQ(none, nullptr);
    // A search path starts below the control it is asked of, so "Strip" is left out, although
    // GetPath does include it.
    EXPECT_EQ(strip.FindControl(u"ChanSelect/ChanSelect_LED"), strip.GetSwitch(4)->GetLed());
    // Order of construction: the fader, the switches, the LEDs, the meters.
    EXPECT_EQ(strip.GetChild(6)->GetName(), "Wave");
    // Child 7 is the first LED because the fader takes position 0 and the six switches take 1 to
    // 6.
    EXPECT_EQ(strip.GetChild(7)->GetName(), "ChanSelReadLED");
    EXPECT_EQ(strip.GetChild(21)->GetName(), "MeterLeft");

    CQVSurfaceControlKnob knob("Knob 3", nullptr);
    // The center switch and the seven LEDs numbered 0 to 6, which is why GetLed(7) is null.
    EXPECT_EQ(knob.GetChildCount(), 8);
    EXPECT_EQ(knob.FindControl(u"Center Switch"), knob.GetCenterSwitch());
    EXPECT_EQ(knob.GetLed(0)->GetName(), "KnobAutoReadLED");
    EXPECT_EQ(knob.GetLed(6)->GetName(), "KnobLockLED");
    EXPECT_EQ(knob.GetLed(7), nullptr);
}

TEST_F(ControlKindsTest, SmartSwitchLedTakesTheColourOfItsFirstLabel)
{
    CQVSurfaceControlSmartSwitch key("Smart", nullptr, false, 0);
    CQV_LCDLabel coloured(u"Play", 12);
    coloured.SetColour(200, 100, 7);
    CQV_LCDLabel plainLabel(u"Stop", 12);
    struct Case {
        std::vector<CQV_LCDLabel*> labels;
        std::string colour;
    };
    // Only the first label decides. With no label, or with a plain one ahead of the coloured one,
    // 0 255 255 255 is sent; with the coloured label first its three values are sent in the order
    // given to SetColour, followed by 255.
    for (const Case& c :
         {Case{{}, "colour Smart_LED 0 255 255 255"}, Case{{&plainLabel, &coloured}, "colour Smart_LED 0 255 255 255"},
          Case{{&coloured}, "colour Smart_LED 200 100 7 255"}}) {
        key.SetLayerLabels(c.labels, 0);
        EXPECT_EQ(key.SetLedMode(1), 42);
        // The colour goes out after the LED state, and one SetLedMode call makes both sends.
        EXPECT_EQ(adapter_.Take(), (std::vector<std::string>{"led Smart_LED 10 18", c.colour}));
    }
    // With kOptionPlain even the LED line is missing: SetLedMode returns 0 without reaching the
    // adapter.
    CQVSurfaceControlSmartSwitch plain("Plain", nullptr, false, CQVSurfaceControlSmartSwitch::kOptionPlain);
    EXPECT_EQ(plain.SetLedMode(1), 0);
    EXPECT_TRUE(adapter_.Take().empty());
}

TEST_F(ControlKindsTest, SmartSwitchLabelsWaitForTheDeferredOutput)
{
    CQVSurfaceControlSmartSwitch key("Smart", nullptr, false, 0);
    CQV_LCDLabel first(u"first", 12), second(u"second", 12);
    key.SetLayerLabels({&first, &second}, 0);
    key.SetLayerLabels({&first}, 1);  // a layer it lacks
    // ShowLayerLabel sends at once, with no queue. Only this call names an existing label; index 2
    // is past the two labels of layer 0, and layer 1 was never stored.
    key.ShowLayerLabel(1, 0);
    key.ShowLayerLabel(2, 0);
    key.ShowLayerLabel(0, 1);
    EXPECT_EQ(adapter_.Take(), (std::vector<std::string>{"label \"second\""}));

    key.SetLabelText(u"one");
    key.SetLabelText(u"two");
    // Two texts set before a flush share one queue entry, and the label is read when that entry is
    // flushed, so "one" is never sent.
    EXPECT_EQ(CDeferredOutput::QueuedCount(), 1u);
    CDeferredOutput::FlushAll();
    EXPECT_EQ(key.GetOwnLabel().GetText(), u"two");
    // The status is 0 here as well as for a label that exists, so a caller can't tell from it
    // whether anything was queued.
    EXPECT_EQ(key.QueueLayerLabel(5, 0), 0);
    EXPECT_EQ(CDeferredOutput::QueuedCount(), 0u) << "no such label";
    EXPECT_EQ(key.QueueLayerLabel(0, 0), 0);
    CDeferredOutput::FlushAll();
    // The first flush empties the queue; this one checks that "first" is not sent a second time.
    CDeferredOutput::FlushAll();
    EXPECT_EQ(adapter_.Take(), (std::vector<std::string>{"label \"two\"", "label \"first\""}));

    // With false the empty label goes out at once, ahead of the LED. With true the LED is turned
    // off first and the label waits for the flush, so the two lines change places.
    key.ClearLabel(false);
    EXPECT_EQ(adapter_.Take(), (std::vector<std::string>{"label \"\"", "led Smart_LED 00 0"}));
    key.ClearLabel(true);
    EXPECT_EQ(CDeferredOutput::QueuedCount(), 1u);
    // The queue is shared by all controls; an entry left in it would upset the later QueuedCount
    // checks.
    CDeferredOutput::FlushAll();
    EXPECT_EQ(adapter_.Take(), (std::vector<std::string>{"led Smart_LED 00 0", "label \"\""}));
    key.ClearLayerLabels();
    // The same layer and index that gave "first" above now find nothing, and the call sends
    // nothing, not even an empty label.
    key.ShowLayerLabel(0, 0);
    EXPECT_TRUE(adapter_.Take().empty());

    CQVSurfaceControlSmartSwitch plain("Plain", nullptr, false, CQVSurfaceControlSmartSwitch::kOptionPlain);
    plain.SetLayerLabels({&first}, 0);
    EXPECT_EQ(plain.QueueLayerLabel(0, 0), 0);
    plain.SetLabelText(u"x");
    EXPECT_EQ(CDeferredOutput::QueuedCount(), 0u) << "a plain switch queues nothing";
}

TEST_F(ControlKindsTest, SmartSwitchRepeatValuesPerLayer)
{
    CQVSurfaceControlSmartSwitch key("Smart", nullptr, false, CQVSurfaceControlSmartSwitch::kOptionPlain);
    EXPECT_FALSE(key.IsRepeating(0));
    key.SetRepeatFrequency(100, 0);
    key.SetRepeatDelay(500, 0);
    // Setting a value for a layer the switch lacks is ignored without any status, and creates no
    // record: IsRepeating(1) stays false below.
    key.SetRepeatFrequency(100, 1);  // no record for layer 1
    EXPECT_TRUE(key.IsRepeating(0)) << "repeat values work for a plain one too";
    EXPECT_EQ(key.GetRepeatFrequency(0), 100);
    EXPECT_EQ(key.GetRepeatDelay(0), 500);
    EXPECT_FALSE(key.IsRepeating(1));
    // Reading outside the layers gives 0, so a caller can't tell a missing layer from one whose
    // delay is 0.
    EXPECT_EQ(key.GetRepeatDelay(-1), 0);
}

TEST_F(ControlKindsTest, KnobCellsFindTheirParts)
{
    CQVSurfaceControlKnobCell cell("Cell 3", nullptr);
    // The smart switch, the knob, the top and bottom switches and the text, each found by name
    // below.
    EXPECT_EQ(cell.GetChildCount(), 5);
    EXPECT_EQ(cell.FindControl(u"SmartSwitch"), cell.GetSmartSwitch());
    EXPECT_EQ(cell.FindControl(u"Knob/Center Switch"), cell.GetKnob()->GetCenterSwitch());
    EXPECT_EQ(cell.FindControl(u"TopSwitch"), cell.GetTopSwitch());
    EXPECT_EQ(cell.FindControl(u"BottomSwitch/BottomSwitch_LED"), cell.GetBottomSwitch()->GetLed());
    EXPECT_EQ(cell.FindControl(u"Text"), cell.GetText());
    // Every part of the path has to match from the cell downwards: "Wheel" is unknown, so the
    // search gives null even though the cell does have a "Knob".
    EXPECT_EQ(cell.FindControl(u"Wheel/Knob"), nullptr);
    EXPECT_EQ(cell.GetType(), CQVSurfaceControl::kTypeKnobCell);
    EXPECT_TRUE(cell.GetSmartSwitch()->IsSmartSwitch());
}

}  // namespace
