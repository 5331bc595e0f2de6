// KyDOF::SendManager: registration, periodic flushing, pausing and ending.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "framework/SendManager.h"
#include "framework/tests/ConnectionPair.h"

using KyDOF::SendManager;

namespace {

// Polls until the manager reaches the state or 5 s have passed.
bool ReachesState(SendManager& manager, SendManager::State state)
{
    for (int i = 0; i < 5000; ++i) {
        if (manager.GetState() == state)
            return true;
        KySleepMilliseconds(1);
    }
    return manager.GetState() == state;
}

// Voluntary context switches of one thread of this process so far.
long VoluntarySwitches(uint32_t tid)
{
    std::ifstream status("/proc/self/task/" + std::to_string(tid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("voluntary_ctxt_switches:", 0) == 0)
            return std::stol(line.substr(line.find(':') + 1));
    return -1;
}

}  // namespace

TEST(SendManagerTest, QueuedBlocksLeaveWithoutAnExplicitFlush)
{
    SendManager manager;
    EXPECT_EQ(manager.GetName(), "KyDOF SendManager");
    ConnectionPair pair;
    manager.AddConnection(&pair.connection);
    ASSERT_TRUE(ReachesState(manager, SendManager::kRunning));
    const uint8_t bytes[] = {1, 2};
    ASSERT_TRUE(pair.connection.SendPeriodic(bytes, sizeof bytes));
    ASSERT_TRUE(pair.connection.SendPeriodic(bytes, sizeof bytes));
    EXPECT_TRUE(pair.PeerReadable(5000000));
    EXPECT_EQ(pair.PeerRead(12), (std::vector<uint8_t>{0, 0, 0, 2, 1, 2, 0, 0, 0, 2, 1, 2}));
    manager.RemoveConnection(&pair.connection);
}

TEST(SendManagerTest, RegisteringTwiceKeepsOneEntry)
{
    SendManager manager;
    ConnectionPair pair;
    manager.AddConnection(&pair.connection);
    manager.AddConnection(&pair.connection);
    EXPECT_EQ(manager.ConnectionCount(), 1u);
    manager.RemoveConnection(&pair.connection);
    EXPECT_EQ(manager.ConnectionCount(), 0u);
}

TEST(SendManagerTest, RemovingTheLastConnectionFlushesItAndPauses)
{
    SendManager manager;
    ConnectionPair pair;
    manager.AddConnection(&pair.connection);
    ASSERT_TRUE(ReachesState(manager, SendManager::kRunning));
    {
        // Hold the send lock so the periodic pass skips the connection; the
        // bytes then leave with the removal's last flush.
        KyScopedLock guard(pair.connection.GetSendLock());
        const uint8_t byte = 5;
        ASSERT_TRUE(pair.connection.SendPeriodic(&byte, 1));
    }
    manager.RemoveConnection(&pair.connection);
    EXPECT_EQ(pair.PeerRead(5), (std::vector<uint8_t>{0, 0, 0, 1, 5}));
    EXPECT_TRUE(ReachesState(manager, SendManager::kPaused));

    manager.AddConnection(&pair.connection);
    EXPECT_TRUE(ReachesState(manager, SendManager::kRunning)) << "a new registration resumes flushing";
    manager.RemoveConnection(&pair.connection);
}

TEST(SendManagerTest, FourBytesAreNotWorthAWrite)
{
    SendManager manager;
    ConnectionPair pair;
    manager.AddConnection(&pair.connection);
    ASSERT_TRUE(ReachesState(manager, SendManager::kRunning));
    ASSERT_TRUE(pair.connection.SendPeriodic(nullptr, 0));
    EXPECT_FALSE(pair.PeerReadable(50000));
    EXPECT_EQ(pair.connection.PendingBytes(), 4u);
    manager.RemoveConnection(&pair.connection);
}

TEST(SendManagerTest, DestroyedWhilePausedEnds)
{
    auto* manager = new SendManager();
    ConnectionPair pair;
    manager->AddConnection(&pair.connection);
    manager->RemoveConnection(&pair.connection);
    ASSERT_TRUE(ReachesState(*manager, SendManager::kPaused));
    delete manager;  // joins its thread
    SUCCEED();
}

TEST(SendManagerTest, InstanceIsOneAndDestroyClearsIt)
{
    SendManager* first = SendManager::Instance();
    EXPECT_EQ(SendManager::Instance(), first);
    EXPECT_TRUE(first->IsRunning());
    SendManager::Destroy();
    SendManager* second = SendManager::Instance();
    EXPECT_TRUE(second->IsRunning());
    SendManager::Destroy();
}

// A running manager with one registered connection.
class SendManagerFlushTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        manager.AddConnection(&pair.connection);
        ASSERT_TRUE(ReachesState(manager, SendManager::kRunning));
    }
    void TearDown() override { manager.RemoveConnection(&pair.connection); }
    // Queues a one-byte block and reads it at the peer, flushed by the manager.
    void QueueAndReceive(uint8_t value)
    {
        ASSERT_TRUE(pair.connection.SendPeriodic(&value, 1));
        EXPECT_TRUE(pair.PeerReadable(5000000));
        EXPECT_EQ(pair.PeerRead(5), (std::vector<uint8_t>{0, 0, 0, 1, value}));
    }

    SendManager manager;
    ConnectionPair pair;
};

TEST_F(SendManagerFlushTest, ValueWrittenAfterALongIdleTimeIsFlushed)
{
    QueueAndReceive(1);
    KySleepMilliseconds(500);  // the manager has long gone back to sleep
    QueueAndReceive(2);        // the write wakes it
}

// With a connection registered and nothing queued, the thread sleeps instead
// of waking every interval (which would be about 250 switches here).
TEST_F(SendManagerFlushTest, NothingQueuedKeepsTheThreadAsleep)
{
    QueueAndReceive(3);
    KySleepMilliseconds(50);  // the flush that sent it has finished
    const long before = VoluntarySwitches(manager.GetThreadId());
    ASSERT_GE(before, 0);
    KySleepMilliseconds(500);
    EXPECT_LE(VoluntarySwitches(manager.GetThreadId()) - before, 10);
}
