// The "Assign" page offscreen over the node of this process attached to the
// simulated application P (razev_mixer_app) with 50 strips
// ("mixer50.json"), the mix unit's eight channels at the node's far end: the
// choice box lists P's tracks, a track chosen there is pinned to the strip
// and the strip's fader then moves that track at P, the selected-track
// choice follows the strip P's selection gives the attention, and a box open
// while P changes its tracks is closed and assigns nothing. Needs the test
// namespace's DNS-SD daemon.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <string>

#include "surfaceapp/settings/CTabDialogAssign.h"
#include "surfaceapp/settings/src/CAssignListCtrl.h"
#include "surfaceapp/settings/tests/peers/PagePeerFixture.h"
#include "surfaceapp/windows/tests/WindowPicture.h"

namespace {

using namespace NodeTest;

// The choice of track t (0-based).
constexpr int ChoiceOfTrack(int track)
{
    return CAssignPresenter::kFirstTrack + track;
}

class AssignPagePeerTest : public PagePeerFixture {
protected:
    void SetUp() override
    {
        PagePeerFixture::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(ShowPage(page_, page_.StripList(), 8));
        page_.TrackNumbersBox()->click();
        ASSERT_TRUE(ProcessEventsUntil([&] {
            Pump();
            return Rows() == 8 && Names().size() > 5 && Names()[4] == "[5]";
        })) << "P's tracks never reached the choices";
    }
    void TearDown() override
    {
        page_.hide();
        PagePeerFixture::TearDown();
    }
    int Rows() { return page_.StripList()->topLevelItemCount(); }
    QString Cell(int row, int column) { return CellOf(page_.StripList(), row, column); }
    // The track choices the page offers now (without the first three).
    std::vector<std::string> Names()
    {
        CAssignPresenter presenter([this] { return &list_; });
        std::vector<std::string> choices = presenter.Choices(true);
        return std::vector<std::string>(choices.begin() + CAssignPresenter::kFirstTrack, choices.end());
    }
    // Clicks row `row` in `column` of the list.
    void ClickCell(int row, int column)
    {
        QTest::mouseClick(page_.StripList()->viewport(), Qt::LeftButton, {}, PointOf(page_.StripList(), row, column));
    }
    // Takes item `choice` of the open box with the keyboard, as the user does.
    void Choose(int choice)
    {
        CAssignChoiceBox* box = page_.AssignList()->ChoiceBox();
        box->view()->setCurrentIndex(box->model()->index(choice, 0));
        QTest::keyClick(box->view(), Qt::Key_Return);
    }

    CTabDialogAssign page_{[this] { return &list_; }};
};

TEST_F(AssignPagePeerTest, ATrackChosenInTheBoxIsPinnedAndTheStripsFaderMovesItAtP)
{
    EXPECT_EQ(Cell(0, 1), "Desk");
    EXPECT_EQ(Cell(0, 2), "<auto assigned>");

    ClickCell(0, 1);
    Pump();
    EXPECT_TRUE(page_.AssignList()->ChoiceBox() == nullptr || !page_.AssignList()->ChoiceBox()->isVisible())
        << "a click in \"Strip\" opens no box";

    ClickCell(0, CAssignListCtrl::kAssignedColumn);
    CAssignChoiceBox* box = page_.AssignList()->ChoiceBox();
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->isVisible());
    ASSERT_EQ(box->count(), CAssignPresenter::kFirstTrack + 50);
    EXPECT_EQ(box->itemText(0), "<auto assigned>");
    EXPECT_EQ(box->itemText(ChoiceOfTrack(0)), "[1] - Kick");
    EXPECT_EQ(box->itemText(ChoiceOfTrack(4)), "[5]") << "an unnamed track shows its number only";
    EXPECT_EQ(box->itemText(ChoiceOfTrack(49)), "[50] - Track 50");
    EXPECT_EQ(box->currentIndex(), CAssignPresenter::kAuto);
    EXPECT_TRUE(SaveWindowPicture(page_, "AssignTab.png"));

