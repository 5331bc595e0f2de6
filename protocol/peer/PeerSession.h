// PeerSession: the state and the commands of the razevpeer test peer. A
// processor peer (P) or a surface peer (S) drives the library's client
// objects: the manager, nodes (KyNodeLegacy), node browsers
// (KyNodeBrowserLegacy), processors (KyProcessorLegacy), surfaces
// (KySurfaceLegacy) and processor browsers (KyProcessorBrowserLegacy). Each
// command line gives one "result" line; each client node callback gives one
// "event" line, each processor or surface callback one "processor" or
// "surface" line, answered as the commands set (PeerAnswers). The node
// commands are in PeerSession.cpp, those of processors and surfaces in
// PeerObjectCommands.cpp, those that reach another node's objects in
// PeerRemoteCommands.cpp, those of controls and primitives (each primitive
// callback one "primitive" line) in PeerControlCommands.cpp, those of
// assignment between controls in PeerAssignCommands.cpp, those of batched
// value sends in PeerBatchCommands.cpp.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "dof_comm/RemoteHandleSpec.h"
#include "platform/peerlines/PeerAnswers.h"
#include "platform/peerlines/PeerCommands.h"
#include "platform/peerlines/PeerOutput.h"
#include "protocol/api/KyControlHolder.h"
#include "protocol/api/KyNodeLegacy.h"

class ImplKyPrimitiveControl;
class KyArrayControl;
class KyControlKnobCellArrayLegacy;
class KyControlLegacy;
class KyKnobMapSetLegacy;
class KyPeerList;
class KyNodeBrowserLegacy;
class KyPrimitiveControlLegacy;
class KyPrimitiveTableLegacy;
class KyProcessorBrowserLegacy;
class KyProcessorLegacy;
class KySurfaceLegacy;

namespace RazevPeer {

class PeerCaller;

enum class Role { kProcessor, kSurface };

class PeerSession {
public:
    explicit PeerSession(Role role);
    // Stops the caller thread, then drops the browsers and the nodes; a
    // manager still running is destroyed last.
    ~PeerSession();

    PeerSession(const PeerSession&) = delete;
    PeerSession& operator=(const PeerSession&) = delete;

    // Runs one command line and prints its result; false when it was "quit".
    bool Run(const std::string& line);

    // The commands: usage texts, one per line.
    static std::string Usage();

private:
    using Words = RazevPeer::PeerWords;
    using Command = RazevPeer::PeerCommand<PeerSession>;
    static const std::vector<Command>& Commands();

