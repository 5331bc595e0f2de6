// KyDOF::SendManager: registration, periodic flushing, pausing and ending.
#include <gtest/gtest.h>

#include <fstream>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "framework/RPCPacket.h"
#include "framework/SendManager.h"
#include "framework/SendSet.h"
#include "framework/tests/ConnectionPair.h"

using KyDOF::Connection;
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
        // Hold the send lock so the periodic pass skips the connection: the
        // first block leaves at once, the second waits in the queue and
        // leaves with the removal's last flush.
        KyScopedLock guard(pair.connection.GetSendLock());
        const uint8_t first = 4;
        const uint8_t second = 5;
        ASSERT_TRUE(pair.connection.SendPeriodic(&first, 1));
        ASSERT_TRUE(pair.connection.SendPeriodic(&second, 1));
        // One write: the second block waits in the queue. (The queue's size
        // is not read here: that takes the write lock, which is taken before
        // the send lock, never under it.)
        EXPECT_EQ(pair.connection.Writes(), 1u);
    }
    manager.RemoveConnection(&pair.connection);
    EXPECT_EQ(pair.PeerRead(10), (std::vector<uint8_t>{0, 0, 0, 1, 4, 0, 0, 0, 1, 5}));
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

TEST_F(SendManagerFlushTest, OneWayBlockOnAnIdleConnectionIsWrittenBeforeTheCallReturns)
{
    // The send lock held by this thread keeps the manager's pass away: only
    // the caller itself can write the block.
    {
        KyScopedLock guard(pair.connection.GetSendLock());
        const uint8_t value = 7;
        ASSERT_TRUE(pair.connection.SendPeriodic(&value, 1));
        EXPECT_EQ(pair.connection.Writes(), 1u);
    }
    EXPECT_EQ(pair.connection.PendingBytes(), 0u);
    EXPECT_EQ(pair.PeerRead(5), (std::vector<uint8_t>{0, 0, 0, 1, 7}));
}

// A block sent at once does not wait for the flush that the blocks queued
// before it wait for: it takes them with it, in order, in one write.
TEST_F(SendManagerFlushTest, ABlockSentAtOnceTakesTheQueuedBlocksWithIt)
{
    const uint8_t values[] = {1, 2, 3, 4};
    {
        // The manager's pass is kept away: only the callers write.
        KyScopedLock guard(pair.connection.GetSendLock());
        ASSERT_TRUE(pair.connection.SendPeriodic(&values[0], 1));  // idle: leaves, arms the flush
        ASSERT_TRUE(pair.connection.SendPeriodic(&values[1], 1));
        ASSERT_TRUE(pair.connection.SendPeriodic(&values[2], 1));
        EXPECT_EQ(pair.connection.Writes(), 1u) << "the second and third wait for the flush";
        ASSERT_TRUE(pair.connection.SendAtOnce(&values[3], 1));
        EXPECT_EQ(pair.connection.Writes(), 2u);
    }
    EXPECT_EQ(pair.PeerRead(20), (std::vector<uint8_t>{0, 0, 0, 1, 1, 0, 0, 0, 1, 2, 0, 0, 0, 1, 3, 0, 0, 0, 1, 4}));
    EXPECT_EQ(pair.connection.PendingBytes(), 0u);
    EXPECT_EQ(pair.connection.Writes(), 2u) << "nothing was left for the flush";
}

// The sender of a set of blocks writes them when it is done: those queued
// behind the first leave together in one write, not with the flush.
TEST_F(SendManagerFlushTest, BlocksFlushedNowLeaveTogetherBeforeTheCallReturns)
{
    const uint8_t values[] = {1, 2, 3};
    {
        // The manager's pass is kept away: only this thread writes.
        KyScopedLock guard(pair.connection.GetSendLock());
        for (const uint8_t& value : values)
            ASSERT_TRUE(pair.connection.SendPeriodic(&value, 1));
        EXPECT_EQ(pair.connection.Writes(), 1u) << "the second and third wait for the flush";
        manager.FlushQueuedNow();
        EXPECT_EQ(pair.connection.Writes(), 2u);
        manager.FlushQueuedNow();  // nothing queued: no write
        EXPECT_EQ(pair.connection.Writes(), 2u);
    }
    EXPECT_EQ(pair.connection.PendingBytes(), 0u);
    EXPECT_EQ(pair.PeerRead(15), (std::vector<uint8_t>{0, 0, 0, 1, 1, 0, 0, 0, 1, 2, 0, 0, 0, 1, 3}));
}

// A connection another thread is queueing on is not waited for: its blocks
// leave with the armed flush.
TEST_F(SendManagerFlushTest, BlocksOfABusyConnectionAreLeftToTheFlush)
{
    const uint8_t values[] = {4, 5};
    std::promise<void> held;
    std::promise<void> release;
    // The other thread queues with the send lock held, and keeps holding it
    // (so the manager's pass is kept away too).
    std::thread holder([&] {
        KyScopedLock guard(pair.connection.GetSendLock());
        for (const uint8_t& value : values)
            EXPECT_TRUE(pair.connection.SendPeriodic(&value, 1));
        held.set_value();
        release.get_future().wait();
    });
    held.get_future().wait();
    EXPECT_EQ(pair.connection.Writes(), 1u);
    manager.FlushQueuedNow();
    EXPECT_EQ(pair.connection.Writes(), 1u) << "the flush wrote on a busy connection";
    release.set_value();
    holder.join();
    EXPECT_EQ(pair.PeerRead(10), (std::vector<uint8_t>{0, 0, 0, 1, 4, 0, 0, 0, 1, 5}));
}

