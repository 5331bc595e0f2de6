// The layouts of the application's project: stored on the node attached to
// the simulated application P (razev_mixer_app) with its twelve strips, kept
// by P as the surface data it fetched, and read back from P's stored copy by
// a node of a new manager after both programs started again. Needs the test
// namespace's DNS-SD daemon.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "surfaceapp/node/CNodeBanking.h"
#include "surfaceapp/node/CNodeLayouts.h"
#include "surfaceapp/node/tests/NodeTestFakes.h"
#include "surfaceapp/node/tests/UnitChannelsFake.h"
#include "surfaceapp/node/tests/peers/MixerPeer.h"
#include "surfaceapp/node/tests/peers/SectionPeerFixture.h"

namespace {

using namespace NodeTest;

constexpr uint32_t kMixUnit = 2;

// P started from the twelve-strip mixer with a manager of this process
// attached to it; p or node null when it failed.
struct Programs {
    std::unique_ptr<Application> p;
    std::unique_ptr<ManagerFixture> manager;
    CKyNodeQV2* node = nullptr;
};

Programs StartPrograms(const std::string& home, const std::string& persistenceId,
                       const std::shared_ptr<FakeUnitChannels>& units)
{
    Programs programs;
    programs.p = StartApplication(home, "mixer12.json", "MixerTwelve", persistenceId);
    if (programs.p == nullptr)
        return programs;
    programs.manager = std::make_unique<ManagerFixture>(CNodeManagerSettings{StandardSectionMakers(), home, nullptr});
    programs.manager->OnWorker([&] { programs.manager->Manager().SetUnits(units); });
    programs.node = AttachApplication(*programs.manager, persistenceId, App("localhost", u"Mixer Twelve", 12));
    return programs;
}

TEST(LayoutsPeerTest, LayoutsTheApplicationKeptComeBackAfterBothProgramsStartAgain)
{
    ASSERT_NE(Razev::GetInstance(), nullptr);
    TempFolder home;
    ASSERT_FALSE(home.Path().empty());
    const std::string persistenceId = "Layouts" + std::to_string(::getpid());
    auto units = std::make_shared<FakeUnitChannels>();
    units->AddUnit(kMixUnit, 8, 8);
    units->AddUnit(kMixUnit, 8, 8);

    tString seventh;
    {
        Programs first = StartPrograms(home.Path(), persistenceId, units);
        ASSERT_NE(first.p, nullptr) << "P never became ready";
        ASSERT_NE(first.node, nullptr) << "the node never attached";
        CKyNodeQV2* node = first.node;
        first.manager->OnWorker([&] {
            ASSERT_EQ(node->VisibleStrips().size(), 12U);
            seventh = node->VisibleStrips()[7]->name;
            ASSERT_TRUE(node->Banking().AssignStrip(0, 7, tString(), 0));
            ASSERT_TRUE(node->Banking().AssignStrip(1, -1, tString(), CChannelTable::kAssignBlank));
            node->Layouts().StoreLayout(u"Pr\u00e9f\u00e9r\u00e9", 4);
        });
        const std::string kept = first.p->Command("keepdata 0");
        EXPECT_NE(kept.find("\"status\":0"), std::string::npos) << kept;
        first.p->Command("quit");
        first.manager.reset();
    }

    Programs again = StartPrograms(home.Path(), persistenceId, units);
    ASSERT_NE(again.p, nullptr) << "P never became ready again";
    ASSERT_NE(again.node, nullptr) << "the node never attached again";
    CKyNodeQV2* node = again.node;
    again.manager->OnWorker([&] {
        tString name;
        EXPECT_TRUE(node->Layouts().GetLayout(4, name));
        EXPECT_EQ(name, u"Pr\u00e9f\u00e9r\u00e9");
        EXPECT_EQ(node->Layouts().CurrentLayout(), 4) << "the stored layout was the last recalled";
        const CChannelTable::Record* first = node->Banking().Table().Own(0);
        const CChannelTable::Record* second = node->Banking().Table().Own(1);
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        ASSERT_GE(first->a.strip, 0);
        EXPECT_EQ(node->VisibleStrips()[size_t(first->a.strip)]->name, seventh);
        EXPECT_NE(second->a.flags & CChannelTable::kBlank, 0U) << "the blank channel";
    });
    again.p->Command("quit");
    again.manager.reset();
}

}  // namespace
