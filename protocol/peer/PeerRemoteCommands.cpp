// The razevpeer commands that reach another node's objects: a browsed
// node's processors (counted, listed, one by index as a processor browser),
// a surface's one-shot assignment through a processor browser, and single
// object operations through a node's call redirector with any handle.
#include <string>

#include "dof_comm/IDOF_KyNodeLocal.h"
#include "platform/KyText.h"
#include "platform/peerlines/PeerOutput.h"
#include "protocol/api/KyNodeBrowserLegacy.h"
#include "protocol/api/KyNodeLegacy.h"
#include "protocol/api/KyProcessorBrowserLegacy.h"
#include "protocol/api/KySurfaceLegacy.h"
#include "protocol/nodes/DOF_KyAppNode.h"
#include "protocol/peer/PeerPayloadJson.h"
#include "protocol/peer/PeerSession.h"

namespace RazevPeer {
namespace {

// What a not-found answer leaves in an output: the value it had.
constexpr int32_t kUntouched = -7;

}  // namespace

KyProcessorBrowserLegacy* PeerSession::ProcessorBrowserAt(const std::string& word, JsonLine& result)
{
    return ItemAt(processorBrowsers_, word, "processor browser", result);
}

void PeerSession::Processors(const Words& words, JsonLine& result)
{
    KyNodeBrowserLegacy* browser = BrowserAt(words[1], result);
    if (browser == nullptr)
        return;
    int32_t count = -1;
    const int32_t countStatus = browser->GetProxy().GetContainedProcessorCount(count);
    int32_t listed = -1;
    std::vector<DOF_RAZEV_Types::tRemoteHandleSpec> handles;
    const int32_t listStatus = browser->GetProxy().GetAllContainedProcessors(listed, handles);
    std::vector<std::string> items;
    for (const auto& handle : handles)
        items.push_back(HandleJson(handle));
    result.Add("status", countStatus)
        .Add("count", count)
        .Add("listStatus", listStatus)
        .Add("listed", listed)
        .AddJson("processors", JsonArray(items));
}

void PeerSession::ProcessorBrowser(const Words& words, JsonLine& result)
{
    KyNodeBrowserLegacy* browser = BrowserAt(words[1], result);
    int64_t index = 0;
    if (browser == nullptr || !Number(words[2], index, result))
        return;
    DOF_RAZEV_Types::tRemoteHandleSpec handle;
    const int32_t status = browser->GetProxy().GetOneContainedProcessor(static_cast<int32_t>(index), handle);
    result.Add("status", status).AddJson("handle", HandleJson(handle));
    if (status == 0) {
        result.Add("pbrowser", static_cast<uint64_t>(processorBrowsers_.size()));
        processorBrowsers_.push_back(std::make_unique<KyProcessorBrowserLegacy>(handle));
    }
}

void PeerSession::Assign(const Words& words, JsonLine& result)
{
    KyProcessorBrowserLegacy* browser = ProcessorBrowserAt(words[1], result);
    KySurfaceLegacy* surface = browser != nullptr ? SurfaceAt(words[2], result) : nullptr;
    int64_t flags = 0;
    if (surface != nullptr && Number(words[3], flags, result))
        result.Add("status", browser->AssignTo(*surface, static_cast<uint32_t>(flags)));
}

void PeerSession::Via(const Words& words, JsonLine& result)
{
    KyNodeLegacy* node = NodeAt(words[1], result);
    int64_t nodeId = 0, index = 0, serial = 0, key = 0;
    if (node == nullptr || !Number(words[3], nodeId, result) || !Number(words[4], index, result) ||
        !Number(words[5], serial, result) || (words.size() > 6 && !Number(words[6], key, result)))
        return;
    const auto handle = DOF_RAZEV_Types::tRemoteHandleSpec::Make(
        static_cast<int32_t>(nodeId), static_cast<int32_t>(index), static_cast<int32_t>(serial));
    DOF_NodeCallRedirector& redirector = node->GetAppNode().Redirector();
    const std::string& operation = words[2];
    if (operation != "control" && operation != "processor" && operation != "surface" && operation != "text") {
        result.Add("error", "not control, processor, surface or text: " + operation);
        return;
    }
    // Said before the call, so that a test may act while it is under way.
    JsonLine("calling").Add("seq", sequence_).Print();
    int32_t value = kUntouched;
    tString text = KyWideString("untouched");
    int32_t status;
    if (operation == "control")
        status = redirector.RemoteViaNodeControlGetControlType(handle, value);
    else if (operation == "processor")
        status = redirector.RemoteViaNodeProcessorGetContainedControlCount(handle, value);
    else if (operation == "surface")
        status = redirector.RemoteViaNodeSurfaceGetContainedControlCount(handle, value);
    else
        status = redirector.RemoteViaNodeGetStringAttributeByIntW(handle, static_cast<int32_t>(key), text);
    result.Add("status", status).Add("value", value).Add("text", KyNarrowString(text));
}

}  // namespace RazevPeer
