// The node browser against a node of this process served on 127.0.0.1 whose
// node-browser answers are scripted: counts, one processor or surface, the
// lists (walked by the handles that arrived), the shared proxy that goes
// with the last browser, surface data both ways (the block has the size of
// the bytes received), unassigning, the network object and AppSet files.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "KySurfaceBrowserLegacy.h"
#include "platform/KyText.h"
#include "platform/LibraryHeap.h"
#include "protocol/api/KyApiHandle.h"
#include "protocol/api/KyNodeBrowserCalls.h"
#include "protocol/api/KyNodeBrowserLegacy.h"
#include "protocol/api/KyNodeLegacy.h"
#include "protocol/api/KyProcessorBrowserLegacy.h"
#include "protocol/api/tests/CallerRecord.h"
#include "protocol/nodes/tests/NodeBrowserLink.h"

namespace {

namespace fs = std::filesystem;

constexpr int32_t kNodeId = 0x5252;

// The handles of these tests differ in the index alone and carry the scripted node's own id.
tRemoteHandleSpec Handle(int32_t index)
{
    return tRemoteHandleSpec::Make(kNodeId, index, 1);
}

// A node whose lists and surface data answer from what the test set.
class ScriptedNode : public TestNode {
public:
    using TestNode::TestNode;

    std::vector<tRemoteHandleSpec> processors, surfaces;
    // Left empty, the true size is sent. Setting it lets a test make the count contradict the
    // handles that travel with it.
    std::optional<int32_t> reportedCount;  // the count sent beside a list
    // The handles are sent along even when this is an error, so a browser that ignored the status
    // would still find something to walk.
    int32_t listStatus = 0;
    std::vector<uint8_t> data;
    std::optional<uint32_t> reportedLength;  // the length sent beside the data
    int32_t dataStatus = 0;
    // Starts at a value no test asks for, so a request that never arrived is noticed.
    int32_t askedKind = -1;
    tString unassignedName;
    // Optional, because false is the value expected: an empty one tells "never called" apart from
    // "called with false".
    std::optional<bool> unassignFlag;
    int32_t unassignStatus = 0;

    int32_t GetContainedProcessorCount(int32_t& count) override
    {
        // Counts come from the list itself; the overridden count applies to the list calls alone.
        count = static_cast<int32_t>(processors.size());
        return 0;
    }
    int32_t GetContainedSurfaceCount(int32_t& count) override
    {
        count = static_cast<int32_t>(surfaces.size());
        return 0;
    }
    int32_t GetOneContainedProcessor(int32_t index, tRemoteHandleSpec& handle) override
    {
        return One(processors, index, handle);
    }
    int32_t GetOneContainedSurface(int32_t index, tRemoteHandleSpec& handle) override
    {
        return One(surfaces, index, handle);
    }
    int32_t GetAllContainedProcessors(int32_t& count, std::vector<tRemoteHandleSpec>& all) override
    {
        return All(processors, count, all);
    }
    int32_t GetAllContainedSurfaces(int32_t& count, std::vector<tRemoteHandleSpec>& all) override
    {
        return All(surfaces, count, all);
    }
    int32_t RequestDataFromProcessorNode(int32_t kind, uint32_t& length, std::vector<uint8_t>& bytes) override
    {
        // The bytes and the length are filled in whatever the status, so a test can check that
        // data arriving with an error is not handed on.
        askedKind = kind;
        bytes = data;
        length = reportedLength.value_or(static_cast<uint32_t>(data.size()));
        return dataStatus;
    }
    int32_t RemoteUnassignByFullPersistenceIDW(const tString& name, bool flag) override
    {
        unassignedName = name;
        unassignFlag = flag;
        return unassignStatus;
    }

private:
    static int32_t One(const std::vector<tRemoteHandleSpec>& list, int32_t index, tRemoteHandleSpec& handle)
    {
        // The sign is tested before the cast, since a negative index would turn into a huge
        // unsigned one. Both ends answer 20, which the browser's own results replace, as the tests
        // show.
        if (index < 0 || static_cast<size_t>(index) >= list.size())
            return 20;
        handle = list[static_cast<size_t>(index)];
        return 0;
    }
    int32_t All(const std::vector<tRemoteHandleSpec>& list, int32_t& count, std::vector<tRemoteHandleSpec>& all) const
    {
        count = reportedCount.value_or(static_cast<int32_t>(list.size()));
        all = list;
        return listStatus;
    }
};

// Puts a browser in front of a real connection: the node is served on a loopback port, the client
// module connects to it and the proxy is bound to that module. Members are destroyed in reverse
// order, so the proxy goes before its module, and the node before the client it was built with.
class KyNodeBrowserLegacyTest : public ::testing::Test {
protected:
    KyNodeBrowserLegacyTest()
    {
        node.Module().SetUseSharedLock(true);
        // The port to connect to is the one the call returns, and 0 counts as failure. The
        // conditions are chained, so the proxy is bound only once the connection stands.
        const uint16_t port = KyDOF::Probe::ServeOnLoopback(node.Module(), 0);
        connected = port != 0 && KyDOF::Probe::ConnectClient(module, port) && module.BindInterface(proxy, 0);
    }
    // The constructor just stores the outcome, because gtest's ASSERT cannot be used there;
    // failing here keeps the test body from running.
    void SetUp() override { ASSERT_TRUE(connected); }

