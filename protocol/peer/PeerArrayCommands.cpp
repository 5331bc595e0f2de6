// The razevpeer commands of control arrays: making members, peer knob cells
// and children of an array, taking them out again, listing the members with
// their assigned peers, asking for a child to be engaged, pushing a
// processor array to a surface array, and printing the array events and
// engage requests that reach a processor's or surface's client (one "array"
// line each).
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/peerlines/PeerOutput.h"
#include "protocol/api/KyArrayControl.h"
#include "protocol/api/KyControlKnobCellArrayLegacy.h"
#include "protocol/api/KyControlMaker.h"
#include "protocol/api/KyProcessorLegacy.h"
#include "protocol/api/KySurfaceLegacy.h"
#include "protocol/core/KyPeerList.h"
#include "protocol/model/ImplKyControl.h"
#include "protocol/model/KyControlEventRecords.h"
#include "protocol/peer/PeerPayloadJson.h"
#include "protocol/peer/PeerSession.h"

namespace RazevPeer {
namespace {

constexpr int64_t kLargestId = 0x7FFFFFFF;
// The most light entries a push names (the remote member count).
constexpr int64_t kMostPushed = 4096;

// The name a new member or peer cell gets: prefix and its control index.
tString MemberName(const char* prefix, size_t index)
{
    std::ostringstream text;
    text << prefix << index;
    const std::string narrow = text.str();
    return tString(narrow.begin(), narrow.end());
}

size_t PeerCount(ImplKyObject& object)
{
    KyPeerList peers;
    object.GetPeers(peers);
    return peers.Count();
}

}  // namespace

KyArrayControl* PeerSession::ArrayAt(const std::string& word, JsonLine& result)
{
    KyControlLegacy* control = ControlAt(word, result);
    if (control == nullptr)
        return nullptr;
    auto* array = dynamic_cast<KyArrayControl*>(control);
    if (array == nullptr)
        result.Add("error", "control " + word + " is no array");
    return array;
}

KyControlKnobCellArrayLegacy* PeerSession::KnobCellArrayAt(const std::string& word, JsonLine& result)
{
    KyArrayControl* array = ArrayAt(word, result);
    if (array == nullptr)
        return nullptr;
    auto* knobCells = dynamic_cast<KyControlKnobCellArrayLegacy*>(array);
    if (knobCells == nullptr)
        result.Add("error", "control " + word + " is no knob-cell array");
    return knobCells;
}

// A new control of kind kept by the session, named "<prefix><index>"; its
// index in index.
KyControlLegacy& PeerSession::KeepControl(int32_t kind, const char* prefix, size_t& index)
{
    index = controls_.size();
    std::unique_ptr<KyControlLegacy> control = KyMakeControl(static_cast<tCTL>(kind), u"member");
    control->Implementation().SetPersistenceID(MemberName(prefix, index));
    controls_.push_back(std::move(control));
    return *controls_.back();
}

// member CTL [ID]: a new knob cell (switch for a switch array) joins the
// array, with the next id or ID.
void PeerSession::ArrayMember(const Words& words, JsonLine& result)
{
    KyArrayControl* array = ArrayAt(words[1], result);
    int64_t requested = -1;
    if (array == nullptr || (words.size() > 2 && !NumberIn(words[2], 0, kLargestId, "member id", requested, result)))
        return;
    const tCTL kind = array->GetType() == kCTL_SwitchArray ? kCTL_Switch : kCTL_KnobCell;
    size_t index = 0;
    KyControlLegacy& member = KeepControl(kind, "Cell", index);
    uint32_t id = 0;
    const int32_t status = requested < 0 ? array->PushBack(member, id)
                                         : array->PushBackMatchingRemoteID(member, static_cast<int32_t>(requested), id);
    tRemoteHandleSpec handle;
    member.Implementation().MakeOwnHandleSpec(handle, 0);
    result.Add("status", status).Add("control", static_cast<uint64_t>(index)).Add("member", id);
    result.AddJson("handle", HandleJson(handle));
}

// unmember CTL MEMBERCTL: the member leaves the array.
void PeerSession::ArrayUnmember(const Words& words, JsonLine& result)
{
    KyArrayControl* array = ArrayAt(words[1], result);
    KyControlLegacy* member = array != nullptr ? ControlAt(words[2], result) : nullptr;
    if (member != nullptr)
        result.Add("status", array->Remove(*member));
}

// members CTL: every member in order with its id, peer and child marks, its
// handle and how many assigned peers it has.
void PeerSession::ArrayMembers(const Words& words, JsonLine& result)
{
    KyArrayControl* array = ArrayAt(words[1], result);
    if (array == nullptr)
        return;
    ImplKyControl& implementation = array->Implementation();
    std::vector<DOF_RAZEV_Types::OneKyControlEntryW_WN> entries;
    const int32_t status = implementation.GetAllContainedControls(entries);
    std::vector<KyControlMember> records;
    implementation.GetMembers(records);
    std::vector<std::string> items;
    for (size_t i = 0; i < entries.size() && i < records.size(); ++i) {
        const DOF_RAZEV_Types::OneKyControlEntryW_WN& entry = entries[i];
        tRemoteHandleSpec handle;
        KyRemoteHandle::Make(entry.nodeId, entry.objectKeyA, entry.objectKeyB, 0, 0, handle);
        std::string item = "{\"id\":" + std::to_string(entry.memberId);
        item.append(",\"peerId\":").append(std::to_string(entry.peerId));
        item.append(",\"isPeer\":").append(entry.isPeer ? "true" : "false");
        item.append(",\"hasChild\":").append(entry.hasChild ? "true" : "false");
        item.append(",\"assigned\":").append(std::to_string(PeerCount(*records[i].control)));
        item.append(",\"handle\":").append(HandleJson(handle)).append("}");
        items.push_back(std::move(item));
    }
    result.Add("status", status)
        .Add("count", static_cast<uint64_t>(entries.size()))
        .Add("assigned", static_cast<uint64_t>(PeerCount(implementation)))
        .AddJson("members", JsonArray(items));
}

// peercell CTL CELLID [ID]: a new knob cell becomes the cell's peer.
void PeerSession::ArrayPeerCell(const Words& words, JsonLine& result)
{
    KyControlKnobCellArrayLegacy* array = KnobCellArrayAt(words[1], result);
    int64_t cell = 0;
    int64_t requested = -1;
    if (array == nullptr || !NumberIn(words[2], 0, kLargestId, "member id", cell, result) ||
        (words.size() > 3 && !NumberIn(words[3], 0, kLargestId, "peer id", requested, result)))
        return;
    size_t index = 0;
    KyControlLegacy& peer = KeepControl(kCTL_KnobCell, "Peer", index);
    uint32_t peerId = 0;
    const int32_t status = requested < 0
                               ? array->AddPeerKnobCell(static_cast<int32_t>(cell), peer, peerId)
                               : array->AddPeerKnobCellMatchingRemoteID(static_cast<int32_t>(cell), peer,
                                                                        static_cast<int32_t>(requested), peerId);
    result.Add("status", status).Add("control", static_cast<uint64_t>(index)).Add("peer", peerId);
}

// child CTL CELLID CHILDCTL: the knob-cell array CHILDCTL hangs below the cell.
void PeerSession::ArrayChild(const Words& words, JsonLine& result)
{
    KyControlKnobCellArrayLegacy* array = KnobCellArrayAt(words[1], result);
    int64_t cell = 0;
    if (array == nullptr || !NumberIn(words[2], 0, kLargestId, "member id", cell, result))
        return;
    if (KyControlKnobCellArrayLegacy* child = KnobCellArrayAt(words[3], result))
        result.Add("status", array->AddChild(static_cast<int32_t>(cell), *child));
}

// unchild CTL CELLID: the cell's child goes.
void PeerSession::ArrayUnchild(const Words& words, JsonLine& result)
{
    KyControlKnobCellArrayLegacy* array = KnobCellArrayAt(words[1], result);
    int64_t cell = 0;
    if (array != nullptr && NumberIn(words[2], 0, kLargestId, "member id", cell, result))
        result.Add("status", array->RemoveChild(static_cast<int32_t>(cell)));
}

// engage CTL CELLID on|off: the surface array asks its processor array to
// engage (disengage) the cell's child.
void PeerSession::ArrayEngage(const Words& words, JsonLine& result)
{
    KyControlKnobCellArrayLegacy* array = KnobCellArrayAt(words[1], result);
    int64_t cell = 0;
    if (array == nullptr || !NumberIn(words[2], 0, kLargestId, "member id", cell, result))
        return;
    if (words[3] != "on" && words[3] != "off") {
        result.Add("error", "not on or off: " + words[3]);
        return;
    }
    const auto id = static_cast<int32_t>(cell);
    result.Add("status", words[3] == "on" ? array->EngageChild(id) : array->DisengageChild(id));
}

// arraypush CTL NODEID INDEX SERIAL COUNT: the processor array assigns
// itself to the surface array with that handle, naming COUNT remote members.
void PeerSession::ArrayPush(const Words& words, JsonLine& result)
{
    KyArrayControl* array = ArrayAt(words[1], result);
    tRemoteHandleSpec handle;
    int64_t count = 0;
    if (array == nullptr || !HandleWordsAt(words, 2, handle, result) ||
        !NumberIn(words[5], 0, kMostPushed, "count", count, result))
        return;
    const std::vector<DOF_RAZEV_Types::tOneKyControlEntryLight> remote(static_cast<size_t>(count));
    result.Add("status", array->Implementation().AssignToPeerControlArray(handle, remote));
}

// arrayevents proc|surf INDEX [STATUS]: each control event of the holder's
// controls prints one "array" line with the member id its record carries;
// engage and disengage requests are answered with STATUS (0 when not given).
void PeerSession::ArrayEvents(const Words& words, JsonLine& result)
{
    const std::string kind = words[1] == "proc" ? "processor" : "surface";
    KyControlHolder* holder = HolderAt(words[1], words[2], result);
    int64_t answer = 0;
    if (holder == nullptr ||
        (words.size() > 3 && !NumberIn(words[3], -kLargestId, kLargestId, "status", answer, result)))
        return;
    const auto status = static_cast<int32_t>(answer);
    holder->RegisterOnControlCallback([kind, status](int32_t event, int32_t controlKind, int32_t id, int32_t member,
                                                     KyContainerControl*, KyNodeEventPayload data) {
        JsonLine line("array");
        line.Add("holder", kind)
            .Add("event", event)
            .Add("controlKind", controlKind)
            .Add("id", id)
            .Add("member", member);
        if (data.kind == ImplKyControl::kDataArrayEvent && data.data != nullptr)
            line.Add("record", static_cast<KyControlArrayEvent*>(data.data)->memberId);
        if (data.kind == ImplKyControl::kDataEngage && data.data != nullptr) {
            auto* record = static_cast<KyControlEngageEvent*>(data.data);
            line.Add("record", record->memberId).Add("preset", record->status);
            record->status = status;
        }
        line.Print();
    });
    result.Add("status", 0);
}

}  // namespace RazevPeer
