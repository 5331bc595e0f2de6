// BoundaryPeer::Session: the state and the commands of the boundary peer.
// It holds the library objects it made through the exports (nodes,
// processors, surfaces, node browsers) by index, each with the client
// wrapper it handed to the library; every command prints one "result" line
// with the command's sequence number and, where the command has one, the
// export's status. The node and object commands are in BoundaryPeer.cpp,
// those of the registry and the node browsers in BoundaryPeerBrowsers.cpp.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "client/tests/boundary/BoundaryPeerCallbacks.h"
#include "platform/peerlines/PeerCommands.h"
#include "platform/peerlines/PeerOutput.h"

namespace BoundaryPeer {

class Session : public RazevPeer::AnswerCommands {
public:
    Session() = default;
    // Destroys the browsers, stops the library when it runs, then destroys
    // the nodes, surfaces and processors still alive.
    ~Session();

    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Runs one command line and prints its result; false after "quit".
    bool Run(const std::string& line);

private:
    using Words = RazevPeer::PeerWords;
    using Command = RazevPeer::PeerCommand<Session>;
    static const std::vector<Command>& Commands();
    // The commands of controls, primitives and their browsers
    // (BoundaryPeerControls.cpp), of groups and relationship managers
    // (BoundaryPeerGroups.cpp) and of knob maps (BoundaryPeerKnobMaps.cpp).
    static std::vector<Command> ControlCommands();
    static std::vector<Command> GroupCommands();
    static std::vector<Command> KnobMapCommands();

    // A library object made by a constructor export, with its wrapper. A
    // node's retains are counted here as the library counts them, so that
    // the session never touches a node its last release deleted.
    struct Object {
        void* handle = nullptr;
        std::unique_ptr<ClientWrapper> wrapper;
        int32_t retains = 0;
        bool alive = true;
    };

