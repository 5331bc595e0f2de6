// The node methods a node answers itself, through a real proxy and stub over
// TCP: the AppSet request, meter information, the reserved methods and the
// per-object methods while no object can be found; and the persistence-path
// check.
#include <gtest/gtest.h>

#include "protocol/core/KyAttributes.h"
#include "protocol/core/KyStatus.h"
#include "protocol/nodes/tests/NodeBrowserLink.h"

using DOF_RAZEV_Types::tRemoteHandleSpec;

namespace {

using NodeMethodsTest = NodeBrowserLink;

DOF_RAZEV_Types::Type1SendData AppSetRequest(const tString& className, const tString& uid)
{
    DOF_RAZEV_Types::Type1SendData data;
    data.texts = {className, uid};
    return data;
}

TEST_F(NodeMethodsTest, AppSetRequestSendsTheFileOnlyWhenTheSurfaceLacksIt)
{
    const std::vector<uint8_t> file{'<', 'A', 'p', 'p', 'S', 'e', 't', '/', '>'};
    node.AddAppSet("Desk", "uid-2", file);
    std::vector<uint8_t> bytes{9};
    EXPECT_EQ(proxy.RemoteSendType3(tRemoteHandleSpec{}, AppSetRequest(u"Other", u""), bytes), KyStatus::kNotFound);
    EXPECT_TRUE(bytes.empty());
    EXPECT_EQ(proxy.RemoteSendType3(tRemoteHandleSpec{}, AppSetRequest(u"Desk", u"uid-2"), bytes), 0);
    EXPECT_TRUE(bytes.empty()) << "the surface has it already";
    EXPECT_EQ(proxy.RemoteSendType3(tRemoteHandleSpec{}, AppSetRequest(u"Desk", u"uid-1"), bytes), 0);
    EXPECT_EQ(bytes, file);
}

TEST_F(NodeMethodsTest, MeterInformationIsStoredAsARemoteChange)
{
    DOF_RAZEV_Types::OneMeterInfo one;
    one.meterId = 3;
    one.values = {1.5f, 2.5f, 3.0f};
    proxy.SetMeterInfo(one);
    std::vector<DOF_RAZEV_Types::OneMeterInfo> all(20);
    for (int32_t i = 0; i < 20; ++i)
        all[static_cast<size_t>(i)].meterId = i;
    proxy.SetAllMeterInfo(all);
    ServedSoFar();
    const std::vector<DOF_RAZEV_Types::OneMeterInfo> meters = client.Meters();
    ASSERT_EQ(meters.size(), 21u);
    EXPECT_EQ(meters[0], one);
    EXPECT_EQ(meters[20].meterId, 19);
    const std::vector<int32_t> flags = client.MeterFlags();
    EXPECT_EQ(flags[0], 3) << "remote, with notification";
    EXPECT_EQ(flags[1], 1) << "remote, without notification";
}

TEST_F(NodeMethodsTest, ReservedMethodsAnswerAsDesigned)
{
    EXPECT_EQ(proxy.ReservedStringQuery("x"), KyStatus::kNotProvided);
    int32_t answer = 7;
    EXPECT_EQ(proxy.ReservedIntsQuery(1, 2, 3, 4, 5, 6, 7, 8, answer), KyStatus::kNotProvided);
    EXPECT_EQ(proxy.ReservedWideStringQuery8(u"a"), KyStatus::kNotProvided);
    EXPECT_EQ(proxy.ReservedWideStringQuery9(u"a"), KyStatus::kNotProvided);
    proxy.ReservedIntsNotification(1, 2, 3, 4, 5, 6, 7, 8);
    proxy.RequestAllTables(u"surface-tuid");
    ServedSoFar();
    EXPECT_EQ(node.Calls(), (std::vector<std::string>{"DoSendAllTables surface-tuid"}));
}

TEST_F(NodeMethodsTest, PerObjectMethodsAnswerAsForAHandleOfNoObject)
{
    const tRemoteHandleSpec handle = tRemoteHandleSpec::Make(kNodeId, 1, 1);
    int32_t answer = 0;
    EXPECT_EQ(proxy.ControlGetControlType(handle, answer), 35);
    int32_t count = 0;
    EXPECT_EQ(proxy.ProcessorGetContainedControlCount(handle, count), 11);
    EXPECT_EQ(proxy.SurfaceGetContainedControlCount(handle, count), 12);
    tString value;
    EXPECT_EQ(proxy.GetStringAttributeByIntW(handle, 1, value), 35);
    std::vector<tRemoteHandleSpec> handles;
    EXPECT_EQ(proxy.ControlGetContainedControlHandles(handle, answer, handles), 5);
    EXPECT_EQ(proxy.ControlReservedHandleQuery(handle, answer, handles), 5);
    EXPECT_EQ(proxy.ProcessorGetContainedControlHandles(handle, answer, handles), 0);
    EXPECT_EQ(proxy.SurfaceGetContainedControlHandles(handle, answer, handles), 12);
    EXPECT_EQ(proxy.ProcessorUnassignByNodeID(handle, 4, false), 0);
    EXPECT_TRUE(node.Calls().empty());
}

TEST_F(NodeMethodsTest, VisibilityMessagesReachTheNode)
{
    proxy.ChangeVisibility({{1, 2}}, {{3, 4}, {5, 6}});
    proxy.VisibilityChanged({}, {DOF_RAZEV_Types::OneVisibilityRecord{}});
    ServedSoFar();
    EXPECT_EQ(node.Calls(),
              (std::vector<std::string>{"OnVisibilityHandlesChanged 1 2", "OnPeerVisibilityChanged 0 1"}));
}

TEST(DOF_KyNodeCheckPath, PathsOfThisNodeAreFoundOthersAnswer29)
{
    FakeNodeClient client;
    TestNode node(client, 1);
    node.Attributes().SetAttribute(3, tString(u"Desk"), 0);
    node.knownPaths = {u"Desk/Strip/Fader"};
    EXPECT_EQ(node.CheckPersistencePath(u"*/Strip/Fader"), 0);
    EXPECT_EQ(node.CheckPersistencePath(u"Desk/Strip/Fader"), 0);
    EXPECT_EQ(node.CheckPersistencePath(u"*/Strip/Knob"), KyStatus::kTargetMissing);
}

}  // namespace
