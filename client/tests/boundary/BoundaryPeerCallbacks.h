// The C callbacks that the boundary peer registers with its nodes,
// processors and surfaces, in both forms (plain and V21). Each prints one
// JSON line: node events as "event", processor and surface callbacks as
// "processor" and "surface", with the form that was called, the argument
// records and the answer left for the library. The answers come from the
// queues the commands set.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/peerlines/PeerAnswerCommands.h"
#include "platform/peerlines/PeerBlocks.h"
#include "platform/peerlines/PeerOutput.h"
#include "protocol/api/public/Razev2Types.h"

namespace BoundaryPeer {

// The answer queues, JSON lines and data patterns razevpeer uses too.
using AnswerQueues = RazevPeer::PeerAnswers;
using RazevPeer::IsPatternBlock;
using RazevPeer::JsonLine;
using RazevPeer::JsonQuote;
using RazevPeer::PatternBlock;

// The client wrapper the peer hands to the library with each object: the
// callbacks print what it names.
struct ClientWrapper {
    const char* kind;  // "node", "processor", "surface" or "control"
    size_t index;
};

// The answers of the peer's callbacks, as the wrapper programs have them.
using RazevPeer::Answers;

// Which forms of a callback an object gets.
enum class Forms { kNone, kPlain, kV21, kBoth };
// "none", "plain", "v21" or "both"; false for any other word.
bool ParseForms(const std::string& word, Forms& forms);
bool HasPlain(Forms forms);
bool HasV21(Forms forms);

// The callbacks of each form.
tKyNodeCallback NodeCallback(bool v21);
tKyProcessorConfirmValueCallback ProcessorConfirmValueCallback(bool v21);
tKyProcessorPrimitiveCallback ProcessorPrimitiveCallback(bool v21);
tKyProcessorControlCallback ProcessorControlCallback(bool v21);
tKyProcessorProcessorCallback ProcessorProcessorCallback(bool v21);
tKySurfacePrimitiveCallback SurfacePrimitiveCallback(bool v21);
tKySurfaceControlCallback SurfaceControlCallback(bool v21);
tKySurfaceSurfaceCallback SurfaceSurfaceCallback(bool v21);
tKySurfaceAssignmentCompletionCallback SurfaceAssignmentCompletionCallback(bool v21);

// A JSON object of one argument record: its kind and the values that matter
// (kind 4 the int, 7 the text, 8 the change, 15 id, size and a digest of the
// bytes, 16 the two texts); "null" for a null record.
std::string RecordJson(const tKyCallbackArg* record);

// The largest data block the peer reads from a record or hands out, the
// digest of a block and a block's report, as razevpeer has them.
using RazevPeer::AddBlock;
using RazevPeer::Digest;
using RazevPeer::kLargestBlock;

}  // namespace BoundaryPeer
