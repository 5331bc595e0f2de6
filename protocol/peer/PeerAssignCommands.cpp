// The razevpeer commands of assignment between controls: a control's
// integer attribute (its layout code), a surface control assigned to a
// processor control through a control browser, a processor control pushing
// its state to a surface control, unassignment from either side, a
// control's peers, the control events of a processor or surface (one
// "control" line each) and a processor's confirm-value callback that turns
// one index into another (one "confirm" line per call).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dof_comm/IDOF_KyNodeLocal.h"
#include "platform/KyText.h"
#include "platform/peerlines/PeerOutput.h"
#include "protocol/api/KyControlBrowserLegacy.h"
#include "protocol/api/KyControlLegacy.h"
#include "protocol/api/KyNodeBrowserLegacy.h"
#include "protocol/api/KyPrimitiveControlLegacy.h"
#include "protocol/api/KyProcessorLegacy.h"
#include "protocol/api/KySurfaceLegacy.h"
#include "protocol/model/ImplKyControl.h"
#include "protocol/model/ImplKyPrimitiveControl.h"
#include "protocol/peer/PeerPayloadJson.h"
#include "protocol/peer/PeerSession.h"

namespace RazevPeer {
namespace {

constexpr int64_t kLastIndex = 0xFFFF;

}  // namespace

std::string PeerSession::PeersJson(const KyPeerList& peers)
{
    std::vector<std::string> items;
    for (const KyPeerEntry& entry : peers.Entries()) {
        std::string item =
            HandleJson(DOF_RAZEV_Types::tRemoteHandleSpec::Make(entry.nodeId, entry.index, entry.serial));
        item.pop_back();
        item += ",\"name\":" + JsonQuote(KyNarrowString(entry.name)) + "}";
        items.push_back(item);
    }
    return JsonArray(items);
}

KyControlHolder* PeerSession::HolderAt(const std::string& kind, const std::string& index, JsonLine& result)
{
    if (kind == "proc")
        return ProcessorAt(index, result);
    if (kind == "surf")
        return SurfaceAt(index, result);
    result.Add("error", "not proc or surf: " + kind);
    return nullptr;
}

bool PeerSession::HandleWordsAt(const Words& words, size_t first, tRemoteHandleSpec& handle, JsonLine& result)
{
    int64_t nodeId = 0, index = 0, serial = 0;
    if (!NumberIn(words[first], INT32_MIN, INT32_MAX, "node id", nodeId, result) ||
        !NumberIn(words[first + 1], 1, INT32_MAX, "handle index", index, result) ||
        !NumberIn(words[first + 2], INT32_MIN, INT32_MAX, "serial", serial, result))
        return false;
    if (nodeId == 0) {
        result.Add("error", "bad node id: 0");
        return false;
    }
    handle = tRemoteHandleSpec::Make(static_cast<int32_t>(nodeId), static_cast<int32_t>(index),
                                     static_cast<int32_t>(serial));
    return true;
}

// ctlattr CTL KEY VALUE: an integer attribute of the control, stored without
// telling anyone (key 35 is the layout code the one-shot assignment matches).
void PeerSession::ControlAttribute(const Words& words, JsonLine& result)
{
    KyControlLegacy* control = ControlAt(words[1], result);
    int64_t key = 0, value = 0;
    if (control == nullptr || !NumberIn(words[2], 0, INT32_MAX, "key", key, result) ||
        !NumberIn(words[3], INT32_MIN, INT32_MAX, "value", value, result))
        return;
    result.Add("status", control->Implementation().Attributes().SetAttribute(static_cast<int32_t>(key),
                                                                             static_cast<int32_t>(value), 0u));
}

// ctlassign BROWSER CTL NODEID INDEX SERIAL: the control (of a surface)
// assigned to the control of the browsed node with that handle.
void PeerSession::ControlAssign(const Words& words, JsonLine& result)
{
    KyNodeBrowserLegacy* browser = BrowserAt(words[1], result);
    KyControlLegacy* control = browser != nullptr ? ControlAt(words[2], result) : nullptr;
    tRemoteHandleSpec handle;
    if (control == nullptr || !HandleWordsAt(words, 3, handle, result))
        return;
    std::unique_ptr<KyControlBrowserLegacy> controlBrowser;
    const int32_t made = MakeControlBrowserForHandle(browser->GetProxy(), controlBrowser, handle);
    if (made != 0) {
        result.Add("status", made).Add("stage", "browser");
        return;
    }
    result.Add("status", controlBrowser->AssignTo(*control));
}

// ctlpush CTL NODEID INDEX SERIAL: the control (of a processor) pushes its
// state to the surface control with that handle.
void PeerSession::ControlPush(const Words& words, JsonLine& result)
{
    KyControlLegacy* control = ControlAt(words[1], result);
    tRemoteHandleSpec handle;
    if (control != nullptr && HandleWordsAt(words, 2, handle, result))
        result.Add("status", control->Implementation().FullAssignTo(handle));
}

// ctlunassign CTL: a surface control asks its processor control to drop
// it; a processor control lets go of every surface control, telling each.
void PeerSession::ControlUnassign(const Words& words, JsonLine& result)
{
    KyControlLegacy* control = ControlAt(words[1], result);
    if (control == nullptr)
        return;
    ImplKyControl& implementation = control->Implementation();
    if (implementation.IsSurfaceSide()) {
        result.Add("status", implementation.UnassignThisRemoteSurfaceControl());
        return;
    }
    implementation.DetachFromAssignedPeers(true);
    result.Add("status", 0);
}

// ctlpeers CTL: the control's assigned peers and whether it is frozen.
void PeerSession::ControlPeers(const Words& words, JsonLine& result)
{
    KyControlLegacy* control = ControlAt(words[1], result);
    if (control == nullptr)
        return;
    ImplKyControl& implementation = control->Implementation();
    KyPeerList peers;
    implementation.GetPeers(peers);
    result.Add("status", 0)
        .Add("frozen", implementation.IsFrozen())
        .Add("count", static_cast<uint64_t>(peers.Count()))
        .AddJson("peers", PeersJson(peers));
}

// ctlevents proc|surf INDEX: each control event of the holder's controls
// prints one "control" line.
void PeerSession::ControlEvents(const Words& words, JsonLine& result)
{
    const std::string kind = words[1] == "proc" ? "processor" : "surface";
    KyControlHolder* holder = HolderAt(words[1], words[2], result);
    if (holder == nullptr)
        return;
    holder->RegisterOnControlCallback([kind](int32_t event, int32_t controlKind, int32_t id, int32_t member,
                                             KyContainerControl*, KyNodeEventPayload data) {
        JsonLine("control")
            .Add("holder", kind)
            .Add("event", event)
            .Add("controlKind", controlKind)
            .Add("id", id)
            .Add("member", member)
            .Add("dataKind", data.kind)
            .Print();
    });
    result.Add("status", 0);
}

// confirm CTL PRIM FROM TO: the primitive of a processor's control asks for
// confirmation, and the processor's confirm-value callback leaves TO where
// it is asked for FROM and every other index as asked.
void PeerSession::Confirm(const Words& words, JsonLine& result)
{
    KyPrimitiveControlLegacy* primitive = PrimitiveAt(words, result);
    int64_t from = 0, to = 0;
    if (primitive == nullptr || !NumberIn(words[3], 0, kLastIndex, "index", from, result) ||
        !NumberIn(words[4], 0, kLastIndex, "index", to, result))
        return;
    KyProcessorLegacy* processor = ControlAt(words[1], result)->Implementation().GetParentProcessorObject();
    if (processor == nullptr) {
        result.Add("error", "control " + words[1] + " is not a processor's");
        return;
    }
    processor->RegisterOnConfirmValueCallback(
        [from, to](int32_t, uint32_t parentId, uint32_t, uint32_t primitiveId, void*, uint16_t& index) {
            const uint16_t asked = index;
            if (asked == from)
                index = static_cast<uint16_t>(to);
            JsonLine("confirm")
                .Add("control", parentId)
                .Add("primitive", primitiveId)
                .Add("asked", static_cast<uint32_t>(asked))
                .Add("confirmed", static_cast<uint32_t>(index))
                .Print();
        });
    primitive->Implementation().MakeConfirmationCallback(true);
    result.Add("status", 0);
}

}  // namespace RazevPeer
