// Test support for the batched meter sender: a node of fixed id and mode, a
// fixture with its own settings folder, and a UDP receiver on 127.0.0.1.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "framework/KyMeterBatch.h"
#include "platform/KyDataSocket.h"
#include "platform/tests/KyTestSettingsHome.h"

class MeterTestNode : public KyMeterNode {
public:
    explicit MeterTestNode(uint32_t id) : m_id(id) {}
    uint32_t GetMeterNodeId() override { return m_id; }
    int32_t GetMeterIntegerAttribute(int32_t key) override
    {
        return key == kBatchedMeterModeAttribute ? m_mode.load() : 0;
    }
    // Sets attribute 94 as the node does: the batch gets a copy.
    void SetMode(KyMeterBatch& batch, int32_t mode)
    {
        m_mode = mode;
        batch.SetMode(mode);
    }

private:
    uint32_t m_id;
    std::atomic<int32_t> m_mode{KyMeterBatch::kInitialMode};
};

// The batched meter lock with the staging view, held for one scope (an
// assertion that returns early included).
class KY_SCOPED_CAPABILITY StagingHold {
public:
    explicit StagingHold(KyMeterBatch& batch) KY_ACQUIRE(KyMeterBatch::GetLock()) : m_batch(batch)
    {
        m_batch.LockAndGetStaging(view);
    }
    ~StagingHold() KY_RELEASE() { m_batch.Unlock(); }
    StagingHold(const StagingHold&) = delete;
    StagingHold& operator=(const StagingHold&) = delete;

    KyMeterStagingView view;

private:
    KyMeterBatch& m_batch;
};

// Datagrams sent to 127.0.0.1 at a port of the system's choosing.
class MeterReceiver {
public:
    MeterReceiver()
    {
        EXPECT_EQ(m_socket.Open(AF_INET, KySocket::kDatagram), 0);
        EXPECT_EQ(m_socket.SetBufferSizes(1 << 20, 1 << 16), 0);
        EXPECT_EQ(m_socket.Bind(KySocketAddress(0x7F000001u, 0)), 0);
        EXPECT_EQ(m_socket.GetLocalAddress(m_address), 0);
    }
    const KySocketAddress& Address() const { return m_address; }

    // The next datagram, or nothing when none arrives within 5 s.
    std::optional<std::vector<uint8_t>> Next()
    {
        if (m_socket.WaitForReadReady(KyTime(5000000)) != 0)
            return std::nullopt;
        std::vector<uint8_t> datagram(2048);
        KySocketAddress from;
        size_t size = datagram.size();
        if (m_socket.ReadFrom(from, datagram.data(), size) != 0)
            return std::nullopt;
        datagram.resize(size);
        return datagram;
    }
    // True when no datagram is waiting. Loopback delivers a datagram before
    // the send returns, so this needs no waiting.
    bool Empty() { return m_socket.WaitForReadReady(KyTime(0)) != 0; }

private:
    KyDataSocket m_socket;
    KySocketAddress m_address;
};

// A batch of a node with id kNodeId, built in a settings folder of its own.
class MeterBatchTest : public ::testing::Test {
protected:
    static constexpr uint32_t kNodeId = 0x11223344;

    MeterBatchTest() : m_node(kNodeId), m_batch(std::make_unique<KyMeterBatch>(&m_node)) {}

    // Points the datagrams at the receiver and switches batching on.
    void StartSending(MeterReceiver& receiver)
    {
        KyMeterBatch::SetDestination(receiver.Address());
        m_node.SetMode(*m_batch, KyMeterBatch::kFirstBatchingMode);
    }

    // Fills the first slots of a class with a byte pattern (tags too), as
    // earlier meters of the process may have left them.
    void FillStaging(int32_t slotClass, uint32_t slots, uint8_t pattern)
    {
        const StagingHold staging(*m_batch);
        ASSERT_GE(staging.view.slots[slotClass], slots);
        std::memset(staging.view.data[slotClass], pattern, 4u * slots * KyMeterTables::WordsPerSlot(slotClass));
        std::memset(staging.view.tags[slotClass], pattern, slots);
    }

    // A 32-bit word of a slot of the staging buffer.
    uint32_t StagedWord(int32_t slotClass, uint32_t slot, uint32_t word)
    {
        uint32_t* data[10] = {};
        uint8_t* tags[10] = {};
        m_batch->LockAndGetStagingBuffers(data, tags);
        const uint32_t value = data[slotClass][slot * KyMeterTables::WordsPerSlot(slotClass) + word];
        m_batch->Unlock();
        return value;
    }
    uint8_t StagedTag(int32_t slotClass, uint32_t slot)
    {
        uint32_t* data[10] = {};
        uint8_t* tags[10] = {};
        m_batch->LockAndGetStagingBuffers(data, tags);
        const uint8_t tag = tags[slotClass][slot];
        m_batch->Unlock();
        return tag;
    }

    KyTestSettingsHome m_home;
    MeterTestNode m_node;
    std::unique_ptr<KyMeterBatch> m_batch;
};
