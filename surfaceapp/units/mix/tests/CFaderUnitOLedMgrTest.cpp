// The mix unit's display manager: its host window and the eight strip
// pages, their places, channel numbers, refresh and letting go of the unit.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "surfaceapp/hardware/DeravuHWConnection.h"
#include "surfaceapp/units/mix/src/CFaderUnitOLedMgr.h"

namespace {

// A personality handle for a type this layer only names: the handle owns a
// stand-in object, so what holds it can be seen.
std::shared_ptr<SurfacePersonality> PersonalityOwning(const std::shared_ptr<int>& owner)
{
    // The aliasing constructor shares the int's ownership but stores a null pointer, so the handle
    // tests false even while it keeps the int alive. Whether a holder still has it is therefore
    // seen through a weak_ptr to the int, not through the handle.
    return std::shared_ptr<SurfacePersonality>(owner, nullptr);
}

// Members are built in declaration order, and manager_ takes the link and the personality in its
// initializer, so both must stay declared above it.
class FaderUnitOLedMgrTest : public ::testing::Test {
protected:
    std::shared_ptr<int> personalityOwner_ = std::make_shared<int>(2);
    std::shared_ptr<DeravuHWConnection> link_ = std::make_shared<DeravuHWConnection>(2, 0, std::weak_ptr<LinkedUnit>());
    CFaderUnitOLedMgr manager_{link_, PersonalityOwning(personalityOwner_)};
};

TEST_F(FaderUnitOLedMgrTest, CreateMakesTheHostWindowAndEightPagesInPlace)
{
    EXPECT_FALSE(manager_.GetPage(0)) << "no pages before the window is created";
    ASSERT_TRUE(manager_.CreateDefault(7));
    const auto host = manager_.GetHostWindow();
    ASSERT_TRUE(host);
    EXPECT_EQ(host->name, "FaderOLEDWnd");
    EXPECT_EQ(host->frame, (tDrawRect{100, 200, 1920, 340}));
    EXPECT_EQ(host->connectionNumber, 7u);
    EXPECT_FALSE(manager_.CreateDefault(8)) << "one host window at a time";
    // The refused call leaves the first window as it was, still numbered 7 and not 8.
    EXPECT_EQ(manager_.GetHostWindow()->connectionNumber, 7u);

    struct Place {
        float x, y;
    };
    // Pages come in pairs 210 apart, the odd page 62 to the right of the even one. Their columns
    // overlap, but the upper row ends at 3 + 64 = 67, above the lower row's 70. The places leave
    // out the host window's own origin (100, 200).
    const Place places[] = {{0, 70}, {62, 3}, {210, 70}, {272, 3}, {420, 70}, {482, 3}, {630, 70}, {692, 3}};
    for (int i = 0; i < CFaderUnitStripPage::kCount; ++i) {
        SCOPED_TRACE("page " + std::to_string(i));
        const auto page = manager_.GetPage(i);
        ASSERT_TRUE(page);
        EXPECT_EQ(page->GetFrame(), (tDrawRect{places[i].x, places[i].y, 128, 64}));
        EXPECT_EQ(page->GetDisplayIndex(), i + 1);
        EXPECT_EQ(page->GetChannel(), i) << "numbered from the first channel, 0";
        EXPECT_TRUE(page->IsAttached());
    }
    EXPECT_FALSE(manager_.GetPage(-1));
    EXPECT_FALSE(manager_.GetPage(8));
    // Creation marks every page. Taking the marks gives display indexes, which count from 1, and
    // clears them, so a second take is empty.
    EXPECT_EQ(manager_.TakePagesToRedraw(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_TRUE(manager_.TakePagesToRedraw().empty());
}

TEST_F(FaderUnitOLedMgrTest, FirstChannelNumbersThePagesAsSixteenBitSums)
{
    struct Case {
        uint16_t first;
        int32_t page0;
        int32_t page7;
    };
    ASSERT_TRUE(manager_.CreateDefault(1));
    // Page 7 adds 7 and the sum wraps as a signed 16-bit number: 32765 + 7 = 32772, which reads as
    // 32772 - 65536 = -32764. Likewise 65533 reads as -3 on page 0 and gives 4 on page 7, while
    // the getter still returns the unsigned number given.
    for (const Case& c : {Case{0, 0, 7}, Case{8, 8, 15}, Case{32765, 32765, -32764}, Case{65533, -3, 4}}) {
        SCOPED_TRACE("first " + std::to_string(c.first));
        manager_.SetFirstChannelNumber(c.first);
        EXPECT_EQ(manager_.GetFirstChannelNumber(), c.first);
        EXPECT_EQ(manager_.GetPage(0)->GetChannel(), c.page0);
        EXPECT_EQ(manager_.GetPage(7)->GetChannel(), c.page7);
    }
}

TEST_F(FaderUnitOLedMgrTest, NumberSetBeforeCreationNumbersThePagesItMakes)
{
    manager_.SetFirstChannelNumber(16);
    ASSERT_TRUE(manager_.CreateDefault(1));
    EXPECT_EQ(manager_.GetPage(0)->GetChannel(), 16);
    EXPECT_EQ(manager_.GetPage(7)->GetChannel(), 23);
}

TEST_F(FaderUnitOLedMgrTest, RefreshMarksOnlyItsPageAndIgnoresOtherIndexes)
{
    manager_.RefreshStripPage(0);  // no pages yet: nothing to refresh
    ASSERT_TRUE(manager_.CreateDefault(1));
    // Takes away the marks left by creation, which would otherwise hide what the refreshes mark.
    manager_.TakePagesToRedraw();
    // Index 3 given twice leaves one mark; 3 and 7 come back as displays 4 and 8.
    for (int index : {3, 3, 7, -1, 8, 1000})
        manager_.RefreshStripPage(index);
    EXPECT_EQ(manager_.TakePagesToRedraw(), (std::vector<int>{4, 8}));
    EXPECT_EQ(manager_.GetPage(3)->GetFrame(), (tDrawRect{272, 3, 128, 64}));
}

TEST_F(FaderUnitOLedMgrTest, DisplayTypeDefaultsToColumnsAndIsHeldToZeroOrOne)
{
    EXPECT_EQ(manager_.GetDisplayType(), 1);
    // The order matters for -2: the type before it is 1, so reading 0 shows the value was brought
    // into range and not ignored.
    for (const auto& [given, kept] : {std::pair{0, 0}, {1, 1}, {3, 1}, {-2, 0}}) {
        manager_.SetDisplayType(given);
        EXPECT_EQ(manager_.GetDisplayType(), kept) << given;
    }
}

TEST_F(FaderUnitOLedMgrTest, LettingGoOfTheUnitDropsThePersonalityAndDetachesEveryPage)
{
    ASSERT_TRUE(manager_.CreateDefault(1));
    const std::weak_ptr<int> personality = personalityOwner_;
    // The fixture's own share has to go first, leaving the manager's as the last, or the
    // personality could not expire below.
    personalityOwner_.reset();
    EXPECT_FALSE(personality.expired()) << "the manager holds the personality";
    manager_.LetGoOfUnit();
    EXPECT_TRUE(personality.expired());
    EXPECT_FALSE(manager_.GetPersonality());
    for (int i = 0; i < CFaderUnitStripPage::kCount; ++i)
        EXPECT_FALSE(manager_.GetPage(i)->IsAttached()) << i;
    manager_.SetFirstChannelNumber(4);
    EXPECT_EQ(manager_.GetPage(0)->GetChannel(), 4) << "numbering still reaches the pages";
}

TEST_F(FaderUnitOLedMgrTest, UpdateProcessingRunsOnlyWithAHostWindowAndCloseEndsBoth)
{
    manager_.StartUpdateProcessing();
    EXPECT_FALSE(manager_.IsUpdating()) << "no window to update";
    ASSERT_TRUE(manager_.CreateDefault(3));
    manager_.StartUpdateProcessing();
    EXPECT_TRUE(manager_.IsUpdating());
    manager_.StopUpdateProcessing();
    EXPECT_FALSE(manager_.IsUpdating());
    // Started again so that Close meets running updates; after the stop above, IsUpdating would be
    // false anyway.
    manager_.StartUpdateProcessing();
    manager_.Close();
    EXPECT_FALSE(manager_.IsUpdating());
    EXPECT_FALSE(manager_.GetHostWindow());
    EXPECT_TRUE(manager_.GetPage(0)) << "the pages stay with the manager";
    EXPECT_TRUE(manager_.CreateDefault(4)) << "a closed manager may be created again";
}

TEST_F(FaderUnitOLedMgrTest, KeepsTheLinkWithoutKeepingItAlive)
{
    EXPECT_EQ(manager_.GetConnection(), link_);
    const std::weak_ptr<DeravuHWConnection> link = link_;
    // This drops the last owner: the manager's reference does not count, so the link ends here and
    // the getter then gives null.
    link_.reset();
    EXPECT_TRUE(link.expired());
    EXPECT_FALSE(manager_.GetConnection());
}

}  // namespace