    // The fixture's proxy, shared; freed is set when the last holder lets go.
    std::shared_ptr<KyDOF::Node::IDOF_KyNode> Shared()
    {
        // The proxy is a member of the fixture and must not be deleted, so the deleter merely sets
        // the flag. Each call starts a separate count of holders, so a test calls this once and
        // lets the browsers share the result.
        return std::shared_ptr<KyDOF::Node::IDOF_KyNode>(&proxy, [this](KyDOF::Node::IDOF_KyNode*) { freed = true; });
    }

    FakeNodeClient client;
    ScriptedNode node{client, kNodeId};
    KyDOF::ClientModule module{KyDOF::kNodeBrowserServiceType, "test"};
    KyDOF::Node::IDOF_KyNode proxy;
    bool connected = false;
    bool freed = false;
};

using ClientArray = CallerArray;

TEST_F(KyNodeBrowserLegacyTest, CountsAndOneBrowserAtATime)
{
    node.processors = {Handle(4), Handle(5)};
    // The second surface handle has index 0 and names nothing, yet the node still counts it, so
    // the surface count below is 2.
    node.surfaces = {Handle(6), tRemoteHandleSpec::Make(kNodeId, 0, 1)};
    KyNodeBrowserLegacy browser(Shared());
    EXPECT_EQ(browser.GetBrowserKind(), 0x200);
    int32_t count = -1;
    EXPECT_EQ(browser.GetContainedProcessorCount(count), 0);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(browser.GetContainedSurfaceCount(count), 0);
    EXPECT_EQ(count, 2);

    // The two kinds answer a missing object differently. Processor 2 of 2 gives status 26 and no
    // browser, while surface 7 gives status 0 and no browser, so a caller asking for a surface
    // must check the pointer as well as the status.
    struct Case {
        bool processor;
        int32_t index;
        int32_t status;
        std::optional<tRemoteHandleSpec> handle;  // none: no browser
    } const cases[] = {
        {true, 1, 0, Handle(5)},      {true, 2, 26, std::nullopt},  // past the end
        {true, -1, 26, std::nullopt}, {false, 0, 0, Handle(6)},
        {false, 1, 0, std::nullopt},  // a handle that names nothing
        {false, 7, 0, std::nullopt},  // past the end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.processor ? "processor " : "surface ") + std::to_string(c.index));
        // Both pointers start out non-null, so the checks for null prove that the call wrote them.
        void* wrapper = &count;
        void* made = &count;
        int32_t kind = 0;
        const int32_t status = c.processor
                                   ? KyNodeBrowserGetOneContainedProcessorOut(browser, c.index, wrapper, made, kind)
                                   : KyNodeBrowserGetOneContainedSurfaceOut(browser, c.index, wrapper, made, kind);
        EXPECT_EQ(status, c.status);
        // The kind is set even when no browser is made.
        EXPECT_EQ(kind, c.processor ? 0x400 : 0x500);
        EXPECT_EQ(wrapper, nullptr);
        if (!c.handle) {
            // A failed or empty answer must clear the pointer instead of leaving the caller's old
            // value.
            EXPECT_EQ(made, nullptr);
            continue;
        }
        ASSERT_NE(made, nullptr);
        KyBrowserLegacy* viewer = KyApiObject<KyBrowserLegacy>(made);
        EXPECT_EQ(viewer->GetBrowserKind(), kind);
        EXPECT_EQ(viewer->GetHandle(), *c.handle);
        // A browser made from a node browser starts out not direct to the node; the sharing test
        // below switches one over.
        EXPECT_FALSE(viewer->IsDirectToNode());
        // The same proxy object is passed on, not a second connection.
        EXPECT_EQ(viewer->GetSharedProxy().get(), &proxy);
        // The browser handed out belongs to the caller.
        delete viewer;
    }
}

// The number of browsers follows the handles received, not the count beside them: a count of 1000
// with two handles gives two browsers, and a count of 1 with three handles gives three. One
// invalid handle fails the whole list with 26, even between valid ones, and so does a status of 20
// from the node.
TEST_F(KyNodeBrowserLegacyTest, ListsWalkTheHandlesThatArrived)
{
    KyNodeBrowserLegacy browser(Shared());
    // A recognisable pointer for the caller's array, so that a change to it shows.
    void* const preset = &node;
    struct Case {
        const char* name;
        std::vector<tRemoteHandleSpec> handles;
        std::optional<int32_t> reportedCount;
        int32_t listStatus;
        int32_t status;
    } const cases[] = {
        {"as reported", {Handle(4), Handle(5)}, std::nullopt, 0, 0},
        {"a count above the handles", {Handle(4), Handle(5)}, 1000, 0, 0},
        {"a count below the handles", {Handle(4), Handle(5), Handle(6)}, 1, 0, 0},
        {"an invalid handle in the middle", {Handle(4), tRemoteHandleSpec::Make(0, 9, 1), Handle(6)}, 3, 0, 26},
        {"a refused list", {Handle(4)}, 1, 20, 26},
    };
    for (const bool processors : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(processors ? "processors, " : "surfaces, ") + c.name);
            (processors ? node.processors : node.surfaces) = c.handles;
            node.reportedCount = c.reportedCount;
            node.listStatus = c.listStatus;
            // The array begins with two entries. On success it ends up with as many entries as
            // there were handles, so the case with three also shows that its old size does not
            // limit the result.
            ClientArray array({preset, preset});
            const int32_t status = processors ? KyNodeBrowserGetAllContainedProcessorsInto(browser, array.get())
                                              : KyNodeBrowserGetAllContainedSurfacesInto(browser, array.get());
            EXPECT_EQ(status, c.status);
            const std::vector<void*> entries = array.Entries();
            if (c.status != 0) {
                // The list is all or nothing: the case with a bad second handle must not leave a
                // browser for the first one in the array.
                EXPECT_EQ(entries, std::vector<void*>({preset, preset})) << "the caller's array is untouched";
                continue;
            }
            ASSERT_EQ(entries.size(), c.handles.size());
            for (size_t i = 0; i < entries.size(); ++i) {
                KyBrowserLegacy* viewer = KyApiObject<KyBrowserLegacy>(entries[i]);
                EXPECT_EQ(viewer->GetHandle(), c.handles[i]);
                EXPECT_EQ(viewer->GetBrowserKind(), processors ? 0x400 : 0x500);
                // The browsers in the array are the caller's to delete, one by one.
                delete viewer;
            }
        }
    }
}

