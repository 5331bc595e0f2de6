#include "protocol/peer/PeerSession.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <sstream>

#include "dof_comm/IDOF_KyNodeLocal.h"
#include "framework/BonjORB.h"
#include "platform/KyNetworkAdapter.h"
#include "platform/KyText.h"
#include "platform/LibraryHeap.h"
#include "platform/peerlines/PeerOutput.h"
#include "protocol/api/KyControlLegacy.h"
#include "protocol/api/KyNodeBrowserLegacy.h"
#include "protocol/api/KyPrimitiveTableLegacy.h"
#include "protocol/api/KyProcessorBrowserLegacy.h"
#include "protocol/api/KyProcessorLegacy.h"
#include "protocol/api/KySurfaceLegacy.h"
#include "protocol/api/RazevManagerLegacy.h"
#include "protocol/core/KyAttributeOwner.h"
#include "protocol/model/RazevNodeObservers.h"
#include "protocol/nodes/DOF_KyAppNode.h"
#include "protocol/peer/PeerCaller.h"
#include "protocol/peer/PeerPayloadJson.h"

namespace RazevPeer {
namespace {

constexpr int32_t kProcessorRequestingData = 21;
constexpr int32_t kSurfaceRequestingData = 19;
constexpr int32_t kServiceWaitMilliseconds = 10000;
// Larger blocks are refused by the command, not by the library.
constexpr int64_t kLargestBlock = 64 * 1024 * 1024;

}  // namespace

std::string PeerSession::Rest(const Words& words, size_t from)
{
    return RazevPeer::JoinWords(words, from);
}

PeerSession::PeerSession(Role role) : role_(role) {}

PeerSession::~PeerSession()
{
    DropTables();
    caller_.reset();
    // Controls leave their peers while the nodes still carry calls.
    controls_.clear();
    browsers_.clear();
    // A node still registered is unregistered by the manager's stop, which
    // must see it alive.
    if (RazevManagerLegacy::GetManager() != nullptr)
        RazevManagerLegacy::Destroy();
    // The nodes' end unregisters the processors and surfaces still
    // registered, which go after them.
    nodes_.clear();
    surfaces_.clear();
    processors_.clear();
}

const std::vector<PeerSession::Command>& PeerSession::Commands()
{
    static const std::vector<Command> commands{
        {"init", "[PRIORITY REVISION]", 0, &PeerSession::Init},
        {"destroy", "", 0, &PeerSession::Destroy},
        {"node", "", 0, &PeerSession::MakeNode},
        {"drop", "NODE", 1, &PeerSession::DropNode},
        {"register", "NODE [APPNAME]", 1, &PeerSession::Register},
        {"unregister", "NODE", 1, &PeerSession::Unregister},
        {"persist", "NODE ID", 2, &PeerSession::Persist},
        {"attr", "NODE KEY", 2, &PeerSession::Attribute},
        {"command", "NODE CODE A B", 4, &PeerSession::NodeCommand},
        {"freeze", "NODE", 1, &PeerSession::Freeze},
        {"thaw", "NODE", 1, &PeerSession::Thaw},
        {"senddata", "NODE CODE SIZE", 3, &PeerSession::SendData},
        {"requestdata", "NODE CODE", 2, &PeerSession::RequestData},
        {"attached", "NODE", 1, &PeerSession::Attached},
        {"setappset", "NODE CLASS TYPE PATH", 4, &PeerSession::SetAppSet},
        {"host", "", 0, &PeerSession::Host},
        {"waitservice", "INSTANCE", 1, &PeerSession::WaitService},
        {"answer", "EVENT [VALUE ...]", 1, &PeerSession::Answer},
        {"provide", "CODE SIZE", 2, &PeerSession::Provide},
        {"browsers", "", 0, &PeerSession::Browsers},
        {"browse", "INSTANCE", 1, &PeerSession::Browse},
        {"info", "BROWSER", 1, &PeerSession::Info},
        {"count", "BROWSER", 1, &PeerSession::Count},
        {"attach", "BROWSER NODE CLASS TYPE", 4, &PeerSession::Attach},
        {"checkappset", "BROWSER CLASS PATH", 3, &PeerSession::CheckAppSet},
        {"hammer", "BROWSER", 1, &PeerSession::Hammer},
        {"calm", "", 0, &PeerSession::Calm},
        {"table", "TUID int|float SIZE [START END] [range]", 3, &PeerSession::AddTable},
        {"processor", "", 0, &PeerSession::MakeProcessor},
        {"surface", "", 0, &PeerSession::MakeSurface},
        {"regproc", "NODE PROC", 2, &PeerSession::RegisterProcessor},
        {"unregproc", "NODE PROC", 2, &PeerSession::UnregisterProcessor},
        {"regsurf", "NODE SURF", 2, &PeerSession::RegisterSurface},
        {"unregsurf", "NODE SURF", 2, &PeerSession::UnregisterSurface},
        {"name", "node|proc|surf INDEX friendly|persist|visible TEXT", 4, &PeerSession::Name},
        {"objattr", "node|proc|surf INDEX KEY", 3, &PeerSession::ObjectAttribute},
        {"setattr", "node|proc|surf INDEX KEY VALUE", 4, &PeerSession::SetObjectAttribute},
        {"objanswer", "EVENT [VALUE ...]", 1, &PeerSession::ObjectAnswer},
        {"pfreeze", "PROC", 1, &PeerSession::FreezeProcessor},
        {"pthaw", "PROC", 1, &PeerSession::ThawProcessor},
        {"backdoor", "PROC twoway|oneway COMMAND CODE", 4, &PeerSession::Backdoor},
        {"unassign", "SURF NOTIFY", 2, &PeerSession::UnassignSurface},
        {"peers", "proc|surf INDEX", 2, &PeerSession::Peers},
        {"processors", "BROWSER", 1, &PeerSession::Processors},
        {"pbrowser", "BROWSER INDEX", 2, &PeerSession::ProcessorBrowser},
        {"assign", "PBROWSER SURF FLAGS", 3, &PeerSession::Assign},
        {"via", "NODE control|processor|surface|text NODEID INDEX SERIAL [KEY]", 5, &PeerSession::Via},
        {"control", "proc|surf INDEX TYPE", 3, &PeerSession::MakeControl},
        {"prims", "CTL", 1, &PeerSession::ListPrimitives},
        {"primtable", "CTL PRIM int|float|text SIZE", 4, &PeerSession::PrimitiveTable},
        {"primload", "CTL PRIM int FIRST LAST | CTL PRIM text TEXT...", 3, &PeerSession::PrimitiveLoad},
        {"primset", "CTL PRIM index|int VALUE", 4, &PeerSession::PrimitiveSet},
        {"primrequest", "CTL PRIM INDEX", 3, &PeerSession::PrimitiveRequest},
        {"primget", "CTL PRIM [INDEX]", 2, &PeerSession::PrimitiveGet},
        {"primfreeze", "CTL PRIM", 2, &PeerSession::PrimitiveFreeze},
        {"primthaw", "CTL PRIM", 2, &PeerSession::PrimitiveThaw},
        {"primtext", "CTL PRIM INDEX TEXT", 4, &PeerSession::PrimitiveText},
        {"ctlpeer", "CTL NODEID INDEX SERIAL", 4, &PeerSession::ControlPeer},
        // Assignment (PeerAssignCommands.cpp).
        {"ctlattr", "CTL KEY VALUE", 3, &PeerSession::ControlAttribute},
        {"ctlassign", "BROWSER CTL NODEID INDEX SERIAL", 5, &PeerSession::ControlAssign},
        {"ctlpush", "CTL NODEID INDEX SERIAL", 4, &PeerSession::ControlPush},
        {"ctlunassign", "CTL", 1, &PeerSession::ControlUnassign},
        {"ctlpeers", "CTL", 1, &PeerSession::ControlPeers},
        {"ctlevents", "proc|surf INDEX", 2, &PeerSession::ControlEvents},
        {"confirm", "CTL PRIM FROM TO", 4, &PeerSession::Confirm},
        // Control kinds (PeerKindCommands.cpp).
        {"kind", "CTL", 1, &PeerSession::ControlKind},
        {"joystick", "CTL [0|1]", 1, &PeerSession::Joystick},
        {"switch", "CTL [mode N | override 0|1]", 1, &PeerSession::Switch},
        // Knob-cell arrays (PeerKnobCellArrayCommands.cpp).
        {"kcapage", "CTL page|config BREAK", 3, &PeerSession::KnobCellArrayPage},
        {"kcaassign", "BROWSER CTL NODEID INDEX SERIAL indices K... | page PAGE KIND", 6,
         &PeerSession::KnobCellArrayAssign},
        {"kcaquery", "BROWSER NODEID INDEX SERIAL MEMBER", 5, &PeerSession::KnobCellArrayQuery},
        // Multi-meters (PeerMeterCommands.cpp).
        {"meter", "CTL [format FORMAT [VALUE...] | type N]", 1, &PeerSession::Meter},
        {"metervis", "NODE CTL acquire|release", 3, &PeerSession::MeterVisibility},
        {"meterdest", "PORT", 1, &PeerSession::MeterDestination},
        // Tables and knob maps (PeerKnobMapCommands.cpp).
        {"tables", "", 0, &PeerSession::ListTables},
        {"kmset", "NODE FIRST SECOND [NAME]", 3, &PeerSession::KnobMapSet},
        {"kmmap", "NODE FIRST SECOND FORMFACTOR [D1 D2 HINTS SHAPE]", 4, &PeerSession::KnobMap},
        {"kmentry", "NODE FIRST SECOND FORMFACTOR POSITION KNOB [COLOR]", 6, &PeerSession::KnobMapEntry},
        {"kmdel", "NODE FIRST SECOND [FORMFACTOR [POSITION]]", 3, &PeerSession::KnobMapDelete},
        {"kmbatch", "NODE begin|end", 2, &PeerSession::KnobMapBatch},
        {"kmlist", "NODE", 1, &PeerSession::KnobMapList},
        {"hostile", "NODE", 1, &PeerSession::Hostile},
        // Control arrays (PeerArrayCommands.cpp).
        {"member", "CTL [ID]", 1, &PeerSession::ArrayMember},
        {"unmember", "CTL MEMBERCTL", 2, &PeerSession::ArrayUnmember},
        {"members", "CTL", 1, &PeerSession::ArrayMembers},
        {"peercell", "CTL CELLID [ID]", 2, &PeerSession::ArrayPeerCell},
        {"child", "CTL CELLID CHILDCTL", 3, &PeerSession::ArrayChild},
        {"unchild", "CTL CELLID", 2, &PeerSession::ArrayUnchild},
        {"engage", "CTL CELLID on|off", 3, &PeerSession::ArrayEngage},
        {"arraypush", "CTL NODEID INDEX SERIAL COUNT", 5, &PeerSession::ArrayPush},
        {"arrayevents", "proc|surf INDEX [STATUS]", 2, &PeerSession::ArrayEvents},
        // Batching (PeerBatchCommands.cpp).
        {"setting", "NAME VALUE", 2, &PeerSession::BatchSetting},
        {"batchinfo", "", 0, &PeerSession::BatchInfo},
        {"batchlink", "CTL PRIM", 2, &PeerSession::BatchLinkInfo},
        {"setmany", "FIRSTCTL COUNT INDEX", 3, &PeerSession::SetMany},
        {"waitmany", "FIRSTCTL COUNT INDEX MS", 4, &PeerSession::WaitMany},
        {"drive", "CTL PRIM HZ COUNT", 4, &PeerSession::Drive},
        {"reqtimed", "CTL PRIM INDEX", 3, &PeerSession::TimedRequest},
        {"rawbatch", "NODEID tcp|multi good|short|count|strings CTLID PRIM INDEX", 6, &PeerSession::RawBatch},
    };
    return commands;
}

std::string PeerSession::Usage()
{
    std::string usage;
    for (const Command& command : Commands())
        usage += std::string("  ") + command.name + " " + command.arguments + "\n";
    return usage + "  quit\n";
}

bool PeerSession::Run(const std::string& line)
{
    return RazevPeer::RunPeerCommand(*this, Commands(), line, sequence_);
}

bool PeerSession::Number(const std::string& word, int64_t& value, JsonLine& result)
{
    return RazevPeer::ParseNumber(word, value, result);
}

KyNodeLegacy* PeerSession::NodeAt(const std::string& word, JsonLine& result)
{
    return ItemAt(nodes_, word, "node", result);
}

KyNodeBrowserLegacy* PeerSession::BrowserAt(const std::string& word, JsonLine& result)
{
    return ItemAt(browsers_, word, "browser", result);
}

void PeerSession::Init(const Words& words, JsonLine& result)
{
    int64_t priority = 2;
    int64_t revision = 26;
    if (words.size() >= 3 && (!Number(words[1], priority, result) || !Number(words[2], revision, result)))
        return;
    result.Add("status",
               RazevManagerLegacy::Initialize(static_cast<int32_t>(priority), static_cast<uint32_t>(revision)));
}

void PeerSession::Destroy(const Words&, JsonLine& result)
{
    result.Add("status", RazevManagerLegacy::Destroy());
}

void PeerSession::MakeNode(const Words&, JsonLine& result)
{
    const size_t index = nodes_.size();
    auto node = std::make_unique<KyNodeLegacy>();
    node->RegisterNodeCallback([this, index](KyNodeLegacy&, int32_t event, const KyNodeEventPayloads& payloads,
                                             int32_t& answer) { OnNodeEvent(index, event, payloads, answer); });
    result.Add("status", 0).Add("node", static_cast<uint64_t>(index)).Add("nodeId", node->GetMeterNodeId());
    nodes_.push_back(std::move(node));
}

void PeerSession::DropNode(const Words& words, JsonLine& result)
{
    KyNodeLegacy* node = NodeAt(words[1], result);
    if (node == nullptr)
        return;
    // As a client does: the manager lets a registered node go before the
    // node object goes (it keeps no other way to learn of it).
    if (RazevLegacy* manager = RazevManagerLegacy::RetrieveLegacyInstance())
        manager->UnregisterNode(node);
    nodes_[std::strtoul(words[1].c_str(), nullptr, 10)].reset();
    result.Add("status", 0);
}

void PeerSession::Register(const Words& words, JsonLine& result)
{
    KyNodeLegacy* node = NodeAt(words[1], result);
    if (node == nullptr)
        return;
    RazevLegacy* manager = RazevManagerLegacy::RetrieveLegacyInstance();
    if (manager == nullptr) {
        result.Add("error", "not initialised");
        return;
    }
    const tString name = words.size() > 2 ? KyWideString(words[2]) : tString();
    result.Add("status", manager->RegisterNode(node, name));
    result.Add("instance", node->GetAppNode().GetInstanceName());
}

void PeerSession::Unregister(const Words& words, JsonLine& result)
{
    KyNodeLegacy* node = NodeAt(words[1], result);
    RazevLegacy* manager = RazevManagerLegacy::RetrieveLegacyInstance();
    if (node != nullptr && manager != nullptr)
        result.Add("status", manager->UnregisterNode(node));
}

void PeerSession::Persist(const Words& words, JsonLine& result)
{
    if (KyNodeLegacy* node = NodeAt(words[1], result))
        result.Add("status", node->SetPersistenceID(KyWideString(words[2])));
}

void PeerSession::Attribute(const Words& words, JsonLine& result)
{
    KyNodeLegacy* node = NodeAt(words[1], result);
    int64_t key = 0;
    if (node == nullptr || !Number(words[2], key, result))
        return;
    int32_t value = 0;
    result.Add("status", node->GetAttribute(static_cast<uint32_t>(key), value)).Add("value", value);
}

void PeerSession::NodeCommand(const Words& words, JsonLine& result)
{
    KyNodeLegacy* node = NodeAt(words[1], result);
    int64_t code = 0, a = 0, b = 0;
    if (node == nullptr || !Number(words[2], code, result) || !Number(words[3], a, result) ||
        !Number(words[4], b, result))
        return;
    int32_t answer = 0;
    const int32_t status = node->KyNodeCommand(static_cast<int32_t>(code), static_cast<int32_t>(a),
                                               static_cast<int32_t>(b), answer, nullptr, nullptr);
    result.Add("status", status).Add("result", answer);
}

void PeerSession::Freeze(const Words& words, JsonLine& result)
{
    if (KyNodeLegacy* node = NodeAt(words[1], result))
        result.Add("status", node->Freeze()).Add("frozen", node->NodeIsFrozen());
}

void PeerSession::Thaw(const Words& words, JsonLine& result)
{
    if (KyNodeLegacy* node = NodeAt(words[1], result))
        result.Add("status", node->Thaw()).Add("frozen", node->NodeIsFrozen());
}

void PeerSession::SendData(const Words& words, JsonLine& result)
{
    KyNodeLegacy* node = NodeAt(words[1], result);
    int64_t code = 0, size = 0;
    if (node == nullptr || !Number(words[2], code, result) || !Number(words[3], size, result))
        return;
    if (size < 0 || size > kLargestBlock) {
        result.Add("error", "bad size");
        return;
    }
    const std::vector<uint8_t> block = PatternBlock(static_cast<int32_t>(code), static_cast<size_t>(size));
    result.Add("status",
               node->SendDataToSurfaceNode(block.data(), static_cast<int32_t>(size), static_cast<int32_t>(code)));
}

void PeerSession::RequestData(const Words& words, JsonLine& result)
{
    KyNodeLegacy* node = NodeAt(words[1], result);
    int64_t code = 0;
    if (node == nullptr || !Number(words[2], code, result))
        return;
    uint8_t* block = nullptr;
    int32_t size = 0;
    const int32_t status = node->RequestDataFromSurfaceNode(block, size, static_cast<int32_t>(code));
    const bool intact = size >= 0 && (size == 0 || block != nullptr) &&
                        IsPatternBlock(static_cast<int32_t>(code), block, static_cast<size_t>(size));
    result.Add("status", status).Add("size", size).Add("intact", intact);
    KyLibraryHeapFree(block);
}

void PeerSession::Attached(const Words& words, JsonLine& result)
{
    KyNodeLegacy* node = NodeAt(words[1], result);
    if (node == nullptr)
        return;
    std::vector<std::string> records;
    KyAttachedNodes attached;
    node->GetAppNode().GetAttachedNodes(attached);
    for (const auto& record : attached)
        records.push_back("{\"persistenceId\":" + JsonQuote(KyNarrowString(record.persistenceId)) +
                          ",\"nodeId\":" + std::to_string(record.nodeId) + "}");
    result.Add("status", 0).AddJson("attached", JsonArray(records));
}

void PeerSession::SetAppSet(const Words& words, JsonLine& result)
{
    if (KyNodeLegacy* node = NodeAt(words[1], result))
        result.Add("status",
                   node->SetAppsetForSurface(KyWideString(words[2]), KyWideString(words[3]), KyWideString(words[4])));
}

void PeerSession::Host(const Words&, JsonLine& result)
{
    result.Add("status", 0)
        .Add("hostId", RazevNodeObservers::MakeHostId())
        .Add("hostName", KyNarrowString(KyGetHostName()));
}

void PeerSession::WaitService(const Words& words, JsonLine& result)
{
    KyDOF::BonjORB* broker = KyDOF::BonjORB::Current();
    if (broker == nullptr) {
        result.Add("error", "not initialised");
        return;
    }
    const std::string name = Rest(words, 1);
    const bool found = broker->WaitForService(
        [&name](const KyDOFServiceRecord& record) { return record.instanceName == name; }, kServiceWaitMilliseconds);
    result.Add("status", found ? 0 : 1);
}

void PeerSession::Answer(const Words& words, JsonLine& result)
{
    SetAnswers(answers_, words, result);
}

void PeerSession::SetAnswers(PeerAnswers& target, const Words& words, JsonLine& result)
{
    int64_t event = 0;
    if (!Number(words[1], event, result))
        return;
    std::vector<int32_t> answers;
    for (size_t i = 2; i < words.size(); ++i) {
        int64_t value = 0;
        if (!Number(words[i], value, result))
            return;
        answers.push_back(static_cast<int32_t>(value));
    }
    target.SetAnswers(static_cast<int32_t>(event), std::move(answers));
    result.Add("status", 0);
}

void PeerSession::Provide(const Words& words, JsonLine& result)
{
    int64_t code = 0, size = 0;
    if (!Number(words[1], code, result) || !Number(words[2], size, result))
        return;
    if (size < 0 || size > kLargestBlock) {
        result.Add("error", "bad size");
        return;
    }
    answers_.SetDataSize(static_cast<int32_t>(code), static_cast<int32_t>(size));
    result.Add("status", 0);
}

void PeerSession::Browsers(const Words&, JsonLine& result)
{
    RazevLegacy* manager = RazevManagerLegacy::RetrieveLegacyInstance();
    if (manager == nullptr) {
        result.Add("error", "not initialised");
        return;
    }
    std::vector<std::unique_ptr<KyNodeBrowserLegacy>> found;
    const int32_t status = manager->GetRegisteredNodes(found);
    std::vector<std::string> names;
    for (auto& browser : found) {
        names.push_back("{\"browser\":" + std::to_string(browsers_.size()) +
                        ",\"instance\":" + JsonQuote(browser->GetServiceName()) + "}");
        browsers_.push_back(std::move(browser));
    }
    result.Add("status", status).AddJson("browsers", JsonArray(names));
}

void PeerSession::Browse(const Words& words, JsonLine& result)
{
    RazevLegacy* manager = RazevManagerLegacy::RetrieveLegacyInstance();
    if (manager == nullptr) {
        result.Add("error", "not initialised");
        return;
    }
    std::string name = Rest(words, 1);
    std::unique_ptr<KyNodeBrowserLegacy> browser;
    const int32_t status = manager->MakeNodeBrowser(&name, browser);
    result.Add("status", status);
    if (browser != nullptr) {
        result.Add("browser", static_cast<uint64_t>(browsers_.size()))
            .Add("online", browser->GetProxy().Module().GetState() == KyDOF::ClientModule::kOnline);
        browsers_.push_back(std::move(browser));
    }
}

void PeerSession::Info(const Words& words, JsonLine& result)
{
    KyNodeBrowserLegacy* browser = BrowserAt(words[1], result);
    if (browser == nullptr)
        return;
    tString host, process, version;
    uint64_t processId = 0;
    browser->GetProxy().GetNodeProcessInfo(host, process, version, processId);
    result.Add("status", processId != 0 ? 0 : -1)
        .Add("host", KyNarrowString(host))
        .Add("process", KyNarrowString(process))
        .Add("version", KyNarrowString(version))
        .Add("pid", processId);
}

void PeerSession::Count(const Words& words, JsonLine& result)
{
    KyNodeBrowserLegacy* browser = BrowserAt(words[1], result);
    if (browser == nullptr)
        return;
    int32_t count = -1;
    result.Add("status", browser->GetProxy().GetContainedProcessorCount(count)).Add("count", count);
}

void PeerSession::Attach(const Words& words, JsonLine& result)
{
    KyNodeBrowserLegacy* browser = BrowserAt(words[1], result);
    KyNodeLegacy* node = browser != nullptr ? NodeAt(words[2], result) : nullptr;
    if (node != nullptr)
        result.Add("status", browser->AttachToNode(*node, words[3], words[4]));
}

void PeerSession::CheckAppSet(const Words& words, JsonLine& result)
{
    KyNodeBrowserLegacy* browser = BrowserAt(words[1], result);
    if (browser == nullptr)
        return;
    std::vector<uint8_t> bytes;
    const int32_t status = browser->checkAppset(KyWideString(words[2]), KyWideString(words[3]), bytes);
    result.Add("status", status)
        .Add("size", static_cast<uint64_t>(bytes.size()))
        .Add("bytes", std::string(bytes.begin(), bytes.end()));
}

void PeerSession::Hammer(const Words& words, JsonLine& result)
{
    KyNodeBrowserLegacy* browser = BrowserAt(words[1], result);
    if (browser == nullptr)
        return;
    if (caller_) {
        result.Add("error", "already calling");
        return;
    }
    caller_ = std::make_unique<PeerCaller>(browser->GetProxy());
    caller_->Start();
    result.Add("status", 0);
}

void PeerSession::Calm(const Words&, JsonLine& result)
{
    if (!caller_) {
        result.Add("error", "not calling");
        return;
    }
    caller_->Stop();
    result.Add("status", 0).Add("succeeded", caller_->Succeeded()).Add("failed", caller_->Failed());
    caller_.reset();
}

void PeerSession::OnNodeEvent(size_t index, int32_t event, const KyNodeEventPayloads& payloads, int32_t& answer)
{
    JsonLine line("event");
    line.Add("node", static_cast<uint64_t>(index)).Add("event", event).Add("preset", answer);
    // A data request is answered with a block of the size set for its code.
    if ((event == kProcessorRequestingData || event == kSurfaceRequestingData) &&
        payloads[0].kind == kPayloadDataBlock && payloads[0].data != nullptr) {
        auto& block = *static_cast<KyNodeDataBlock*>(payloads[0].data);
        if (const auto size = answers_.DataSize(block.code)) {
            std::lock_guard<std::mutex> hold(blocksLock_);
            blocks_.push_back(PatternBlock(block.code, static_cast<size_t>(*size)));
            block.size = *size;
            block.bytes = blocks_.back().data();
            answer = 0;
        }
    }
    if (const auto canned = answers_.NextAnswer(event))
        answer = *canned;
    line.AddJson("payloads", PayloadsJson(payloads.data(), payloads.size())).Add("answer", answer).Print();
}

}  // namespace RazevPeer
