// WrapperPeerNode: the node of both wrapper programs. Its OnCallback prints
// one "event" line per node event with what the event carries (the attach
// request's two texts, a data block with its digest, a group's name and
// subtype, a knob-map change's texts) and answers as the commands set it:
// a queue of answers per event, and for a data request a block of the size
// set for its id. Also the helpers both programs print with.
#pragma once

#include <cstdint>
#include <string>
#include <typeinfo>

#include "client/KyNode.h"
#include "platform/peerlines/PeerAnswers.h"
#include "platform/peerlines/PeerOutput.h"

namespace WrapperPeer {

using RazevPeer::JsonLine;
using RazevPeer::PeerAnswers;

// The answers of the programs' callbacks, shared by every library thread
// that calls them (PeerAnswers takes its own lock).
struct CallbackAnswers {
    PeerAnswers node;     // node events, and data block sizes per id
    PeerAnswers object;   // readiness words of processor and surface events
    PeerAnswers confirm;  // indices the confirm-value handler answers (event 0)
};
CallbackAnswers& Answers();

// The largest data block a program hands out or reads.
inline constexpr uint32_t kLargestBlock = 64u * 1024u * 1024u;

// A digest of a byte block (FNV-1a, 64 bits, in hexadecimal).
std::string Digest(const void* bytes, size_t size);
// An address as a hexadecimal text ("null" for none): the identity of a
// wrapper, comparable between the lines of one process.
std::string Address(const void* pointer);
// The name of a class declared at namespace scope (a wrapper's class).
std::string ClassName(const std::type_info& type);
// A UTF-16 text as UTF-8.
std::string Narrow(const tString& text);

// Adds the data block of a data event (id, size, whether it holds bytes,
// its digest and whether it is the pattern of its id) to a line.
void AddBlock(JsonLine& line, int32_t id, uint32_t size, const void* bytes);

class WrapperPeerNode : public KyNode {
public:
    void OnCallback(tEVT event, void* first, void* second, void* third, int32_t& result) override;
};

}  // namespace WrapperPeer
