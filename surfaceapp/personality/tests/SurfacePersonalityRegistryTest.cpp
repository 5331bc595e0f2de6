#include "surfaceapp/personality/SurfacePersonalityRegistry.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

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

    std::weak_ptr<SurfacePersonality> kept = mix;
    mix.reset();
    EXPECT_FALSE(kept.expired()) << "the list holds it";
    SurfacePersonalityRegistry::Delete();
    EXPECT_TRUE(kept.expired());
    EXPECT_TRUE(CUnitPersonalities::All().empty());
    EXPECT_EQ(SurfacePersonalityRegistry::IfPresent(), nullptr);
}

}  // namespace
