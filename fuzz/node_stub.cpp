// Feeds arbitrary bytes to the node stub as the arguments of one request to
// an application node of this process that holds a processor (or a surface
// node that holds a surface). The first two bytes choose the method (any
// number, most of them valid); of the third, bit 0 chooses the node, bits
// 1-2 the handle written before the rest (none, the processor's, the
// surface's, or the processor's with a stale serial) and bits 3-4 the
// interface of the node's chain (node, node browser, attribute, node). The
// rest are the request's arguments. The stub must read them as far as they
// go without reading outside the packet or reserving what the bytes cannot
// hold, and the node must carry every valid method to its end, whatever the
// arguments and whatever object the handle names.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "dof_comm/RecordIO.h"
#include "dof_comm/SDOF_KyNode.h"
#include "framework/RPCPacketWriter.h"
#include "protocol/api/KyProcessorLegacy.h"
#include "protocol/api/KySurfaceLegacy.h"
#include "protocol/model/ImplKyProcessor.h"
#include "protocol/model/ImplKySurface.h"
#include "protocol/nodes/DOF_KyAppNode.h"
#include "protocol/nodes/KyNodeClient.h"

using namespace KyDOF;
using namespace KyDOF::Node;

namespace {

// The client side of the node: events go nowhere, the meter table is kept.
class QuietNodeClient : public KyNodeClient {
public:
    void DispatchNodeEvent(int32_t, const KyNodeEventPayloads&, int32_t&) override {}
    int32_t SetMeterInfo(const DOF_RAZEV_Types::OneMeterInfo& meter, bool, bool) override
    {
        if (meter.meterId < 0 || meter.meterId >= static_cast<int32_t>(meters_.size()))
            return 63;
        meters_[static_cast<size_t>(meter.meterId)] = meter;
        return 0;
    }
    int32_t GetMeterInfo(int32_t index, DOF_RAZEV_Types::OneMeterInfo& meter) override
    {
        if (index < 0 || index >= static_cast<int32_t>(meters_.size()))
            return 63;
        meter = meters_[static_cast<size_t>(index)];
        return 0;
    }
    void StoreNodeAttribute(int32_t, int32_t) override {}
    void ForwardRelationshipMessage(int32_t, const DOF_RAZEV_Types::BackdoorSendData&) override {}

private:
    std::array<DOF_RAZEV_Types::OneMeterInfo, 20> meters_{};
};

uint64_t RegistrationHandle(const ImplKyObject& object)
{
    const KyObjectHandle handle = object.GetRemoteHandle();
    return static_cast<uint64_t>(static_cast<uint32_t>(handle.serial)) << 32 | static_cast<uint32_t>(handle.index);
}

DOF_RAZEV_Types::tRemoteHandleSpec HandleOf(const ImplKyObject& object, int32_t nodeId)
{
    const KyObjectHandle handle = object.GetRemoteHandle();
    return DOF_RAZEV_Types::tRemoteHandleSpec::Make(nodeId, handle.index, handle.serial);
}

// The two nodes of the process and what they hold, made once and made
// again only when the inputs have grown them: attribute changes a peer sends
// add entries that stay, and a scene that grew without end would spend each
// later input marshalling what the earlier ones left.
struct Scene {
    QuietNodeClient processorClient;
    QuietNodeClient surfaceClient;
    DOF_KyAppNode processorNode{processorClient};
    DOF_KyAppNode surfaceNode{surfaceClient};
    KyProcessorLegacy processor;
    KySurfaceLegacy surface;
    SDOF_KyNode processorStub{&processorNode};
    SDOF_KyNode surfaceStub{&surfaceNode};

    Scene()
    {
        if (processorNode.RegisterProcessor(processor.Implementation(),
                                            RegistrationHandle(processor.Implementation())) != 0 ||
            surfaceNode.RegisterSurface(surface.Implementation(), RegistrationHandle(surface.Implementation())) != 0)
            std::abort();
    }

    static constexpr int32_t kMaxAttributes = 256;
    bool Grown()
    {
        return processor.Implementation().Attributes().GetAttributeCount() > kMaxAttributes ||
               surface.Implementation().Attributes().GetAttributeCount() > kMaxAttributes;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    static std::unique_ptr<Scene> made;
    if (!made || made->Grown())
        made = std::make_unique<Scene>();
    Scene& scene = *made;
    struct Level {
        uint64_t interfaceId;
        uint16_t dispatcherIndex;
        uint16_t methodCount;
    };
    static constexpr Level kLevels[] = {
        {NodeMethods::Description::kInterfaceId, NodeMethods::Description::kDispatcherIndex, NodeMethods::kMethodCount},
        {KyNodeBrowserMethods::Description::kInterfaceId, KyNodeBrowserMethods::Description::kDispatcherIndex,
         KyNodeBrowserMethods::kMethodCount},
        {KyAttributeMethods::Description::kInterfaceId, KyAttributeMethods::Description::kDispatcherIndex,
         KyAttributeMethods::kMethodCount},
        {NodeMethods::Description::kInterfaceId, NodeMethods::Description::kDispatcherIndex, NodeMethods::kMethodCount},
    };
    const Level& level = kLevels[(data[2] >> 3) & 3u];
    const uint16_t selector = static_cast<uint16_t>(data[0] << 8 | data[1]);
    const uint16_t method = selector & 0x8000u ? selector & 0x7FFFu : selector % level.methodCount;
    // An attach connects back to the caller's node-browser service and waits
    // seconds for it to come online: no service of the run answers.
    if (level.dispatcherIndex == KyNodeBrowserMethods::Description::kDispatcherIndex &&
        method == KyNodeBrowserMethods::AttachToNode::kNumber)
        return 0;
    const bool toSurfaceNode = (data[2] & 1u) != 0;
    DOF_KyAppNode& node = toSurfaceNode ? scene.surfaceNode : scene.processorNode;
    SDOF_KyNode& stub = toSurfaceNode ? scene.surfaceStub : scene.processorStub;

    RPCPacket packet(level.interfaceId, 0, method, level.dispatcherIndex);
    {
        RPCPacketWriter writer(packet);
        DOF_RAZEV_Types::tRemoteHandleSpec handle;
        switch ((data[2] >> 1) & 3u) {
            case 1:
                handle = HandleOf(scene.processor.Implementation(), scene.processorNode.GetNodeId());
                break;
            case 2:
                handle = HandleOf(scene.surface.Implementation(), scene.surfaceNode.GetNodeId());
                break;
            case 3:
                handle = HandleOf(scene.processor.Implementation(), node.GetNodeId());
                handle.objectKeyB += 1;
                break;
            default:
                break;
        }
        if (handle.IsSet())
            DOF_RAZEV_Types::Write(writer, handle);
        if (size > 3)
            writer.WriteBytes(data + 3, size - 3);
    }
    const int32_t result = stub.Dispatch(packet);
    if (method < level.methodCount) {
        // One-way methods are handled; a two-way reply has no connection to go to.
        if (result != kDispatchHandled && result != kDispatchHandlerFailed)
            std::abort();
    } else if (result != kDispatchNoMethod) {
        std::abort();
    }
    return 0;
}