    // Library and nodes.
    void Init(const Words& words, JsonLine& result);
    void Destroy(const Words& words, JsonLine& result);
    void MakeNode(const Words& words, JsonLine& result);
    void DropNode(const Words& words, JsonLine& result);
    void Register(const Words& words, JsonLine& result);
    void Unregister(const Words& words, JsonLine& result);
    void Persist(const Words& words, JsonLine& result);
    void Attribute(const Words& words, JsonLine& result);
    void NodeCommand(const Words& words, JsonLine& result);
    void Freeze(const Words& words, JsonLine& result);
    void Thaw(const Words& words, JsonLine& result);
    void SendData(const Words& words, JsonLine& result);
    void RequestData(const Words& words, JsonLine& result);
    void Attached(const Words& words, JsonLine& result);
    void SetAppSet(const Words& words, JsonLine& result);
    void Host(const Words& words, JsonLine& result);
    void WaitService(const Words& words, JsonLine& result);
    // Callback answers.
    void Answer(const Words& words, JsonLine& result);
    void Provide(const Words& words, JsonLine& result);
    // Browsers.
    void Browsers(const Words& words, JsonLine& result);
    void Browse(const Words& words, JsonLine& result);
    void Info(const Words& words, JsonLine& result);
    void Count(const Words& words, JsonLine& result);
    void Attach(const Words& words, JsonLine& result);
    void CheckAppSet(const Words& words, JsonLine& result);
    void Hammer(const Words& words, JsonLine& result);
    void Calm(const Words& words, JsonLine& result);
    // A shared value table of this process (PeerTables.cpp).
    void AddTable(const Words& words, JsonLine& result);
    // Takes the tables out of the registry before they go.
    void DropTables();
    // Processors and surfaces (PeerObjectCommands.cpp).
    void MakeProcessor(const Words& words, JsonLine& result);
    void MakeSurface(const Words& words, JsonLine& result);
    void RegisterProcessor(const Words& words, JsonLine& result);
    void UnregisterProcessor(const Words& words, JsonLine& result);
    void RegisterSurface(const Words& words, JsonLine& result);
    void UnregisterSurface(const Words& words, JsonLine& result);
    void Name(const Words& words, JsonLine& result);
    void ObjectAttribute(const Words& words, JsonLine& result);
    void SetObjectAttribute(const Words& words, JsonLine& result);
    void ObjectAnswer(const Words& words, JsonLine& result);
    void FreezeProcessor(const Words& words, JsonLine& result);
    void ThawProcessor(const Words& words, JsonLine& result);
    void Backdoor(const Words& words, JsonLine& result);
    void UnassignSurface(const Words& words, JsonLine& result);
    void Peers(const Words& words, JsonLine& result);
    // Another node's processors and objects (PeerRemoteCommands.cpp).
    void Processors(const Words& words, JsonLine& result);
    void ProcessorBrowser(const Words& words, JsonLine& result);
    void Assign(const Words& words, JsonLine& result);
    void Via(const Words& words, JsonLine& result);
    // Controls and their primitives (PeerControlCommands.cpp).
    void MakeControl(const Words& words, JsonLine& result);
    void ListPrimitives(const Words& words, JsonLine& result);
    void PrimitiveTable(const Words& words, JsonLine& result);
    void PrimitiveLoad(const Words& words, JsonLine& result);
    void PrimitiveSet(const Words& words, JsonLine& result);
    void PrimitiveRequest(const Words& words, JsonLine& result);
    void PrimitiveGet(const Words& words, JsonLine& result);
    void PrimitiveFreeze(const Words& words, JsonLine& result);
    void PrimitiveThaw(const Words& words, JsonLine& result);
    void PrimitiveText(const Words& words, JsonLine& result);
    void ControlPeer(const Words& words, JsonLine& result);
    // Assignment between controls (PeerAssignCommands.cpp).
    void ControlAttribute(const Words& words, JsonLine& result);
    void ControlAssign(const Words& words, JsonLine& result);
    void ControlPush(const Words& words, JsonLine& result);
    void ControlUnassign(const Words& words, JsonLine& result);
    void ControlPeers(const Words& words, JsonLine& result);
    void ControlEvents(const Words& words, JsonLine& result);
    void Confirm(const Words& words, JsonLine& result);
    // ---- Control kinds (PeerKindCommands.cpp) ----
    void ControlKind(const Words& words, JsonLine& result);
    void Joystick(const Words& words, JsonLine& result);
    void Switch(const Words& words, JsonLine& result);
    // ---- end of control kinds ----
    // ---- Knob-cell arrays (PeerKnobCellArrayCommands.cpp) ----
    void KnobCellArrayPage(const Words& words, JsonLine& result);
    void KnobCellArrayAssign(const Words& words, JsonLine& result);
    void KnobCellArrayQuery(const Words& words, JsonLine& result);
    // ---- end of knob-cell arrays ----
    // ---- Multi-meters (PeerMeterCommands.cpp) ----
    void Meter(const Words& words, JsonLine& result);
    void MeterVisibility(const Words& words, JsonLine& result);
    void MeterDestination(const Words& words, JsonLine& result);
    // ---- end of multi-meters ----
    // ---- Tables and knob maps (PeerKnobMapCommands.cpp) ----
    void ListTables(const Words& words, JsonLine& result);
    void KnobMapSet(const Words& words, JsonLine& result);
    void KnobMap(const Words& words, JsonLine& result);
    void KnobMapEntry(const Words& words, JsonLine& result);
    void KnobMapDelete(const Words& words, JsonLine& result);
    void KnobMapBatch(const Words& words, JsonLine& result);
    void KnobMapList(const Words& words, JsonLine& result);
    void Hostile(const Words& words, JsonLine& result);
    // The set of node words[1] with the keys words[2] and words[3], or null
    // with an error in the result.
    KyKnobMapSetLegacy* KnobMapSetAt(const Words& words, JsonLine& result);
    // ---- end of tables and knob maps ----
    // ---- Control arrays (PeerArrayCommands.cpp) ----
    void ArrayMember(const Words& words, JsonLine& result);
    void ArrayUnmember(const Words& words, JsonLine& result);
    void ArrayMembers(const Words& words, JsonLine& result);
    void ArrayPeerCell(const Words& words, JsonLine& result);
    void ArrayChild(const Words& words, JsonLine& result);
    void ArrayUnchild(const Words& words, JsonLine& result);
    void ArrayEngage(const Words& words, JsonLine& result);
    void ArrayPush(const Words& words, JsonLine& result);
    void ArrayEvents(const Words& words, JsonLine& result);
    KyArrayControl* ArrayAt(const std::string& word, JsonLine& result);
    KyControlKnobCellArrayLegacy* KnobCellArrayAt(const std::string& word, JsonLine& result);
    KyControlLegacy& KeepControl(int32_t kind, const char* prefix, size_t& index);
    // ---- end of control arrays ----
    // The holder of controls named "proc" or "surf" and an index.
    KyControlHolder* HolderAt(const std::string& kind, const std::string& index, JsonLine& result);
    // A JSON array of the peers, each a handle with its name.
    static std::string PeersJson(const KyPeerList& peers);
    // The handle of words[first] to words[first + 2] (node id, index,
    // serial), else false with an error in the result.
    bool HandleWordsAt(const Words& words, size_t first, DOF_RAZEV_Types::tRemoteHandleSpec& handle, JsonLine& result);
    // Batched value sends (PeerBatchCommands.cpp).
    void BatchSetting(const Words& words, JsonLine& result);
    void BatchInfo(const Words& words, JsonLine& result);
    void BatchLinkInfo(const Words& words, JsonLine& result);
    void SetMany(const Words& words, JsonLine& result);
    void WaitMany(const Words& words, JsonLine& result);
    void Drive(const Words& words, JsonLine& result);
    void TimedRequest(const Words& words, JsonLine& result);
    void RawBatch(const Words& words, JsonLine& result);
    // Primitive 0 of each of the controls first to first + count - 1, else
    // false with an error in the result.
    bool FirstPrimitives(int64_t first, int64_t count, std::vector<ImplKyPrimitiveControl*>& primitives,
                         JsonLine& result);

