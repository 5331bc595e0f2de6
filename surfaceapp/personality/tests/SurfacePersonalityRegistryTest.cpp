#include "surfaceapp/personality/SurfacePersonalityRegistry.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(SurfacePersonalityRegistry, OnePersonalityPerUnitTypeFoundByItsType)
{
    SurfacePersonalityRegistry registry;
    auto mix = std::make_shared<SurfacePersonality>(2);
    auto control = std::make_shared<SurfacePersonality>(1);
    EXPECT_EQ(registry.GetPersonality(2), nullptr) << "none registered yet";
    EXPECT_TRUE(registry.Register(mix));
    EXPECT_TRUE(registry.Register(control));
    EXPECT_FALSE(registry.Register(std::make_shared<SurfacePersonality>(2))) << "the type has one";
    EXPECT_FALSE(registry.Register(nullptr));
    EXPECT_EQ(registry.GetPersonality(2), mix);
    EXPECT_EQ(registry.GetPersonality(1), control);
    for (int32_t none : {0, 3, 5, -1})
        EXPECT_EQ(registry.GetPersonality(none), nullptr) << none;

    std::weak_ptr<SurfacePersonality> kept = mix;
    mix.reset();
    EXPECT_FALSE(kept.expired()) << "the registry holds it";
    registry.Clear();
    EXPECT_TRUE(kept.expired());
    EXPECT_EQ(registry.GetPersonality(1), nullptr);
    EXPECT_TRUE(registry.Register(std::make_shared<SurfacePersonality>(2)));
}

}  // namespace
