// The registry of workstation contexts over a broker whose DNS-SD layer knows
// no workstation: every context registers unconnected, look-ups of
// unregistered workstations find the default context with its null injector,
// and the next workstation wraps round the registration order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/BonjORB.h"
#include "framework/tests/FakeDNSSD.h"
#include "platform/tests/QLSTestCapture.h"
#include "surfaceapp/app/CWorkstationList.h"
#include "surfaceapp/app/src/CWorkstationContext.h"

namespace {

class WorkstationRegistryTest : public QLSTest {
protected:
    void SetUp() override
    {
        QLSTest::SetUp();
        KyDOF::BonjORB::Create(std::make_unique<FakeDNSSD>());
    }
    void TearDown() override
    {
        CWorkstationContext::ClearAll();
        KyDOF::BonjORB::Destroy();
        QLSTest::TearDown();
    }
    static void Register(const std::vector<std::string>& hostIds)
    {
        for (const std::string& hostId : hostIds)
            EXPECT_FALSE(CWorkstationContext::ConnectWorkstation(hostId)) << hostId << " has no service";
    }
};

TEST_F(WorkstationRegistryTest, NextWorkstationWrapsRoundTheRegistrationOrder)
{
    struct Case {
        std::vector<std::string> registered;
        std::u16string current;
        std::string currentNarrow;
        std::string next;
    };
    const Case cases[] = {
        {{"A", "B", "C"}, u"C", "C", "A"},  // the last is followed by the first
        {{"A", "B", "C"}, u"A", "A", "B"},
        {{"A", "B", "C"}, u"B", "B", "C"},
        {{"A", "B", "C"}, u"X", "X", "A"},  // not registered: the first
        {{"A", "B", "C"}, u"", "A", ""},    // no current workstation
        {{"A", "B", "C"}, u"C", "A", "B"},  // the narrow form decides which
        {{"A"}, u"A", "A", ""},             // the only one is not its own next
        {{"A"}, u"X", "X", "A"},
        {{}, u"A", "A", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.currentNarrow + " after " + std::to_string(c.registered.size()));
        Register(c.registered);
        std::string next = "stale";
        CWorkstationContext::NextWorkstationName(c.current, next, c.currentNarrow);
        EXPECT_EQ(next, c.next);
        CWorkstationContext::ClearAll();
    }
}

TEST_F(WorkstationRegistryTest, UnregisteredWorkstationsFindTheDefaultContext)
{
    Register({"A"});
    CWorkstationContext& unknown = CWorkstationContext::FindContext("02-00-5E-00-00-09");
    EXPECT_TRUE(unknown.Injector()->IsNullInjector());
    EXPECT_TRUE(unknown.GetHostId().empty());
    EXPECT_FALSE(unknown.IsContextConnected());
    EXPECT_EQ(&CWorkstationContext::FindContextW(u"02-00-5E-00-00-09"), &unknown);
    EXPECT_NE(&CWorkstationContext::FindContext("A"), &unknown);
    // The key commands' injector while no workstation is current, and while
    // the current one is not registered.
    EXPECT_TRUE(unknown.KeyContext().GetInjector()->IsNullInjector());
    CWorkstationContext::SetCurrentWorkstation("02-00-5E-00-00-09");
    EXPECT_TRUE(CWorkstationContext::FindContext("A").KeyContext().GetInjector()->IsNullInjector());
}

TEST_F(WorkstationRegistryTest, AWorkstationWithoutAServiceIsRegisteredUnconnected)
{
    EXPECT_FALSE(CWorkstationContext::ConnectWorkstation("02-00-5E-00-00-01"));
    CWorkstationContext& context = CWorkstationContext::FindContext("02-00-5E-00-00-01");
    EXPECT_EQ(context.GetHostId(), u"02-00-5E-00-00-01") << "registered although it did not connect";
    EXPECT_FALSE(context.IsContextConnected());
    EXPECT_TRUE(context.Injector()->IsNullInjector());
    EXPECT_EQ(context.IsConnected(), 0);
    EXPECT_TRUE(QLSCapture::Logged("WS Context: No service found for the WS (wsID 02-00-5E-00-00-01"));
    EXPECT_FALSE(context.Bind("RAZEV_QV nobody")) << "nothing to bind through";
    EXPECT_FALSE(context.UnbindSurface());
    // Asked again, it tries again and stays registered once.
    EXPECT_FALSE(CWorkstationContext::ConnectWorkstation("02-00-5E-00-00-01"));
    std::string next;
    CWorkstationContext::NextWorkstationName(u"02-00-5E-00-00-01", next, "02-00-5E-00-00-01");
    EXPECT_EQ(next, "") << "one registered workstation";

    EXPECT_FALSE(CWorkstationContext::ProbeWorkstation("02-00-5E-00-00-02"));
    EXPECT_TRUE(CWorkstationContext::FindContext("02-00-5E-00-00-02").GetHostId().empty())
        << "a probe registers nothing";

    CWorkstationContext::RemoveWorkstation("02-00-5E-00-00-01");
    EXPECT_TRUE(CWorkstationContext::FindContext("02-00-5E-00-00-01").GetHostId().empty());
}

TEST_F(WorkstationRegistryTest, NoServiceAdvertisesAnUnknownHostId)
{
    std::string instance = "stale";
    EXPECT_FALSE(findWorkstationInstanceID("02-00-5E-00-00-01", instance));
    EXPECT_EQ(instance, "");
}

}  // namespace
