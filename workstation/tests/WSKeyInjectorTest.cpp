// The key and mouse injectors on recording devices: the scan codes and
// driver flags of single keys, sequences and lock-key syncs paced on a
// driven clock, the mouse data's sign, and injectors without a device.
#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "WSInjectors.h"
#include "platform/tests/DrivenTickClock.h"
#include "platform/tests/QLSTestCapture.h"
#include "workstation/tests/RecordingInputDevices.h"

namespace {

using tSent = RecordingKeyboard::tSent;

class WSKeyInjectorTest : public QLSTest {
protected:
    WSKeyInjectorTest()
    {
        auto device = std::make_unique<RecordingKeyboard>(clock);
        keyboard = device.get();
        injector = std::make_unique<DOF_WSKeyEventInjector>(std::move(device), 0, clock, [] { return true; });
    }

    // Runs the call on a thread of its own and moves the clock on by one
    // pause each time the call sleeps, until it returns.
    void Paced(std::function<void()> call)
    {
        auto done = std::async(std::launch::async, std::move(call));
        while (done.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) {
            if (clock->AwaitSleeper(std::chrono::milliseconds(20)))
                clock->Advance(DOF_WSKeyEventInjector::kKeyPauseMicroseconds);
        }
        done.get();
    }

    std::shared_ptr<DrivenTickClock> clock = std::make_shared<DrivenTickClock>();
    RecordingKeyboard* keyboard = nullptr;
    std::unique_ptr<DOF_WSKeyEventInjector> injector;
};

TEST_F(WSKeyInjectorTest, SingleKeysGiveTheirScanCodesAndDriverFlagsAtOnce)
{
    struct tCase {
        bool down;
        uint32_t virtualKey;
        uint32_t senderFlags;
        uint8_t scanCode;
        uint8_t driverFlags;
    };
    const tCase cases[] = {
        {true, 0x13, 0, 0x45, 0x00},     // Pause
        {true, 0x2C, 1, 0x37, 0x01},     // Print Screen, extended
        {true, 0x41, 2, 0x1E, 0x80},     // a release flag on a press is a release
        {false, 0x41, 0, 0x1E, 0x80},    // a release is a release whatever the flags
        {false, 0xA3, 1, 0x1D, 0x81},    // Right Control
        {true, 0x41, 0x10, 0x1E, 0x10},  // other bits pass through
        {true, 0xFF, 0, 0x00, 0x00},     // a key without a scan code
    };
    const int64_t start = clock->NowMicroseconds();
    for (const tCase& c : cases) {
        const QVTypes::tKeyEvent key{c.virtualKey, c.senderFlags, 7};
        c.down ? injector->InjectKeyDown(key) : injector->InjectKeyUp(key);
    }
    const std::vector<tSent> sent = keyboard->Sent();
    ASSERT_EQ(sent.size(), std::size(cases));
    for (size_t i = 0; i < sent.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(sent[i], (tSent{cases[i].scanCode, cases[i].driverFlags, start}));
    }
    EXPECT_TRUE(keyboard->ReservedBytesZero());
    EXPECT_EQ(QLSCapture::Count("inject down scanCode: 45, flags: 0"), 1);
    EXPECT_EQ(QLSCapture::Count("inject up scanCode: 1d, flags: 81"), 1);
}

TEST_F(WSKeyInjectorTest, ASequenceArrivesInOrderTenMillisecondsApart)
{
    const std::vector<QVTypes::tKeyEvent> keys = {{0x10, 0, 0}, {0x09, 0, 0}, {0x09, 2, 0}, {0x10, 2, 0}};
    const int64_t start = clock->NowMicroseconds();
    Paced([&] { injector->InjectKeySequence(keys); });
    const std::vector<tSent> sent = keyboard->Sent();
    const std::vector<tSent> expected = {
        {0x2A, 0x00, start}, {0x0F, 0x00, start + 10000}, {0x0F, 0x80, start + 20000}, {0x2A, 0x80, start + 30000}};
    EXPECT_EQ(sent, expected);
    EXPECT_EQ(clock->NowMicroseconds(), start + 40000) << "a pause after the last key too";
    EXPECT_EQ(QLSCapture::Count("inject key scanCode: f, flags: 80"), 1);
}

TEST_F(WSKeyInjectorTest, ASequenceOfMoreThan512KeysIsRefusedWhole)
{
    const std::vector<QVTypes::tKeyEvent> keys(DOF_WSKeyEventInjector::kMaxSequence + 1, {0x41, 0, 0});
    injector->InjectKeySequence(keys);
    EXPECT_TRUE(keyboard->Sent().empty());
    EXPECT_EQ(QLSCapture::Count("refused a key sequence of 513 keys"), 1);
}

TEST_F(WSKeyInjectorTest, LockKeysAreToggledOnlyWhereTheStatesDiffer)
{
    struct tCase {
        bool caps, num, scroll;  // the device's states
        bool wantCaps, wantNum, wantScroll;
        std::vector<std::pair<uint8_t, uint8_t>> sent;
    };
    const tCase cases[] = {
        {false, false, false, false, false, false, {}},
        {true, true, true, true, true, true, {}},
        {false, false, false, false, true, false, {{0x45, 0x01}, {0x45, 0x81}}},
        {true, false, false, false, false, true, {{0x3A, 0x00}, {0x3A, 0x80}, {0x46, 0x00}, {0x46, 0x80}}},
    };
    for (const tCase& c : cases) {
        auto device = std::make_unique<RecordingKeyboard>(clock);
        RecordingKeyboard& recorded = *device;
        recorded.SetToggle(kVirtualCapsLock, c.caps);
        recorded.SetToggle(kVirtualNumLock, c.num);
        recorded.SetToggle(kVirtualScrollLock, c.scroll);
        DOF_WSKeyEventInjector sync(std::move(device), 0, clock, [] { return true; });
        const int64_t start = clock->NowMicroseconds();
        Paced([&] { sync.SyncToggleKeysState(c.wantCaps, c.wantNum, c.wantScroll); });
        const std::vector<tSent> sent = recorded.Sent();
        ASSERT_EQ(sent.size(), c.sent.size());
        for (size_t i = 0; i < sent.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(sent[i], (tSent{c.sent[i].first, c.sent[i].second, start + static_cast<int64_t>(i) * 10000}));
        }
        EXPECT_EQ(clock->NowMicroseconds(), start + static_cast<int64_t>(sent.size()) * 10000);
    }
}

TEST_F(WSKeyInjectorTest, ACallerTheGateRefusesInjectsNothing)
{
    auto device = std::make_unique<RecordingKeyboard>(clock);
    RecordingKeyboard& recorded = *device;
    recorded.SetToggle(kVirtualCapsLock, true);
    DOF_WSKeyEventInjector refused(std::move(device), 0, clock, [] { return false; });
    refused.InjectKeyDown({0x41, 0, 0});
    refused.InjectKeyUp({0x41, 0, 0});
    refused.InjectKeySequence({{0x41, 0, 0}});
    refused.SyncToggleKeysState(false, false, false);
    auto mouse = std::make_unique<RecordingMouse>();
    RecordingMouse& moved = *mouse;
    DOF_WSMouseEventInjector mouseRefused(std::move(mouse), [] { return false; });
    mouseRefused.InjectMouseEvent(1, 1, WSMouseFlags::kMove, 0);
    mouseRefused.InjectMouseEvent(2, 2, WSMouseFlags::kMove, 0);
    EXPECT_TRUE(moved.Sent().empty());
    EXPECT_TRUE(recorded.Sent().empty());
}

TEST(WSMouseEventInjector, TheDataIsItsLowSixteenBitsSigned)
{
    auto device = std::make_unique<RecordingMouse>();
    RecordingMouse& mouse = *device;
    DOF_WSMouseEventInjector injector(std::move(device), [] { return true; });
    injector.InjectMouseEvent(100, -5, WSMouseFlags::kWheel, 0x0000FF88);
    injector.InjectMouseEvent(32768, 32768, WSMouseFlags::kMove | WSMouseFlags::kAbsolute, 0x00010078);
    const std::vector<WSMouseInput> sent = mouse.WaitFor(2);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].dx, 100);
    EXPECT_EQ(sent[0].dy, -5);
    EXPECT_EQ(sent[0].flags, WSMouseFlags::kWheel);
    EXPECT_EQ(sent[0].data, -120);
    EXPECT_EQ(sent[1].data, 120);
}

using WSInjectorsWithoutDevices = QLSTest;

TEST_F(WSInjectorsWithoutDevices, KeysDoNothingAndTheFailureIsLoggedWhileMouseCallsStillWork)
{
    DOF_WSKeyEventInjector keys(nullptr, 2, std::make_shared<DrivenTickClock>(), [] { return true; });
    EXPECT_EQ(QLSCapture::Count("Failed to start Dodoreze virtual keyboard driver: 2"), 1);
    keys.InjectKeyDown({0x41, 0, 0});
    keys.InjectKeyUp({0x41, 0, 0});
    keys.SyncToggleKeysState(true, true, true);  // no state to compare: nothing, and no pause
    EXPECT_EQ(QLSCapture::Count("inject down scanCode: 1e"), 1) << "the call itself still runs";

    auto device = std::make_unique<RecordingMouse>();
    RecordingMouse& mouse = *device;
    DOF_WSMouseEventInjector injector(std::move(device), [] { return true; });
    injector.InjectMouseEvent(1, 2, WSMouseFlags::kMove, 0);
    EXPECT_EQ(mouse.WaitFor(1).size(), 1u);
}

}  // namespace