// The requests of a set wait for its outermost end, then leave together
// before it returns.
TEST(SendSetTest, TheOutermostEndWritesWhatTheSetQueued)
{
    SendManager* manager = SendManager::Instance();
    ConnectionPair pair;
    manager->AddConnection(&pair.connection);
    const uint8_t values[] = {1, 2, 3};
    {
        // The manager's pass is kept away: only this thread writes.
        KyScopedLock guard(pair.connection.GetSendLock());
        KyDOF::SendSet outer;
        ASSERT_TRUE(pair.connection.SendPeriodic(&values[0], 1));  // idle: leaves, arms the flush
        {
            KyDOF::SendSet inner;
            ASSERT_TRUE(pair.connection.SendPeriodic(&values[1], 1));
        }
        ASSERT_TRUE(pair.connection.SendPeriodic(&values[2], 1));
        EXPECT_EQ(pair.connection.Writes(), 1u) << "an inner set wrote";
    }
    EXPECT_EQ(pair.connection.Writes(), 2u);
    EXPECT_EQ(pair.PeerRead(15), (std::vector<uint8_t>{0, 0, 0, 1, 1, 0, 0, 0, 1, 2, 0, 0, 0, 1, 3}));
    manager->RemoveConnection(&pair.connection);
    SendManager::Destroy();
}

namespace {

// One end of a link registered with a send manager, and the blocks that
// reached the other end.
class Link {
public:
    virtual ~Link() = default;
    virtual Connection& Sender() = 0;
    // The payloads of the first count blocks received, in order.
    virtual std::vector<uint8_t> ReceiveOneByteBlocks(size_t count) = 0;
};

class StreamLink : public Link {
public:
    Connection& Sender() override { return pair_.connection; }
    std::vector<uint8_t> ReceiveOneByteBlocks(size_t count) override
    {
        const std::vector<uint8_t> bytes = pair_.PeerRead(5 * count);
        std::vector<uint8_t> payloads;
        for (size_t at = 0; at + 5 <= bytes.size(); at += 5) {
            EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + long(at), bytes.begin() + long(at) + 4), BlockHeader(1));
            payloads.push_back(bytes[at + 4]);
        }
        return payloads;
    }

private:
    ConnectionPair pair_;
};

// The multicast link's kind: a datagram connection to a bound datagram
// socket on 127.0.0.1.
class DatagramLink : public Link {
public:
    DatagramLink()
    {
        KyDataSocketPtr in(KyHeapNew<KyDataSocket>());
        EXPECT_EQ(in->Open(AF_INET, KySocket::kDatagram), 0);
        EXPECT_EQ(in->Bind(Loopback()), 0);
        receiver_.TakeSocket(std::move(in));
        EXPECT_TRUE(receiver_.SetOptions());
        KySocketAddress target;
        EXPECT_EQ(receiver_.GetSocket()->GetLocalAddress(target), 0);
        KyDataSocketPtr out(KyHeapNew<KyDataSocket>());
        EXPECT_EQ(out->Open(AF_INET, KySocket::kDatagram), 0);
        sender_.TakeSocket(std::move(out));
        sender_.SetOptions();
        sender_.SetRemoteAddress(target);
    }
    Connection& Sender() override { return sender_; }
    std::vector<uint8_t> ReceiveOneByteBlocks(size_t count) override
    {
        std::vector<uint8_t> payloads;
        KyDOF::RPCPacket packet;
        while (payloads.size() < count && receiver_.GetSocket()->WaitForReadReady(KyTime(5000000)) == 0 &&
               receiver_.Receive(KyDOF::ReceiveTimeout::kShort)) {
            while (receiver_.FillPacket(packet)) {
                EXPECT_EQ(packet.WritePos(), 1u);
                payloads.push_back(packet.Data()[0]);
            }
        }
        return payloads;
    }

private:
    Connection receiver_;
    Connection sender_;
};

}  // namespace

// A run of one-way blocks: the first leaves at once and arms a flush; the
// rest collect until that flush and leave together, in order. The send
// lock held meanwhile keeps the manager's pass from coming between them.
TEST(SendManagerTest, OneWayBlocksInARowLeaveInTwoWritesInOrder)
{
    constexpr size_t kBlocks = 100;
    for (const bool datagram : {false, true}) {
        SCOPED_TRACE(datagram ? "datagram" : "stream");
        SendManager manager;
        std::unique_ptr<Link> link;
        if (datagram)
            link = std::make_unique<DatagramLink>();
        else
            link = std::make_unique<StreamLink>();
        Connection& connection = link->Sender();
        manager.AddConnection(&connection);
        ASSERT_TRUE(ReachesState(manager, SendManager::kRunning));
        std::vector<uint8_t> sent;
        {
            KyScopedLock guard(connection.GetSendLock());
            for (size_t i = 0; i < kBlocks; ++i) {
                sent.push_back(static_cast<uint8_t>(i));
                ASSERT_TRUE(connection.SendPeriodic(&sent.back(), 1));
            }
            EXPECT_EQ(connection.Writes(), 1u) << "only the first leaves before the flush";
        }
        EXPECT_EQ(link->ReceiveOneByteBlocks(kBlocks), sent);
        EXPECT_EQ(connection.Writes(), 2u);
        EXPECT_EQ(connection.PendingBytes(), 0u);
        manager.RemoveConnection(&connection);
    }
}
