// WrapperPeer::Session: what the application and the surface program share:
// the library's start and stop, the node with its name, registration,
// answers and knob-map queries, and the command loop. Each program derives
// its own session with its own command table (WrapperApp.cpp,
// WrapperSurface.cpp); every command prints one "result" line with its
// sequence number and, where it has one, the wrapper method's status.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/KyPrimitiveControl.h"
#include "demos/wrappers/WrapperPeerNode.h"
#include "platform/peerlines/PeerCommands.h"

namespace WrapperPeer {

using Words = RazevPeer::PeerWords;

class Session : public RazevPeer::AnswerCommands {
public:
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

protected:
    // priority: the thread priority the program starts the library with.
    explicit Session(int32_t priority) : priority_(priority) {}
    virtual ~Session();

    // init: RazevManager::Initialize(priority, 26).
    void Init(const Words& words, JsonLine& result);
    // node: the program's node (one).
    void MakeNode(const Words& words, JsonLine& result);
    // persist ID, register NAME: the node's persistence ID, its registration.
    void Persist(const Words& words, JsonLine& result);
    void Register(const Words& words, JsonLine& result);
    // freeze, thaw: the node's, with the frozen flag after the call.
    void Freeze(const Words& words, JsonLine& result);
    void Thaw(const Words& words, JsonLine& result);
    // kmfunctions, kmsetids FUNCTION: the node's knob-map ids.
    void KnobMapFunctions(const Words& words, JsonLine& result);
    void KnobMapSetIds(const Words& words, JsonLine& result);
    // settle: nothing; its result line follows every line printed before.
    void Settle(const Words& words, JsonLine& result);
    // getindex: the position of the program's fader.
    void GetIndex(const Words& words, JsonLine& result);

    // The primitive of the program's fader, or null with an error in the
    // result.
    virtual KyPrimitiveControl* FaderPrimitive(JsonLine& result) = 0;
    // The fader's primitive, named by its number (0, the only one).
    bool PrimitiveWord(const std::string& word, JsonLine& result);
    // burst PRIM VERB FIRST COUNT GAPUS: the fader's positions moved in a
    // row by move, timed (platform/peerlines/PeerBurst.h); another verb than
    // the program's is refused with refusal and the word.
    void Burst(const Words& words, JsonLine& result, const char* verb, const char* refusal,
               const std::function<tERR(KyPrimitiveControl& primitive, uint16_t position)>& move);
    // ... ID SIZE: a block in the pattern of ID handed to send; its status
    // and the block's digest.
    static void SendBlock(const Words& words, JsonLine& result,
                          const std::function<tERR(const void* bytes, uint32_t size, uint32_t id)>& send);
    // ... ID: the block fetch hands back, reported with its id and then
    // freed into the library's heap it came from.
    static void FetchBlock(const Words& words, JsonLine& result,
                           const std::function<tERR(void*& bytes, uint32_t& size, uint32_t id)>& fetch);

    // Stops the library when this session started it.
    void StopLibrary();
    // The node, or null with an error in the result.
    WrapperPeerNode* Node(JsonLine& result);
    static bool NumberIn(const std::string& word, int64_t low, int64_t high, const char* what, int64_t& value,
                         JsonLine& result)
    {
        return RazevPeer::ParseNumberIn(word, low, high, what, value, result);
    }
    static tString Wide(const std::string& text);
    static std::string TextsJson(const std::vector<tString>& texts);

    std::unique_ptr<WrapperPeerNode> node_;

private:
    int32_t priority_;
    bool initialised_ = false;
};

// The longest command line; a longer one is answered with an error.
inline constexpr size_t kLongestLine = 64 * 1024;

// Reads commands from standard input until "quit" or its end, after a
// "ready" line; the exit code.
template <class S>
int RunPeer(S& session, const std::vector<RazevPeer::PeerCommand<S>>& commands)
{
    JsonLine("ready").Print();
    uint64_t sequence = 0;
    std::string line;
    for (int c = 0;;) {
        line.clear();
        bool tooLong = false;
        while ((c = std::getchar()) != EOF && c != '\n') {
            if (line.size() < kLongestLine)
                line += static_cast<char>(c);
            else
                tooLong = true;
        }
        if (tooLong) {
            JsonLine("result").Add("seq", ++sequence).Add("error", "line too long").Print();
        } else if (!RazevPeer::RunPeerCommand(session, commands, line, sequence)) {
            return 0;
        }
        if (c == EOF)
            return 0;
    }
}

}  // namespace WrapperPeer
