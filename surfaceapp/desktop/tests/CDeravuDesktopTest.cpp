// Deravu's windows over the production commands, on the Qt main loop: the
// main window published to the nodes (shown and hidden from the worker
// thread later on the user-interface thread), the batched meter toggle,
// "Exit" ending the loop with code 0, the fader sweep on the loop's timer,
// the manager's alerts as modal dialogs and the start-up's splash on the
// first start only.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/CKyRegistry.h"
#include "platform/KyThread.h"
#include "platform/tests/KyTempFolder.h"
#include "platform/tests/ScopedEnvironment.h"

#include "surfaceapp/app/CAppManagerHeadless.h"
#include "surfaceapp/app/CQV2User.h"
#include "surfaceapp/app/CRemoteInjectionIndicator.h"
#include "surfaceapp/controls/CSurfaceHWAdapter.h"
#include "surfaceapp/desktop/src/CDeravuDesktop.h"
#include "surfaceapp/desktop/src/CDeravuSplashUpdater.h"
#include "surfaceapp/desktop/src/CDeravuWindowCommands.h"
#include "surfaceapp/desktop/src/CQtMainLoop.h"
#include "surfaceapp/desktop/src/QtAlerts.h"
#include "surfaceapp/hardware/meters/CBatchMeterWindow.h"
#include "surfaceapp/model/CFaderSweep.h"
#include "surfaceapp/model/CQV2Surface.h"
#include "surfaceapp/node/CNodeWindowHook.h"
#include "surfaceapp/settings/CTabDialogAssign.h"
#include "surfaceapp/settings/CTabDialogLayouts.h"
#include "surfaceapp/settings/CTabDialogPreferences.h"
#include "surfaceapp/windows/CAlertDialog.h"
#include "surfaceapp/windows/CDeravuMenus.h"
#include "surfaceapp/windows/tests/QtEventWait.h"

namespace {

// Members are made in the order declared: the platform variable is set before loop_ makes the
// QApplication, and loop_ exists before manager_ takes it. They go in reverse, so the manager
// leaves before its loop, and a desktop made in a test body leaves before both.
class CDeravuDesktopTest : public ::testing::Test {
protected:
    static CDeravuDlg::Options NoTray()
    {
        CDeravuDlg::Options options;
        options.trayAvailable = false;
        return options;
    }

    // Before the loop, which makes the QApplication.
    bool offscreen_ = setenv("QT_QPA_PLATFORM", "offscreen", 0) == 0;
    // QApplication keeps references to the count and the array, so they are members rather than
    // temporaries; name_ is a writable array because argv is not const.
    int argc_ = 1;
    char name_[16] = "desktop_tests";
    char* argv_[2] = {name_, nullptr};
    CQtMainLoop loop_{argc_, argv_};
    // Default components: no units are supplied, which the page test below rests on.
    CAppManagerHeadless manager_{loop_, CAppComponents{}};
};

TEST_F(CDeravuDesktopTest, WorkerShowsAndHidesTheWindowLaterOnTheUserInterfaceThread)
{
    CDeravuDesktop desktop(manager_, loop_, NoTray());
    CDeravuDlg& window = desktop.Window();
    ASSERT_TRUE(window.isVisible());

    // The thread is joined first, so the call has returned, and the window is still visible: the
    // change was queued and takes effect when this thread processes events.
    std::thread([] { ShowMainWindow(false); }).join();
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(ProcessEventsUntil([&] { return !window.isVisible(); }));

    std::thread([] { ShowMainWindow(true); }).join();
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(ProcessEventsUntil([&] { return window.isVisible(); }));
    // Shown from outside, it opens on the "General" page.
    EXPECT_EQ(window.Presenter().VisiblePage(), DeravuMenus::kGeneralPage);

    std::thread([] { ShowAssignPage(12); }).join();
    EXPECT_TRUE(ProcessEventsUntil([&] { return window.Presenter().VisiblePage() == DeravuMenus::kAssignPage; }));
}

TEST_F(CDeravuDesktopTest, TheWindowHoldsTheAssignAndLayoutsPages)
{
    CDeravuDesktop desktop(manager_, loop_, NoTray());
    // The cast is null for a missing page as well as for one of another class, so one check covers
    // both.
    EXPECT_NE(dynamic_cast<CTabDialogAssign*>(desktop.Page(DeravuMenus::kAssignPage)), nullptr);
    EXPECT_NE(dynamic_cast<CTabDialogLayouts*>(desktop.Page(DeravuMenus::kLayoutsPage)), nullptr);
    EXPECT_NE(dynamic_cast<CTabDialogPreferences*>(desktop.Page(DeravuMenus::kPreferencesPage)), nullptr);
    // Without units the Assign page lists no strip and selects none.
    std::thread([] { ShowAssignPage(3); }).join();
    EXPECT_TRUE(
        ProcessEventsUntil([&] { return desktop.Window().Presenter().VisiblePage() == DeravuMenus::kAssignPage; }));
    auto* assign = static_cast<CTabDialogAssign*>(desktop.Page(DeravuMenus::kAssignPage));
    EXPECT_EQ(assign->StripList()->topLevelItemCount(), 0);
    EXPECT_TRUE(assign->StripList()->selectedItems().isEmpty());
}

TEST_F(CDeravuDesktopTest, WindowIsWithdrawnFromTheNodesWithTheDesktop)
{
    {
        // Made and destroyed at once: its destructor has to withdraw the published window, or the
        // calls below would reach an object that is gone.
        CDeravuDesktop desktop(manager_, loop_, NoTray());
    }
    // Nothing is published: nothing is called, nothing queued.
    ShowMainWindow(true);
    ShowAssignPage(1);
    QCoreApplication::processEvents();
    EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty());
}

