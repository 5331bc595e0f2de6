#include "surfaceapp/units/base/SurfacePersonalityRegistry.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "surfaceapp/units/base/src/NoSurfacePersonality.h"
#include "surfaceapp/units/base/tests/PersonalityTestKit.h"

namespace {

using PersonalityTestKit::RecordingPersonality;
using PersonalityTestKit::RegistryTest;
using ::testing::ElementsAre;

class TypedPersonality : public SurfacePersonality {
public:
    explicit TypedPersonality(int32_t type) : SurfacePersonality(type, 0) {}
    void BuildHandlerTable() override { ++builds; }
    int builds = 0;
};

// The registry and the nodes share one list: what the registry holds is
// what the nodes walk, and it leaves the list with the registry.
TEST(SurfacePersonalityRegistry, OnePersonalityPerTypeInTheListTheNodesWalk)
{
    auto& registry = SurfacePersonalityRegistry::Instance();
    auto mix = std::make_shared<TypedPersonality>(2);
    auto control = std::make_shared<TypedPersonality>(1);
    EXPECT_TRUE(registry.Register(mix));
    EXPECT_TRUE(registry.Register(control));
    EXPECT_FALSE(registry.Register(std::make_shared<TypedPersonality>(2))) << "the type has one";
    EXPECT_FALSE(registry.Register(nullptr));
    EXPECT_EQ(registry.GetPersonality(2), mix);
    EXPECT_EQ(registry.GetPersonality(1), control);
    EXPECT_EQ(CUnitPersonalities::ForType(2), mix);
    EXPECT_EQ(CUnitPersonalities::All().size(), 2u);
    for (int32_t none : {0, 3, 5, -1}) {
        const auto found = registry.GetPersonality(none);
        ASSERT_NE(found, nullptr) << none;
        EXPECT_TRUE(found->IsNullPersonality()) << none;
        EXPECT_EQ(found, registry.GetNoSurfacePersonality());
    }
    // The no-surface personality binds nothing and stays out of the list.
    registry.GetNoSurfacePersonality()->Initialise();
    EXPECT_EQ(CUnitPersonalities::All().size(), 2u);

    std::weak_ptr<SurfacePersonality> kept = mix;
    mix.reset();
    EXPECT_FALSE(kept.expired()) << "the list holds it";
    SurfacePersonalityRegistry::Delete();
    EXPECT_TRUE(kept.expired());
    EXPECT_TRUE(CUnitPersonalities::All().empty());
    EXPECT_EQ(SurfacePersonalityRegistry::IfPresent(), nullptr);
}

// Update removes the controls of every known unit, builds those of the
// units in use numbered within their type, makes the personality of each
// new type once and rebuilds every handler table.
TEST_F(RegistryTest, UpdateNumbersUnitsByTypeAndMakesOnePersonalityPerType)
{
    int made = 0;
    for (int32_t type : {1, 2, 3, 4})
        SurfacePersonalityRegistry::SetCreator(type, [this, type, &made] {
            ++made;
            return std::make_shared<RecordingPersonality>(type, log);
        });
    QV2SurfaceList all;
    QV2SurfaceList mine;
    const auto mixA = Unit("A", 2);
    const auto control = Unit("B", 1);
    const auto mixC = Unit("C", 2);
    const auto unknown = Unit("D", 7);
    const auto spare = Unit("E", 4);
    for (const auto& unit : {mixA, control, mixC, unknown, spare})
        all.Add(unit);
    for (const auto& unit : {mixA, control, mixC, unknown})
        mine.Add(unit);

    registry_->Update(all, mine);
    EXPECT_THAT(log, ElementsAre("A remove", "B remove", "C remove", "D remove", "E remove", "A build 0", "B build 0",
                                 "C build 1", "D build 0", "table 2", "table 1"));
    EXPECT_EQ(made, 2);
    ASSERT_NE(registry_->GetAppPersonality(), nullptr);
    const AppPersonality* app = registry_->GetAppPersonality();
    EXPECT_EQ(app->GetAppType(), 2);

    log.clear();
    registry_->Update(all, mine);
    EXPECT_EQ(made, 2) << "no type is new";
    EXPECT_EQ(registry_->GetAppPersonality(), app) << "made once";
    EXPECT_THAT(log, ElementsAre("A remove", "B remove", "C remove", "D remove", "E remove", "A build 0", "B build 0",
                                 "C build 1", "D build 0", "table 2", "table 1"));

    // A type whose last unit went keeps its personality.
    mine.Remove(control, false);
    log.clear();
    registry_->Update(all, mine);
    EXPECT_FALSE(registry_->GetPersonality(1)->IsNullPersonality());
    EXPECT_THAT(log, ElementsAre("A remove", "B remove", "C remove", "D remove", "E remove", "A build 0", "C build 1",
                                 "D build 0", "table 2", "table 1"));
}

TEST_F(RegistryTest, ATypeWithoutACreatorGetsNoPersonality)
{
    QV2SurfaceList all;
    QV2SurfaceList mine;
    mine.Add(Unit("A", 3));
    registry_->Update(all, mine);
    EXPECT_THAT(log, ElementsAre("A build 0"));
    EXPECT_TRUE(registry_->GetPersonality(3)->IsNullPersonality());
}

// A strip's fader reaches every personality in list order; -1 names every
// strip of a section, which a node answers (none without a node).
TEST_F(RegistryTest, ApplyToAllIdsMovesTheStripFaderOfEveryPersonality)
{
    registry_->Register(std::make_shared<RecordingPersonality>(2, log));
    registry_->Register(std::make_shared<RecordingPersonality>(1, log));
    registry_->ApplyToAllIds(nullptr, 0, 5, 700);
    registry_->ApplyToAllIds(nullptr, 0, -1, 800);
    EXPECT_THAT(log, ElementsAre("fader 2: 0 5 700", "fader 1: 0 5 700"));
}

}  // namespace
