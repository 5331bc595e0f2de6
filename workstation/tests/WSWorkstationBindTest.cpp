// Binding the workstation to an in-process surface application through the
// real stub, proxy and transport over the fake DNS-SD layer: the bind, its
// refusal while bound or for another computer's service, "QV_Name" in the
// workstation's TXT record, the injector indexes, a host that does not tell
// its name, and the description the workstation gives of itself.
#include <gtest/gtest.h>

#include "framework/TransportTimeouts.h"
#include "platform/KyNetworkAdapter.h"
#include "platform/KyText.h"
#include "workstation/tests/WorkstationHostFixture.h"

namespace {

TEST_F(WorkstationHostTest, BindingSetsTheHostsNameAndUnbindingEmptiesIt)
{
    EXPECT_EQ(QVName(), "");
    EXPECT_TRUE(Bind());
    EXPECT_EQ(QVName(), "Studio A");
    EXPECT_EQ(workstation->BindCount(), 1);
    bool bound = false;
    proxy.IsQVBound(bound);
    EXPECT_TRUE(bound);
    EXPECT_TRUE(workstation->TakeBindingChanged());

    // Bound already: refused, the binding stays, the change is still noted.
    EXPECT_FALSE(Bind());
    EXPECT_EQ(workstation->BindCount(), 1);
    EXPECT_TRUE(workstation->TakeBindingChanged());
    EXPECT_EQ(host.Calls("GetSurfaceName").size(), 1u);

    proxy.UnbindFromQV();
    proxy.IsQVBound(bound);  // answered after the one-way unbind ran
    EXPECT_FALSE(bound);
    EXPECT_EQ(QVName(), "");
    EXPECT_EQ(workstation->BindCount(), 0);

    // And bound again.
    EXPECT_TRUE(Bind());
    EXPECT_EQ(QVName(), "Studio A");
}

TEST_F(WorkstationHostTest, InjectorIndexesAndDescription)
{
    uint32_t mouse = 0, keys = 0;
    proxy.GetMouseInjectorIndex(mouse);
    proxy.GetKeyInjectorIndex(keys);
    EXPECT_EQ(mouse, 2u);
    EXPECT_EQ(keys, 1u);
    EXPECT_EQ(workstation->WorkstationServer().GetStub(keys)->GetInterfaceID(),
              WSKeyEventInjectorMethods::Description::kInterfaceId);
    EXPECT_EQ(workstation->WorkstationServer().GetStub(mouse)->GetInterfaceID(),
              WSMouseEventInjectorMethods::Description::kInterfaceId);

    ASSERT_TRUE(Bind());
    QVTypes::tWorkstationInfo info;
    info.clientVersion = u"as passed";
    proxy.GetWorkstationInfo(info);
    EXPECT_EQ(info.hostName, KyGetHostName());
    EXPECT_EQ(KyNarrowString(info.macAddress), kHostId);
    EXPECT_EQ(info.ipAddress, u"0.0.0.0") << "the service listens on every interface";
    EXPECT_FALSE(info.systemName.empty());
    EXPECT_FALSE(info.servicePack.empty());
    EXPECT_EQ(info.revision, 2u);
    EXPECT_EQ(info.instanceName, kHostInstance);
    EXPECT_FALSE(info.userName.empty());
    // This test program's version note says 10.3.0.0.
    EXPECT_EQ(info.clientVersion, u"10.3.0 0 ");
}

TEST_F(WorkstationHostTest, TheSecondHostIsBoundBesideTheFirstWithoutItsName)
{
    ASSERT_TRUE(Bind());
    bool bound = false;
    proxy.BindToGlasmoorproQV(kHostInstance, bound);
    EXPECT_TRUE(bound);
    EXPECT_TRUE(workstation->GlasmoorproQVBound());
    EXPECT_EQ(workstation->BindCount(), 1) << "the second host is not counted";
    proxy.BindToGlasmoorproQV(kHostInstance, bound);
    EXPECT_FALSE(bound) << "bound already";

    proxy.UnbindFromGlasmoorproQV();
    proxy.IsQVBound(bound);  // answered after the one-way unbind ran
    EXPECT_TRUE(bound) << "the first host stays bound";
    EXPECT_FALSE(workstation->GlasmoorproQVBound());
    EXPECT_EQ(QVName(), "Studio A");
    EXPECT_EQ(host.Calls("GetSurfaceName").size(), 1u) << "the second host is never asked its name";
}

TEST_F(WorkstationHostTest, AHostThatDoesNotTellItsNameStaysBound)
{
    // The host leaves the name request unanswered; the workstation gives up
    // after its short receive time.
    const uint32_t before = KyDOF::GetTimeout(KyDOF::kShortReceiveTimeout);
    KyDOF::SetTimeout(KyDOF::kShortReceiveTimeout, 300);
    hostStub_.withholdName = true;
    const bool bound = workstation->BindToQV(kHostInstance);
    KyDOF::SetTimeout(KyDOF::kShortReceiveTimeout, before);
    EXPECT_TRUE(bound);
    EXPECT_TRUE(workstation->IsQVBound());
    EXPECT_EQ(workstation->BindCount(), 1);
    EXPECT_EQ(QVName(), "");
    // The binding works: node reports reach the host.
    workstation->NodeCreated("RAZEV_Node_Browser n", u"ws", u"TestDAW", u"1.2.3.4", 777);
    EXPECT_EQ(host.WaitFor("AssignToRazevNode").size(), 1u);
}

TEST_F(WorkstationHostTest, ABindFromAnotherComputerThanTheServiceIsRefused)
{
    // A second "RAZEV_QV" service, announced at an address that is no
    // address of this computer: the caller (here, 127.0.0.1) is not it.
    constexpr uint32_t kTestNet = 0xC0000207;  // 192.0.2.7
    broker.Discover("RAZEV_QV far", broker.RegisteredPort(kHostInstance), {}, kTestNet);
    ASSERT_TRUE(broker.broker->WaitForService(
        [](const KyDOFServiceRecord& record) { return record.instanceName == "RAZEV_QV far"; }, 5000));
    bool bound = true;
    proxy.BindToQV("RAZEV_QV far", bound);
    EXPECT_FALSE(bound);
    proxy.BindToQV("RAZEV_QV far", bound);
    EXPECT_FALSE(bound);
    EXPECT_FALSE(workstation->IsQVBound());
    EXPECT_EQ(QLSCapture::Count("DOF_WS: refused a bind"), 1) << "logged once";
    EXPECT_TRUE(Bind()) << "the service of the caller's own computer is bound";
}

}  // namespace
