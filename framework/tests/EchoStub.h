// Test support: a stub that answers a two-way request with its own bytes,
// takes a one-way request without answer, and may take its time over each;
// and the request packets it understands.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "framework/BigEndian.h"
#include "framework/Connection.h"
#include "framework/RPCPacket.h"
#include "framework/Stub.h"

class EchoStub : public KyDOF::Stub {
public:
    static constexpr uint64_t kInterfaceId = 0x4543484F;  // "ECHO"
    static constexpr uint16_t kEcho = 1;                  // two-way: the request comes back
    static constexpr uint16_t kNote = 2;                  // one-way

    explicit EchoStub(int delayMilliseconds = 0) : delay_(delayMilliseconds) {}

    uint64_t GetInterfaceID() override { return kInterfaceId; }
    bool ExpectsReply(const KyDOF::RPCPacket& packet) override
    {
        return packet.interfaceId == kInterfaceId && packet.methodNumber == kEcho;
    }
    int32_t Dispatch(KyDOF::RPCPacket& packet) override
    {
        started.fetch_add(1);
        if (delay_ > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(delay_));
        executed.fetch_add(1);
        if (packet.methodNumber != kEcho)
            return KyDOF::kDispatchHandled;
        const bool sent = packet.connection->SendAndFlush(packet.Data(), static_cast<size_t>(packet.WritePos()));
        return sent ? KyDOF::kDispatchHandled : KyDOF::kDispatchHandlerFailed;
    }

    std::atomic<int> started{0};
    std::atomic<int> executed{0};

private:
    int delay_;
};

// The header of an echo request followed by payload bytes.
inline std::vector<uint8_t> EchoRequestBytes(uint16_t method, size_t payload)
{
    std::vector<uint8_t> bytes(KyDOF::RPCPacket::kHeaderSize + payload, 0x5A);
    KyDOF::StoreBigEndian<uint64_t>(bytes.data(), EchoStub::kInterfaceId);
    KyDOF::StoreBigEndian<uint32_t>(bytes.data() + 8, 0);
    KyDOF::StoreBigEndian<uint16_t>(bytes.data() + 12, method);
    KyDOF::StoreBigEndian<uint16_t>(bytes.data() + 14, 1);
    return bytes;
}

// The same as a packet for a client module.
inline void FillEchoRequest(KyDOF::RPCPacket& packet, uint16_t method, size_t payload)
{
    const std::vector<uint8_t> bytes = EchoRequestBytes(method, payload);
    packet.Reset();
    packet.Write(bytes.data(), bytes.size());
    packet.interfaceId = EchoStub::kInterfaceId;
    packet.objectIndex = 0;
    packet.methodNumber = method;
    packet.dispatcherIndex = 1;
}