TEST_F(CDeravuDesktopTest, MeterToggleOpensTheMeterWindowOnceAndShowsAndHidesIt)
{
    CDeravuDesktop desktop(manager_, loop_, NoTray());
    EXPECT_EQ(desktop.Commands().BatchMeterWindow(), nullptr);
    desktop.Window().Presenter().OnCommand(DeravuMenus::kToggleBatchedMeter);
    CBatchMeterWindow* meters = desktop.Commands().BatchMeterWindow();
    ASSERT_NE(meters, nullptr);
    EXPECT_TRUE(meters->IsCreated());
    EXPECT_TRUE(meters->IsShown());
    EXPECT_TRUE(meters->IsVisible());
    EXPECT_TRUE(meters->IsUpdating());

    desktop.Window().Presenter().OnCommand(DeravuMenus::kToggleBatchedMeter);
    // The same pointer shows that the second toggle hid the window and did not make a new one.
    EXPECT_EQ(desktop.Commands().BatchMeterWindow(), meters);
    EXPECT_FALSE(meters->IsShown());
    EXPECT_FALSE(meters->IsVisible());
}

// Counts what the sweep sends.
class SweepCounter : public CSurfaceHWAdapter {
public:
    // Installs itself as the adapter for as long as it lives, so two of them must not overlap: the
    // first to go would uninstall the other.
    SweepCounter() { Install(this); }
    ~SweepCounter() override { Install(nullptr); }
    int SetFaderPosition(CQVSurfaceControl*, uint16_t) override { return ++positions, 0; }
    // The comma binds last: one of the two counters goes up and the answer is 0 either way.
    int SetFaderState(CQVSurfaceControl*, bool on) override { return on ? ++ons : ++offs, 0; }
    std::atomic<int> positions{0}, ons{0}, offs{0};
};

