// PeerAnswerCommands: what a test peer's client callbacks answer, for the
// whole process, and the commands that set it. Node events answer from a
// queue per event and hand out data blocks of the size set per id; the
// freeze events of processors and surfaces answer a readiness word; a
// processor's confirm-value callback answers an index (PeerAnswers.h).
// The commands: "answer EVENT [ANSWER...]" and "objanswer EVENT
// [ANSWER...]", the answers to an event in turn (none: the library's preset
// again); "provide ID SIZE", the size of the block handed out when the
// library asks for data ID; "confirmanswer INDEX...", the indices the
// confirm-value callback answers in turn. Each adds "status" 0, or an
// "error" for a word out of range.
#pragma once

#include <cstdint>

#include "platform/peerlines/PeerAnswers.h"
#include "platform/peerlines/PeerCommands.h"

namespace RazevPeer {

// The answers of a peer's callbacks, shared by every library thread that
// calls them (PeerAnswers takes its own lock).
struct CallbackAnswers {
    PeerAnswers node;     // node events, and data block sizes per id
    PeerAnswers object;   // readiness words of processor and surface events
    PeerAnswers confirm;  // indices the confirm-value callback answers (event 0)
};
CallbackAnswers& Answers();

// A readiness word of a processor's or surface's event: adds it as
// "preset", replaces it with the next answer set for the event, and adds
// that as "answer".
void AnswerReadinessWord(int32_t event, int32_t& word, JsonLine& line);
// A confirm-value callback's index: replaced with the next one set, while
// one is left within 0..65535.
void AnswerConfirmIndex(uint16_t& index);

// The commands, for a peer's session to derive from and name in its
// command table.
class AnswerCommands {
public:
    void Answer(const PeerWords& words, JsonLine& result);
    void ObjectAnswer(const PeerWords& words, JsonLine& result);
    void Provide(const PeerWords& words, JsonLine& result);
    void ConfirmAnswer(const PeerWords& words, JsonLine& result);
};

}  // namespace RazevPeer
