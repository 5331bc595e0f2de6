// What a switch array takes as a member through the library's calls: a
// switch, or another switch array (applications nest their switch arrays),
// but never itself nor a knob cell.
#include <gtest/gtest.h>

#include "KyControlSwitchArrayLegacy.h"
#include "protocol/api/KyApiHandle.h"
#include "protocol/api/KyControlArrayCalls.h"
#include "protocol/api/KyControlKnobCellLegacy.h"
#include "protocol/api/KyControlSwitchLegacy.h"
#include "protocol/core/KyStatus.h"

namespace {

TEST(KySwitchArrayMembersTest, SwitchArraysNestButNotInThemselves)
{
    // Members first: an array goes before the members it holds.
    KyControlSwitchLegacy first(u"First");
    KyControlSwitchLegacy deep(u"Deep");
    KyControlKnobCellLegacy cell(u"Cell");
    KyControlSwitchArrayLegacy inner(u"Inner");
    KyControlSwitchArrayLegacy outer(u"Outer");

    uint32_t id = 0;
    ASSERT_EQ(KyArrayPushBack(inner, KyApiHandle(&deep), id), 0);
    ASSERT_EQ(KyArrayPushBack(outer, KyApiHandle(&first), id), 0);
    ASSERT_EQ(KyArrayPushBack(outer, KyApiHandle(&inner), id), 0);
    int32_t count = 0;
    ASSERT_EQ(outer.GetControlCount(count), 0);
    EXPECT_EQ(count, 2);
    KyControlLegacy* member = nullptr;
    ASSERT_EQ(outer.GetControl(1, member), 0);
    EXPECT_EQ(member, &inner);

    EXPECT_EQ(KyArrayPushBack(outer, KyApiHandle(&outer), id), KyStatus::kNotInThisState);
    EXPECT_EQ(KyArrayPushBack(outer, KyApiHandle(&cell), id), KyStatus::kNotInThisState);
    ASSERT_EQ(outer.GetControlCount(count), 0);
    EXPECT_EQ(count, 2);
}

}  // namespace