TEST_F(CDeravuDesktopTest, TestControlsSweepsOnTheLoopsTimerOnceAtATimeAndSwitchesOffWhenTheWindowGoes)
{
    // Declared before the desktop, so it still counts when the desktop's end switches the strips
    // off.
    SweepCounter adapter;
    CQV2Surface root;
    new CQVSurfaceControlFaderStrip("Strip 1", root.GetFaderSection().get());
    new CQVSurfaceControlFaderStrip("Strip 2", root.GetFaderSection().get());
    // TestControls takes the current tree and starts no sweep without one.
    CQV2Surface::SetCurrent(&root);
    {
        CDeravuDesktop desktop(manager_, loop_, NoTray());
        desktop.Window().Presenter().OnCommand(DeravuMenus::kTestControls);
        const CFaderSweep* sweep = desktop.Commands().Sweep();
        ASSERT_NE(sweep, nullptr);
        EXPECT_EQ(sweep->StripCount(), 2);
        // Begin switches each of the 2 strips on, and the first Step sends each a position, so
        // both counts are 2 before the timer has fired.
        EXPECT_EQ(adapter.ons, 2);
        EXPECT_EQ(adapter.positions, 2);  // the first round at once
        // The rounds follow on the timer while the window keeps answering.
        EXPECT_TRUE(ProcessEventsUntil([&] { return sweep->RoundsDone() >= 4; }));
        // Each round sends one position per strip: after 4 rounds 2 * 4 = 8. Both sides are read
        // between ticks, since the timer fires only while events are processed.
        EXPECT_EQ(adapter.positions, 2 * sweep->RoundsDone());
        // Asked again while it runs: the same sweep goes on.
        desktop.Window().Presenter().OnCommand(DeravuMenus::kTestControls);
        EXPECT_EQ(desktop.Commands().Sweep(), sweep);
        EXPECT_EQ(adapter.ons, 2);
        EXPECT_EQ(adapter.offs, 0);
    }
    // Gone in mid-sweep: the strips were switched off.
    EXPECT_EQ(adapter.offs, 2);
    // root is local to the test, so the current pointer is cleared before it dangles.
    CQV2Surface::SetCurrent(nullptr);
}

TEST_F(CDeravuDesktopTest, ExitEndsTheMainLoopWithCodeZero)
{
    CDeravuDesktop desktop(manager_, loop_, NoTray());
    // The command waits for the loop, so it can be given before Run; Exit then ends the very run
    // that carries it out.
    desktop.RunMenuCommands({DeravuMenus::kExit});
    EXPECT_EQ(loop_.Run([] {}), 0);
    EXPECT_FALSE(desktop.Window().isVisible());
    EXPECT_TRUE(desktop.Window().Presenter().IsExiting());
}

TEST_F(CDeravuDesktopTest, IndicatorWindowFollowsTheFiltersRemoteModeUntilTheDesktopGoes)
{
    CRemoteInjectionIndicator& indicator = manager_.RemoteInjectionIndicator();
    // Already handed over when the desktop comes: the window shows at once.
    indicator.OnRemoteInjectionChanged(true);
    {
        CDeravuDesktop desktop(manager_, loop_, NoTray(), &indicator);
        CRemoteInjectionIndicatorWindow* window = desktop.IndicatorWindow();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->windowTitle().toStdString(), CRemoteInjectionIndicator::kCaption);
        EXPECT_TRUE(window->isVisible());

        // The filter's notification comes from its own thread.
        std::thread([&] { indicator.OnRemoteInjectionChanged(false); }).join();
        // Changes from the thread arrive by the event loop, so the result is waited for and not
        // read at once.
        EXPECT_TRUE(ProcessEventsUntil([&] { return !window->isVisible(); }));
        std::thread([&] { indicator.OnRemoteInjectionChanged(true); }).join();
        EXPECT_TRUE(ProcessEventsUntil([&] { return window->isVisible(); }));
    }
    // The window has gone with the desktop: a later change reaches no view.
    indicator.OnRemoteInjectionChanged(false);
    // Switched off and on again, so that a view still attached would have been told to show; the
    // indicator itself keeps its state, as the last check shows.
    indicator.OnRemoteInjectionChanged(true);
    QCoreApplication::processEvents();
    EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty());
    EXPECT_TRUE(indicator.IsShown());
}

