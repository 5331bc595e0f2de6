// Engaging and disengaging a cell's child array (the application hears an
// engage only for a cell that is not engaged, a disengage only for one that
// is, unless node attribute 68 is set; its non-zero status comes back), and
// the array events that a processor array sends its assigned surface array.
#include <gtest/gtest.h>

#include "protocol/api/tests/ControlArrayFixtures.h"
#include "protocol/core/KyStatus.h"

namespace {

constexpr int32_t kAttrDisengageAlways = 68;

class ControlArrayEngageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (auto& cell : cells_) {
            uint32_t id = 0;
            ASSERT_EQ(0, processorArray_->PushBack(*cell, id));
        }
        ASSERT_EQ(0, processorArray_->AddChild(1, *child_));
        sides_.Peer(*surfaceArray_, *processorArray_);
        sides_.processorEvents.clear();
    }
    ImplKyControl& Processor() { return processorArray_->Implementation(); }
    int32_t Engages() const { return sides_.ProcessorEventCount(kEVT_CTRL_EngageKnobCellChild); }
    int32_t Disengages() const { return sides_.ProcessorEventCount(kEVT_CTRL_DisengageKnobCellChild); }

    ArraySides sides_;
    std::unique_ptr<KyControlKnobCellArrayLegacy> processorArray_ = sides_.ProcessorArray(2);
    std::unique_ptr<KyControlKnobCellArrayLegacy> surfaceArray_ = sides_.SurfaceArray(2);
    std::unique_ptr<KyControlKnobCellArrayLegacy> child_ = sides_.ProcessorArray(9, u"Child");
    std::vector<std::unique_ptr<KyControlKnobCellLegacy>> cells_ = ArraySides::Cells(2);
};

TEST_F(ControlArrayEngageTest, EngageTwiceRaisesOneCallbackWithTheCell)
{
    EXPECT_EQ(0, Processor().EngageChild(1));
    EXPECT_EQ(0, Processor().EngageChild(1));
    ASSERT_EQ(1, Engages());
    const ArrayEventSeen& seen = sides_.processorEvents.front();
    EXPECT_EQ(ImplKyControl::kKindControl, seen.kind);
    EXPECT_EQ(2, seen.id);
    EXPECT_EQ(0, seen.member);
    EXPECT_EQ(1, seen.recordMember);
    EXPECT_EQ(1, cells_[1]->Implementation().GetEngageCount());
}

TEST_F(ControlArrayEngageTest, DisengageReachesTheApplicationOnlyForAnEngagedCell)
{
    Processor().EngageChild(1);
    EXPECT_EQ(0, Processor().DisengageChild(1));
    EXPECT_EQ(0, Processor().DisengageChild(1));
    EXPECT_EQ(1, Disengages());
    EXPECT_EQ(0, cells_[1]->Implementation().GetEngageCount());
}

TEST_F(ControlArrayEngageTest, WithNodeAttribute68EveryDisengageReachesTheApplication)
{
    sides_.node.Attributes().SetAttribute(kAttrDisengageAlways, 1, 0u);
    Processor().EngageChild(1);
    Processor().DisengageChild(1);
    Processor().DisengageChild(1);
    EXPECT_EQ(2, Disengages());
}

TEST_F(ControlArrayEngageTest, ARefusedEngageIsPassedBackAndTriedAgainNextTime)
{
    sides_.engageStatus = 7;
    EXPECT_EQ(7, Processor().EngageChild(1));
    EXPECT_EQ(0, cells_[1]->Implementation().GetEngageCount());
    sides_.engageStatus = 0;
    EXPECT_EQ(0, Processor().EngageChild(1));
    EXPECT_EQ(2, Engages());
    // A refused disengage keeps the count where the request left it.
    sides_.engageStatus = 6;
    EXPECT_EQ(6, Processor().DisengageChild(1));
    EXPECT_EQ(0, cells_[1]->Implementation().GetEngageCount());
}