TEST_F(KyNodeBrowserLegacyTest, TheProxyIsSharedAndGoesWithTheLastBrowser)
{
    node.processors = {Handle(4), Handle(5)};
    node.surfaces = {Handle(6)};
    // Set on the node itself, so reading it later through a browser proves that the request still
    // travels over the connection.
    node.Attributes().SetAttribute2(5, tString(u"five"), false);
    // Held through a pointer so that the node browser can be destroyed before the browsers made
    // from it.
    auto browser = std::make_unique<KyNodeBrowserLegacy>(Shared());
    std::unique_ptr<KyProcessorBrowserLegacy> processor;
    std::unique_ptr<KySurfaceBrowserLegacy> surface;
    std::vector<std::unique_ptr<KyProcessorBrowserLegacy>> all;
    // Single calls and the list call are both used, because browsers from either must keep the
    // proxy alive.
    ASSERT_EQ(browser->GetOneContainedProcessor(0, processor), 0);
    ASSERT_EQ(browser->GetOneContainedSurface(0, surface), 0);
    ASSERT_EQ(browser->GetAllContainedProcessors(all), 0);
    ASSERT_NE(surface, nullptr);
    ASSERT_EQ(all.size(), 2u);

    browser.reset();
    EXPECT_FALSE(freed) << "the browsers made from it keep the proxy";
    // A processor browser switched to the node itself still reaches it.
    processor->SetIsDirectToNodeConnection(true);
    tString text;
    // The node browser is gone by now, so this read relies on the proxy the processor browser
    // holds.
    EXPECT_EQ(processor->GetAttribute(5u, text, true, false), 0);
    EXPECT_EQ(text, u"five");
    // The holders go one after another. After the processor browsers the surface browser is the
    // last, and only its end may release the proxy.
    processor.reset();
    all.clear();
    EXPECT_FALSE(freed);
    surface.reset();
    EXPECT_TRUE(freed) << "the last browser frees it";
}

