// The razevpeer commands of processors and surfaces: making them, naming
// them, their attributes, their registration with a node, freezing and
// thawing, the backdoor commands a processor sends its surfaces, and the
// answers to their events.
#include <string>

#include "dof_comm/SendRecords.h"
#include "platform/KyText.h"
#include "platform/peerlines/PeerOutput.h"
#include "protocol/api/KyNodeLegacy.h"
#include "protocol/api/KyProcessorLegacy.h"
#include "protocol/api/KySurfaceLegacy.h"
#include "protocol/core/KyPeerList.h"
#include "protocol/model/ImplKyProcessor.h"
#include "protocol/model/ImplKySurface.h"
#include "protocol/nodes/DOF_KyAppNode.h"
#include "protocol/peer/PeerPayloadJson.h"
#include "protocol/peer/PeerSession.h"

namespace RazevPeer {
namespace {

constexpr int32_t kFrozenEvent = 4;

// The object kinds the commands name.
constexpr const char* kNodeKind = "node";
constexpr const char* kProcessorKind = "proc";
constexpr const char* kSurfaceKind = "surf";

// The implementation of a processor or surface client object.
ImplKyObject& ImplementationOf(KyCommonLegacy& object)
{
    if (auto* processor = dynamic_cast<KyProcessorLegacy*>(&object))
        return processor->Implementation();
    return static_cast<KySurfaceLegacy&>(object).Implementation();
}

}  // namespace

KyProcessorLegacy* PeerSession::ProcessorAt(const std::string& word, JsonLine& result)
{
    return ItemAt(processors_, word, "processor", result);
}

KySurfaceLegacy* PeerSession::SurfaceAt(const std::string& word, JsonLine& result)
{
    return ItemAt(surfaces_, word, "surface", result);
}

KyCommonLegacy* PeerSession::ObjectAt(const std::string& kind, const std::string& index, JsonLine& result)
{
    if (kind == kNodeKind)
        return NodeAt(index, result);
    if (kind == kProcessorKind)
        return ProcessorAt(index, result);
    if (kind == kSurfaceKind)
        return SurfaceAt(index, result);
    result.Add("error", "not node, proc or surf: " + kind);
    return nullptr;
}

std::function<void(int32_t, int32_t, KyNodeEventPayload)> PeerSession::ObjectCallback(const char* kind, size_t index)
{
    return [this, kind, index](int32_t event, int32_t number, KyNodeEventPayload data) {
        OnObjectEvent(kind, index, event, number, data);
    };
}

void PeerSession::MakeProcessor(const Words&, JsonLine& result)
{
    processors_.push_back(std::make_unique<KyProcessorLegacy>());
    processors_.back()->RegisterOnProcessorCallback(ObjectCallback("processor", processors_.size() - 1));
    processors_.back()->RegisterOnPrimitiveCallback(PrimitiveCallback("processor", processors_.size() - 1));
    result.Add("status", 0).Add("processor", static_cast<uint64_t>(processors_.size() - 1));
}

void PeerSession::MakeSurface(const Words&, JsonLine& result)
{
    surfaces_.push_back(std::make_unique<KySurfaceLegacy>());
    surfaces_.back()->RegisterOnSurfaceCallback(ObjectCallback("surface", surfaces_.size() - 1));
    surfaces_.back()->RegisterOnPrimitiveCallback(PrimitiveCallback("surface", surfaces_.size() - 1));
    result.Add("status", 0).Add("surface", static_cast<uint64_t>(surfaces_.size() - 1));
}

template <class T>
void PeerSession::CallNodeWith(const Words& words, JsonLine& result, const std::vector<std::unique_ptr<T>>& items,
                               const char* what, int32_t (KyNodeLegacy::*operation)(T&))
{
    KyNodeLegacy* node = NodeAt(words[1], result);
    T* object = node != nullptr ? ItemAt(items, words[2], what, result) : nullptr;
    if (object != nullptr)
        result.Add("status", (node->*operation)(*object));
}

void PeerSession::RegisterProcessor(const Words& words, JsonLine& result)
{
    CallNodeWith(words, result, processors_, "processor", &KyNodeLegacy::RegisterProcessor);
}

void PeerSession::UnregisterProcessor(const Words& words, JsonLine& result)
{
    CallNodeWith(words, result, processors_, "processor", &KyNodeLegacy::UnregisterProcessor);
}

void PeerSession::RegisterSurface(const Words& words, JsonLine& result)
{
    CallNodeWith(words, result, surfaces_, "surface", &KyNodeLegacy::RegisterSurface);
}

void PeerSession::UnregisterSurface(const Words& words, JsonLine& result)
{
    CallNodeWith(words, result, surfaces_, "surface", &KyNodeLegacy::UnregisterSurface);
}

void PeerSession::Name(const Words& words, JsonLine& result)
{
    KyCommonLegacy* object = ObjectAt(words[1], words[2], result);
    if (object == nullptr)
        return;
    const std::string& family = words[3];
    const tString name = KyWideString(Rest(words, 4));
    // Every kind has the three setters under the same names.
    auto set = [&](auto& target) -> int32_t {
        if (family == "friendly")
            return target.SetSimpleFriendlyName(name);
        if (family == "persist")
            return target.SetPersistenceID(name);
        if (family == "visible")
            return target.SetUserVisibleName(name);
        result.Add("error", "not friendly, persist or visible: " + family);
        return -1;
    };
    int32_t status;
    if (auto* node = dynamic_cast<KyNodeLegacy*>(object))
        status = set(*node);
    else if (auto* processor = dynamic_cast<KyProcessorLegacy*>(object))
        status = set(*processor);
    else
        status = set(static_cast<KySurfaceLegacy&>(*object));
    if (status != -1)
        result.Add("status", status);
}

void PeerSession::ObjectAttribute(const Words& words, JsonLine& result)
{
    KyCommonLegacy* object = ObjectAt(words[1], words[2], result);
    int64_t key = 0;
    if (object == nullptr || !Number(words[3], key, result))
        return;
    int32_t value = 0;
    tString text;
    const int32_t status = object->GetAttribute(static_cast<uint32_t>(key), value);
    const int32_t textStatus = object->GetAttribute(static_cast<uint32_t>(key), text);
    result.Add("status", status == 0 ? status : textStatus)
        .Add("value", value)
        .Add("textStatus", textStatus)
        .Add("text", KyNarrowString(text));
}

void PeerSession::SetObjectAttribute(const Words& words, JsonLine& result)
{
    KyCommonLegacy* object = ObjectAt(words[1], words[2], result);
    int64_t key = 0;
    int64_t value = 0;
    if (object == nullptr || !Number(words[3], key, result) || !Number(words[4], value, result))
        return;
    // With notification: the change goes to the object's assigned peers.
    KyAttributes& store = words[1] == kNodeKind ? static_cast<KyNodeLegacy&>(*object).GetAppNode().Attributes()
                                                : ImplementationOf(*object).Attributes();
    result.Add("status", store.SetAttribute2(static_cast<int32_t>(key), static_cast<int32_t>(value), true));
}

void PeerSession::ObjectAnswer(const Words& words, JsonLine& result)
{
    SetAnswers(objectAnswers_, words, result);
}

void PeerSession::FreezeProcessor(const Words& words, JsonLine& result)
{
    if (KyProcessorLegacy* processor = ProcessorAt(words[1], result))
        result.Add("status", processor->Freeze()).Add("frozen", processor->Implementation().IsFrozen());
}

void PeerSession::ThawProcessor(const Words& words, JsonLine& result)
{
    if (KyProcessorLegacy* processor = ProcessorAt(words[1], result))
        result.Add("status", processor->Thaw()).Add("frozen", processor->Implementation().IsFrozen());
}

void PeerSession::Backdoor(const Words& words, JsonLine& result)
{
    KyProcessorLegacy* processor = ProcessorAt(words[1], result);
    int64_t command = 0;
    int64_t code = 0;
    if (processor == nullptr || !Number(words[3], command, result) || !Number(words[4], code, result))
        return;
    DOF_RAZEV_Types::BackdoorSendData data;
    data.values[0] = static_cast<int32_t>(command);
    data.values[1] = static_cast<int32_t>(code);
    if (words[2] == "twoway") {
        DOF_RAZEV_Types::BackdoorReplyData reply;
        result.Add("status",
                   processor->Implementation().SendTwoWayBackdoorToPeers(static_cast<int32_t>(command), data, reply));
    } else if (words[2] == "oneway") {
        result.Add("status",
                   processor->Implementation().SendOneWayBackdoorToPeers(static_cast<int32_t>(command), data));
    } else {
        result.Add("error", "not twoway or oneway: " + words[2]);
    }
}

void PeerSession::UnassignSurface(const Words& words, JsonLine& result)
{
    KySurfaceLegacy* surface = SurfaceAt(words[1], result);
    int64_t notify = 0;
    if (surface != nullptr && Number(words[2], notify, result))
        result.Add("status", surface->Unassign(notify != 0));
}

void PeerSession::Peers(const Words& words, JsonLine& result)
{
    if (words[1] == kNodeKind) {
        result.Add("error", "a node has no peers");
        return;
    }
    KyCommonLegacy* object = ObjectAt(words[1], words[2], result);
    if (object == nullptr)
        return;
    ImplKyObject& implementation = ImplementationOf(*object);
    KyPeerList peers;
    implementation.GetPeers(peers);
    tRemoteHandleSpec own;
    implementation.MakeOwnHandleSpec(own, 0);
    const bool frozen = words[1] == kProcessorKind
                            ? static_cast<KyProcessorLegacy&>(*object).Implementation().IsFrozen()
                            : static_cast<KySurfaceLegacy&>(*object).Implementation().IsFrozen();
    result.Add("status", 0)
        .AddJson("own", HandleJson(own))
        .Add("frozen", frozen)
        .Add("count", static_cast<uint64_t>(peers.Count()))
        .AddJson("peers", PeersJson(peers));
}

void PeerSession::OnObjectEvent(const char* kind, size_t index, int32_t event, int32_t number, KyNodeEventPayload data)
{
    JsonLine line(kind);
    line.Add(kind, static_cast<uint64_t>(index)).Add("event", event).Add("number", number);
    // kEVT_Frozen asks with a status word that starts at "ready".
    if (event == kFrozenEvent && data.kind == kPayloadInt && data.data != nullptr) {
        auto& status = *static_cast<int32_t*>(data.data);
        line.Add("preset", status);
        if (const auto canned = objectAnswers_.NextAnswer(event))
            status = *canned;
        line.Add("answer", status);
    }
    line.AddJson("payloads", PayloadsJson(&data, 1)).Print();
}

}  // namespace RazevPeer