// Runs step on the alert dialog each time one is up, from inside its own
// modal loop, until step answers false.
void WhileAlertIsUp(const std::function<bool(CAlertDialog&)>& step)
{
    // The dialog's exec blocks the test's own code, but timers go on firing in the modal loop, so
    // a timer is what can press the buttons. The application owns it in case no alert ever comes.
    auto* timer = new QTimer(QCoreApplication::instance());
    timer->setInterval(10);
    // step is copied into the connection, yet it refers to locals of the test, so it has to answer
    // false before the test ends.
    QObject::connect(timer, &QTimer::timeout, [timer, step] {
        // Null when no modal widget is up or it is of another kind, so such ticks just wait for
        // the next.
        auto* dialog = qobject_cast<CAlertDialog*>(QApplication::activeModalWidget());
        if (dialog != nullptr && !step(*dialog)) {
            timer->stop();
            // Deleted later because this lambda is still running as the timer's own slot.
            timer->deleteLater();
        }
    });
    timer->start();
}

TEST_F(CDeravuDesktopTest, AlertIsAModalDialogAnsweringTheButtonThatClosedIt)
{
    SetMainThreadId();
    manager_.SetAlertView(&ShowAlertDialog);
    std::vector<int> pressed;
    std::vector<bool> shown;
    int presses = 0;
    // Two presses: the first, of button 0, leaves the dialog up and makes presses 1, so the next
    // tick sees the same dialog; the second, of button 2, makes it 2 and ends the stepping.
    WhileAlertIsUp([&](CAlertDialog& dialog) {
        if (presses == 0) {
            EXPECT_EQ(dialog.windowTitle().toStdString(), "Network error");
            for (int i = 0; i < 3; ++i)
                shown.push_back(dialog.Button(i)->isVisible());
            EXPECT_EQ(dialog.Button(2)->text().toStdString(), "Retry");
        }
        // The first press is kept open by the callback; the second closes.
        dialog.Button(presses == 0 ? 0 : 2)->click();
        return ++presses < 2;
    });
    const int answer = manager_.Alert(
        "Network error", "Unable to connect", "Check the cables", {"OK", "", "Retry"},
        [&](int button) {
            pressed.push_back(button);
            // True keeps the dialog open: button 0 does, button 2 does not.
            return button == 0;
        },
        "", 0);
    EXPECT_EQ(answer, 2);
    EXPECT_EQ(pressed, (std::vector<int>{0, 2}));
    // The button with the empty text is hidden, while the one after it keeps index 2.
    EXPECT_EQ(shown, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// "Exit" offers each changed command set in the manager's alert dialog
// before the shut-down: "Save" writes that set into the user's folder,
// "Don't Save" writes nothing and leaves it changed.
TEST_F(CDeravuDesktopTest, ExitOffersEachChangedSetInAnAlertBeforeTheShutDown)
{
    SetMainThreadId();
    manager_.SetAlertView(&ShowAlertDialog);
    KyTempFolder folders("desktop-appsets-");
    CQV2User::Environment environment;
    // Takes just the alert function from the default environment; the rest stays as
    // default-constructed.
    environment.alert = CQV2User::DefaultEnvironment().alert;
    CQV2UserList::SetCurrent(std::make_unique<CQV2User>(
        CQV2User::Folders{(folders.Path() / "user").string(), (folders.Path() / "dynamic").string(),
                          (folders.Path() / "factory").string()},
        std::move(environment)));
    // Marked as changed without an actual edit, which is enough to be offered; the order here is
    // the one the alerts are expected in.
    for (const char16_t* name : {u"Editor", u"Mixer"}) {
        CAppInfo app;
        app.application = name;
        CQV2UserList::Current()->LoadAndApplyAppSet(app, CQV2User::kAllSurfaces, 0);
        CQV2UserList::Current()->FindLoadedAppSet(name)->MarkModified();
    }

    std::vector<std::string> messages;
    WhileAlertIsUp([&](CAlertDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle().toStdString(), "Save soft key changes?");
        EXPECT_EQ(dialog.Button(0)->text().toStdString(), CQV2User::kDontSaveButton);
        EXPECT_FALSE(dialog.Button(1)->isVisible());
        // Stored before the click, so the size is 1 for the first alert and 2 for the second,
        // which picks the button and ends the stepping.
        messages.push_back(dialog.findChildren<QLabel*>().isEmpty()
                               ? std::string()
                               : dialog.findChildren<QLabel*>()[0]->text().toStdString());
        // "Save" for the first set, "Don't Save" for the second.
        dialog.Button(messages.size() == 1 ? CQV2User::kSaveAnswer : 0)->click();
        return messages.size() < 2;
    });
    CDeravuDesktop desktop(manager_, loop_, NoTray());
    desktop.RunMenuCommands({DeravuMenus::kExit});
    // The alerts run their own modal loops inside this run, and the loop ends after both were
    // answered.
    EXPECT_EQ(loop_.Run([] {}), 0);

    ASSERT_EQ(messages.size(), 2u);
    EXPECT_NE(messages[0].find("for Editor?"), std::string::npos) << messages[0];
    EXPECT_NE(messages[1].find("for Mixer?"), std::string::npos) << messages[1];
    EXPECT_TRUE(std::filesystem::exists(folders.Path() / "user" / "Editor.xml"));
    EXPECT_FALSE(std::filesystem::exists(folders.Path() / "user" / "Mixer.xml"));
    EXPECT_FALSE(CQV2UserList::Current()->FindLoadedAppSet(u"Editor")->IsModified());
    EXPECT_TRUE(CQV2UserList::Current()->FindLoadedAppSet(u"Mixer")->IsModified());
    // The user is held globally; cleared here, it does not reach the next test or outlive its
    // folders.
    CQV2UserList::Clear();
}

TEST_F(CDeravuDesktopTest, AlertFromTheWorkerWaitsForItsDialogWhenAsked)
{
    SetMainThreadId();
    manager_.SetAlertView(&ShowAlertDialog);
    std::atomic<bool> returned{false};
    std::atomic<int> answer{0};
    std::thread worker([&] {
        // Blocks the worker; returned is set after answer, so a reader that sees true also finds
        // the answer stored.
        answer = manager_.Alert("Units", "Too many units", "", {"OK", "", ""}, nullptr, "", CAppManager::kAlertWait);
        returned = true;
    });
    // Posted to the main queue: up when the loop drains it; the worker waits
    // until it was closed.
    bool sawWorkerWaiting = false;
    WhileAlertIsUp([&](CAlertDialog& dialog) {
        // Read before the click that lets the worker go on: true here proves that it was still
        // waiting.
        sawWorkerWaiting = !returned.load();
        dialog.Button(0)->click();
        return false;
    });
    // Nothing runs the main loop here, so the test drains the main queue itself; ProcessCommands
    // stays inside the dialog until it is closed.
    EXPECT_TRUE(ProcessEventsUntil([&] {
        manager_.GetMainQueue().ProcessCommands();
        return returned.load();
    }));
    worker.join();
    EXPECT_TRUE(sawWorkerWaiting);
    // The worker gets -1 rather than the pressed button's 0, even though it waited.
    EXPECT_EQ(answer.load(), -1);
}

TEST_F(CDeravuDesktopTest, SplashShowsOnTheFirstStartOnlyUnlessOverridden)
{
    KyTempFolder home("deravu-splash-");
    // Points the settings at a new folder, so this start finds none and counts as the first.
    ScopedEnvironment settings("DODOREZE_HOME", home.Path().c_str());
    {
        std::unique_ptr<CProgBarUpdater> first = CDeravuSplashUpdater::Make();
        auto* splash = dynamic_cast<CDeravuSplashUpdater*>(first.get());
        ASSERT_NE(splash, nullptr);
        // Make only decides whether to show; the window waits for the first report.
        EXPECT_EQ(splash->Window(), nullptr);
        splash->Update("Starting distributed object system...", 5);
        ASSERT_NE(splash->Window(), nullptr);
        ASSERT_NE(splash->Widget(), nullptr);
        EXPECT_TRUE(splash->Window()->IsVisible());
        EXPECT_TRUE(splash->Widget()->isVisible());
        EXPECT_TRUE(splash->Window()->IsUpdating());
        EXPECT_FALSE(splash->Window()->IsAboutMode());
        EXPECT_TRUE(splash->Window()->IsProgressShown());
        EXPECT_EQ(CKyRegistry::FindStringEntry({"Deravu"}, "SuppressSplash"), "1");
        splash->Update(nullptr, 50);
        splash->Window()->Draw(CQDWindow::kDrawTick);
        // The picture, to be looked at.
        const std::string picture = ::testing::TempDir() + "DeravuSplash.png";
        EXPECT_TRUE(splash->Window()->GetPicture().save(QString::fromStdString(picture))) << picture;
    }
    // Gone with the updater, at the end of the start-up.
    EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty());

    // What the settings say before a start, and whether it shows the splash.
    struct Start {
        const char* suppress;  // null: no value
        const char* override;
        bool shown;
    };
    // The values are compared as text: "0" lets the splash show, yet "00" suppresses it, and of
    // the overrides "1" works where "01" and "yes" do not. The last row shows because nothing
    // suppresses it, not because of its override.
    const Start starts[] = {
        {"1", nullptr, false}, {"0", nullptr, true}, {"", nullptr, true}, {"00", nullptr, false},
        {"1", "1", true},      {"1", "yes", false},  {"1", "01", false},  {nullptr, "01", true},
    };
    for (const Start& start : starts) {
        // A folder per row, since a start that shows changes the settings and would spoil the next
        // row.
        KyTempFolder fresh("deravu-splash-");
        ScopedEnvironment freshSettings("DODOREZE_HOME", fresh.Path().c_str());
        if (start.suppress != nullptr)
            CKyRegistry::AddStringEntry({"Deravu"}, "SuppressSplash", start.suppress);
        if (start.override != nullptr)
            CKyRegistry::AddStringEntry({"Deravu"}, "OverrideSuppressSplash", start.override);
        // The row "0" without override shows in round 1, which writes "1", and is suppressed in
        // round 2; the row "1" with override "1" shows both times.
        for (int round = 0; round < 2; ++round) {
            std::unique_ptr<CProgBarUpdater> progress = CDeravuSplashUpdater::Make();
            progress->Update("Startup Complete", 100);
            const bool shown = static_cast<CDeravuSplashUpdater&>(*progress).Window() != nullptr;
            const std::string what = std::string("suppress ") + (start.suppress ? start.suppress : "none") +
                                     ", override " + (start.override ? start.override : "none") + ", start " +
                                     std::to_string(round + 1);
            // A start that shows marks the splash shown; only the override
            // shows it again.
            const bool overridden = start.override != nullptr && std::string(start.override) == "1";
            EXPECT_EQ(shown, round == 0 ? start.shown : overridden) << what;
            if (shown) {
                EXPECT_EQ(CKyRegistry::FindStringEntry({"Deravu"}, "SuppressSplash"), "1") << what;
            }
        }
    }
}

