// The knob-cell-array browser against a real node served on 127.0.0.1: the
// assignment data from one fetch, the peer and child browsers it hands out,
// engaging a child, and assigning a local array to chosen cells.
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <vector>

#include "dof_comm/IDOF_KyNode.h"
#include "dof_comm/KyNodeService.h"
#include "dof_comm/probe/ProbeLink.h"
#include "framework/ClientModule.h"
#include "platform/KyStringBuffer.h"
#include "protocol/api/KyApiHandle.h"
#include "protocol/api/KyControlKindBrowsers.h"
#include "protocol/api/KyKnobCellArrayBrowserCalls.h"
#include "protocol/api/tests/CallerRecord.h"
#include "protocol/api/tests/KnobCellArrayFixtures.h"

using DOF_RAZEV_Types::tKnobCellArrayAssignData;
using DOF_RAZEV_Types::tOneKyControlEntryLightWithPersID;

namespace {

// The node of both sides, keeping what the browser's requests carried (they
// are answered on the node's receive thread).
class RecordingArrayNode : public ArrayAssignmentNode {
public:
    int32_t RemoteViaNodeControlKcaBrsrGetKCAData(const tRemoteHandleSpec& handle,
                                                  tKnobCellArrayAssignData& data) override
    {
        {
            std::lock_guard<std::mutex> hold(lock_);
            ++fetches_;
        }
        return ArrayAssignmentNode::RemoteViaNodeControlKcaBrsrGetKCAData(handle, data);
    }
    int32_t RemoteViaNodeControlKcaBrsrAssignToTheseIndicesInPeerControlArray(
        const tRemoteHandleSpec& handle, const tRemoteHandleSpec& peer,
        const std::vector<tOneKyControlEntryLightWithPersID>& members, const std::vector<int32_t>& indices) override
    {
        {
            std::lock_guard<std::mutex> hold(lock_);
            indexRequests_.push_back(indices);
        }
        return ArrayAssignmentNode::RemoteViaNodeControlKcaBrsrAssignToTheseIndicesInPeerControlArray(handle, peer,
                                                                                                      members, indices);
    }
    int32_t RemoteViaNodeControlKcaBrsrAssignToPeerControlArrayPage(
        const tRemoteHandleSpec& handle, const tRemoteHandleSpec& peer,
        const std::vector<tOneKyControlEntryLightWithPersID>& members, int32_t page, int32_t pageType) override
    {
        {
            std::lock_guard<std::mutex> hold(lock_);
            ++pageRequests_;
        }
        return ArrayAssignmentNode::RemoteViaNodeControlKcaBrsrAssignToPeerControlArrayPage(handle, peer, members, page,
                                                                                            pageType);
    }

    int Fetches()
    {
        std::lock_guard<std::mutex> hold(lock_);
        return fetches_;
    }
    std::vector<std::vector<int32_t>> IndexRequests()
    {
        std::lock_guard<std::mutex> hold(lock_);
        return indexRequests_;
    }
    int PageRequests()
    {
        std::lock_guard<std::mutex> hold(lock_);
        return pageRequests_;
    }

private:
    std::mutex lock_;
    int fetches_ = 0;
    std::vector<std::vector<int32_t>> indexRequests_;
    int pageRequests_ = 0;
};

// A processor-side knob-cell array of 6 cells on a node served on loopback,
// browsed through a proxy connected to it over TCP.
class KnobCellArrayBrowserTest : public ::testing::Test {
protected:
    KnobCellArrayBrowserTest() : remote(sides.Array(true, 6)), remoteKca(KnobCellArraySides::Kca(remote))
    {
        sides.node.Module().SetUseSharedLock(true);
        const uint16_t port = KyDOF::Probe::ServeOnLoopback(sides.node.Module(), 0);
        connected = port != 0 && KyDOF::Probe::ConnectClient(module, port) && module.BindInterface(*proxy, 0);
        remoteKca.SetKnobCellOrder(2);
        remote.Implementation().Array().SetPeerSubstituteSwitch(9);
        remoteKca.NewPage(3);
        remoteKca.NewPage(5);
        remoteKca.NewConfigPage(1);
    }
    void SetUp() override { ASSERT_TRUE(connected); }

