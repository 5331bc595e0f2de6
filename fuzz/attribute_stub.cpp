// Feeds arbitrary requests to the attribute stub. The first byte picks the
// method number (0 to 15, so numbers past the interface's too), the second
// the dispatcher index (0 to 3), the rest are the arguments. The stub must
// answer with the code the header calls for, call its target only with a
// complete request, and never reach for a reply connection it has not got.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "dof_comm/tests/FakeAttributeTarget.h"
#include "framework/RPCPacketWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const auto method = static_cast<std::uint16_t>(data[0] % 16);
    const auto dispatcherIndex = static_cast<std::uint16_t>(data[1] % 4);

    FakeAttributeTarget target;
    SDOF_KyAttribute stub(&target);
    KyDOF::RPCPacket packet(KyAttributeMethods::Description::kInterfaceId, 0, method, dispatcherIndex);
    {
        KyDOF::RPCPacketWriter writer(packet);
        writer.WriteBytes(data + 2, size - 2);
    }
    const std::int32_t result = stub.Dispatch(packet);

    constexpr std::uint16_t kOneWay = KyAttributeMethods::OneWayAttributeBackdoorCommand::kNumber;
    const bool forAMethod = dispatcherIndex == 1 && method <= kOneWay;
    std::int32_t expected = KyDOF::kDispatchHandlerFailed;  // two-way: no connection to reply on
    if (dispatcherIndex == 0)
        expected = KyDOF::kDispatchIndexZero;
    else if (dispatcherIndex > 1)
        expected = KyDOF::kDispatchIndexOutOfRange;
    else if (method > kOneWay)
        expected = KyDOF::kDispatchNoMethod;
    else if (method == kOneWay)
        expected = KyDOF::kDispatchHandled;
    if (result != expected)
        std::abort();
    // Every request for a method of the interface reaches the target, once.
    if (target.Calls() != (forAMethod ? 1 : 0))
        std::abort();
    return 0;
}
