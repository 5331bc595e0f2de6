// PeerSession: the state and the commands of the razevpeer test peer. A
// processor peer (P) or a surface peer (S) drives the library's client
// objects: the manager, nodes (KyNodeLegacy) and node browsers
// (KyNodeBrowserLegacy). Each command line gives one "result" line; each
// client node callback gives one "event" line, answered as the commands set
// (PeerAnswers).
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "protocol/api/KyNodeLegacy.h"
#include "protocol/peer/PeerAnswers.h"

class KyNodeBrowserLegacy;
class KyPrimitiveTableLegacy;

namespace RazevPeer {

class JsonLine;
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
    using Words = std::vector<std::string>;
    using Handler = void (PeerSession::*)(const Words& words, JsonLine& result);
    struct Command {
        const char* name;
        const char* arguments;
        size_t argumentCount;
        Handler handler;
    };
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

    // The client node callback of node index.
    void OnNodeEvent(size_t index, int32_t event, const KyNodeEventPayloads& payloads, int32_t& answer);

    KyNodeLegacy* NodeAt(const std::string& word, JsonLine& result);
    KyNodeBrowserLegacy* BrowserAt(const std::string& word, JsonLine& result);
    bool Number(const std::string& word, int64_t& value, JsonLine& result);
    int32_t StopCaller(JsonLine& result);

    Role role_;
    PeerAnswers answers_;
    uint64_t sequence_ = 0;
    std::vector<std::unique_ptr<KyNodeLegacy>> nodes_;
    std::vector<std::unique_ptr<KyNodeBrowserLegacy>> browsers_;
    std::unique_ptr<PeerCaller> caller_;
    // The blocks handed to the library for data requests; the client keeps
    // them (the library copies them), here for the session's life.
    std::mutex blocksLock_;
    std::vector<std::vector<uint8_t>> blocks_;
    // The shared value tables made by "table", registered in the process's
    // table registry; they outlive the registry's uses (the library's stop).
    std::vector<std::unique_ptr<KyPrimitiveTableLegacy>> tables_;
};

}  // namespace RazevPeer
