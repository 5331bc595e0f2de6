// The ping task on a driven clock against a bound in-process surface
// application: a host that stops answering is unbound at the fourth failed
// ping and "QV_Name" emptied; a second host that is the same service is not
// pinged twice and goes with the host; a new name of the host is published.
#include <gtest/gtest.h>

#include "CWSPingTask.h"
#include "framework/TransportTimeouts.h"
#include "platform/tests/DrivenTickClock.h"
#include "workstation/tests/WorkstationHostFixture.h"

namespace {

class WSPingTest : public WorkstationHostTest {
protected:
    void SetUp() override
    {
        WorkstationHostTest::SetUp();
        before_ = KyDOF::GetTimeout(KyDOF::kShortReceiveTimeout);
        // An unanswered ping fails after the short receive time.
        KyDOF::SetTimeout(KyDOF::kShortReceiveTimeout, 100);
    }
    void TearDown() override
    {
        task.Stop();
        KyDOF::SetTimeout(KyDOF::kShortReceiveTimeout, before_);
        WorkstationHostTest::TearDown();
    }
    // Starts the task (its first pass runs at once) and waits for the pass.
    void Start()
    {
        task.Start(*workstation);
        ASSERT_TRUE(clock->AwaitSleeper());
    }
    // One more period: the next pass runs; waits until it is over.
    void NextPass()
    {
        clock->Advance(CWSPingTask::kPeriodMicroseconds);
        ASSERT_TRUE(clock->AwaitSleeper());
    }

    std::unique_ptr<DrivenTickClock> ownedClock_ = std::make_unique<DrivenTickClock>();
    DrivenTickClock* clock = ownedClock_.get();
    CWSPingTask task{std::move(ownedClock_)};

private:
    uint32_t before_ = 0;
};

TEST_F(WSPingTest, TheFourthFailedPingUnbindsTheHostAndEmptiesItsName)
{
    ASSERT_TRUE(Bind());
    Start();
    EXPECT_EQ(hostStub_.pings, 1);
    EXPECT_EQ(QVName(), "Studio A");
    hostStub_.withholdPing = true;
    for (int failure = 1; failure <= 3; ++failure) {
        NextPass();
        EXPECT_TRUE(workstation->IsQVBound()) << failure << " failed pings are tolerated";
    }
    NextPass();
    EXPECT_FALSE(workstation->IsQVBound());
    EXPECT_EQ(workstation->BindCount(), 0);
    EXPECT_EQ(QVName(), "");
    EXPECT_EQ(hostStub_.pings, 5);
    NextPass();
    EXPECT_EQ(hostStub_.pings, 5) << "an unbound host is not pinged";
}

TEST_F(WSPingTest, TheHostsNewNameIsPublishedAtTheNextPass)
{
    ASSERT_TRUE(Bind());
    Start();
    EXPECT_EQ(QVName(), "Studio A");
    host.Rename(u"Studio B");
    NextPass();
    EXPECT_EQ(QVName(), "Studio B");
}

TEST_F(WSPingTest, AnAnswerInBetweenStartsTheCountAgain)
{
    ASSERT_TRUE(Bind());
    Start();
    hostStub_.withholdPing = true;
    NextPass();
    NextPass();
    NextPass();
    hostStub_.withholdPing = false;
    NextPass();
    hostStub_.withholdPing = true;
    NextPass();
    NextPass();
    NextPass();
    EXPECT_TRUE(workstation->IsQVBound()) << "three failures since the last answer";
    NextPass();
    EXPECT_FALSE(workstation->IsQVBound());
}

TEST_F(WSPingTest, ASecondHostThatIsTheSameServiceIsPingedOnceAndGoesWithTheHost)
{
    ASSERT_TRUE(Bind());
    ASSERT_TRUE(workstation->BindToGlasmoorproQV(kHostInstance));
    Start();
    EXPECT_EQ(hostStub_.pings, 1) << "only the host is pinged";
    NextPass();
    EXPECT_EQ(hostStub_.pings, 2);
    hostStub_.withholdPing = true;
    for (int failure = 1; failure <= 3; ++failure)
        NextPass();
    EXPECT_TRUE(workstation->GlasmoorproQVBound());
    NextPass();
    EXPECT_FALSE(workstation->IsQVBound());
    EXPECT_FALSE(workstation->GlasmoorproQVBound());
}

}  // namespace
