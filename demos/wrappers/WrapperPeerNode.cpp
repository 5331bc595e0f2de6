#include "demos/wrappers/WrapperPeerNode.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "client/KyCallbackArgForms.h"
#include "client/KyClientText.h"

namespace WrapperPeer {
namespace {

// The node event a surface node sends with two numbers (node commands 18
// and 21): each number arrives as a pointer to it.
constexpr tEVT kForwardedPair = tEVT(54);

// A data request answered with a block of the size set for its id: the
// form goes back into the library's record, and the answer is 0.
void AnswerDataRequest(KyDataTransferForm& form, int32_t& result)
{
    const uint8_t* bytes = nullptr;
    int32_t size = 0;
    if (!RazevPeer::ProvidedBlock(Answers().node, form.first, bytes, size))
        return;
    form.second = size;
    form.value = reinterpret_cast<uintptr_t>(bytes);
    result = 0;
}

// One of the two narrow texts of the attach request (a pointer in the
// first or second 8 bytes of the form).
std::string AttachText(const KyTwoTextsForm& form, size_t at)
{
    const char* text = nullptr;
    std::memcpy(&text, form.bytes.data() + at, sizeof text);
    return text != nullptr ? std::string(text) : std::string();
}

}  // namespace

std::string Address(const void* pointer)
{
    if (pointer == nullptr)
        return "null";
    char text[24];
    std::snprintf(text, sizeof text, "0x%" PRIxPTR, reinterpret_cast<uintptr_t>(pointer));
    return text;
}

std::string ClassName(const std::type_info& type)
{
    // The mangled name of a class at global scope is its length, then the
    // name itself.
    std::string name = type.name();
    const size_t digits = name.find_first_not_of("0123456789");
    return digits == std::string::npos ? name : name.substr(digits);
}

std::string Narrow(const tString& text)
{
    return Utf8FromWide(text);
}

void AnswerReadiness(JsonLine& line, tEVT event, void* word)
{
    // A processor's or surface's freeze: its readiness word arrives as the
    // record's pointer.
    if (event != kEVT_Frozen || word == nullptr)
        return;
    RazevPeer::AnswerReadinessWord(event, *static_cast<int32_t*>(word), line);
}

void WrapperPeerNode::OnCallback(tEVT event, void* first, void* second, void*, int32_t& result)
{
    JsonLine line("event");
    line.Add("event", static_cast<int32_t>(event)).Add("preset", result);
    switch (event) {
        case kEVT_NODE_SurfaceID:
            if (const auto* texts = static_cast<const KyTwoTextsForm*>(first))
                line.Add("first", AttachText(*texts, 0)).Add("second", AttachText(*texts, 8));
            break;
        case kEVT_NODE_SurfaceSendingData:
        case kEVT_NODE_ProcessorSendingData:
            if (const auto* block = static_cast<const KyDataTransferForm*>(first))
                AddBlock(line.Add("id", block->first), block->first, static_cast<uint32_t>(block->second),
                         reinterpret_cast<const void*>(static_cast<uintptr_t>(block->value)));
            break;
        case kEVT_NODE_SurfaceRequestingData:
        case kEVT_NODE_ProcessorRequestingData:
            if (auto* request = static_cast<KyDataTransferForm*>(first)) {
                line.Add("id", request->first);
                AnswerDataRequest(*request, result);
            }
            break;
        case kEVT_NODE_GroupChanged:
            // The group's name (none when all groups went) and the subtype.
            if (const auto* name = static_cast<const tString*>(first))
                line.Add("text", Narrow(*name));
            if (const auto* subtype = static_cast<const int32_t*>(second))
                line.Add("int", *subtype);
            break;
        default:
            if (event == kForwardedPair) {
                if (const auto* a = static_cast<const int32_t*>(first))
                    line.Add("a", *a);
                if (const auto* b = static_cast<const int32_t*>(second))
                    line.Add("b", *b);
            } else if (event >= kEVT_KnobMapSetAdded && event <= kEVT_KnobMapEntryRemoved) {
                if (const auto* change = static_cast<const KyTextsAndNumbersForm*>(first))
                    line.Add("text", Narrow(change->first)).Add("text2", Narrow(change->second));
            }
            break;
    }
    if (const auto answer = Answers().node.NextAnswer(event))
        result = *answer;
    line.Add("answer", result).Print();
}

}  // namespace WrapperPeer
