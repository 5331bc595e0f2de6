// The "Assign" page offscreen over the node of this process attached to the
// simulated application P (razev_mixer_app) with 50 strips
// ("mixer50.json"), the mix unit's eight channels at the node's far end: the
// choice box lists P's tracks, a track chosen there is pinned to the strip
// and the strip's fader then moves that track at P, and a box open while P
// changes its tracks is closed and assigns nothing. Needs the test
// namespace's DNS-SD daemon.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QHeaderView>
#include <QTest>
#include <QTreeWidget>
#include <filesystem>
#include <string>

#include "platform/KyProcess.h"
#include "platform/KyThread.h"
#include "surfaceapp/hardware/QV2SurfaceList.h"
#include "surfaceapp/node/CNodeBanking.h"
#include "surfaceapp/node/tests/peers/PeerLibraryEnvironment.h"
#include "surfaceapp/node/tests/peers/SectionPeerFixture.h"
#include "surfaceapp/runtime/KyWorkQueue.h"
#include "surfaceapp/sections/CKySurfaceQV2ChanStrip.h"
#include "surfaceapp/settings/CTabDialogAssign.h"
#include "surfaceapp/settings/presenters/tests/SettingsTestUnit.h"
#include "surfaceapp/settings/src/CAssignListCtrl.h"
#include "surfaceapp/windows/tests/QtTestApplication.h"
#include "surfaceapp/windows/tests/WindowPicture.h"

namespace {

using namespace NodeTest;

constexpr uint32_t kMixUnit = 2;
// P's controls of a strip: the fader and the name.
constexpr int kVolume = 6;
constexpr int kName = 10033;
// The choice of track t (0-based).
constexpr int ChoiceOfTrack(int track)
{
    return CAssignPresenter::kFirstTrack + track;
}

class AssignPagePeerTest : public SectionPeerFixture {
protected:
    void SetUp() override
    {
        SetMainThreadId();
        main_.SetOwnerThreadId(KyGetCurrentThreadId());
        KyWorkQueue::SetQueue(1, &main_);
        units_->AddUnit(kMixUnit, 8, 8);
        Start("mixer50.json", "MixerFifty", "AssignFifty");
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_NE(p_->Command("settext strip1 " + std::to_string(kName) + " 0 0 Kick").find("\"status\":0"),
                  std::string::npos);
        // Track 5 without a name display: an unnamed track.
        ASSERT_NE(p_->Command("removecontrol strip5 " + std::to_string(kName)).find("\"status\":0"), std::string::npos);
        node_ = AttachAs(u"Mixer Fifty");
        ASSERT_NE(node_, nullptr) << "P's node never attached";
        mix_ = MakeTestUnit("ZI Ziv Sim (Desk)", 1, kMixUnit, 8);
        list_.Add(mix_);
        list_.SetRenumberOnChange(true);
        list_.Changed();
        ASSERT_EQ(list_.GetTotalStripCount(), 8);
        page_.resize(640, 420);
        page_.show();
        page_.TrackNumbersBox()->click();
        ASSERT_TRUE(ProcessEventsUntil([&] {
            Pump();
            return Rows() == 8 && Names().size() > 5 && Names()[4] == "[5]";
        })) << "P's tracks never reached the choices";
    }
    void TearDown() override
    {
        page_.hide();
        SectionPeerFixture::TearDown();
        KyWorkQueue::SetQueue(1, nullptr);
    }
    void Pump()
    {
        main_.ProcessCommands();
        QCoreApplication::processEvents();
    }
    int Rows() { return page_.StripList()->topLevelItemCount(); }
    QString Cell(int row, int column) { return page_.StripList()->topLevelItem(row)->text(column); }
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
        QTreeWidget* list = page_.StripList();
        const QRect cell = list->visualItemRect(list->topLevelItem(row));
        const int x = list->header()->sectionViewportPosition(column) + 10;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(x, cell.center().y()));
    }
    // Takes item `choice` of the open box with the keyboard, as the user does.
    void Choose(int choice)
    {
        CAssignChoiceBox* box = page_.AssignList()->ChoiceBox();
        box->view()->setCurrentIndex(box->model()->index(choice, 0));
        QTest::keyClick(box->view(), Qt::Key_Return);
    }
    int32_t StripOnChannel(int32_t channel)
    {
        int32_t strip = -2;
        manager_.OnWorker([&] { strip = node_->Banking().GetStripNumber(channel); });
        return strip;
    }
    int32_t PIndex(int strip, int control)
    {
        return p_->Index("strip" + std::to_string(strip), std::to_string(control));
    }

    KyWorkQueue main_{"main thr work queue", nullptr, -1};
    CKyNodeQV2* node_ = nullptr;
    std::shared_ptr<SettingsTestUnit> mix_;
    QV2SurfaceList list_;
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

    // The mix unit's fader 0, as its personality hands it to the strip.
    CKySurfaceQV2ChanStrip* strip = nullptr;
    manager_.OnWorker([&] {
        const CNodeBanking::StripPtr shown = node_->Banking().GetStripForChannel(nullptr, 0, false, 0);
        strip = shown != nullptr ? shown->section->ChannelStrip() : nullptr;
    });
    ASSERT_NE(strip, nullptr);
    const int32_t before = PIndex(5, kVolume);
    const int32_t wanted = before == 700 ? 300 : 700;
    manager_.OnWorker([&] { strip->SetFaderPosition(0, wanted); });
    EXPECT_TRUE(WaitUntil([&] { return PIndex(5, kVolume) == wanted; }, std::chrono::milliseconds(kLineMs)))
        << "P's track 5 never followed fader 0";
    EXPECT_NE(PIndex(1, kVolume), wanted);

    // Back to automatic: the bank again.
    ClickCell(0, CAssignListCtrl::kAssignedColumn);
    ASSERT_TRUE(box->isVisible());
    EXPECT_EQ(box->currentIndex(), ChoiceOfTrack(4));
    Choose(CAssignPresenter::kAuto);
    EXPECT_TRUE(ProcessEventsUntil([&] {
        Pump();
        return StripOnChannel(0) == 0 && Cell(0, 2) == "<auto assigned>";
    }));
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
