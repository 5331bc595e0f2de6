// The node registry's exported calls over the manager interface: the
// running manager's empty lists as two arrays, and the answer 1 with nothing
// touched on the stand-by manager (before any start) and on the null one
// (after a destroy).
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "framework/BonjORB.h"
#include "framework/tests/FakeDNSSD.h"
#include "platform/KyPureCallHandler.h"
#include "platform/tests/KyTestSettingsHome.h"
#include "platform/tests/QLSTestCapture.h"
#include "protocol/api/KyApiHandle.h"
#include "protocol/api/KyNodeLegacy.h"
#include "protocol/api/RazevManagerLegacy.h"
#include "protocol/api/RazevRegistryCalls.h"
#include "protocol/api/tests/CallerRecord.h"
#include "protocol/core/KyStatus.h"

namespace {

// A broker whose DNS-SD confirms every registration at once, so that a node
// is published without a daemon.
void MakeFakeBroker()
{
    auto fake = std::make_unique<FakeDNSSD>();
    fake->SetConfirmRegistrations(true);
    KyDOF::BonjORB::Create(std::move(fake));
}

using ClientArray = CallerArray;

// Every registry call on legacy; the number that did not answer 1 or that
// touched an array or an out-value.
int CallsNotRefused(void* legacy, KyNodeLegacy& node)
{
    int wrong = 0;
    void* const preset = &node;
    ClientArray wrappers({preset}), objects({preset, preset});
    wrong += RazevRegistryRegisterNode(legacy, KyApiHandle(&node), u"App") != 1;
    wrong += RazevRegistryUnregisterNode(legacy, KyApiHandle(&node)) != 1;
    wrong += RazevRegistryGetRegisteredNodes(legacy, wrappers.get(), objects.get()) != 1;
    wrong += RazevRegistryGetRegisteredProcessors(legacy, wrappers.get(), objects.get()) != 1;
    wrong += RazevRegistryGetRegisteredSurfaces(legacy, wrappers.get(), objects.get()) != 1;
    void* wrapper = preset;
    void* browser = preset;
    std::string name = "RAZEV_Node_Browser-none";
    wrong += RazevRegistryMakeNodeBrowser(legacy, &name, wrapper, browser) != 1;
    wrong += wrappers.Entries() != std::vector<void*>{preset};
    wrong += objects.Entries() != std::vector<void*>{preset, preset};
    wrong += wrapper != preset || browser != preset;
    return wrong;
}

class RazevRegistryTest : public QLSTest {
protected:
    void SetUp() override
    {
        QLSTest::SetUp();
        ASSERT_EQ(RazevManagerLegacy::Initialize(2, 26, &MakeFakeBroker), 0);
    }
    void TearDown() override
    {
        if (RazevManagerLegacy::GetManager() != nullptr)
            RazevManagerLegacy::Destroy();
        QLSTest::TearDown();
    }

    KyTestSettingsHome home_;
};

TEST_F(RazevRegistryTest, TheRunningManagersListsComeAsTwoEmptyArrays)
{
    void* legacy = RazevManagerLegacy::RetrieveLegacyInstance();
    ASSERT_NE(legacy, nullptr);
    using ListCall = int32_t (*)(void*, KyStringBuffer*, KyStringBuffer*);
    for (const ListCall call : {&RazevRegistryGetRegisteredNodes, &RazevRegistryGetRegisteredProcessors,
                                &RazevRegistryGetRegisteredSurfaces}) {
        ClientArray wrappers({&legacy}), objects({&legacy, &legacy});
        EXPECT_EQ(call(legacy, wrappers.get(), objects.get()), 0);
        EXPECT_TRUE(wrappers.Entries().empty());
        EXPECT_TRUE(objects.Entries().empty());
        ClientArray other;
        EXPECT_EQ(call(legacy, other.get(), nullptr), KyStatus::kArgumentMissing);
    }
    void* wrapper = &legacy;
    void* browser = &legacy;
    EXPECT_EQ(RazevRegistryMakeNodeBrowser(legacy, nullptr, wrapper, browser), 20);
    EXPECT_EQ(browser, &legacy) << "nothing written on a failure";
}

TEST_F(RazevRegistryTest, AfterADestroyTheNullManagerAnswers1)
{
    KyNodeLegacy node;
    void* legacy = RazevManagerLegacy::RetrieveLegacyInstance();
    ASSERT_EQ(RazevRegistryRegisterNode(legacy, KyApiHandle(&node), u"Registry App"), 0);
    KySetPureCallHandler(nullptr);  // a registration installs it for the process
    ASSERT_EQ(RazevManagerLegacy::GetManager()->GetNodeList().size(), 1u);
    ASSERT_EQ(RazevRegistryUnregisterNode(legacy, KyApiHandle(&node)), 0);
    EXPECT_TRUE(RazevManagerLegacy::GetManager()->GetNodeList().empty());

    ASSERT_EQ(RazevManagerLegacy::Destroy(), 0);
    ASSERT_EQ(RazevManagerLegacy::RetrieveLegacyInstance(), nullptr) << "it stays null";
    EXPECT_EQ(CallsNotRefused(nullptr, node), 0);
}

// The stand-by manager exists only in a process that never started the
// library.
TEST(RazevRegistryFreshProcess, TheStandByManagerAnswers1)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const int wrong = [] {
                KyTestSettingsHome home;
                KyNodeLegacy node;
                void* legacy = RazevManagerLegacy::RetrieveLegacyInstance();
                return (legacy == nullptr) + CallsNotRefused(legacy, node) +
                       (RazevManagerLegacy::GetManager() != nullptr);
            }();
            std::_Exit(wrong);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
