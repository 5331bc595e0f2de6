#include "client/tests/boundary/BoundaryPeerCallbacks.h"

#include <vector>

#include "client/KyClientText.h"
#include "platform/KyStringBuffer.h"
#include "platform/peerlines/PeerOutput.h"

namespace BoundaryPeer {
namespace {

constexpr int32_t kSurfaceRequestingData = 19;
constexpr int32_t kProcessorRequestingData = 21;

constexpr int64_t kKindIntReference = 4;
constexpr int64_t kKindText = 7;
constexpr int64_t kKindAttributeChange = 8;
constexpr int64_t kKindDataTransfer = 15;
constexpr int64_t kKindTwoTexts = 16;

const char* FormName(bool v21)
{
    return v21 ? "v21" : "plain";
}

int32_t Int32At(const tKyCallbackArg& record, size_t slot)
{
    return static_cast<int32_t>(static_cast<uint32_t>(record.slots[slot]));
}

template <class T>
T* PointerAt(const tKyCallbackArg& record, size_t slot)
{
    return reinterpret_cast<T*>(static_cast<uintptr_t>(record.slots[slot]));
}

std::string TextOf(const tKyString* text)
{
    return text == nullptr ? std::string() : KyStringToUtf8String(reinterpret_cast<const KyStringBuffer*>(text));
}

const ClientWrapper* WrapperOf(void* clientWrapper)
{
    return static_cast<const ClientWrapper*>(clientWrapper);
}

// The line of an object callback: kind and index of the object's wrapper,
// the callback's name and form.
JsonLine ObjectLine(void* clientWrapper, const char* callback, bool v21)
{
    const ClientWrapper* wrapper = WrapperOf(clientWrapper);
    JsonLine line(wrapper != nullptr ? wrapper->kind : "unknown");
    line.Add("index", static_cast<uint64_t>(wrapper != nullptr ? wrapper->index : 0))
        .Add("callback", callback)
        .Add("form", FormName(v21));
    return line;
}

// A readiness word (kind 4) answered as "objanswer" set for the event.
void AnswerReadiness(int32_t event, tKyCallbackArg* arg, JsonLine& line)
{
    if (arg == nullptr || arg->kind != kKindIntReference)
        return;
    auto* word = PointerAt<int32_t>(*arg, 0);
    if (word == nullptr)
        return;
    RazevPeer::AnswerReadinessWord(event, *word, line);
}

// A data request (events 19 and 21) answered with a block of the size set
// for its id, written into the record: answer 0.
void AnswerDataRequest(int32_t event, tKyCallbackArg* first, int32_t* result)
{
    if ((event != kSurfaceRequestingData && event != kProcessorRequestingData) || first == nullptr ||
        first->kind != kKindDataTransfer)
        return;
    const int32_t id = Int32At(*first, 0);
    const uint8_t* bytes = nullptr;
    int32_t size = 0;
    if (!RazevPeer::ProvidedBlock(Answers().node, id, bytes, size))
        return;
    first->slots[1] = static_cast<uint32_t>(size);
    first->slots[2] = reinterpret_cast<uintptr_t>(bytes);
    *result = 0;
}

// The three records of a node event as a JSON array. Texts grow by append:
// g++ 12 -O3 warns falsely about "text" + std::string.
std::string ArgsJson(const tKyCallbackArg* first, const tKyCallbackArg* second, const tKyCallbackArg* third)
{
    std::string json = "[";
    json.append(RecordJson(first)).append(",").append(RecordJson(second)).append(",").append(RecordJson(third));
    return json.append("]");
}

template <bool V21>
void OnNode(void* clientWrapper, tEVT event, tKyCallbackArg* first, tKyCallbackArg* second, tKyCallbackArg* third,
            int32_t* result)
{
    const ClientWrapper* wrapper = WrapperOf(clientWrapper);
    JsonLine line("event");
    line.Add("node", static_cast<uint64_t>(wrapper != nullptr ? wrapper->index : 0))
        .Add("event", static_cast<int32_t>(event))
        .Add("form", FormName(V21));
    if (result == nullptr) {
        line.AddJson("args", ArgsJson(first, second, third)).Print();
        return;
    }
    line.Add("preset", *result);
    AnswerDataRequest(event, first, result);
    if (const auto answer = Answers().node.NextAnswer(event))
        *result = *answer;
    line.AddJson("args", ArgsJson(first, second, third)).Add("answer", *result).Print();
}

template <bool V21>
void OnProcessorConfirmValue(void* clientWrapper, uint32_t a, uint32_t b, uint32_t c, uint32_t d,
                             void* primitiveWrapper, uint16_t* value)
{
    JsonLine line = ObjectLine(clientWrapper, "confirm", V21);
    line.Add("a", a).Add("b", b).Add("c", c).Add("d", d).Add("primitive", primitiveWrapper != nullptr);
    if (value != nullptr) {
        line.Add("value", static_cast<uint32_t>(*value));
        // The index set by "confirmanswer", when one is left, replaces the
        // asked one; an answer outside 0..65535 leaves it.
        RazevPeer::AnswerConfirmIndex(*value);
        line.Add("answer", static_cast<uint32_t>(*value));
    }
    line.Print();
}

template <bool V21>
void OnProcessorPrimitive(void* clientWrapper, tEVT event, uint32_t a, uint32_t b, uint32_t c, uint32_t d,
                          void* primitiveWrapper, void* primitive, int32_t primitiveType, uint16_t index,
                          tKyCallbackArg* arg)
{
    JsonLine line = ObjectLine(clientWrapper, "primitive", V21);
    line.Add("event", static_cast<int32_t>(event))
        .Add("a", a)
        .Add("b", b)
        .Add("c", c)
        .Add("d", d)
        .Add("primitiveWrapper", primitiveWrapper != nullptr)
        .Add("primitive", primitive != nullptr)
        .Add("type", primitiveType)
        .Add("position", static_cast<uint32_t>(index))
        .AddJson("arg", RecordJson(arg))
        .Print();
}

template <bool V21>
void OnProcessorControl(void* clientWrapper, tEVT event, uint32_t a, uint32_t b, uint32_t c, void* controlWrapper,
                        tKyCallbackArg* arg)
{
    JsonLine line = ObjectLine(clientWrapper, "control", V21);
    line.Add("event", static_cast<int32_t>(event))
        .Add("a", a)
        .Add("b", b)
        .Add("c", c)
        .Add("control", controlWrapper != nullptr)
        .AddJson("arg", RecordJson(arg))
        .Print();
}

template <bool V21>
void OnProcessorProcessor(void* clientWrapper, tEVT event, uint32_t a, tKyCallbackArg* arg)
{
    JsonLine line = ObjectLine(clientWrapper, "processor", V21);
    line.Add("event", static_cast<int32_t>(event)).Add("a", a).AddJson("arg", RecordJson(arg));
    AnswerReadiness(event, arg, line);
    line.Print();
}

template <bool V21>
void OnSurfacePrimitive(void* clientWrapper, tEVT event, uint32_t value, uint32_t parentId, uint32_t parentIndex,
                        uint32_t primitiveId, void* primitiveWrapper, void* primitive, int32_t primitiveType,
                        uint16_t index, tKyCallbackArg* arg)
{
    JsonLine line = ObjectLine(clientWrapper, "primitive", V21);
    line.Add("event", static_cast<int32_t>(event))
        .Add("value", value)
        .Add("parentId", parentId)
        .Add("parentIndex", parentIndex)
        .Add("primitiveId", primitiveId)
        .Add("primitiveWrapper", primitiveWrapper != nullptr)
        .Add("primitive", primitive != nullptr)
        .Add("type", primitiveType)
        .Add("position", static_cast<uint32_t>(index))
        .AddJson("arg", RecordJson(arg))
        .Print();
}

template <bool V21>
void OnSurfaceControl(void* clientWrapper, tEVT event, uint32_t kind, uint32_t controlId, uint32_t memberId,
                      void* controlWrapper, tKyCallbackArg* arg)
{
    JsonLine line = ObjectLine(clientWrapper, "control", V21);
    line.Add("event", static_cast<int32_t>(event))
        .Add("controlKind", kind)
        .Add("controlId", controlId)
        .Add("memberId", memberId)
        .Add("control", controlWrapper != nullptr);
    // The peer's own controls name their index.
    if (const ClientWrapper* control = WrapperOf(controlWrapper); control != nullptr)
        line.Add("controlIndex", static_cast<uint64_t>(control->index));
    line.AddJson("arg", RecordJson(arg)).Print();
}

template <bool V21>
void OnSurfaceSurface(void* clientWrapper, tEVT event, uint32_t value, tKyCallbackArg* arg)
{
    JsonLine line = ObjectLine(clientWrapper, "surface", V21);
    line.Add("event", static_cast<int32_t>(event)).Add("value", value).AddJson("arg", RecordJson(arg));
    AnswerReadiness(event, arg, line);
    line.Print();
}

template <bool V21>
void OnSurfaceAssignmentCompletion(void* clientWrapper, uint32_t parentId, uint32_t parentIndex, uint32_t primitiveId,
                                   void* primitiveWrapper, void* primitive, int32_t primitiveType)
{
    JsonLine line = ObjectLine(clientWrapper, "completion", V21);
    line.Add("parentId", parentId)
        .Add("parentIndex", parentIndex)
        .Add("primitiveId", primitiveId)
        .Add("primitiveWrapper", primitiveWrapper != nullptr)
        .Add("primitive", primitive != nullptr)
        .Add("type", primitiveType)
        .Print();
}

}  // namespace

bool ParseForms(const std::string& word, Forms& forms)
{
    if (word == "none")
        forms = Forms::kNone;
    else if (word == "plain")
        forms = Forms::kPlain;
    else if (word == "v21")
        forms = Forms::kV21;
    else if (word == "both")
        forms = Forms::kBoth;
    else
        return false;
    return true;
}

bool HasPlain(Forms forms)
{
    return forms == Forms::kPlain || forms == Forms::kBoth;
}

bool HasV21(Forms forms)
{
    return forms == Forms::kV21 || forms == Forms::kBoth;
}

tKyNodeCallback NodeCallback(bool v21)
{
    return v21 ? &OnNode<true> : &OnNode<false>;
}
tKyProcessorConfirmValueCallback ProcessorConfirmValueCallback(bool v21)
{
    return v21 ? &OnProcessorConfirmValue<true> : &OnProcessorConfirmValue<false>;
}
tKyProcessorPrimitiveCallback ProcessorPrimitiveCallback(bool v21)
{
    return v21 ? &OnProcessorPrimitive<true> : &OnProcessorPrimitive<false>;
}
tKyProcessorControlCallback ProcessorControlCallback(bool v21)
{
    return v21 ? &OnProcessorControl<true> : &OnProcessorControl<false>;
}
tKyProcessorProcessorCallback ProcessorProcessorCallback(bool v21)
{
    return v21 ? &OnProcessorProcessor<true> : &OnProcessorProcessor<false>;
}
tKySurfacePrimitiveCallback SurfacePrimitiveCallback(bool v21)
{
    return v21 ? &OnSurfacePrimitive<true> : &OnSurfacePrimitive<false>;
}
tKySurfaceControlCallback SurfaceControlCallback(bool v21)
{
    return v21 ? &OnSurfaceControl<true> : &OnSurfaceControl<false>;
}
tKySurfaceSurfaceCallback SurfaceSurfaceCallback(bool v21)
{
    return v21 ? &OnSurfaceSurface<true> : &OnSurfaceSurface<false>;
}
tKySurfaceAssignmentCompletionCallback SurfaceAssignmentCompletionCallback(bool v21)
{
    return v21 ? &OnSurfaceAssignmentCompletion<true> : &OnSurfaceAssignmentCompletion<false>;
}

std::string RecordJson(const tKyCallbackArg* record)
{
    if (record == nullptr)
        return "null";
    std::string json = "{\"kind\":";
    json.append(std::to_string(record->kind));
    switch (record->kind) {
        case kKindIntReference:
            if (const auto* value = PointerAt<const int32_t>(*record, 0))
                json.append(",\"int\":").append(std::to_string(*value));
            break;
        case kKindText:
            json.append(",\"text\":").append(JsonQuote(TextOf(PointerAt<const tKyString>(*record, 0))));
            break;
        case kKindAttributeChange:
            json.append(",\"change\":")
                .append(std::to_string(Int32At(*record, 0)))
                .append(",\"keyId\":")
                .append(std::to_string(Int32At(*record, 6)))
                .append(",\"keyText\":")
                .append(JsonQuote(TextOf(PointerAt<const tKyString>(*record, 5))))
                .append(",\"value\":")
                .append(std::to_string(Int32At(*record, 8)))
                .append(",\"valueText\":")
                .append(JsonQuote(TextOf(PointerAt<const tKyString>(*record, 7))));
            break;
        case kKindDataTransfer: {
            const int32_t id = Int32At(*record, 0);
            const auto size = static_cast<uint32_t>(Int32At(*record, 1));
            const auto* bytes = PointerAt<const uint8_t>(*record, 2);
            json.append(",\"id\":")
                .append(std::to_string(id))
                .append(",\"size\":")
                .append(std::to_string(size))
                .append(",\"data\":")
                .append(bytes != nullptr ? "true" : "false");
            // A block is read only within the size the peer accepts.
            if (bytes != nullptr && size <= kLargestBlock)
                json.append(",\"digest\":\"")
                    .append(Digest(bytes, size))
                    .append("\",\"intact\":")
                    .append(IsPatternBlock(id, bytes, size) ? "true" : "false");
            break;
        }
        case kKindTwoTexts: {
            const char* first = PointerAt<const char>(*record, 0);
            const char* second = PointerAt<const char>(*record, 1);
            json.append(",\"first\":")
                .append(JsonQuote(first != nullptr ? first : ""))
                .append(",\"second\":")
                .append(JsonQuote(second != nullptr ? second : ""));
            break;
        }
        default:
            break;
    }
    return json.append("}");
}

}  // namespace BoundaryPeer
