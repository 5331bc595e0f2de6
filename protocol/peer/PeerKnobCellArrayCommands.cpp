// The razevpeer commands of knob-cell arrays: a page or configuration page
// break of an array of this process, an array of this process assigned
// member by member through the knob-cell array browser of another node's
// array (by indices or by page), and what another node's array reports of
// itself and of one of its cells (through its node, so the calls cross the
// node call redirector).
#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "dof_comm/IDOF_KyNodeLocal.h"
#include "platform/peerlines/PeerOutput.h"
#include "protocol/api/KyControlKnobCellArrayBrowserLegacy.h"
#include "protocol/api/KyControlLegacy.h"
#include "protocol/api/KyNodeBrowserLegacy.h"
#include "protocol/model/ImplKyControlKnobCellArray.h"
#include "protocol/peer/PeerPayloadJson.h"
#include "protocol/peer/PeerSession.h"

namespace RazevPeer {
namespace {

std::string IntsJson(const std::vector<int32_t>& values)
{
    std::vector<std::string> items;
    items.reserve(values.size());
    for (const int32_t value : values)
        items.push_back(std::to_string(value));
    return JsonArray(items);
}

std::string IntsJson(const std::vector<uint32_t>& values)
{
    return IntsJson(std::vector<int32_t>(values.begin(), values.end()));
}

}  // namespace

// kcapage CTL page|config BREAK: adds the break to the array's pages (or
// configuration pages) and reports both lists.
void PeerSession::KnobCellArrayPage(const Words& words, JsonLine& result)
{
    KyControlLegacy* control = ControlAt(words[1], result);
    if (control == nullptr)
        return;
    auto* array = dynamic_cast<ImplKyControlKnobCellArray*>(&control->Implementation());
    int64_t pageBreak = 0;
    if (array == nullptr) {
        result.Add("error", "not a knob-cell array");
        return;
    }
    if (!NumberIn(words[3], 0, UINT32_MAX, "page break", pageBreak, result))
        return;
    int32_t status = 0;
    if (words[2] == "page") {
        status = array->NewPage(static_cast<uint32_t>(pageBreak));
    } else if (words[2] == "config") {
        status = array->NewConfigPage(static_cast<uint32_t>(pageBreak));
    } else {
        result.Add("error", "not page or config: " + words[2]);
        return;
    }
    std::vector<uint32_t> pages;
    std::vector<uint32_t> configPages;
    array->GetPages(pages);
    array->GetConfigPages(configPages);
    result.Add("status", status).AddJson("pages", IntsJson(pages)).AddJson("config", IntsJson(configPages));
}

// kcaassign BROWSER CTL NODEID INDEX SERIAL indices K... | page PAGE KIND:
// the knob-cell array with that handle (browsed through the node browser)
// takes members of the array CTL of this process as its peers.
void PeerSession::KnobCellArrayAssign(const Words& words, JsonLine& result)
{
    KyNodeBrowserLegacy* browser = BrowserAt(words[1], result);
    KyControlLegacy* control = browser != nullptr ? ControlAt(words[2], result) : nullptr;
    tRemoteHandleSpec handle;
    if (control == nullptr || !HandleWordsAt(words, 3, handle, result))
        return;
    std::vector<int32_t> numbers;
    for (size_t i = 7; i < words.size(); ++i) {
        int64_t number = 0;
        if (!NumberIn(words[i], INT32_MIN, INT32_MAX, "number", number, result))
            return;
        numbers.push_back(static_cast<int32_t>(number));
    }
    const bool byPage = words[6] == "page";
    if (!byPage && words[6] != "indices") {
        result.Add("error", "not indices or page: " + words[6]);
        return;
    }
    if (byPage && numbers.size() != 2) {
        result.Add("error", "page takes PAGE KIND");
        return;
    }
    std::unique_ptr<KyControlBrowserLegacy> made;
    const int32_t status = MakeControlBrowserForHandle(browser->GetProxy(), made, handle);
    auto* arrayBrowser = dynamic_cast<KyControlKnobCellArrayBrowserLegacy*>(made.get());
    if (status != 0 || arrayBrowser == nullptr) {
        result.Add("status", status).Add("stage", "browser");
        return;
    }
    result.Add("status", byPage ? arrayBrowser->AssignToPage(control, numbers[0], numbers[1])
                                : arrayBrowser->AssignToTheseIndices(control, numbers));
}

// kcaquery BROWSER NODEID INDEX SERIAL MEMBER: the array data of another
// node's knob-cell array, and the peer and child of its cell MEMBER, each
// with its status.
void PeerSession::KnobCellArrayQuery(const Words& words, JsonLine& result)
{
    KyNodeBrowserLegacy* browser = BrowserAt(words[1], result);
    tRemoteHandleSpec handle;
    int64_t member = 0;
    if (browser == nullptr || !HandleWordsAt(words, 2, handle, result) ||
        !NumberIn(words[5], INT32_MIN, INT32_MAX, "member", member, result))
        return;
    KyDOF::Node::IDOF_KyNode& proxy = browser->GetProxy();
    DOF_RAZEV_Types::tKnobCellArrayAssignData data;
    const int32_t status = proxy.ControlKcaBrsrGetKCAData(handle, data);
    tRemoteHandleSpec peer;
    const int32_t peerStatus = proxy.ControlKcaBrsrGetPeerKnobCellByID(handle, static_cast<int32_t>(member), peer);
    tRemoteHandleSpec child;
    const int32_t childStatus =
        proxy.ControlKcaBrsrGetChildKnobCellArrayByID(handle, static_cast<int32_t>(member), child);
    result.Add("status", status)
        .Add("order", data.knobCellOrder)
        .Add("substitute", data.peerSubstituteSwitch)
        .AddJson("pages", IntsJson(data.pages))
        .AddJson("config", IntsJson(data.configurationPages))
        .Add("peerStatus", peerStatus)
        .AddJson("peer", HandleJson(peer))
        .Add("childStatus", childStatus)
        .AddJson("child", HandleJson(child));
}

}  // namespace RazevPeer