    // The client node callback of node index.
    void OnNodeEvent(size_t index, int32_t event, const KyNodeEventPayloads& payloads, int32_t& answer);

    // A processor's or surface's callback: one line, and the status word of
    // a kEVT_Frozen answered as objanswer set.
    void OnObjectEvent(const char* kind, size_t index, int32_t event, int32_t number, KyNodeEventPayload data);
    // The callback registered with the processor or surface at index.
    std::function<void(int32_t, int32_t, KyNodeEventPayload)> ObjectCallback(const char* kind, size_t index);
    // The primitive callback registered with the processor or surface at
    // index: one "primitive" line per event.
    std::function<KyControlHolder::PrimitiveEventCallback> PrimitiveCallback(const char* holder, size_t index);

    KyNodeLegacy* NodeAt(const std::string& word, JsonLine& result);
    KyNodeBrowserLegacy* BrowserAt(const std::string& word, JsonLine& result);
    KyProcessorLegacy* ProcessorAt(const std::string& word, JsonLine& result);
    KySurfaceLegacy* SurfaceAt(const std::string& word, JsonLine& result);
    KyProcessorBrowserLegacy* ProcessorBrowserAt(const std::string& word, JsonLine& result);
    KyControlLegacy* ControlAt(const std::string& word, JsonLine& result);
    // The primitive of control words[1] with the id words[2].
    KyPrimitiveControlLegacy* PrimitiveAt(const Words& words, JsonLine& result);
    // "node", "proc" or "surf" with an index: the client object (a node has
    // no peers, so Peers asks for the other two only).
    KyCommonLegacy* ObjectAt(const std::string& kind, const std::string& index, JsonLine& result);
    bool Number(const std::string& word, int64_t& value, JsonLine& result);
    // A number from low to high, else an error naming what it is.
    bool NumberIn(const std::string& word, int64_t low, int64_t high, const char* what, int64_t& value,
                  JsonLine& result);
    // The item that word numbers, or null with an error in the result (also
    // for an item dropped since).
    template <class T>
    T* ItemAt(const std::vector<std::unique_ptr<T>>& items, const std::string& word, const char* what,
              JsonLine& result);
    // Runs operation of node words[1] with the item words[2] of items.
    template <class T>
    void CallNodeWith(const Words& words, JsonLine& result, const std::vector<std::unique_ptr<T>>& items,
                      const char* what, int32_t (KyNodeLegacy::*operation)(T&));
    // Sets the queue of answers of "answer" and "objanswer".
    void SetAnswers(PeerAnswers& target, const Words& words, JsonLine& result);
    // The words from index on, joined by blanks: instance names hold blanks.
    static std::string Rest(const Words& words, size_t from);
    int32_t StopCaller(JsonLine& result);

    Role role_;
    PeerAnswers answers_;
    // The answers to processor and surface events (kEVT_Frozen's status).
    PeerAnswers objectAnswers_;
    uint64_t sequence_ = 0;
    std::vector<std::unique_ptr<KyNodeLegacy>> nodes_;
    std::vector<std::unique_ptr<KyNodeBrowserLegacy>> browsers_;
    std::vector<std::unique_ptr<KyProcessorBrowserLegacy>> processorBrowsers_;
    // Outlive the nodes, whose end unregisters them.
    std::vector<std::unique_ptr<KyProcessorLegacy>> processors_;
    std::vector<std::unique_ptr<KySurfaceLegacy>> surfaces_;
    // Held by the processors and surfaces; they go first.
    std::vector<std::unique_ptr<KyControlLegacy>> controls_;
    std::unique_ptr<PeerCaller> caller_;
    // The blocks handed to the library for data requests; the client keeps
    // them (the library copies them), here for the session's life.
    std::mutex blocksLock_;
    std::vector<std::vector<uint8_t>> blocks_;
    // The shared value tables made by "table", registered in the process's
    // table registry; they outlive the registry's uses (the library's stop).
    std::vector<std::unique_ptr<KyPrimitiveTableLegacy>> tables_;
};

template <class T>
T* PeerSession::ItemAt(const std::vector<std::unique_ptr<T>>& items, const std::string& word, const char* what,
                       JsonLine& result)
{
    int64_t index = 0;
    if (!Number(word, index, result))
        return nullptr;
    if (index < 0 || static_cast<size_t>(index) >= items.size() || !items[static_cast<size_t>(index)]) {
        result.Add("error", std::string("no ") + what + " " + word);
        return nullptr;
    }
    return items[static_cast<size_t>(index)].get();
}

}  // namespace RazevPeer
