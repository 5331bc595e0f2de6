// The firmware update window on an offscreen screen over the presenter of a
// real update run to a simulated unit: the comparison text and the buttons
// before the run, the run's texts, progress and buttons as the update
// thread reports them, Cancel that only cancels during a run, a window
// destroyed mid-run, and pictures of it (FirmwareUpdateDialog*.png in the
// test's folder).

// The rig first: Qt's keyword macros would rename what the platform's
// headers declare.
#include "surfaceapp/hardware/tests/FirmwareRig.h"

#include "surfaceapp/windows/CFirmwareUpdateDialog.h"

#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <filesystem>
#include <memory>
#include <string>

#include "surfaceapp/hardware/CFirmwareUpdatePresenter.h"
#include "surfaceapp/windows/tests/QtTestApplication.h"

namespace {

using Answer = UnitSim::FirmwareScript::Answer;

class FirmwareUpdateDialogTest : public FirmwareTest::FirmwareRig {
protected:
    // A linked mix unit answering as script says (no information taken
    // from it: at 0.0.0), an image 1.5.0, and the presenter with the unit
    // set.
    void Prepare(const UnitSim::FirmwareScript& script)
    {
        WriteImage(2500);
        MakeManager();
        FirmwareTest::LinkedSim& linked = AddUnit(script);
        sim_ = &linked;
        auto manager = std::shared_ptr<CFirmwareUpdateManager>(std::move(manager_));
        shared_ = manager;
        presenter_ =
            std::make_unique<CFirmwareUpdatePresenter>([manager] { return manager; }, [] { return std::string(); });
        presenter_->SetUnits(Units());
    }
    static std::string Shown(const CFirmwareUpdateDialog& dialog)
    {
        return dialog.StatusText()->toPlainText().toStdString();
    }
    // Cancel, Update Firmware, Done.
    static std::array<bool, 3> Buttons(const CFirmwareUpdateDialog& dialog)
    {
        return {dialog.CancelButton()->isEnabled(), dialog.UpdateButton()->isEnabled(),
                dialog.DoneButton()->isEnabled()};
    }
    static void Picture(CFirmwareUpdateDialog& dialog, const char* name)
    {
        const std::filesystem::path file = std::filesystem::current_path() / name;
        EXPECT_TRUE(dialog.grab().save(QString::fromStdString(file.string()))) << file;
    }
    bool RunEnded()
    {
        return UnitWireTest::Eventually([&] { return shared_->IsDone() && !shared_->IsRunning(); });
    }

    FirmwareTest::LinkedSim* sim_ = nullptr;
    std::shared_ptr<CFirmwareUpdateManager> shared_;
    std::unique_ptr<CFirmwareUpdatePresenter> presenter_;
};

TEST_F(FirmwareUpdateDialogTest, TheWindowFollowsARunToItsEnd)
{
    // The write stops at half (the bar at three quarters: the sending is
    // the first half) until the test has looked at it.
    ASSERT_NO_FATAL_FAILURE(Prepare({Answer::Write, 20, 25, 0, 50}));
    CFirmwareUpdateDialog dialog(*presenter_);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle().toStdString(), "Dialog");
    EXPECT_EQ(Shown(dialog).find("ZI Ziv Sim (Desk 1)\ncurrent version:  0.0.0  \nupgrade to 1.5.0\n\nChange firmware "
                                 "on the following unit?\n\n"),
              0u)
        << Shown(dialog);
    EXPECT_EQ(Buttons(dialog), (std::array<bool, 3>{true, true, true}));
    EXPECT_TRUE(dialog.DoneButton()->isDefault());
    EXPECT_EQ(dialog.Progress()->value(), 0);
    EXPECT_EQ(dialog.Progress()->maximum(), 100);

    dialog.UpdateButton()->click();
    EXPECT_TRUE(dialog.isVisible());
    // While the unit writes its flash nothing can be pressed.
    ASSERT_TRUE(ProcessEventsUntil([&] {
        return Shown(dialog).find("DO NOT POWER OFF UNIT!") != std::string::npos &&
               !dialog.CancelButton()->isEnabled() && dialog.Progress()->value() == 75;
    })) << Shown(dialog);
    EXPECT_EQ(Shown(dialog).find("\nUpdating firmware image on ZI Ziv Sim (Desk 1).\n"), 0u) << Shown(dialog);
    EXPECT_FALSE(dialog.UpdateButton()->isEnabled());
    EXPECT_FALSE(dialog.DoneButton()->isEnabled());
    Picture(dialog, "FirmwareUpdateDialogWriting.png");
    // The close box during the run neither ends the window nor the run.
    dialog.close();
    EXPECT_TRUE(dialog.isVisible());
    sim_->sim.ResumeFirmwareWrite();

    ASSERT_TRUE(ProcessEventsUntil([&] { return dialog.DoneButton()->isEnabled(); }));
    EXPECT_EQ(Shown(dialog), "\nClick 'Done' and power on unit to run the updated firmware.");
    EXPECT_EQ(Buttons(dialog), (std::array<bool, 3>{false, false, true}));
    EXPECT_EQ(dialog.Progress()->value(), 100);
    Picture(dialog, "FirmwareUpdateDialogDone.png");

    dialog.DoneButton()->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(sim_->Await({"\"label\":\"SHUTDOWN MSG\""}));
}

TEST_F(FirmwareUpdateDialogTest, CancelDuringARunCancelsAndTheNextEndsTheWindow)
{
    ASSERT_NO_FATAL_FAILURE(Prepare({Answer::NoWrite}));
    CFirmwareUpdateDialog dialog(*presenter_);
    dialog.show();
    dialog.UpdateButton()->click();
    ASSERT_TRUE(sim_->Await({"\"state\":\"received\""}));
    // The run is on: only Cancel can be pressed.
    ASSERT_TRUE(ProcessEventsUntil([&] { return Buttons(dialog) == std::array<bool, 3>{true, false, false}; }));
    dialog.CancelButton()->click();
    EXPECT_TRUE(dialog.isVisible());
    ASSERT_TRUE(ProcessEventsUntil([&] { return dialog.DoneButton()->isEnabled(); }));
    EXPECT_EQ(Shown(dialog), "\nFirmware update was canceled by user.\n");
    EXPECT_EQ(Buttons(dialog), (std::array<bool, 3>{false, false, true}));
    // The close box asks as Cancel does: with no run going on it ends the
    // window.
    dialog.close();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

TEST_F(FirmwareUpdateDialogTest, AWindowGoneDuringARunLeavesThePresenterToFollowIt)
{
    ASSERT_NO_FATAL_FAILURE(Prepare({Answer::Write, 100, 25}));
    {
        CFirmwareUpdateDialog dialog(*presenter_);
        dialog.show();
        dialog.UpdateButton()->click();
        ASSERT_TRUE(sim_->Await({"\"status\":3"}));
    }
    ASSERT_TRUE(RunEnded());
    // Whatever the update thread queued for the window went with it.
    QCoreApplication::processEvents();
    EXPECT_EQ(presenter_->GetStatusText(), "\r\nClick 'Done' and power on unit to run the updated firmware.");
    EXPECT_TRUE(presenter_->IsDoneEnabled());
}

}  // namespace
