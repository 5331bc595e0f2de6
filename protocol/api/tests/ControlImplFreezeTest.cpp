// A processor control's freeze that waits for its surface controls: asked
// again every 500 ms while one answers "not ready", given up after the
// node freeze's time for one that never answers ready.
#include <gtest/gtest.h>

#include <string>

#include "platform/tests/QLSTestCapture.h"
#include "protocol/api/tests/ControlImplFixtures.h"
#include "protocol/nodes/KyFreezePasses.h"

namespace {

int32_t Index(KyControlLegacy& control)
{
    return control.Implementation().GetRemoteHandle().index;
}

// Shortens the give-up time of every freeze for one test.
class ShortGiveUp {
public:
    explicit ShortGiveUp(int64_t microseconds) : m_saved(KyFreezeTiming::Current())
    {
        KyFreezeTiming::Current().giveUpMicroseconds = microseconds;
    }
    ~ShortGiveUp() { KyFreezeTiming::Current() = m_saved; }
    ShortGiveUp(const ShortGiveUp&) = delete;
    ShortGiveUp& operator=(const ShortGiveUp&) = delete;

private:
    KyFreezeTiming m_saved;
};

// Every test logs, so that the give-up is seen in the log.
class ControlImplFreeze : public QLSTest {};

// Whether a line names the surface control as never answering ready.
bool LoggedAsGivenUp(KyControlLegacy& control)
{
    QLSCapture::Collect();
    const std::string handle = ":" + std::to_string(Index(control)) + ":";
    for (const std::string& line : QLSCapture::Lines()) {
        if (line.find("never answered ready") != std::string::npos && line.find(handle) != std::string::npos)
            return true;
    }
    return false;
}

}  // namespace

TEST_F(ControlImplFreeze, ASurfaceControlNotReadyTwiceIsAskedThreeTimes)
{
    ControlSides sides;
    auto processorControl = sides.ProcessorControl();
    auto slow = sides.SurfaceControl(kCTL_Slider, 1);
    auto quick = sides.SurfaceControl(kCTL_Slider, 2);
    sides.Peer(*processorControl, *slow);
    sides.Peer(*processorControl, *quick);
    sides.notReadyAnswers[slow.get()] = 2;

    processorControl->Freeze();

    EXPECT_TRUE(processorControl->Implementation().IsFrozen());
    EXPECT_EQ(sides.node.freezeCalls[Index(*slow)], 3);
    EXPECT_EQ(sides.node.freezeCalls[Index(*quick)], 1);
    EXPECT_TRUE(slow->Implementation().IsFrozen());
    EXPECT_TRUE(quick->Implementation().IsFrozen());
    // Each request reached the surface client with an answer word.
    EXPECT_EQ(sides.SurfaceEventCount(kEVT_Frozen), 4);
    for (const ControlEventSeen& seen : sides.surfaceEvents)
        EXPECT_EQ(seen.dataKind, ImplKyControl::kDataAnswerWord);
}

TEST_F(ControlImplFreeze, WithoutPeersTheControlFreezesAtOnce)
{
    ControlSides sides;
    auto processorControl = sides.ProcessorControl();
    processorControl->Freeze();
    EXPECT_TRUE(processorControl->Implementation().IsFrozen());
    EXPECT_TRUE(sides.node.freezeCalls.empty());

    // Frozen already: nobody is asked.
    auto surfaceControl = sides.SurfaceControl();
    sides.Peer(*processorControl, *surfaceControl);
    processorControl->Freeze();
    EXPECT_TRUE(sides.node.freezeCalls.empty());
}

TEST_F(ControlImplFreeze, SurfaceControlsThatNeverAnswerReadyAreGivenUp)
{
    const ShortGiveUp bound(1200000);
    ControlSides sides;
    auto processorControl = sides.ProcessorControl();
    auto ready = sides.SurfaceControl(kCTL_Slider, 1);
    auto stubborn = sides.SurfaceControl(kCTL_Slider, 2);
    // Held by no surface: it can never answer ready.
    KyControlLegacy orphan(kCTL_Slider, u"orphan");
    orphan.Implementation().AttachNode(&sides.node, static_cast<uint32_t>(sides.node.GetNodeId()));
    sides.Peer(*processorControl, *ready);
    sides.Peer(*processorControl, *stubborn);
    sides.Peer(*processorControl, orphan);
    sides.notReadyAnswers[stubborn.get()] = 1000;

    processorControl->Freeze();

    EXPECT_TRUE(processorControl->Implementation().IsFrozen());
    EXPECT_EQ(sides.node.freezeCalls[Index(*ready)], 1);
    for (KyControlLegacy* pending : {stubborn.get(), &orphan}) {
        const int32_t calls = sides.node.freezeCalls[Index(*pending)];
        EXPECT_GE(calls, 2);
        EXPECT_LE(calls, 4);  // 1.2 s at one pass per 500 ms
        EXPECT_FALSE(pending->Implementation().IsFrozen());
        EXPECT_TRUE(LoggedAsGivenUp(*pending));
    }
    EXPECT_FALSE(LoggedAsGivenUp(*ready));
}

TEST_F(ControlImplFreeze, APeerWithoutHandleIsNotAsked)
{
    ControlSides sides;
    auto processorControl = sides.ProcessorControl();
    auto surfaceControl = sides.SurfaceControl();
    processorControl->Implementation().AddPeer(0, 5, 1);  // no node id
    sides.Peer(*processorControl, *surfaceControl);
    processorControl->Freeze();
    EXPECT_TRUE(processorControl->Implementation().IsFrozen());
    ASSERT_EQ(sides.node.freezeCalls.size(), 1u);
    EXPECT_EQ(sides.node.freezeCalls[Index(*surfaceControl)], 1);
}
