// LibraryBridge: the bridge as the program brings it up, with the protocol
// library running in the test process, on driver ports 4 to 7 of a loopback
// backend; helpers that deliver the application's messages and wait for
// their effect. The bridge's pauses and stopwatches go by a stepping clock.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "CalderHuiTop.h"
#include "SteppingTickClock.h"
#include "adapters/hui/midi/LoopbackMidiBackend.h"
#include "client/KyControl.h"
#include "client/KyPrimitiveControl.h"
#include "platform/KyText.h"

class LibraryBridge : public testing::Test {
protected:
    using Bytes = std::vector<uint8_t>;
    static constexpr int32_t kFirst = 4;  // driver port of HUI port index 0
    static constexpr int kWaitMs = 5000;

    void SetUp() override
    {
        g_selectedStrip = -1;
        top = CalderHuiTop::GetInstance();
        top->SetClock(clock);
        testing::internal::CaptureStdout();
        ASSERT_TRUE(RunHuiBridge(*top, "TestDAW", "5", [this](int32_t) {
            auto made = std::make_unique<LoopbackMidiBackend>();
            backend = made.get();
            return made;
        }));
        ASSERT_NE(backend, nullptr);
    }
    void TearDown() override
    {
        CalderHuiTop::DeleteInstance();
        // The failures' messages went to the captured output too.
        const std::string printed = testing::internal::GetCapturedStdout();
        if (HasFailure())
            std::fputs(printed.c_str(), stderr);
    }

    // Delivers messages to a driver port, one at a time.
    void Deliver(int32_t port, const std::vector<Bytes>& messages)
    {
        for (const Bytes& m : messages) {
            for (int i = 0; i < kWaitMs && !backend->DeliverMessage(port, m); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // Polls a condition under the bridge lock until it holds, at most kWaitMs.
    static bool Becomes(const std::function<bool()>& condition)
    {
        for (int i = 0; i < kWaitMs; ++i) {
            {
                KyScopedLock hold(CalderHuiTop::GetLock());
                if (condition())
                    return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    // Waits until a port object holds a LED as the application reported it.
    bool HuiLedBecomes(int32_t portIndex, uint8_t zone, uint8_t port, uint8_t on)
    {
        return Becomes([&] { return top->GetHuiPort(portIndex)->GetLed(zone, port) == on; });
    }
    bool RoleBecomes(int32_t role)
    {
        return Becomes([&] { return top->GetPortRole() == role; });
    }
    // Pings a driver port and takes its answer, which the ping filter writes
    // before the messages behind it are dispatched.
    void Ping(int32_t port)
    {
        Deliver(port, {{0x90, 0x00, 0x00}});
        ASSERT_TRUE(backend->WaitOutput(port, 3, kWaitMs));
        EXPECT_EQ(backend->TakeOutput(port), (Bytes{0x90, 0x00, 0x7F}));
    }
    // The long text of entry 0 of a control's primitive (of a text display
    // by default).
    static std::string Text(KyControl& control, uint32_t primitiveId = 0)
    {
        KyScopedLock hold(CalderHuiTop::GetLock());
        KyPrimitiveControl* text = nullptr;
        tString value;
        if (control.GetPrimitive(primitiveId, text) == 0 && text != nullptr)
            text->GetValueAtString(0, value, 2);
        std::string narrow;
        KyWideToNarrow(value.c_str(), narrow);
        return narrow;
    }
    // The current index of one of a control's primitives (99 when unread).
    static uint16_t Index(KyControl& control, uint32_t primitiveId)
    {
        KyScopedLock hold(CalderHuiTop::GetLock());
        KyPrimitiveControl* primitive = nullptr;
        uint16_t index = 99;
        if (control.GetPrimitive(primitiveId, primitive) == 0 && primitive != nullptr)
            primitive->GetCurrentIndex(index);
        return index;
    }
    // What was written to HUI port index 0 to 3 since the last take.
    Bytes Output(int32_t portIndex) { return backend->TakeOutput(kFirst + portIndex); }

    std::shared_ptr<SteppingTickClock> clock = std::make_shared<SteppingTickClock>();
    CalderHuiTop* top = nullptr;
    LoopbackMidiBackend* backend = nullptr;
};
