/*
 * Implements the commands that both wrapper programs share, each adding its outcome to the result
 * line it is given. Commands that need the node or the fader first ask Node or FaderPrimitive,
 * which put the error in the result themselves, so a null just means return. Registration needs
 * both a node and a started library, so init and node come before register. Burst, SendBlock and
 * FetchBlock check the words and report, while the actual library call comes from the program as a
 * function.
 */
#include "demos/wrappers/WrapperPeerSession.h"

#include "client/KyClientText.h"
#include "client/RazevExportBinding.h"
#include "client/RazevManager.h"
#include "platform/peerlines/PeerBurst.h"

namespace WrapperPeer {
// The body runs before the members are destroyed, so node_ still exists while the library is being
// stopped.
Session::~Session()
{
    StopLibrary();
}

void Session::StopLibrary()
{
    // The flag makes repeated calls harmless: once stopped, the destructor's call does nothing
    // until another init succeeds.
    if (initialised_)
        RazevManager::Destroy();
    initialised_ = false;
}

// Callers add nothing after a null, so the result carries this one error.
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
    const tERR status = RazevManager::Initialize(priority_, kRazevInterfaceRevision);
    // A later init that fails does not clear the flag, so a library started earlier is still
    // stopped at the end.
    initialised_ = initialised_ || status == 0;
    result.Add("status", status).Add("instance", Razev::GetInstance() != nullptr);
}

void Session::MakeNode(const Words&, JsonLine& result)
{
    // The existing node is kept; replacing it would destroy a node that may already be registered.
    if (node_ != nullptr) {
        result.Add("error", "the node exists");
        return;
    }
    // Kept even if it turns out to have no object, so a second node command is refused in that
    // case too.
    node_ = std::make_unique<WrapperPeerNode>();
    // A node the library did not make (its export missing) has no object.
    result.Add("status", node_->Handle() != nullptr ? 0 : kRazevWrapperNoObject);
}

void Session::Persist(const Words& words, JsonLine& result)
{
    if (WrapperPeerNode* node = Node(result))
        result.Add("status", node->SetPersistenceID(Wide(words[1])));
}

// The missing node is reported first: with neither node nor library, the result says only "no
// node".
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
        // The call is finished before the flag is read, so "frozen" shows the state it left
        // behind, also when the status is an error.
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

void Session::KnobMapFunctions(const Words&, JsonLine& result)
{
    if (WrapperPeerNode* node = Node(result)) {
        std::vector<tString> ids;
        // Runs first because it fills ids, which the result line then turns into JSON.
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

void Session::GetIndex(const Words&, JsonLine& result)
{
    if (KyPrimitiveControl* primitive = FaderPrimitive(result)) {
        // Stays 0 if the call fails without setting it, so the index means something only together
        // with the status.
        uint16_t index = 0;
        const tERR status = primitive->GetCurrentIndex(index);
        result.Add("status", status).Add("index", static_cast<uint32_t>(index));
    }
}

bool Session::PrimitiveWord(const std::string& word, JsonLine& result)
{
    int64_t number = 0;
    // The fader is checked first, and without one the word is not parsed, which leaves a single
    // error. The range 0 to 0 accepts "0" and refuses "1"; the parsed number itself is not needed.
    return FaderPrimitive(result) != nullptr && NumberIn(word, 0, 0, "primitive", number, result);
}

// Checks go from fader to verb to numbers and stop at the first failure, so nothing moves unless
// the whole command is valid.
void Session::Burst(const Words& words, JsonLine& result, const char* verb, const char* refusal,
                    const std::function<tERR(KyPrimitiveControl& primitive, uint16_t position)>& move)
{
    if (!PrimitiveWord(words[1], result))
        return;
    if (words[2] != verb) {
        result.Add("error", refusal + words[2]);
        return;
    }
    RazevPeer::PeerBurst burst;
    // Cannot be null as long as FaderPrimitive answers as it did in PrimitiveWord just before.
    KyPrimitiveControl* primitive = FaderPrimitive(result);
    // The burst's numbers start at word 3, after the primitive and the verb.
    if (RazevPeer::ParseBurst(words, 3, burst, result))
        RazevPeer::RunBurst(
            burst, [&](uint16_t position) { return move(*primitive, position); }, result);
}

void Session::SendBlock(const Words& words, JsonLine& result,
                        const std::function<tERR(const void* bytes, uint32_t size, uint32_t id)>& send)
{
    int64_t id = 0, size = 0;
    // The upper limit lets the id fit both the signed form used for the pattern and the unsigned
    // one given to send. A size of 0 is allowed and makes an empty block.
    if (!NumberIn(words[1], 0, INT32_MAX, "id", id, result) ||
        !NumberIn(words[2], 0, kLargestBlock, "size", size, result))
        return;
    // The block lives only until this function returns, so send must not leave anyone holding the
    // pointer.
    const std::vector<uint8_t> block = RazevPeer::PatternBlock(static_cast<int32_t>(id), static_cast<size_t>(size));
    result.Add("status", send(block.data(), static_cast<uint32_t>(size), static_cast<uint32_t>(id)))
        .Add("digest", Digest(block.data(), block.size()));
}

void Session::FetchBlock(const Words& words, JsonLine& result,
                         const std::function<tERR(void*& bytes, uint32_t& size, uint32_t id)>& fetch)
{
    int64_t id = 0;
    if (!NumberIn(words[1], 0, INT32_MAX, "id", id, result))
        return;
    // Null and 0 are what gets reported if fetch fails without setting them.
    void* bytes = nullptr;
    uint32_t size = 0;
    const tERR status = fetch(bytes, size, static_cast<uint32_t>(id));
    result.Add("status", status).Add("id", static_cast<int32_t>(id));
    AddBlock(result, static_cast<int32_t>(id), size, bytes);
    // Must stay after AddBlock, which is given the bytes to report. It runs whatever the status
    // was, so fetch must hand over an array from the library's allocator or leave the null.
    RazevMemoryAllocator::RazevDeleteArray(bytes);
}

}  // namespace WrapperPeer
