// The remote-call lock's shared side as a local call's path asks it of the
// process: given back once when taken, never when not.
#include <gtest/gtest.h>

#include "protocol/nodes/KyNodeCallRoute.h"
#include "protocol/nodes/KyNodeUpdates.h"
#include "protocol/nodes/tests/ScopedInstalled.h"

namespace {

class CountingUpdates final : public KyNodeUpdates {
public:
    explicit CountingUpdates(bool takes) : takes_(takes) {}
    int taken = 0;
    int given = 0;

    void StartForProcessor() override {}
    void StartForSurface() override {}
    void AddLink(DOF_KyAppNode&, int32_t) override {}
    void RemoveNode(DOF_KyAppNode&) override {}
    void SetMulticast(bool) override {}
    void RequestMeterRefresh() override {}
    void NotifyWork() override {}
    void PauseForFreeze() override {}
    void ResumeAfterThaw() override {}
    void ReceiveBatch(uint32_t, const uint8_t*, std::size_t) override {}
    void AddFrozenNode(int32_t) override {}
    void RemoveFrozenNode(int32_t) override {}
    bool TakeRemoteCallShared() override
    {
        ++taken;
        return takes_;
    }
    void GiveRemoteCallShared() override { ++given; }

private:
    bool takes_;
};

using InstalledUpdates = ScopedInstalled<KyNodeUpdates>;

TEST(NodeUpdates, TheSharedSideIsGivenBackOnlyWhenItWasTaken)
{
    struct Case {
        bool takes;
        int given;
    };
    for (const Case& c : {Case{true, 1}, Case{false, 0}}) {
        CountingUpdates updates(c.takes);
        const InstalledUpdates installed(&updates);
        {
            const KyRemoteCallSharedSide side;
            EXPECT_EQ(updates.taken, 1) << c.takes;
            EXPECT_EQ(updates.given, 0) << c.takes;
        }
        EXPECT_EQ(updates.taken, 1) << c.takes;
        EXPECT_EQ(updates.given, c.given) << c.takes;
    }
}

TEST(NodeUpdates, WithNoneInstalledALocalCallHoldsNothing)
{
    CountingUpdates later(true);
    {
        const InstalledUpdates none(nullptr);
        const KyRemoteCallSharedSide side;
        // Installed while the side is held: what was not taken is not given.
        KyInstallNodeUpdates(&later);
    }
    EXPECT_EQ(later.taken, 0);
    EXPECT_EQ(later.given, 0);
}

}  // namespace
