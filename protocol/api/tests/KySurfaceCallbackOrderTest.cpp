// The order in which a surface's client hears a freeze, a thaw and an
// unassignment of the whole surface (surface callback, then each control in
// list order at a freeze; each control, then the surface at a thaw), the
// readiness answer of a freeze, seen through the C callbacks a client
// registers; and the removal of controls by persistence ID.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "protocol/api/KyControlLegacy.h"
#include "protocol/api/KyProcessorLegacy.h"
#include "protocol/api/KySurfaceLegacy.h"
#include "protocol/core/KyStatus.h"
#include "protocol/model/ImplKySurface.h"

namespace {

std::vector<std::string> g_calls;
int32_t g_readinessAnswer = 1;
std::array<int, 3> g_wrappers{};
KySurfaceLegacy* g_surface = nullptr;
bool g_peerGoneWhenUnassigned = false;

std::string ControlName(void* wrapper)
{
    for (size_t i = 0; i < g_wrappers.size(); ++i) {
        if (wrapper == &g_wrappers[i])
            return "control " + std::to_string(i);
    }
    return "unknown control";
}

void OnSurface(void*, tEVT event, uint32_t, tKyCallbackArg* arg)
{
    g_calls.push_back("surface " + std::to_string(event) + "/" + std::to_string(arg->kind));
    if (event == kEVT_Frozen && arg->kind == 4) {
        auto* word = reinterpret_cast<int32_t*>(static_cast<uintptr_t>(arg->slots[0]));
        g_calls.back() += " asked " + std::to_string(*word);
        *word = g_readinessAnswer;
    }
    if (event == kEVT_Unassignment)
        g_peerGoneWhenUnassigned = !g_surface->Implementation().HasPeerNamed(u"App/Strip");
}

void OnControl(void*, tEVT event, uint32_t, uint32_t, uint32_t, void* wrapper, tKyCallbackArg* arg)
{
    g_calls.push_back(ControlName(wrapper) + " " + std::to_string(event) + "/" + std::to_string(arg->kind));
}

class KySurfaceCallbackOrderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_calls.clear();
        g_readinessAnswer = 1;
        g_surface = &surface_;
        surface_.RegisterOnSurfaceCallback(&OnSurface);
        surface_.RegisterOnControlCallbackV21(&OnControl);
        for (size_t i = 0; i < controls_.size(); ++i) {
            controls_[i].SetClientWrapper(&g_wrappers[i]);
            EXPECT_EQ(surface_.AddClientControl(controls_[i]), 0);
        }
    }
    void TearDown() override { g_surface = nullptr; }

    // The calls since the last Take.
    std::vector<std::string> Take() { return std::exchange(g_calls, {}); }

    KySurfaceLegacy surface_;
    std::array<KyControlLegacy, 3> controls_{KyControlLegacy{kCTL_Slider, u"Fader 1"},
                                             KyControlLegacy{kCTL_Slider, u"Fader 2"},
                                             KyControlLegacy{kCTL_Slider, u"Fader 3"}};
};

using Calls = std::vector<std::string>;

TEST_F(KySurfaceCallbackOrderTest, AFreezeTellsTheSurfaceFirstAndAThawLast)
{
    surface_.Implementation().FreezeSurfaceNow(true);
    EXPECT_EQ(Take(), (Calls{"surface 4/0", "control 0 4/0", "control 1 4/0", "control 2 4/0"}));
    surface_.Implementation().FreezeSurfaceNow(true);
    EXPECT_EQ(Take(), Calls{}) << "a frozen surface is not frozen again";

    surface_.Implementation().ThawSurface();
    EXPECT_EQ(Take(), (Calls{"control 0 6/0", "control 1 6/0", "control 2 6/0", "surface 6/0"}));
    surface_.Implementation().ThawSurface();
    EXPECT_EQ(Take(), Calls{}) << "only a frozen surface is thawed";
}

TEST_F(KySurfaceCallbackOrderTest, AControlThatIsFrozenAlreadyHearsNoFreeze)
{
    controls_[1].QuickFreeze(false);
    surface_.Implementation().FreezeSurfaceNow(true);
    EXPECT_EQ(Take(), (Calls{"surface 4/0", "control 0 4/0", "control 2 4/0"}));

    // Every control frozen: the surface alone hears the next freeze.
    surface_.Implementation().ThawSurface();
    Take();
    for (KyControlLegacy& control : controls_)
        control.QuickFreeze(false);
    surface_.Implementation().FreezeSurfaceNow(true);
    EXPECT_EQ(Take(), Calls{"surface 4/0"});
    surface_.Implementation().ThawSurface();
    EXPECT_EQ(Take(), (Calls{"control 0 6/0", "control 1 6/0", "control 2 6/0", "surface 6/0"}));
}