    // Library, nodes and objects (BoundaryPeer.cpp).
    void Init(const Words& words, JsonLine& result);
    void Destroy(const Words& words, JsonLine& result);
    void MakeNode(const Words& words, JsonLine& result);
    void MakeProcessor(const Words& words, JsonLine& result);
    void MakeSurface(const Words& words, JsonLine& result);
    void Persist(const Words& words, JsonLine& result);
    void RegisterProcessor(const Words& words, JsonLine& result);
    void RegisterSurface(const Words& words, JsonLine& result);
    void ContainedProcessors(const Words& words, JsonLine& result);
    void Freeze(const Words& words, JsonLine& result);
    void Thaw(const Words& words, JsonLine& result);
    void SendToSurface(const Words& words, JsonLine& result);
    void RequestFromSurface(const Words& words, JsonLine& result);
    void Retain(const Words& words, JsonLine& result);
    void Release(const Words& words, JsonLine& result);
    void ProcessorBrowser(const Words& words, JsonLine& result);
    void FreezeProcessor(const Words& words, JsonLine& result);
    void WaitLog(const Words& words, JsonLine& result);
    void LogCount(const Words& words, JsonLine& result);
    // The process's heap in use (the C library's statistics): "inuse".
    void Heap(const Words& words, JsonLine& result);
    // Registry and node browsers (BoundaryPeerBrowsers.cpp).
    void Register(const Words& words, JsonLine& result);
    void Nodes(const Words& words, JsonLine& result);
    void Find(const Words& words, JsonLine& result);
    void Attach(const Words& words, JsonLine& result);
    void SendData(const Words& words, JsonLine& result);
    void GetData(const Words& words, JsonLine& result);
    // Controls, primitives and their browsers (BoundaryPeerControls.cpp).
    void MakeControl(const Words& words, JsonLine& result);
    void ControlPrimitive(const Words& words, JsonLine& result);
    void SwitchMode(const Words& words, JsonLine& result);
    void ControlFreeze(const Words& words, JsonLine& result);
    void PrimitiveTable(const Words& words, JsonLine& result);
    void SetIndex(const Words& words, JsonLine& result);
    void GetIndex(const Words& words, JsonLine& result);
    void RequestIndex(const Words& words, JsonLine& result);
    void ConfirmCallback(const Words& words, JsonLine& result);
    void Burst(const Words& words, JsonLine& result);
    void NodeProcessor(const Words& words, JsonLine& result);
    void ProcessorBrowserCount(const Words& words, JsonLine& result);
    void ProcessorBrowserOne(const Words& words, JsonLine& result);
    void ProcessorBrowserByType(const Words& words, JsonLine& result);
    void ProcessorBrowserAll(const Words& words, JsonLine& result);
    void ControlBrowserBase(const Words& words, JsonLine& result);
    void ControlBrowserAssign(const Words& words, JsonLine& result);
    void SwitchBrowserMode(const Words& words, JsonLine& result);
    void MeterBrowserType(const Words& words, JsonLine& result);
    void KnobCellArrayBrowserInfo(const Words& words, JsonLine& result);
    void KnobCellArrayBrowserPeer(const Words& words, JsonLine& result);
    void KnobCellArrayBrowserChild(const Words& words, JsonLine& result);
    void KnobCellArrayBrowserEngage(const Words& words, JsonLine& result);
    void KnobCellArrayBrowserIndices(const Words& words, JsonLine& result);
    void KnobCellArrayCell(const Words& words, JsonLine& result);
    void KnobCellArraySetUp(const Words& words, JsonLine& result);
    // Keeps a browser the library handed out among browsers_ and adds its
    // index to the result under key ("null" for none).
    void KeepBrowser(void* browser, const char* key, JsonLine& result);
    // The control of word, or null with an error; a primitive likewise.
    Object* ControlAt(const std::string& word, JsonLine& result);
    void* PrimitiveAt(const std::string& word, JsonLine& result);
    // Controls made by "control", destroyed when the session ends (after
    // the processors and surfaces that hold them, which a control outlives).
    struct Controls {
        std::vector<Object> list;
        Controls() = default;
        Controls(const Controls&) = delete;
        Controls& operator=(const Controls&) = delete;
        ~Controls();
    };
    Controls controls_;
    // Primitives looked up by "prim" (their controls own them).
    std::vector<void*> primitives_;
    // Groups and relationship managers (BoundaryPeerGroups.cpp). Groups are
    // named by their node and name and looked up in the node's manager.
    void GroupCreate(const Words& words, JsonLine& result);
    void GroupMember(const Words& words, JsonLine& result);
    void GroupMaster(const Words& words, JsonLine& result);
    void GroupShow(const Words& words, JsonLine& result);
    void GroupAll(const Words& words, JsonLine& result);
    void GroupDestroy(const Words& words, JsonLine& result);
    void GroupPush(const Words& words, JsonLine& result);
    // A processor browser's processor assigned to a surface of this peer.
    void GroupAssign(const Words& words, JsonLine& result);
    // The relationship manager of node word, or null with an error.
    void* ManagerOf(const std::string& word, JsonLine& result);
    // The group of that name in the manager of node word, or null.
    void* GroupNamed(const std::string& node, const std::string& name, JsonLine& result);
    // Knob maps (BoundaryPeerKnobMaps.cpp). Sets are named by their node,
    // function id and set id, maps by their set and form factor.
    void KnobMapSet(const Words& words, JsonLine& result);
    void KnobMapMap(const Words& words, JsonLine& result);
    void KnobMapEntry(const Words& words, JsonLine& result);
    void KnobMapName(const Words& words, JsonLine& result);
    void KnobMapDestroy(const Words& words, JsonLine& result);
    void KnobMapBatch(const Words& words, JsonLine& result);
    void KnobMapFunctions(const Words& words, JsonLine& result);
    void KnobMapSetIds(const Words& words, JsonLine& result);
    // The set of words[1..3], or null with an error.
    void* KnobMapSetAt(const Words& words, JsonLine& result);
    // The map of that form factor in the set of words[1..3], or null.
    void* KnobMapAt(const Words& words, const std::string& formFactor, JsonLine& result);

    // The object of a list that word numbers, or null with an error in the
    // result (also for one that is gone).
    Object* ObjectAt(std::vector<Object>& objects, const std::string& word, const char* what, JsonLine& result);
    // "node", "processor" or "surface" and an index.
    Object* AnyObjectAt(const std::string& kind, const std::string& word, JsonLine& result);
    void* BrowserAt(const std::string& word, JsonLine& result);
    // Appends the object made with that wrapper; its index.
    size_t Keep(std::vector<Object>& objects, void* handle, std::unique_ptr<ClientWrapper> wrapper);
    // A node browser the registry handed out, kept at index browser.
    struct ListedNode {
        size_t browser = 0;
        std::string persistenceId;
        int32_t persistenceStatus = 0;
        bool wrapperNull = false;  // the registry's client wrapper for it
    };
    // Every node browser of the registry now, appended to browsers_ with
    // its persistence ID; the registry's status.
    int32_t ListNodes(std::vector<ListedNode>& listed);
    // A JSON object of a listed node with its processor count, asked now.
    std::string DescribeNode(const ListedNode& node);
    bool Number(const std::string& word, int64_t& value, JsonLine& result);
    bool NumberIn(const std::string& word, int64_t low, int64_t high, const char* what, int64_t& value,
                  JsonLine& result);
    bool FormsAt(const Words& words, size_t at, Forms& forms, JsonLine& result);
    static std::string Rest(const Words& words, size_t from);

    uint64_t sequence_ = 0;
    bool initialised_ = false;
    std::vector<Object> nodes_;
    std::vector<Object> processors_;
    std::vector<Object> surfaces_;
    // Node browsers; null once destroyed.
    std::vector<void*> browsers_;
};

}  // namespace BoundaryPeer
