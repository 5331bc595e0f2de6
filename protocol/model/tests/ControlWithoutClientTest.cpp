// A control's model made without its client side asks nothing of one: an
// array takes no such member (it could not join the member's memberships).
#include <gtest/gtest.h>

#include <vector>

#include "protocol/core/KyStatus.h"
#include "protocol/model/ImplKyControlKinds.h"

namespace {

TEST(ControlWithoutClient, AnArrayTakesNoMemberWithoutAClient)
{
    for (tCTL arrayType : {kCTL_SwitchArray, kCTL_KnobCellArray}) {
        SCOPED_TRACE(static_cast<int>(arrayType));
        std::unique_ptr<ImplKyControl> array = MakeImplKyControl(arrayType, nullptr);
        array->SetControlArray(true);
        std::unique_ptr<ImplKyControl> member = MakeImplKyControl(kCTL_Switch, nullptr);
        uint32_t id = 0xDEAD;
        EXPECT_EQ(array->AddMember(member.get(), member->GetRemoteHandle(), 0, id, -1), KyStatus::kNotInThisState);
        EXPECT_EQ(id, 0xDEADu);
        std::vector<KyControlLegacy*> members;
        EXPECT_EQ(array->GetContainedControls(members), 0);
        EXPECT_TRUE(members.empty());
    }
}

}  // namespace
