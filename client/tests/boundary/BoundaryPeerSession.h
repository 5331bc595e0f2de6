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

class Session {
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
    void Answer(const Words& words, JsonLine& result);
    void ObjectAnswer(const Words& words, JsonLine& result);
    void Provide(const Words& words, JsonLine& result);
    void WaitLog(const Words& words, JsonLine& result);
    void LogCount(const Words& words, JsonLine& result);
    // Registry and node browsers (BoundaryPeerBrowsers.cpp).
    void Register(const Words& words, JsonLine& result);
    void Nodes(const Words& words, JsonLine& result);
    void Find(const Words& words, JsonLine& result);
    void Attach(const Words& words, JsonLine& result);
    void SendData(const Words& words, JsonLine& result);
    void GetData(const Words& words, JsonLine& result);
    // Controls, primitives and their browsers (BoundaryPeerControls.cpp).
    // Groups and relationship managers (BoundaryPeerGroups.cpp).
    // Knob maps (BoundaryPeerKnobMaps.cpp).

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
    void SetAnswers(AnswerQueues& target, const Words& words, JsonLine& result);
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
