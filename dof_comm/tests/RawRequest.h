// Test support: requests that no stub can handle, one per dispatch failure,
// each with the code the server reports for it.
#pragma once

#include <cstdint>

#include "dof_comm/probe/ProbeInterface.h"
#include "framework/RPCPacketWriter.h"

struct RawRequestCase {
    const char* name;
    uint64_t interfaceId;
    uint32_t objectIndex;
    uint16_t methodNumber;
    uint16_t dispatcherIndex;
    bool withArguments;    // Add's two int32 arguments, or only one
    int32_t expectedCode;  // the server's dispatch result

    void Build(KyDOF::RPCPacket& packet) const
    {
        packet.interfaceId = interfaceId;
        packet.objectIndex = objectIndex;
        packet.methodNumber = methodNumber;
        packet.dispatcherIndex = dispatcherIndex;
        KyDOF::RPCPacketWriter writer(packet);
        writer.WriteInt32(1);
        if (withArguments)
            writer.WriteInt32(2);
    }
};

inline constexpr uint64_t kProbeId = KyDOF::Probe::ProbeMethods::Description::kInterfaceId;
inline constexpr uint16_t kAdd = KyDOF::Probe::ProbeMethods::Add::kNumber;

inline constexpr RawRequestCase kFailingRequests[] = {
    {"dispatcher index out of range", kProbeId, 0, kAdd, 2, true, KyDOF::kDispatchIndexOutOfRange},
    {"wrong interface id", kProbeId + 1, 0, kAdd, 1, true, KyDOF::kDispatchWrongInterface},
    {"no stub at the object index", kProbeId, 1, kAdd, 1, true, KyDOF::kDispatchNoStub},
    {"no such method", kProbeId, 0, KyDOF::Probe::ProbeMethods::kMethodCount, 1, true, KyDOF::kDispatchNoMethod},
    {"dispatcher index 0", kProbeId, 0, kAdd, 0, true, KyDOF::kDispatchIndexZero},
    {"handler failed on a short request", kProbeId, 0, kAdd, 1, false, KyDOF::kDispatchHandlerFailed},
};
