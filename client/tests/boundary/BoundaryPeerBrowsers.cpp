// The boundary peer's registry and node-browser commands.
#include <chrono>
#include <climits>
#include <thread>

#include "client/KyClientText.h"
#include "client/RazevExports.h"
#include "client/tests/boundary/BoundaryPeerSession.h"

namespace BoundaryPeer {
namespace {

// The attribute that holds a node's simple persistence ID.
constexpr uint32_t kPersistenceIdAttribute = 3;
// The longest wait of "find", and the pause between two looks at the
// registry, which tells no one when it finds a node.
constexpr int64_t kLongestFindMilliseconds = 120000;
constexpr auto kFindInterval = std::chrono::milliseconds(200);

}  // namespace

void* Session::BrowserAt(const std::string& word, JsonLine& result)
{
    int64_t index = 0;
    if (!Number(word, index, result))
        return nullptr;
    if (index < 0 || static_cast<uint64_t>(index) >= browsers_.size() || browsers_[size_t(index)] == nullptr) {
        result.Add("error", "no browser " + word);
        return nullptr;
    }
    return browsers_[size_t(index)];
}

void Session::Register(const Words& words, JsonLine& result)
{
    Object* node = ObjectAt(nodes_, words[1], "node", result);
    if (node == nullptr)
        return;
    KyTextArgument name(WideFromUtf8(words[2].c_str()));
    result.Add("status", RazevExports::RazevRegisterNode(RazevExports::RazevRetrieveLegacyInstance(), node->handle,
                                                         name.record()));
}

int32_t Session::ListNodes(std::vector<ListedNode>& listed)
{
    KyListResult wrappers;
    KyListResult browsers;
    const int32_t status = RazevExports::RazevGetRegisteredNodes(RazevExports::RazevRetrieveLegacyInstance(),
                                                                 wrappers.record(), browsers.record());
    if (status != 0)
        return status;
    const std::vector<void*> handed = browsers.Values();
    const std::vector<void*> handedWrappers = wrappers.Values();
    for (size_t i = 0; i < handed.size(); ++i) {
        ListedNode node;
        node.browser = browsers_.size();
        browsers_.push_back(handed[i]);
        node.wrapperNull = i < handedWrappers.size() && handedWrappers[i] == nullptr;
        KyTextResult persistence;
        tString id;
        node.persistenceStatus =
            persistence.Deliver(RazevExports::KyBrowserGetAttributeUint32String(handed[i], kPersistenceIdAttribute,
                                                                                persistence.record(), false, false),
                                id);
        node.persistenceId = Utf8FromWide(id);
        listed.push_back(std::move(node));
    }
    return status;
}

std::string Session::DescribeNode(const ListedNode& node)
{
    int32_t count = -1;
    const int32_t countStatus =
        RazevExports::KyNodeBrowserGetContainedProcessorCountV21(browsers_[node.browser], &count);
    JsonLine json("node");
    json.Add("browser", static_cast<uint64_t>(node.browser))
        .Add("persist", node.persistenceId)
        .Add("persistStatus", node.persistenceStatus)
        .Add("processors", count)
        .Add("countStatus", countStatus)
        .Add("wrapper", node.wrapperNull ? "null" : "set");
    return json.Object();
}

void Session::Nodes(const Words&, JsonLine& result)
{
    std::vector<ListedNode> listed;
    const int32_t status = ListNodes(listed);
    std::string json = "[";
    for (const ListedNode& node : listed) {
        if (json.size() > 1)
            json += ',';
        json += DescribeNode(node);
    }
    result.Add("status", status).AddJson("nodes", json + "]");
}

void Session::Find(const Words& words, JsonLine& result)
{
    int64_t milliseconds = 0;
    if (!NumberIn(words[2], 0, kLongestFindMilliseconds, "wait", milliseconds, result))
        return;
    const std::string& wanted = words[1];
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    int32_t status = 0;
    for (;;) {
        std::vector<ListedNode> listed;
        status = ListNodes(listed);
        // The browser of the node wanted stays; the others go at once.
        const ListedNode* found = nullptr;
        for (const ListedNode& node : listed) {
            if (found == nullptr && node.persistenceId == wanted) {
                found = &node;
                continue;
            }
            RazevExports::KyBrowserDestroy(browsers_[node.browser]);
            browsers_[node.browser] = nullptr;
        }
        if (found != nullptr) {
            result.Add("status", status)
                .Add("browser", static_cast<uint64_t>(found->browser))
                .AddJson("node", DescribeNode(*found));
            return;
        }
        if (status != 0 || std::chrono::steady_clock::now() + kFindInterval > deadline)
            break;
        std::this_thread::sleep_for(kFindInterval);
    }
    result.Add("status", status).Add("error", "not found: " + wanted);
}

void Session::Attach(const Words& words, JsonLine& result)
{
    void* browser = BrowserAt(words[1], result);
    Object* node = browser != nullptr ? ObjectAt(nodes_, words[2], "node", result) : nullptr;
    if (node == nullptr)
        return;
    KyTextArgument className(WideFromUtf8(words[3].c_str()));
    KyTextArgument typeName(WideFromUtf8(words[4].c_str()));
    result.Add("status",
               RazevExports::KyNodeBrowserAttachToNode(browser, node->handle, className.record(), typeName.record()));
}

void Session::SendData(const Words& words, JsonLine& result)
{
    void* browser = BrowserAt(words[1], result);
    int64_t id = 0, size = 0;
    if (browser == nullptr || !NumberIn(words[2], 0, INT32_MAX, "id", id, result) ||
        !NumberIn(words[3], 0, kLargestBlock, "size", size, result))
        return;
    const std::vector<uint8_t> block = PatternBlock(static_cast<int32_t>(id), static_cast<size_t>(size));
    const int32_t status = RazevExports::KyNodeBrowserSendSurfaceDataPayloadToRemoteNode(
        browser, block.data(), static_cast<uint32_t>(size), static_cast<uint32_t>(id));
    result.Add("status", status).Add("digest", Digest(block.data(), block.size()));
}

void Session::GetData(const Words& words, JsonLine& result)
{
    void* browser = BrowserAt(words[1], result);
    int64_t id = 0;
    if (browser == nullptr || !NumberIn(words[2], 0, INT32_MAX, "id", id, result))
        return;
    void* bytes = nullptr;
    uint32_t length = 0;
    const int32_t status = RazevExports::KyNodeBrowserGetSurfaceDataPayloadFromRemoteNodeV21(browser, &bytes, &length,
                                                                                             static_cast<uint32_t>(id));
    AddBlock(result.Add("status", status), static_cast<int32_t>(id), length, bytes);
    // The block is the library's: it goes back to the library's heap.
    RazevExports::RazevMemoryAllocatorRazevDeleteArray(bytes);
}

}  // namespace BoundaryPeer
