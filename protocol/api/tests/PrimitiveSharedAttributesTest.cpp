// The primitives of controls of one kind share the attributes they are made
// with: a change to one control's primitive shows in that primitive alone,
// keeps its listing order, and leaves the other control's primitive, its
// listing and its state bytes as they were.
#include <gtest/gtest.h>

#include <vector>

#include "protocol/api/tests/ControlKindsFixtures.h"
#include "protocol/core/KyAttributes.h"

namespace {

constexpr uint32_t kMuteLed = 8;
constexpr uint32_t kFaderPrimitives = 15;
constexpr int32_t kLedColor = 25;

std::vector<tString> Names(KyAttributes& store)
{
    std::vector<tOneAttributeBinding> bindings;
    store.GetAllAttributes(bindings);
    std::vector<tString> names;
    for (const tOneAttributeBinding& binding : bindings)
        names.push_back(binding.name);
    return names;
}

int32_t LedColor(KyControlLegacy& control)
{
    int32_t value = -1;
    EXPECT_EQ(KindSides::Primitive(control, kMuteLed).Attributes().GetAttribute(kLedColor, value), 0);
    return value;
}

}  // namespace

TEST(PrimitiveSharedAttributesTest, AChangeToOneFadersPrimitiveLeavesTheOtherFadersAsItWas)
{
    KindSides sides;
    KyControlLegacy& first = sides.ProcessorControl(kCTL_Fader);
    KyControlLegacy& second = sides.ProcessorControl(kCTL_Fader);
    for (uint32_t id = 0; id < kFaderPrimitives; ++id) {
        EXPECT_TRUE(KindSides::Primitive(first, id).Attributes().SharesEntries()) << id;
        EXPECT_TRUE(KindSides::Primitive(second, id).Attributes().SharesEntries()) << id;
    }
    ImplKyPrimitiveControl& changed = KindSides::Primitive(first, kMuteLed);
    ImplKyPrimitiveControl& untouched = KindSides::Primitive(second, kMuteLed);
    const std::vector<tString> names = Names(changed.Attributes());
    std::vector<uint8_t> untouchedState;
    ASSERT_EQ(untouched.MarshalState(untouchedState), 0);
    const int32_t color = LedColor(second);

    KyPrimitiveControlLegacy* client = nullptr;
    ASSERT_EQ(first.GetPrimitive(kMuteLed, client), 0);
    ASSERT_EQ(client->SetAttribute2(kLedColor, color + 2, true), 0);

    EXPECT_EQ(LedColor(first), color + 2);
    EXPECT_EQ(LedColor(second), color);
    EXPECT_EQ(Names(changed.Attributes()), names) << "the changed entry keeps its place";
    EXPECT_EQ(Names(untouched.Attributes()), names);
    std::vector<uint8_t> state;
    ASSERT_EQ(untouched.MarshalState(state), 0);
    EXPECT_EQ(state, untouchedState);
    EXPECT_TRUE(untouched.Attributes().SharesEntries());
    EXPECT_TRUE(KindSides::Primitive(first, kMuteLed - 1).Attributes().SharesEntries());
}