TEST_F(KyNodeBrowserLegacyTest, AProxyNoBrowserHoldsAnyMoreIsFreedAtOnce)
{
    {
        KyNodeBrowserLegacy browser(Shared());
        node.processors = {Handle(4)};
        std::unique_ptr<KyProcessorBrowserLegacy> none;
        // The only processor is at index 0, so this call fails and must not leave a hidden holder
        // of the proxy behind.
        EXPECT_EQ(browser.GetOneContainedProcessor(3, none), 26);
    }
    EXPECT_TRUE(freed) << "a node browser alone does not leak its proxy";
}

// The size handed to the caller must be that of the bytes that arrived. With 64 bytes sent,
// reported lengths of 1000 and 3 both have to give 64; trusting the first would claim memory that
// was never filled, and trusting the second would cut the data short.
TEST_F(KyNodeBrowserLegacyTest, SurfaceDataFetchedHasTheSizeOfTheBytesReceived)
{
    KyNodeBrowserLegacy browser(Shared());
    // The pattern gives 64 different values, starting 1, 8, 15, so a shifted or shortened copy
    // cannot pass the comparison.
    std::vector<uint8_t> bytes(64);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i * 7 + 1);
    struct Case {
        const char* name;
        std::optional<uint32_t> reportedLength;
    } const cases[] = {{"as reported", std::nullopt}, {"a length above the bytes", 1000}, {"a length below", 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        node.data = bytes;
        node.reportedLength = c.reportedLength;
        void* block = nullptr;
        uint32_t length = 0;
        ASSERT_EQ(browser.GetSurfaceDataPayloadFromRemoteNode(block, length, 9), 0);
        EXPECT_EQ(node.askedKind, 9);
        ASSERT_EQ(length, 64u);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(std::memcmp(block, bytes.data(), bytes.size()), 0);
        // The block comes from the library's heap and has to be returned there, not to delete or
        // free.
        KyLibraryHeapFree(block);
    }

    // Nothing to give: 0, null and 0.
    node.data.clear();
    // The reported 12 must not produce a block when no bytes came.
    node.reportedLength = 12;
    // Starts as a foreign non-null pointer, so the null below must have been written by the call.
    void* block = &node;
    uint32_t length = 5;
    EXPECT_EQ(browser.GetSurfaceDataPayloadFromRemoteNode(block, length, 9), 0);
    EXPECT_EQ(block, nullptr);
    EXPECT_EQ(length, 0u);

    // A remote error: the plain form leaves the pointer, the second nulls it.
    node.data = bytes;
    // The bytes are scripted together with the error, so the untouched pointer shows that the
    // status decides and not the presence of data.
    node.dataStatus = 41;
    block = &node;
    EXPECT_EQ(browser.GetSurfaceDataPayloadFromRemoteNode(block, length, 9), 41);
    // A caller of the plain form must not free the pointer after an error, since it still holds
    // whatever was there before.
    EXPECT_EQ(block, &node);
    EXPECT_EQ(KyNodeBrowserGetSurfaceDataOrNull(browser, block, length, 9), 41);
    EXPECT_EQ(block, nullptr);
}

