#include "demos/wrappers/WrapperPeerSession.h"

#include "client/KyClientText.h"
#include "client/RazevExportBinding.h"
#include "client/RazevManager.h"

namespace WrapperPeer {
namespace {

// The interface revision every client passes.
constexpr int32_t kRevision = 26;

}  // namespace

Session::~Session()
{
    StopLibrary();
}

void Session::StopLibrary()
{
    if (initialised_)
        RazevManager::Destroy();
    initialised_ = false;
}

WrapperPeerNode* Session::Node(JsonLine& result)
{
    if (node_ == nullptr)
        result.Add("error", "no node");
    return node_.get();
}

tString Session::Wide(const std::string& text)
{
    return WideFromUtf8(text.c_str());
}

std::string Session::TextsJson(const std::vector<tString>& texts)
{
    std::string json = "[";
    for (const tString& text : texts) {
        if (json.size() > 1)
            json += ',';
        json += RazevPeer::JsonQuote(Narrow(text));
    }
    return json + "]";
}

void Session::Init(const Words&, JsonLine& result)
{
    const tERR status = RazevManager::Initialize(priority_, kRevision);
    initialised_ = initialised_ || status == 0;
    result.Add("status", status).Add("instance", Razev::GetInstance() != nullptr);
}

void Session::MakeNode(const Words&, JsonLine& result)
{
    if (node_ != nullptr) {
        result.Add("error", "the node exists");
        return;
    }
    node_ = std::make_unique<WrapperPeerNode>();
    // A node the library did not make (its export missing) has no object.
    result.Add("status", node_->Handle() != nullptr ? 0 : kRazevWrapperNoObject);
}

void Session::Persist(const Words& words, JsonLine& result)
{
    if (WrapperPeerNode* node = Node(result))
        result.Add("status", node->SetPersistenceID(Wide(words[1])));
}

void Session::Register(const Words& words, JsonLine& result)
{
    WrapperPeerNode* node = Node(result);
    Razev* razev = Razev::GetInstance();
    if (node == nullptr)
        return;
    if (razev == nullptr) {
        result.Add("error", "the library is not started");
        return;
    }
    result.Add("status", razev->RegisterNode(node, Wide(words[1])));
}

void Session::Freeze(const Words&, JsonLine& result)
{
    if (WrapperPeerNode* node = Node(result)) {
        const tERR status = node->Freeze();
        result.Add("status", status).Add("frozen", node->NodeIsFrozen());
    }
}

void Session::Thaw(const Words&, JsonLine& result)
{
    if (WrapperPeerNode* node = Node(result)) {
        const tERR status = node->Thaw();
        result.Add("status", status).Add("frozen", node->NodeIsFrozen());
    }
}

void Session::SetAnswers(PeerAnswers& target, const Words& words, JsonLine& result)
{
    int64_t event = 0;
    if (!NumberIn(words[1], INT32_MIN, INT32_MAX, "event", event, result))
        return;
    std::vector<int32_t> answers;
    for (size_t i = 2; i < words.size(); ++i) {
        int64_t value = 0;
        if (!NumberIn(words[i], INT32_MIN, INT32_MAX, "answer", value, result))
            return;
        answers.push_back(static_cast<int32_t>(value));
    }
    target.SetAnswers(static_cast<int32_t>(event), std::move(answers));
    result.Add("status", 0);
}

void Session::Answer(const Words& words, JsonLine& result)
{
    SetAnswers(Answers().node, words, result);
}

void Session::ObjectAnswer(const Words& words, JsonLine& result)
{
    SetAnswers(Answers().object, words, result);
}

void Session::Provide(const Words& words, JsonLine& result)
{
    int64_t id = 0, size = 0;
    if (!NumberIn(words[1], 0, INT32_MAX, "id", id, result) ||
        !NumberIn(words[2], 0, kLargestBlock, "size", size, result))
        return;
    Answers().node.SetDataSize(static_cast<int32_t>(id), static_cast<int32_t>(size));
    result.Add("status", 0);
}

void Session::KnobMapFunctions(const Words&, JsonLine& result)
{
    if (WrapperPeerNode* node = Node(result)) {
        std::vector<tString> ids;
        const tERR status = node->GetFunctionIDs(ids);
        result.Add("status", status).AddJson("ids", TextsJson(ids));
    }
}

void Session::KnobMapSetIds(const Words& words, JsonLine& result)
{
    if (WrapperPeerNode* node = Node(result)) {
        std::vector<tString> ids;
        const tERR status = node->GetKnobMapSetIDs(Wide(words[1]), ids);
        result.Add("status", status).AddJson("ids", TextsJson(ids));
    }
}

void Session::Settle(const Words&, JsonLine& result)
{
    result.Add("status", 0);
}

}  // namespace WrapperPeer
