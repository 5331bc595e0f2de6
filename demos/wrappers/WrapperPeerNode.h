// WrapperPeerNode: the node of both wrapper programs. Its OnCallback prints
// one "event" line per node event with what the event carries (the attach
// request's two texts, a data block with its digest, a group's name and
// subtype, a knob-map change's texts, the two numbers of event 54 as "a"
// and "b") and answers as the commands set it:
// a queue of answers per event, and for a data request a block of the size
// set for its id. Also the helpers both programs print with.
#pragma once

#include <cstdint>
#include <string>
#include <typeinfo>

#include "client/KyNode.h"
#include "platform/peerlines/PeerAnswerCommands.h"
#include "platform/peerlines/PeerBlocks.h"
#include "platform/peerlines/PeerOutput.h"

namespace WrapperPeer {

using RazevPeer::JsonLine;
using RazevPeer::PeerAnswers;

// The answers of the programs' callbacks (platform/peerlines).
using RazevPeer::Answers;

// The data blocks' limit, digest and report (platform/peerlines).
using RazevPeer::AddBlock;
using RazevPeer::Digest;
using RazevPeer::kLargestBlock;

// An address as a hexadecimal text ("null" for none): the identity of a
// wrapper, comparable between the lines of one process.
std::string Address(const void* pointer);
// The name of a class declared at namespace scope (a wrapper's class).
std::string ClassName(const std::type_info& type);
// The class of the object a wrapper pointer points to, "null" for none.
template <class T>
std::string ClassOf(const T* object)
{
    return object != nullptr ? ClassName(typeid(*object)) : "null";
}
// A UTF-16 text as UTF-8.
std::string Narrow(const tString& text);

// A processor's or surface's freeze event (event 4) carries its readiness
// word: adds it to the line as "preset", replaces it with the next answer
// "objanswer" set, and adds that as "answer". Other events are left alone.
void AnswerReadiness(JsonLine& line, tEVT event, void* word);

class WrapperPeerNode : public KyNode {
public:
    void OnCallback(tEVT event, void* first, void* second, void* third, int32_t& result) override;
};

}  // namespace WrapperPeer
