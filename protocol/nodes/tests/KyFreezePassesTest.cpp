// The passes of a node freeze: pending nodes are asked again until they
// answer, and a node that never does is given up as failed.
#include <gtest/gtest.h>

#include <vector>

#include "protocol/nodes/KyFreezePasses.h"

namespace {

// Each node answers its script in turn, then repeats the last answer.
struct ScriptedNodes {
    std::vector<std::vector<int32_t>> scripts;
    std::vector<size_t> asked;

    int32_t Ask(size_t i)
    {
        const std::vector<int32_t>& script = scripts[i];
        const size_t turn = asked[i]++;
        return script[std::min(turn, script.size() - 1)];
    }
};

TEST(FreezePassesTest, PendingNodesAreAskedAgainUntilEachAnswers)
{
    ScriptedNodes nodes{{{0, 0, 1}, {1}, {-1}, {7}}, {0, 0, 0, 0}};
    const KyFreezeTiming timing{1000, 10000000};
    const KyFreezeOutcome outcome = KyRunFreezePasses(
        4, [&](size_t i) { return nodes.Ask(i); }, timing);
    EXPECT_EQ(outcome.status, (std::vector<int32_t>{kFreeze_Frozen, kFreeze_Frozen, kFreeze_Failed, kFreeze_Failed}));
    EXPECT_EQ(nodes.asked, (std::vector<size_t>{3, 1, 1, 1}));  // the third answer freezes the first node
    EXPECT_EQ(outcome.gaveUp, (std::vector<bool>{false, false, false, false}));
}

TEST(FreezePassesTest, ANodeThatNeverAnswersIsGivenUpAsFailed)
{
    ScriptedNodes nodes{{{0}, {0, 1}}, {0, 0}};
    const KyFreezeTiming timing{1000, 50000};
    const KyFreezeOutcome outcome = KyRunFreezePasses(
        2, [&](size_t i) { return nodes.Ask(i); }, timing);
    EXPECT_EQ(outcome.status, (std::vector<int32_t>{kFreeze_Failed, kFreeze_Frozen}));
    EXPECT_EQ(outcome.gaveUp, (std::vector<bool>{true, false}));
    EXPECT_GE(nodes.asked[0], 2u);
    EXPECT_EQ(nodes.asked[1], 2u);
}

TEST(FreezePassesTest, NoNodesNoPass)
{
    int asked = 0;
    EXPECT_TRUE(KyRunFreezePasses(0, [&](size_t) { return ++asked, 0; }).status.empty());
    EXPECT_EQ(asked, 0);
}

}  // namespace
