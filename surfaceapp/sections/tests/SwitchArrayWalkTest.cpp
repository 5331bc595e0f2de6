// The walk over an application's nested switch arrays, on arrays of the
// test's own making: order, the member types it passes over, and the depth
// at which it stops opening arrays (an array that contains itself), which
// it logs.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "client/KyControlBrowser.h"
#include "platform/tests/QLSTestCapture.h"
#include "surfaceapp/sections/src/CSwitchArrayWalk.h"

namespace {

// Arrays by their browser; the browsers are tokens the walk never calls.
class ArrayForest {
public:
    // Enters the new browser with an empty member list. The map key is a bare address, so the test
    // keeps the pointer for as long as it uses the forest.
    std::shared_ptr<KyControlBrowser> Make()
    {
        auto browser = std::make_shared<KyControlBrowser>();
        members_[browser.get()];
        return browser;
    }
    // The type is stored as given and not checked against the member, so a test can add a null
    // member, a type the walk passes over, or an array as its own member.
    void Add(const std::shared_ptr<KyControlBrowser>& array, const std::shared_ptr<KyControlBrowser>& member,
             int32_t type)
    {
        members_[array.get()].push_back({member, type});
    }
    // Captures the forest itself, which must outlive the walk. Each call counts as one array
    // opened and hands back a copy of its members.
    CListSwitchArrayMembers Lister()
    {
        return [this](KyControlBrowser& array) {
            ++listed_;
            return members_[&array];
        };
    }
    int Listed() const { return listed_; }

private:
    // The map owns the members, not the browsers, so an array that contains itself forms no
    // ownership cycle and is freed with the forest.
    std::map<KyControlBrowser*, std::vector<CSwitchArrayMember>> members_;
    int listed_ = 0;
};

constexpr const char* kTooDeep = "Switch arrays nested deeper than";

class SwitchArrayWalkTest : public QLSTest {};

TEST_F(SwitchArrayWalkTest, VisitsTheSwitchesOfNestedArraysDepthFirstInMemberOrder)
{
    ArrayForest forest;
    const auto root = forest.Make();
    const auto inner = forest.Make();
    const auto innermost = forest.Make();
    const auto a = forest.Make();
    const auto b = forest.Make();
    const auto c = forest.Make();
    const auto d = forest.Make();
    const auto knob = forest.Make();
    forest.Add(root, a, kSwitchControlType);
    forest.Add(root, inner, kSwitchArrayControlType);
    forest.Add(root, d, kSwitchControlType);
    forest.Add(inner, b, kSwitchControlType);
    // Neither a switch nor an array, so it is passed over, as is the null switch in the innermost
    // array.
    forest.Add(inner, knob, 16);
    forest.Add(inner, innermost, kSwitchArrayControlType);
    forest.Add(innermost, c, kSwitchControlType);
    forest.Add(innermost, nullptr, kSwitchControlType);
    std::vector<KyControlBrowser*> visited;
    EXPECT_TRUE(WalkSwitchArray(*root, forest.Lister(),
                                [&](const std::shared_ptr<KyControlBrowser>& s) { visited.push_back(s.get()); }));
    // The nested arrays are finished before the root goes on, so d comes last although it is a
    // direct member of the root.
    EXPECT_EQ(visited, (std::vector<KyControlBrowser*>{a.get(), b.get(), c.get(), d.get()}));
    EXPECT_FALSE(QLSCapture::Logged(kTooDeep));
}

TEST_F(SwitchArrayWalkTest, AnArrayThatContainsItselfIsOpenedOnlyToTheDepthLimit)
{
    ArrayForest forest;
    const auto loop = forest.Make();
    const auto key = forest.Make();
    forest.Add(loop, key, kSwitchControlType);
    forest.Add(loop, loop, kSwitchArrayControlType);
    int visits = 0;
    EXPECT_FALSE(WalkSwitchArray(*loop, forest.Lister(), [&](const std::shared_ptr<KyControlBrowser>&) { ++visits; }));
    // The root is opened at depth 0, so a limit of n allows n + 1 openings. Each opening finds the
    // key once, which makes the number of visits the same.
    EXPECT_EQ(forest.Listed(), kMaxSwitchArrayDepth + 1);
    EXPECT_EQ(visits, kMaxSwitchArrayDepth + 1);
    EXPECT_TRUE(QLSCapture::Logged(kTooDeep));
}

TEST_F(SwitchArrayWalkTest, ArraysDownToTheLimitAreSearchedAndTheOneBelowIsNot)
{
    ArrayForest forest;
    const auto root = forest.Make();
    auto level = root;
    std::vector<KyControlBrowser*> expected;
    // Goes one level past the limit, so there is a real switch in the first array that must stay
    // closed. Its key is made but not expected.
    for (int depth = 0; depth <= kMaxSwitchArrayDepth + 1; ++depth) {
        const auto key = forest.Make();
        forest.Add(level, key, kSwitchControlType);
        if (depth <= kMaxSwitchArrayDepth)
            expected.push_back(key.get());
        const auto next = forest.Make();
        forest.Add(level, next, kSwitchArrayControlType);
        level = next;
    }
    std::vector<KyControlBrowser*> visited;
    // The result is false even though every switch within the limit was visited: it reports that
    // the walk was cut short.
    EXPECT_FALSE(WalkSwitchArray(*root, forest.Lister(),
                                 [&](const std::shared_ptr<KyControlBrowser>& s) { visited.push_back(s.get()); }));
    EXPECT_EQ(visited, expected);
}

}  // namespace