    Choose(ChoiceOfTrack(4));
    EXPECT_FALSE(box->isVisible());
    ASSERT_TRUE(ProcessEventsUntil([&] {
        Pump();
        return StripOnChannel(0) == 4 && Cell(0, 2) == "[5]";
    })) << "strip 0 never showed track 5";
    // The worker raised the assignment's event with the pinning: the page
    // rebuilds from it.
    Pump();
    EXPECT_EQ(page_.AssignList()->EditedRow(), -1);

    EXPECT_TRUE(FaderMovesTrack(0, 5)) << "P's track 5 never followed fader 0";

    // Back to automatic: the bank again.
    ClickCell(0, CAssignListCtrl::kAssignedColumn);
    ASSERT_TRUE(box->isVisible());
    EXPECT_EQ(box->currentIndex(), ChoiceOfTrack(4));
    Choose(CAssignPresenter::kAuto);
    EXPECT_TRUE(ProcessEventsUntil([&] {
        Pump();
        return StripOnChannel(0) == 0 && Cell(0, 2) == "<auto assigned>";
    }));

    // A blank strip, then every assignment cleared.
    ClickCell(3, CAssignListCtrl::kAssignedColumn);
    ASSERT_TRUE(box->isVisible());
    Choose(CAssignPresenter::kBlank);
    ASSERT_TRUE(ProcessEventsUntil([&] {
        Pump();
        return StripOnChannel(3) == -1 && Cell(3, 2) == "<blank strip>";
    })) << "strip 3 never went blank";
    QTest::mouseClick(page_.ClearButton(), Qt::LeftButton);
    EXPECT_TRUE(ProcessEventsUntil([&] {
        Pump();
        return StripOnChannel(3) == 3 && Cell(3, 2) == "<auto assigned>";
    })) << "Clear All Assignments never reached strip 3";
}

TEST_F(AssignPagePeerTest, TheSelectedTrackChoiceFollowsTheStripPGivesTheAttention)
{
    // P's selection gives the attention, as the units ask.
    manager_.OnWorker([&] {
        units_->attentionWhenSelect = true;
        node_->Activate();
    });
    ClickCell(0, CAssignListCtrl::kAssignedColumn);
    ASSERT_TRUE(page_.AssignList()->ChoiceBox() != nullptr && page_.AssignList()->ChoiceBox()->isVisible());
    Choose(CAssignPresenter::kSelected);
    ASSERT_TRUE(ProcessEventsUntil([&] {
        Pump();
        return Cell(0, 2) == "<attentioned/selected track>";
    })) << "strip 0 never followed the selected track";

    for (const int track : {7, 3}) {
        ASSERT_NE(p_->Command("setindex strip" + std::to_string(track) + " 4 1 1").find("\"status\":0"),
                  std::string::npos);
        EXPECT_TRUE(ProcessEventsUntil([&] {
            Pump();
            return StripOnChannel(0) == track - 1;
        })) << "channel 0 never showed P's track "
            << track;
        EXPECT_EQ(Cell(0, 2), "<attentioned/selected track>");
        EXPECT_TRUE(FaderMovesTrack(0, track)) << "fader 0 never moved P's track " << track;
    }
}

TEST_F(AssignPagePeerTest, ABoxOpenWhileTheTracksChangeClosesAndAssignsNothing)
{
    ClickCell(2, CAssignListCtrl::kAssignedColumn);
    CAssignChoiceBox* box = page_.AssignList()->ChoiceBox();
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->isVisible());
    ASSERT_NE(p_->Command("removeprocessor strip1").find("\"status\":0"), std::string::npos);
    ASSERT_TRUE(ProcessEventsUntil([&] {
        Pump();
        return !box->isVisible();
    })) << "the rebuild never closed the box";
    EXPECT_EQ(page_.AssignList()->EditedRow(), -1);
    // A choice that still comes from the old list.
    Q_EMIT box->activated(ChoiceOfTrack(10));
    Pump();
    manager_.OnWorker([] {});
    manager_.OnWorker([] {});
    int32_t flags = -1;
    manager_.OnWorker([&] { flags = int32_t(node_->Banking().Table().Own(2)->a.flags); });
    EXPECT_EQ(flags, 0) << "strip 2 keeps its automatic assignment";
}

}  // namespace