    // A browser of control as the factory makes it.
    std::unique_ptr<KyControlBrowserLegacy> BrowserOf(KyControlLegacy& control)
    {
        std::unique_ptr<KyControlBrowserLegacy> made;
        EXPECT_EQ(MakeControlBrowserForHandle(proxy, made, sides.HandleOf(control)), 0);
        return made;
    }
    std::unique_ptr<KyControlKnobCellArrayBrowserLegacy> ArrayBrowserOf(KyControlLegacy& array)
    {
        std::unique_ptr<KyControlBrowserLegacy> made = BrowserOf(array);
        auto* kca = dynamic_cast<KyControlKnobCellArrayBrowserLegacy*>(made.get());
        if (kca == nullptr)
            return nullptr;
        made.release();
        return std::unique_ptr<KyControlKnobCellArrayBrowserLegacy>(kca);
    }
    static std::vector<uint32_t> Pages(KyControlKnobCellArrayBrowserLegacy& browser, bool config = false)
    {
        std::vector<uint32_t> pages{77};
        if (config)
            EXPECT_EQ(browser.GetConfigPages(pages), 0);
        else
            EXPECT_EQ(browser.GetPages(pages), 0);
        return pages;
    }

    KnobCellArraySidesOf<RecordingArrayNode> sides;
    KyControlLegacy& remote;
    ImplKyControlKnobCellArray& remoteKca;
    KyDOF::ClientModule module{KyDOF::kNodeBrowserServiceType, "test"};
    std::shared_ptr<KyDOF::Node::IDOF_KyNode> proxy = std::make_shared<KyDOF::Node::IDOF_KyNode>();
    bool connected = false;
};

TEST_F(KnobCellArrayBrowserTest, OneFetchFillsEveryGetterUntilARefresh)
{
    auto browser = ArrayBrowserOf(remote);
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(browser->GetBrowserKind(), 0x120);

    int32_t order = -1;
    ASSERT_EQ(browser->GetKnobCellOrder(order), 0);
    EXPECT_EQ(order, 2);
    int32_t substitute = -1;
    ASSERT_EQ(browser->GetPeerSubstituteSwitch(substitute), 0);
    EXPECT_EQ(substitute, 9);
    EXPECT_EQ(Pages(*browser), (std::vector<uint32_t>{3, 5}));
    EXPECT_EQ(Pages(*browser, true), std::vector<uint32_t>{1});
    EXPECT_EQ(sides.node.Fetches(), 1) << "the first getter fetched, the others answered from the cache";

    // Changes on the remote side show only after a refresh.
    remoteKca.SetKnobCellOrder(4);
    remoteKca.NewPage(4);
    ASSERT_EQ(browser->GetKnobCellOrder(order), 0);
    EXPECT_EQ(order, 2);
    ASSERT_EQ(browser->RefreshFromRemote(), 0);
    ASSERT_EQ(browser->GetKnobCellOrder(order), 0);
    EXPECT_EQ(order, 4);
    EXPECT_EQ(Pages(*browser), (std::vector<uint32_t>{3, 4, 5}));
    EXPECT_EQ(sides.node.Fetches(), 2);
}

TEST_F(KnobCellArrayBrowserTest, GettersGiveTheirDefaultsAndTheStatusWhenTheNodeCannotBeAsked)
{
    KyDOF::Node::IDOF_KyNode unbound;
    auto holder = std::make_unique<KyGenericBrowserImpl>();
    holder->proxy = &unbound;
    KyControlKnobCellArrayBrowserLegacy browser(std::move(holder), sides.HandleOf(remote));

    int32_t order = 5;
    EXPECT_EQ(browser.GetKnobCellOrder(order), -1);
    EXPECT_EQ(order, 0);
    int32_t substitute = 0;
    EXPECT_EQ(browser.GetPeerSubstituteSwitch(substitute), -1);
    EXPECT_EQ(substitute, 6);
    EXPECT_EQ(browser.RefreshFromRemote(), -1);
    // The walks: no browser; the peer's 0, the proxy's -1 for the others.
    void* wrapper = &order;
    void* made = &order;
    int32_t kind = 0;
    EXPECT_EQ(KyKnobCellArrayBrowserGetPeerKnobCellOut(browser, 0, wrapper, made, kind), 0);
    EXPECT_EQ(made, nullptr);
    EXPECT_EQ(kind, 0x100);
    made = &order;
    EXPECT_EQ(KyKnobCellArrayBrowserGetChildOut(browser, 0, wrapper, made, kind), -1);
    EXPECT_EQ(made, nullptr);
    EXPECT_EQ(kind, 0x120);
    bool engaged = true;
    made = &order;
    EXPECT_EQ(KyKnobCellArrayBrowserEngageChildOut(browser, 0, engaged, wrapper, made, kind), -1);
    EXPECT_FALSE(engaged);
    EXPECT_EQ(made, nullptr);

    // The export always rewrites the client's array: empty after a failure.
    CallerRecord pages;
    const uint32_t stale[] = {8, 9};
    ASSERT_TRUE(KyStringBufferAssignBytes(&pages, sizeof(stale), stale));
    EXPECT_EQ(KyKnobCellArrayBrowserGetPagesInto(browser, &pages, false), -1);
    EXPECT_EQ(pages.Bytes(), 0u);

    // Data that arrived some other way (an engagement) still answers.
    tKnobCellArrayAssignData data;
    data.knobCellOrder = 1;
    data.peerSubstituteSwitch = 3;
    data.configurationPages = {2, 7};
    browser.SetKCAInfo(data);
    ASSERT_EQ(browser.GetPeerSubstituteSwitch(substitute), 0);
    EXPECT_EQ(substitute, 3);
    EXPECT_EQ(KyKnobCellArrayBrowserGetPagesInto(browser, &pages, true), 0);
    ASSERT_EQ(pages.Bytes(), 2 * sizeof(uint32_t));
    EXPECT_EQ(static_cast<const uint32_t*>((*pages).header.data)[1], 7u);
}

TEST_F(KnobCellArrayBrowserTest, PeerAndChildBrowsersAreHandedOutWithTheirKinds)
{
    // Cell 1 has a switch as its peer, cell 2 a child array, cell 3 a fader
    // hung as child (no knob-cell array: not handed out).
    // (Cells go after the arrays that name them.)
    KyControlLegacy& peer = *sides.cells.emplace_back(KyMakeControl(kCTL_Switch, u"Peer"));
    uint32_t peerId = 0;
    ASSERT_EQ(remote.Implementation().AddPeerKnobCell(1, &peer.Implementation(), peerId, -1), 0);
    KyControlLegacy& child = sides.Array(true, 2, 7);
    ASSERT_EQ(remote.Implementation().Array().AddChild(2, &child.Implementation()), 0);
    KyControlLegacy& fader = *sides.cells.emplace_back(KyMakeControl(kCTL_Fader, u"Fader"));
    ASSERT_EQ(remote.Implementation().Array().AddChild(3, &fader.Implementation()), 0);

    auto browser = ArrayBrowserOf(remote);
    ASSERT_NE(browser, nullptr);
    // Every browser made holds the shared proxy: one that is neither handed
    // out nor destroyed shows in its count.
    const long held = proxy.use_count();
    struct Case {
        uint32_t cell;
        int32_t peerKind;
        int32_t childStatus;
        bool child;
    };
    const Case cases[] = {
        {1, 0x140, 20, false},  // the peer's own kind, not 0x100
        {2, 0x100, 0, true},
        {3, 0x100, 0, false},  // a child of another class is dropped
        {0, 0x100, 20, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cell);
        void* wrapper = &peerId;
        void* made = &peerId;
        int32_t kind = 0;
        ASSERT_EQ(KyKnobCellArrayBrowserGetPeerKnobCellOut(*browser, c.cell, wrapper, made, kind), 0);
        EXPECT_EQ(kind, c.peerKind);
        EXPECT_EQ(wrapper, nullptr);
        std::unique_ptr<KyControlBrowserLegacy> peerBrowser(KyApiObject<KyControlBrowserLegacy>(made));
        EXPECT_EQ(peerBrowser != nullptr, c.cell == 1);
        if (peerBrowser != nullptr) {
            EXPECT_EQ(peerBrowser->GetHandle(), sides.HandleOf(peer));
        }

        wrapper = &peerId;
        made = &peerId;
        kind = 0;
        EXPECT_EQ(KyKnobCellArrayBrowserGetChildOut(*browser, c.cell, wrapper, made, kind), c.childStatus);
        EXPECT_EQ(kind, 0x120);
        EXPECT_EQ(wrapper, nullptr);
        std::unique_ptr<KyControlBrowserLegacy> childBrowser(KyApiObject<KyControlBrowserLegacy>(made));
        ASSERT_EQ(childBrowser != nullptr, c.child);
        if (childBrowser != nullptr) {
            EXPECT_EQ(childBrowser->GetHandle(), sides.HandleOf(child));
            EXPECT_EQ(childBrowser->GetBrowserKind(), 0x120);
        }
        peerBrowser.reset();
        childBrowser.reset();
        EXPECT_EQ(proxy.use_count(), held) << "a browser made and not handed out is destroyed";
    }
}

TEST_F(KnobCellArrayBrowserTest, EngagingHandsOutTheChildWithItsDataCached)
{
    KyControlLegacy& child = sides.Array(true, 2, 7);
    KnobCellArraySides::Kca(child).NewPage(6);
    KnobCellArraySides::Kca(child).SetKnobCellOrder(1);
    ASSERT_EQ(remote.Implementation().Array().AddChild(0, &child.Implementation()), 0);
    auto browser = ArrayBrowserOf(remote);
    ASSERT_NE(browser, nullptr);
    ASSERT_EQ(Pages(*browser), (std::vector<uint32_t>{3, 5}));
    remoteKca.NewPage(4);  // the engagement's answer carries it

    bool engaged = false;
    void* wrapper = &engaged;
    void* made = nullptr;
    int32_t kind = 0;
    ASSERT_EQ(KyKnobCellArrayBrowserEngageChildOut(*browser, 0, engaged, wrapper, made, kind), 0);
    EXPECT_TRUE(engaged);
    EXPECT_EQ(kind, 0x120);
    EXPECT_EQ(wrapper, nullptr);
    std::unique_ptr<KyControlKnobCellArrayBrowserLegacy> childBrowser(
        KyApiObject<KyControlKnobCellArrayBrowserLegacy>(made));
    ASSERT_NE(childBrowser, nullptr);
    EXPECT_EQ(childBrowser->GetHandle(), sides.HandleOf(child));
    EXPECT_EQ(Pages(*browser), (std::vector<uint32_t>{3, 4, 5}));

    const int fetches = sides.node.Fetches();
    int32_t order = 0;
    ASSERT_EQ(childBrowser->GetKnobCellOrder(order), 0);
    EXPECT_EQ(order, 1);
    EXPECT_EQ(Pages(*childBrowser), std::vector<uint32_t>{6});
    EXPECT_EQ(sides.node.Fetches(), fetches) << "the child answered without a fetch";

    // A cell without a child: the remote array's refusal (it has no surface
    // to ask) passes on, with no browser.
    engaged = true;
    made = &engaged;
    kind = 0;
    EXPECT_EQ(KyKnobCellArrayBrowserEngageChildOut(*browser, 1, engaged, wrapper, made, kind), 35);
    EXPECT_FALSE(engaged);
    EXPECT_EQ(made, nullptr);
    EXPECT_EQ(kind, 0x120);
}

TEST_F(KnobCellArrayBrowserTest, AssigningToIndicesSendsExactlyThoseInTheCallersOrder)
{
    KyControlLegacy& local = sides.Array(false, 6, 2);
    auto browser = ArrayBrowserOf(remote);
    ASSERT_NE(browser, nullptr);

    CallerRecord indices;
    const int32_t chosen[] = {5, 3};
    ASSERT_TRUE(KyStringBufferAssignBytes(&indices, sizeof(chosen), chosen));
    EXPECT_EQ(KyKnobCellArrayBrowserAssignToTheseIndices(*browser, KyApiHandle(&local), &indices), 0);
    const std::vector<std::vector<int32_t>> sent = sides.node.IndexRequests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], (std::vector<int32_t>{5, 3}));

    // Three bytes are no whole index: nothing is sent.
    ASSERT_TRUE(KyStringBufferAssignBytes(&indices, 3, chosen));
    EXPECT_EQ(KyKnobCellArrayBrowserAssignToTheseIndices(*browser, KyApiHandle(&local), &indices), 9);
    EXPECT_EQ(sides.node.IndexRequests().size(), 1u);

    EXPECT_EQ(browser->AssignToTheseIDs(&local, {1, 2}), 5);
    EXPECT_EQ(sides.node.IndexRequests().size(), 1u);
}

TEST_F(KnobCellArrayBrowserTest, AnArrayThatWasNeverPublishedIsNotAssigned)
{
    auto browser = ArrayBrowserOf(remote);
    ASSERT_NE(browser, nullptr);
    auto lone = KyMakeControl(kCTL_KnobCellArray, u"Lone");  // in no surface: no handle of its own
    lone->Implementation().SetControlArray(true);

    EXPECT_EQ(browser->AssignToTheseIndices(lone.get(), {0}), 29);
    EXPECT_EQ(browser->AssignToTheseIndices(nullptr, {0}), 29);
    EXPECT_EQ(browser->AssignToPage(lone.get(), 0, 0), 0);
    EXPECT_EQ(browser->AssignToPage(nullptr, 0, 0), 0);
    EXPECT_TRUE(sides.node.IndexRequests().empty());
    EXPECT_EQ(sides.node.PageRequests(), 0);

    // A published one is sent (the remote answer is not passed on).
    KyControlLegacy& local = sides.Array(false, 2, 2);
    EXPECT_EQ(browser->AssignToPage(&local, 0, 0), 0);
    EXPECT_EQ(sides.node.PageRequests(), 1);
}

}  // namespace
