// Keys and mouse records through the workstation's published service to
// its injectors' devices: only once a surface application is bound, a key
// sequence too long refused from its count, a short one in order.
#include <gtest/gtest.h>

#include <future>

#include "dof_comm/WSKeyEventInjectorInterface.h"
#include "dof_comm/WSMouseEventInjectorInterface.h"
#include "platform/tests/DrivenTickClock.h"
#include "workstation/tests/RecordingInputDevices.h"
#include "workstation/tests/WorkstationHostFixture.h"

namespace {

class WSInjectionRoadTest : public WorkstationHostTest {
protected:
    void SetUp() override
    {
        auto recordedKeys = std::make_unique<RecordingKeyboard>(clock);
        keyboard = recordedKeys.get();
        auto recordedMouse = std::make_unique<RecordingMouse>();
        mouse = recordedMouse.get();
        devices = {std::move(recordedKeys), 0, std::move(recordedMouse), clock};
        WorkstationHostTest::SetUp();
        uint32_t index = 0;
        proxy.GetKeyInjectorIndex(index);
        ASSERT_TRUE(link->BindInterface(keys, static_cast<int32_t>(index)));
        proxy.GetMouseInjectorIndex(index);
        ASSERT_TRUE(link->BindInterface(pointer, static_cast<int32_t>(index)));
    }
    void TearDown() override
    {
        keys.Unbind();
        pointer.Unbind();
        WorkstationHostTest::TearDown();
    }
    // A two-way call on the workstation: the one-way calls sent before it
    // have been dispatched once it returns.
    void Drain()
    {
        bool bound = false;
        proxy.IsQVBound(bound);
    }

    std::shared_ptr<DrivenTickClock> clock = std::make_shared<DrivenTickClock>();
    RecordingKeyboard* keyboard = nullptr;
    RecordingMouse* mouse = nullptr;
    IDOF_WSKeyEventInjector keys;
    IDOF_WSMouseEventInjector pointer;
};

TEST_F(WSInjectionRoadTest, InputIsTakenOnlyOnceASurfaceApplicationIsBound)
{
    keys.InjectKeyDown({0x41, 0, 0});
    pointer.InjectMouseEvent(1, 1, static_cast<int32_t>(WSMouseFlags::kMove), 0);
    Drain();
    EXPECT_TRUE(keyboard->Sent().empty());
    EXPECT_TRUE(mouse->Sent().empty());
    EXPECT_EQ(QLSCapture::Count("refused input from a caller other than the bound surface application"), 1)
        << "logged once per caller";

    ASSERT_TRUE(Bind());
    keys.InjectKeyDown({0x41, 0, 0});
    keys.InjectKeyUp({0x41, 0, 0});
    pointer.InjectMouseEvent(2, 3, static_cast<int32_t>(WSMouseFlags::kWheel), 0x0000FF88);
    const std::vector<RecordingKeyboard::tSent> sent = keyboard->WaitFor(2);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].scanCode, 0x1E);
    EXPECT_EQ(sent[0].flags, 0x00);
    EXPECT_EQ(sent[1].flags, 0x80);
    const std::vector<WSMouseInput> moved = mouse->WaitFor(1);
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved[0].data, -120);

    proxy.UnbindFromQV();
    keys.InjectKeyDown({0x42, 0, 0});
    Drain();
    EXPECT_EQ(keyboard->Sent().size(), 2u) << "unbound again, nothing more is taken";
}

TEST_F(WSInjectionRoadTest, ALongSequenceIsRefusedFromItsCountAndAShortOneArrivesInOrder)
{
    ASSERT_TRUE(Bind());
    keys.InjectKeySequence(std::vector<QVTypes::tKeyEvent>(DOF_WSKeyEventInjector::kMaxSequence + 1, {0x41, 0, 0}));
    keys.InjectKeySequence({{0x41, 0, 0}, {0x42, 0, 0}, {0x43, 2, 0}});
    const int64_t start = clock->NowMicroseconds();
    for (int pause = 0; pause < 3; ++pause) {
        ASSERT_TRUE(clock->AwaitSleeper());
        clock->Advance(DOF_WSKeyEventInjector::kKeyPauseMicroseconds);
    }
    Drain();
    const std::vector<RecordingKeyboard::tSent> expected = {
        {0x1E, 0x00, start}, {0x30, 0x00, start + 10000}, {0x2E, 0x80, start + 20000}};
    EXPECT_EQ(keyboard->Sent(), expected);
    EXPECT_EQ(QLSCapture::Count("refused a key sequence of 513 keys unread"), 1);
}

}  // namespace