TEST_F(ControlArrayEngageTest, RefusedRequestsRaiseNothing)
{
    struct Case {
        const char* what;
        int32_t member;
        int32_t expected;
    };
    const Case cases[] = {
        {"peer id", 10000, KyStatus::kNotInThisState},
        {"unknown member", 5, KyStatus::kNotFound},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, Processor().EngageChild(c.member)) << c.what;
        EXPECT_EQ(c.expected, Processor().DisengageChild(c.member)) << c.what;
    }
    // The surface-side array has no processor to ask.
    EXPECT_EQ(KyStatus::kNotInThisState, surfaceArray_->Implementation().EngageChild(1));
    EXPECT_EQ(0, Engages() + Disengages());
}

TEST_F(ControlArrayEngageTest, AFrozenNodeAnswersBusy)
{
    ASSERT_EQ(0, sides_.node.FreezeNode());
    EXPECT_EQ(KyStatus::kAttachWhileFrozen, Processor().EngageChild(1));
    EXPECT_EQ(KyStatus::kAttachWhileFrozen, Processor().DisengageChild(1));
    sides_.node.ThawNode();
    EXPECT_EQ(0, Engages() + Disengages());
}

TEST_F(ControlArrayEngageTest, TheSurfaceArrayAsksItsProcessorArray)
{
    EXPECT_EQ(0, surfaceArray_->EngageChild(1));
    EXPECT_EQ(1, Engages());
    sides_.engageStatus = 7;
    EXPECT_EQ(7, surfaceArray_->DisengageChild(1));
    EXPECT_EQ(1, Disengages());
    // The processor-side array is no surface array.
    EXPECT_EQ(KyStatus::kNotInThisState, processorArray_->EngageChild(1));
}

TEST_F(ControlArrayEngageTest, RemovingTheChildResetsTheEngagement)
{
    Processor().EngageChild(1);
    ASSERT_EQ(0, processorArray_->RemoveChild(1));
    EXPECT_EQ(0, cells_[1]->Implementation().GetEngageCount());
}

TEST(ControlArrayEventTest, AProcessorArrayTellsItsSurfaceArrayOfEachChange)
{
    ArraySides sides;
    auto processorArray = sides.ProcessorArray(4);
    auto surfaceArray = sides.SurfaceArray(4);
    auto child = sides.ProcessorArray(9, u"Child");
    auto cells = ArraySides::Cells(3);
    sides.Peer(*processorArray, *surfaceArray);
    uint32_t id = 0;
    ASSERT_EQ(0, processorArray->PushBack(*cells[0], id));
    ASSERT_EQ(0, processorArray->PushBack(*cells[1], id));
    ASSERT_EQ(0, processorArray->Remove(*cells[0]));
    ASSERT_EQ(0, processorArray->AddChild(1, *child));
    ASSERT_EQ(0, processorArray->RemoveChild(1));
    ASSERT_EQ(0, processorArray->AddPeerKnobCell(1, *cells[2], id));

    std::vector<std::pair<int32_t, int32_t>> seen;
    for (const ArrayEventSeen& event : sides.surfaceEvents) {
        if (event.recordMember >= 0) {
            EXPECT_EQ(4, event.id);
            seen.emplace_back(event.event, event.recordMember);
        }
    }
    const std::vector<std::pair<int32_t, int32_t>> expected = {
        {kEVT_CTRL_ControlArrayMemberAdded, 0},     {kEVT_CTRL_ControlArrayMemberAdded, 1},
        {kEVT_CTRL_ControlArrayMemberRemoved, 0},   {kEVT_CTRL_ControlKnobCellChildAdded, 1},
        {kEVT_CTRL_ControlKnobCellChildRemoved, 1}, {kEVT_CTRL_ControlArrayMemberAdded, 10000},
        {kEVT_CTRL_ControlKnobCellPeerAdded, 1},
    };
    EXPECT_EQ(expected, seen);
}

}  // namespace
