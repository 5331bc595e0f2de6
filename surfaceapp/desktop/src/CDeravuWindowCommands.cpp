/*
 * Carries out the main window's menu commands, partly by passing them to the manager or the loop
 * and partly with objects it makes on demand: the meter window, the About box, the fader sweep and
 * the browser opener. A window is kept once made and from then on shown or hidden, while a sweep
 * lasts from TestControls until its last timer step. The commands that use such objects report
 * their outcome through AppNote.
 */
#include "CDeravuWindowCommands.h"

#include <string>

#include "CDeravuSplashUpdater.h"

#include "platform/CKyRegistry.h"
#include "platform/KySpawn.h"
#include "surfaceapp/app/AppOutput.h"
#include "surfaceapp/app/CAppManager.h"
#include "surfaceapp/app/CQV2User.h"
#include "surfaceapp/hardware/meters/CBatchMeterWindow.h"
#include "surfaceapp/model/CFaderSweep.h"
#include "surfaceapp/model/CQV2Surface.h"
#include "surfaceapp/runtime/CMainLoop.h"
#include "surfaceapp/windows/CQDWindowWidget.h"

namespace {

constexpr const char* kBrowserOpener = "/usr/bin/xdg-open";

}  // namespace

CDeravuWindowCommands::CDeravuWindowCommands(CAppManager& manager, CMainLoop& loop) : manager_(manager), loop_(loop)
{
    sweepTicks_.setInterval(CFaderSweep::kStepMilliseconds);
    // Each tick does one step; the step that answers false is the last, and the timer stops before
    // sweep_ is let go. An empty sweep_ is what lets TestControls start another.
    QObject::connect(&sweepTicks_, &QTimer::timeout, [this] {
        if (sweep_ && !sweep_->Step()) {
            sweepTicks_.stop();
            sweep_->End();
            AppNote("Test Controls: the fader sweep ended");
            sweep_.reset();
        }
    });
}

CDeravuWindowCommands::~CDeravuWindowCommands()
{
    // A sweep still in progress is ended here, which switches its strips off.
    sweepTicks_.stop();
    if (sweep_)
        sweep_->End();
    meterWidget_.reset();
    if (meters_)
        meters_->Close();
    aboutWidget_.reset();
    if (about_)
        about_->Close();
    KyReapChild(browser_);
}

void CDeravuWindowCommands::DumpSwitchHierarchy(bool raw)
{
    manager_.DumpSwitchHierarchy(raw);
}

void CDeravuWindowCommands::ToggleRenderWindows()
{
    manager_.ToggleRenderWindows();
}

void CDeravuWindowCommands::ReloadCurrentAppSet()
{
    manager_.ReloadCurrentAppSet();
}

void CDeravuWindowCommands::PromptSaveChanges()
{
    // The manager lives until the shut-down that follows; its alerts are
    // not shown under the global lock.
    if (CQV2User* user = CQV2UserList::Current())
        user->PromptSaveChanges();
}

void CDeravuWindowCommands::ToggleBatchedMeterWindow()
{
    metersShown_ = !metersShown_;
    if (!meters_) {
        meters_ = std::make_unique<CBatchMeterWindow>();
        if (!meters_->Open())
            AppNote("Batched meter window: could not be made");
    }
    // Its own update timer refreshes it while it shows.
    meters_->SetShown(metersShown_);
    // No widget is made for a window that was not created; the note below then says hidden.
    if (!meterWidget_ && meters_->IsCreated())
        meterWidget_ = std::make_unique<CQDWindowWidget>(*meters_);
    if (meterWidget_)
        meterWidget_->setVisible(metersShown_);
    const bool shown =
        meters_->IsCreated() && meters_->IsShown() && meters_->IsVisible() && meterWidget_ && meterWidget_->isVisible();
    AppNote(std::string("Batched meter window \"") + meters_->GetName() + "\": " + (shown ? "shown" : "hidden"));
}

void CDeravuWindowCommands::TestControls()
{
    if (sweep_) {
        AppNote("Test Controls: a fader sweep is already running");
        return;
    }
    CQV2Surface* root = CQV2Surface::Current();
    if (root == nullptr) {
        AppNote("Test Controls: there is no control tree");
        return;
    }
    sweep_ = std::make_unique<CFaderSweep>(root->GetFaderSection());
    sweep_->Begin();
    AppNote("Test Controls: sweeping " + std::to_string(sweep_->StripCount()) + " fader strips");
    // The first round is sent now rather than one interval later; the timer does the rest.
    sweep_->Step();
    sweepTicks_.start();
}

void CDeravuWindowCommands::ShowAboutWindow()
{
    // One About box, made on first use; a click hides it, the next command
    // shows it again.
    if (!about_) {
        about_ = std::make_unique<CDeravuSplashWindow>();
        bool made = false;
        aboutWidget_ = CDeravuSplashUpdater::ShowOnDesktop(*about_, true, made);
        if (!made) {
            // Dropping the failed window makes the next command try again instead of reaching for
            // a widget that is null.
            about_.reset();
            AppNote("About Deravu: the window could not be made");
            return;
        }
    }
    about_->SetVisible(true);
    aboutWidget_->show();
    aboutWidget_->raise();
    AppNote("About Deravu: shown");
}

void CDeravuWindowCommands::OpenSupportPage()
{
    const std::string address = CKyRegistry::FindStringEntry({"Deravu"}, "SupportWebAddress");
    if (address.empty()) {
        AppNote("Support page: no \"SupportWebAddress\" is set");
        return;
    }
    // The opener of the last page has ended by now, or is left to the next.
    if (browser_ > 0 && KyReapChild(browser_))
        browser_ = -1;
    // Spawns only when no earlier opener is still held, so a child's process id is not overwritten
    // before it was reaped.
    if (browser_ <= 0)
        browser_ = KySpawnProgram(kBrowserOpener, {address});
    AppNote("Support page: " + address + (browser_ > 0 ? " opened" : " could not be opened"));
}

void CDeravuWindowCommands::Shutdown()
{
    // Only asks the loop to end; Run then returns the 0 given here.
    loop_.Quit(0);
}