TEST_F(CDeravuDesktopTest, AboutShowsTheSplashInAboutModeWhichAClickHides)
{
    CDeravuDesktop desktop(manager_, loop_, NoTray());
    EXPECT_EQ(desktop.Commands().AboutWindow(), nullptr);
    desktop.Window().Presenter().OnCommand(DeravuMenus::kAbout);
    CDeravuSplashWindow* about = desktop.Commands().AboutWindow();
    ASSERT_NE(about, nullptr);
    EXPECT_TRUE(about->IsAboutMode());
    EXPECT_TRUE(about->IsVisible());
    EXPECT_TRUE(desktop.Commands().AboutWidget()->isVisible());
    EXPECT_FALSE(about->IsProgressShown());

    // Press and release at the same point make the click, which hides the drawn window at once;
    // its desktop widget follows with the events.
    about->InjectMouseDown({300, 60});
    about->InjectMouseUp({300, 60});
    EXPECT_FALSE(about->IsVisible());
    EXPECT_TRUE(ProcessEventsUntil([&] { return !desktop.Commands().AboutWidget()->isVisible(); }))
        << "the desktop window follows";

    desktop.Window().Presenter().OnCommand(DeravuMenus::kAbout);
    EXPECT_EQ(desktop.Commands().AboutWindow(), about) << "the same window again";
    EXPECT_TRUE(about->IsVisible());
    EXPECT_TRUE(desktop.Commands().AboutWidget()->isVisible());
}

}  // namespace