TEST_F(KyNodeBrowserLegacyTest, SurfaceDataSentReachesTheNodesClient)
{
    KyNodeBrowserLegacy browser(Shared());
    std::vector<uint8_t> bytes(64);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(255 - i);
    EXPECT_EQ(browser.SendSurfaceDataPayloadToRemoteNode(bytes.data(), 64, 7), 0);
    // Arrival is checked at the far end, in the event the node passes to its client, and not just
    // by the status of the sending call.
    const std::optional<RecordedNodeEvent> event = client.WaitForEvent(18);
    ASSERT_TRUE(event.has_value());
    // The 7 given as the last argument of the sending call comes out as the event's code.
    EXPECT_EQ(event->code, 7);
    EXPECT_EQ(event->blockSize, 64);
    EXPECT_EQ(event->bytes, bytes);
    // A null pointer is refused when the length is not 0, with a status of its own.
    EXPECT_EQ(browser.SendSurfaceDataPayloadToRemoteNode(nullptr, 4, 7), 6) << "no bytes for a length";
}

TEST_F(KyNodeBrowserLegacyTest, UnassignSendsTheNameAndFalse)
{
    KyNodeBrowserLegacy browser(Shared());
    // A value the browser has no reason to produce itself, so getting it back shows that the
    // node's answer is passed through.
    node.unassignStatus = 44;
    EXPECT_EQ(browser.UnassignAnythingAssignedToThisNode(u"Surface Node 2"), 44);
    EXPECT_EQ(node.unassignedName, u"Surface Node 2");
    ASSERT_TRUE(node.unassignFlag.has_value());
    EXPECT_FALSE(*node.unassignFlag);
}

TEST_F(KyNodeBrowserLegacyTest, TheNetworkObjectIsTheProxy)
{
    KyNodeBrowserLegacy browser(Shared());
    void* object = nullptr;
    EXPECT_EQ(browser.GetNetworkObject(object), 0);
    // The address of the fixture's proxy comes back itself, not a copy of the object.
    EXPECT_EQ(object, static_cast<void*>(&proxy));

    // A browser can be built without a proxy; asking it for the network object gives 20.
    KyNodeBrowserLegacy none(std::shared_ptr<KyDOF::Node::IDOF_KyNode>{});
    object = &node;
    EXPECT_EQ(none.GetNetworkObject(object), 20);
    EXPECT_EQ(object, &node) << "left as it was";
    // Same status, but this form clears the pointer, for callers that look at the pointer alone.
    EXPECT_EQ(KyNodeBrowserGetNetworkObjectOrNull(none, object), 20);
    EXPECT_EQ(object, nullptr);
}

// Shows which calls pass the proxy's -1 on and which answer with their own result. Counts,
// unassigning and surface data return -1, processor lookups return 26, and a surface lookup
// returns 0 with no browser.
TEST(NodeBrowserUnreachable, EveryCallAnswersWhatTheProxyCouldNotDo)
{
    KyDOF::Node::IDOF_KyNode unbound;
    // The pointer is built with shared_ptr's aliasing constructor from an empty one, so it points
    // to the local proxy without owning it, and no deleter will run on an object that lives on the
    // stack.
    KyNodeBrowserLegacy browser(std::shared_ptr<KyDOF::Node::IDOF_KyNode>(std::shared_ptr<void>(), &unbound));
    int32_t count = 3;
    EXPECT_EQ(browser.GetContainedProcessorCount(count), -1);
    // The count held 3 before the call, so it is set to 0 on failure and never keeps a stale
    // number.
    EXPECT_EQ(count, 0);
    EXPECT_EQ(browser.GetContainedSurfaceCount(count), -1);
    std::unique_ptr<KyProcessorBrowserLegacy> processor;
    EXPECT_EQ(browser.GetOneContainedProcessor(0, processor), 26);
    std::unique_ptr<KySurfaceBrowserLegacy> surface;
    EXPECT_EQ(browser.GetOneContainedSurface(0, surface), 0);
    EXPECT_EQ(surface, nullptr);
    std::vector<std::unique_ptr<KyProcessorBrowserLegacy>> all;
    EXPECT_EQ(browser.GetAllContainedProcessors(all), 26);
    EXPECT_EQ(browser.UnassignAnythingAssignedToThisNode(u"x"), -1);
    uint8_t byte = 1;
    EXPECT_EQ(browser.SendSurfaceDataPayloadToRemoteNode(&byte, 1, 7), -1);
    void* block = &byte;
    uint32_t length = 0;
    EXPECT_EQ(browser.GetSurfaceDataPayloadFromRemoteNode(block, length, 9), -1);
    // As with a remote error, the plain form leaves the caller's pointer alone when the node
    // cannot be reached.
    EXPECT_EQ(block, &byte);
}