TEST_F(KySurfaceCallbackOrderTest, TheReadinessAnswerDecidesWhetherTheControlsFreeze)
{
    struct Case {
        int32_t answer;
        bool frozen;
        Calls calls;
    };
    const Case cases[] = {
        {1, true, {"surface 4/4 asked 1", "control 0 4/0", "control 1 4/0", "control 2 4/0"}},
        {0, false, {"surface 4/4 asked 1"}},
        {2, false, {"surface 4/4 asked 1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        g_readinessAnswer = c.answer;
        int32_t status = -1;
        EXPECT_EQ(surface_.Implementation().FreezeSurface(status), 0);
        EXPECT_EQ(status, c.answer) << "the word as the client left it goes to the asker";
        EXPECT_EQ(Take(), c.calls);
        EXPECT_EQ(surface_.Implementation().IsFrozen(), c.frozen);

        // Not frozen: a thaw calls nothing at all.
        surface_.Implementation().ThawSurface();
        const Calls thawed = Take();
        if (c.frozen)
            EXPECT_EQ(thawed, (Calls{"control 0 6/0", "control 1 6/0", "control 2 6/0", "surface 6/0"}));
        else
            EXPECT_EQ(thawed, Calls{});
    }
}

TEST_F(KySurfaceCallbackOrderTest, AFrozenSurfaceIsStillAskedButItsControlsHearNothingMore)
{
    surface_.Implementation().FreezeSurfaceNow(true);
    Take();
    int32_t status = -1;
    surface_.Implementation().FreezeSurface(status);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(Take(), Calls{"surface 4/4 asked 1"});
}

TEST_F(KySurfaceCallbackOrderTest, AnUnassignmentIsHeardAfterTheProcessorIsForgotten)
{
    const tString name = u"App/Strip";
    surface_.Implementation().AddPeer(3, 4, 5, &name);
    ASSERT_TRUE(surface_.Implementation().HasPeerNamed(name));
    surface_.Implementation().Unassign(tRemoteHandleSpec::Make(3, 4, 5), true);
    EXPECT_EQ(Take(), Calls{"surface 8/0"});
    EXPECT_TRUE(g_peerGoneWhenUnassigned);
}

TEST(KyHolderRemoveControlTest, TheFirstControlWithTheSamePersistenceIDIsTheOneThatLeaves)
{
    KyProcessorLegacy processor;
    KySurfaceLegacy surface;
    for (KyControlHolder* holder :
         {static_cast<KyControlHolder*>(&processor), static_cast<KyControlHolder*>(&surface)}) {
        SCOPED_TRACE(holder == &surface ? "surface" : "processor");
        auto first = std::make_unique<KyControlLegacy>(kCTL_Slider, u"First");
        KyControlLegacy other{kCTL_Slider, u"Other"};
        auto twin = std::make_unique<KyControlLegacy>(kCTL_Slider, u"Twin");
        first->SetAttribute2(KyCommonLegacy::kTUIDKey, tString(u"Twin"), false);
        other.SetAttribute2(KyCommonLegacy::kTUIDKey, tString(u"Other"), false);
        twin->SetAttribute2(KyCommonLegacy::kTUIDKey, tString(u"Twin"), false);
        for (KyControlLegacy* control : {first.get(), &other, twin.get()})
            ASSERT_EQ(holder->AddControl(*control), 0);
        const auto held = [&] {
            std::vector<KyContainerControl*> controls;
            if (holder == &surface)
                surface.GetContainedControls(controls);
            else
                processor.GetContainedControls(controls);
            return controls;
        };

        EXPECT_EQ(holder->RemoveControl(*twin), 0);
        EXPECT_EQ(held(), (std::vector<KyContainerControl*>{&other, twin.get()}));
        // The control taken out has left: its end takes nothing more out.
        first.reset();
        EXPECT_EQ(held(), (std::vector<KyContainerControl*>{&other, twin.get()}));
        // The twin that stayed is still a member: its end takes it out.
        twin.reset();
        EXPECT_EQ(held(), std::vector<KyContainerControl*>{&other});
        EXPECT_EQ(holder->RemoveControl(other), 0);
    }
}

TEST(KySurfaceRemoveControlTest, OnlyASurfaceWithoutControlsRefusesTheClient)
{
    KySurfaceLegacy surface;
    KyControlLegacy held{kCTL_Slider, u"Held"};
    KyControlLegacy stranger{kCTL_Slider, u"Stranger"};
    held.SetAttribute2(KyCommonLegacy::kTUIDKey, tString(u"Held"), false);
    stranger.SetAttribute2(KyCommonLegacy::kTUIDKey, tString(u"Nobody"), false);
    EXPECT_EQ(surface.RemoveClientControl(stranger), KyStatus::kNotFound);
    ASSERT_EQ(surface.AddClientControl(held), 0);
    EXPECT_EQ(surface.RemoveClientControl(stranger), 0) << "a control not held is no error";
    EXPECT_EQ(surface.RemoveClientControl(held), 0);
}

}  // namespace
