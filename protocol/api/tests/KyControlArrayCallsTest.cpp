// The knob-cell array's browser forms of PushBack and AddPeerKnobCell: the id
// requested is the member id that the browsed control has on its own node,
// asked over a real proxy and stub; a browser whose node cannot answer asks
// for a new id.
#include <gtest/gtest.h>

#include <memory>

#include "protocol/api/KyApiHandle.h"
#include "protocol/api/KyControlArrayCalls.h"
#include "protocol/api/KyControlBrowserLegacy.h"
#include "protocol/api/KyControlKnobCellArrayLegacy.h"
#include "protocol/api/KyControlKnobCellLegacy.h"
#include "protocol/nodes/tests/NodeBrowserLink.h"

namespace {

class ControlArrayBrowserTest : public NodeBrowserLink {
protected:
    ControlArrayBrowserTest() { node.Redirector().SetNodeID(kNodeId); }

    // A browser of control, made through the node that answers for it.
    std::unique_ptr<KyControlBrowserLegacy> BrowserOf(KyControlLegacy& control)
    {
        const KyObjectHandle handle = control.Implementation().GetRemoteHandle();
        std::unique_ptr<KyControlBrowserLegacy> browser;
        EXPECT_EQ(
            MakeControlBrowserForHandle(proxy, browser, tRemoteHandleSpec::Make(kNodeId, handle.index, handle.serial)),
            0);
        return browser;
    }

    // The array and cells whose member ids the browsers report.
    KyControlKnobCellArrayLegacy remoteArray_{u"Remote"};
    KyControlKnobCellLegacy remoteCell_{u"RemoteCell"};
    KyControlKnobCellLegacy remotePeer_{u"RemotePeer"};
    KyControlKnobCellArrayLegacy localArray_{u"Local"};
    KyControlKnobCellLegacy localCell_{u"LocalCell"};
    KyControlKnobCellLegacy localPeer_{u"LocalPeer"};
};

TEST_F(ControlArrayBrowserTest, TheBrowsedControlsMemberIdIsRequested)
{
    uint32_t id = 0;
    ASSERT_EQ(remoteArray_.PushBackMatchingRemoteID(remoteCell_, 4, id), 0);
    uint32_t peerId = 0;
    ASSERT_EQ(remoteArray_.AddPeerKnobCellMatchingRemoteID(4, remotePeer_, 10003, peerId), 0);
    std::unique_ptr<KyControlBrowserLegacy> cellBrowser = BrowserOf(remoteCell_);
    std::unique_ptr<KyControlBrowserLegacy> peerBrowser = BrowserOf(remotePeer_);
    ASSERT_NE(cellBrowser, nullptr);
    ASSERT_NE(peerBrowser, nullptr);

    ASSERT_EQ(KyArrayPushBackBrowser(localArray_, KyApiHandle(&localCell_), id, KyApiHandle(cellBrowser.get())), 0);
    EXPECT_EQ(id, 4u);
    ASSERT_EQ(
        KyArrayAddPeerKnobCellBrowser(localArray_, 4, KyApiHandle(&localPeer_), peerId, KyApiHandle(peerBrowser.get())),
        0);
    EXPECT_EQ(peerId, 10003u);
    bool isPeer = false;
    int32_t base = 0;
    localPeer_.Implementation().GetIsPeer(isPeer, base);
    EXPECT_TRUE(isPeer);
    EXPECT_EQ(base, 4);
}

TEST_F(ControlArrayBrowserTest, ABrowserWhoseNodeCannotAnswerAsksForANewId)
{
    KyDOF::Node::IDOF_KyNode unbound;
    auto holder = std::make_unique<KyGenericBrowserImpl>();
    holder->proxy = &unbound;
    KyControlBrowserLegacy browser(std::move(holder), tRemoteHandleSpec::Make(kNodeId, 4, 5));

    uint32_t id = 0;
    ASSERT_EQ(localArray_.PushBackMatchingRemoteID(localPeer_, 2, id), 0);
    ASSERT_EQ(KyArrayPushBackBrowser(localArray_, KyApiHandle(&localCell_), id, KyApiHandle(&browser)), 0);
    EXPECT_EQ(id, 3u);
}

}  // namespace