// A folder of the test's own, removed afterwards.
class AppSetFolder {
public:
    // The process id in the name keeps test processes running at the same time out of each other's
    // folder.
    AppSetFolder() : path_(fs::temp_directory_path() / ("razev-appset-" + std::to_string(getpid())))
    {
        fs::create_directories(path_);
    }
    // Removes whatever the tests wrote, and runs even when an ASSERT leaves the test early.
    ~AppSetFolder() { fs::remove_all(path_); }
    tString File(const std::string& name) const { return KyWideString((path_ / name).string()); }
    std::string Read(const std::string& name) const
    {
        // Opened as binary so that the text compares byte for byte with what the node sent.
        std::ifstream in(path_ / name, std::ios::binary);
        // A file that does not exist reads as an empty string, so a missing file fails the
        // comparison with the expected text.
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    bool Exists(const std::string& name) const { return fs::exists(path_ / name); }

private:
    fs::path path_;
};

// The smallest AppSet text these tests need, with the UID as its only varying part.
std::string AppSetXml(const std::string& uid)
{
    return "<AppSet><AppSetWide><AppSetUID>" + uid + "</AppSetUID></AppSetWide></AppSet>";
}

TEST_F(KyNodeBrowserLegacyTest, TheAppSetFileIsWrittenOnlyWhenTheNodeSendsOne)
{
    AppSetFolder folder;
    const std::string newer = AppSetXml("uid-2");
    // The UID registered with the node is the one inside the file's text. Once the file has been
    // written, the next check therefore finds both equal.
    node.AddAppSet("Mixer", "uid-2", std::vector<uint8_t>(newer.begin(), newer.end()));
    KyNodeBrowserLegacy browser(Shared());

    // No file yet (unreadable: 51): the node's file is written.
    EXPECT_EQ(browser.CheckAppsetFile(nullptr, u"Mixer", folder.File("mixer.xml")), 0);
    // The folder started empty, so this content can only have come from the node.
    EXPECT_EQ(folder.Read("mixer.xml"), newer);
    // Now the UIDs agree: no bytes come, the file stays and its reading
    // status (0) is the result.
    EXPECT_EQ(browser.CheckAppsetFile(nullptr, u"Mixer", folder.File("mixer.xml")), 0);
    EXPECT_EQ(folder.Read("mixer.xml"), newer);
    // A class the node does not know leaves a missing file missing (51).
    EXPECT_EQ(browser.CheckAppsetFile(nullptr, u"Other", folder.File("other.xml")), 51);
    // The failed check must not leave an empty file behind either.
    EXPECT_FALSE(folder.Exists("other.xml"));
    // A file that cannot be opened.
    EXPECT_EQ(browser.CheckAppsetFile(nullptr, u"Mixer", folder.File("no-such-folder/mixer.xml")), 52);
}

TEST_F(KyNodeBrowserLegacyTest, AttachingNeedsTheServicesProxy)
{
    AppSetFolder folder;
    const std::string file = AppSetXml("uid-3");
    // The node does have an AppSet to offer, so its absence at the end is due to the failed
    // attach.
    node.AddAppSet("Mixer", "uid-3", std::vector<uint8_t>(file.begin(), file.end()));
    KyNodeBrowserLegacy browser(Shared());
    KyNodeLegacy own;
    // The browser holds the fixture's plain proxy, which is not enough for attaching, and the call
    // answers 28.
    EXPECT_EQ(browser.AttachToNode(own, "Mixer", "Desk"), 28);
    EXPECT_EQ(browser.AttachToNodeAndGetAppset(own, "Mixer", "Desk", folder.File("mixer.xml")), 28);
    EXPECT_FALSE(folder.Exists("mixer.xml")) << "no AppSet without an attach";
    // The null node is reported with 6, ahead of the 28 this browser would otherwise give.
    EXPECT_EQ(KyNodeBrowserAttach(browser, nullptr, u"Mixer", u"Desk"), 6);
}

}  // namespace
