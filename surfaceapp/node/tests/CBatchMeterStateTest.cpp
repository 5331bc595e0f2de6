// The meter selection's requests: one per strip, replaced and removed by
// strip, with the batched flag of each strip the focused application has,
// and the requests one read takes from the first visible strip on.
#include "surfaceapp/node/CBatchMeterState.h"

#include <gtest/gtest.h>

namespace {

class BatchMeterSelection : public ::testing::Test {
protected:
    void TearDown() override
    {
        state_.RemoveMeters(state_.Entries());
        state_.SizeBatchedFlags(0);
        state_.firstVisible.store(0);
        state_.metersPerRead.store(CBatchMeterState::kAllMeters);
        state_.stripCount.store(0);
    }

    CBatchMeterState& state_ = CBatchMeterState::Get();
};

TEST_F(BatchMeterSelection, RequestsAreKeptOnePerStripWithTheStripsBatchedFlag)
{
    state_.SizeBatchedFlags(4);
    state_.AddMeters({{3, 10, 20, 0}, {1, 11, 21, 0}, {9, 12, 22, 0}, {-1, 13, 23, 0}});
    state_.AddMeters({{3, 30, 40, 5}});
    EXPECT_EQ(state_.Entries(),
              (std::vector<CBatchMeterEntry>{{3, 30, 40, 5}, {1, 11, 21, 0}, {9, 12, 22, 0}, {-1, 13, 23, 0}}));
    EXPECT_EQ(state_.BatchedFlags(), (std::vector<int32_t>{0, 1, 0, 1})) << "strips 9 and -1 have no flag";

    state_.RemoveMeters({{1, 0, 0, 0}, {2, 0, 0, 0}, {9, 0, 0, 0}});
    EXPECT_EQ(state_.Entries(), (std::vector<CBatchMeterEntry>{{3, 30, 40, 5}, {-1, 13, 23, 0}}));
    EXPECT_EQ(state_.BatchedFlags(), (std::vector<int32_t>{0, 0, 0, 1}));
}

TEST_F(BatchMeterSelection, AReadTakesTheVisibleStripsRequestsOrEmptyOnes)
{
    const CBatchMeterEntry four{4, 1, 2, 3};
    const CBatchMeterEntry six{6, 4, 5, 6};
    state_.AddMeters({six, four, {2, 7, 8, 9}});
    state_.firstVisible.store(4);
    state_.metersPerRead.store(4);
    EXPECT_EQ(state_.GetRequests(), (std::vector<CBatchMeterEntry>{four, {0, -1, -1, 0}, six, {0, -1, -1, 0}}));
    state_.metersPerRead.store(CBatchMeterState::kAllMeters);
    EXPECT_EQ(state_.GetRequests(), (std::vector<CBatchMeterEntry>{four, {}, six})) << "as many as the requests";
    // A count far beyond every strip is cut, not allocated.
    state_.metersPerRead.store(CBatchMeterState::kAllMeters - 1);
    state_.stripCount.store(300);
    EXPECT_EQ(state_.GetRequests().size(), 300u);
}

}  // namespace
