// The rig of the settings pages' tests against P: the node of this process
// attached to P on "mixer50.json" (track 1 named "Kick", track 5 without a
// name display), one mix unit of eight strips in "My Surfaces" and at the
// node's far end, the main-thread queue drained by the test, and the
// strip's fader as the mix unit's personality moves it.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QHeaderView>
#include <QTreeWidget>
#include <memory>
#include <string>

#include "platform/KyProcess.h"
#include "platform/KyThread.h"
#include "surfaceapp/hardware/QV2SurfaceList.h"
#include "surfaceapp/node/CNodeBanking.h"
#include "surfaceapp/node/tests/peers/PeerLibraryEnvironment.h"
#include "surfaceapp/node/tests/peers/SectionPeerFixture.h"
#include "surfaceapp/runtime/KyWorkQueue.h"
#include "surfaceapp/sections/CKySurfaceQV2ChanStrip.h"
#include "surfaceapp/settings/presenters/tests/SettingsTestUnit.h"
#include "surfaceapp/windows/tests/QtTestApplication.h"

namespace NodeTest {

class PagePeerFixture : public SectionPeerFixture {
protected:
    static constexpr uint32_t kMixUnit = 2;
    // P's controls of a strip: the fader and the name.
    static constexpr int kVolume = 6;
    static constexpr int kName = 10033;

    void SetUp() override
    {
        SetMainThreadId();
        main_.SetOwnerThreadId(KyGetCurrentThreadId());
        KyWorkQueue::SetQueue(1, &main_);
        units_->AddUnit(kMixUnit, 8, 8);
        Start("mixer50.json", "MixerFifty", "PageFifty");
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
    }
    void TearDown() override
    {
        SectionPeerFixture::TearDown();
        KyWorkQueue::SetQueue(1, nullptr);
    }
    // What the user-interface thread has been handed, and its events.
    void Pump()
    {
        main_.ProcessCommands();
        QCoreApplication::processEvents();
    }
    // A cell of a page's list, and the point 8 pixels into it.
    static QString CellOf(QTreeWidget* list, int row, int column) { return list->topLevelItem(row)->text(column); }
    static QPoint PointOf(QTreeWidget* list, int row, int column)
    {
        const QRect cell = list->visualItemRect(list->topLevelItem(row));
        return QPoint(list->header()->sectionViewportPosition(column) + 8, cell.center().y());
    }
    // Shows the page and waits until its list has `rows` rows.
    bool ShowPage(QWidget& page, QTreeWidget* list, int rows)
    {
        page.resize(640, 420);
        page.show();
        return ProcessEventsUntil([&] {
            Pump();
            return list->topLevelItemCount() == rows;
        });
    }
    // The strip channel 0 shows, on the worker.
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
    // Moves fader `channel` as the mix unit's personality hands it to the
    // strip the channel shows; whether P's track `track` (1-based) follows.
    bool FaderMovesTrack(int32_t channel, int track)
    {
        CKySurfaceQV2ChanStrip* strip = nullptr;
        manager_.OnWorker([&] {
            const CNodeBanking::StripPtr shown = node_->Banking().GetStripForChannel(nullptr, channel, false, 0);
            strip = shown != nullptr ? shown->section->ChannelStrip() : nullptr;
        });
        if (strip == nullptr)
            return false;
        const int32_t position = PIndex(track, kVolume) == 700 ? 300 : 700;
        manager_.OnWorker([&] { strip->SetFaderPosition(channel, position); });
        return WaitUntil([&] { return PIndex(track, kVolume) == position; }, std::chrono::milliseconds(kLineMs));
    }

    KyWorkQueue main_{"main thr work queue", nullptr, -1};
    CKyNodeQV2* node_ = nullptr;
    std::shared_ptr<SettingsTestUnit> mix_;
    QV2SurfaceList list_;
};

}  // namespace NodeTest
