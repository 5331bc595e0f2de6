/*
 * Builds the main window with its tab pages and connects it to the parts of the application that
 * ask for it. The constructor makes the window, publishes two callbacks that show it and gives the
 * injection indicator its view. These keep plain pointers to the windows, so the destructor
 * withdraws them before the windows go. The published callbacks pass their work to the window's
 * thread, while the other methods touch widgets directly and must be called there. Pages come from
 * MakePage, which the window calls as its tab factory.
 */
#include "CDeravuDesktop.h"

#include <QEvent>
#include <QStackedWidget>
#include <QTimer>
#include <string>

#include "surfaceapp/app/AppOutput.h"
#include "surfaceapp/app/CAppManager.h"
#include "surfaceapp/app/CRemoteInjectionIndicator.h"
#include "surfaceapp/app/CSurfaceUnits.h"
#include "surfaceapp/node/CNodeWindowHook.h"
#include "surfaceapp/settings/CTabDialogAssign.h"
#include "surfaceapp/settings/CTabDialogGeneral.h"
#include "surfaceapp/settings/CTabDialogLayouts.h"
#include "surfaceapp/settings/CTabDialogPreferences.h"
#include "surfaceapp/settings/CTabDialogSurfaces.h"
#include "surfaceapp/settings/CTabDialogWorkstations.h"
#include "surfaceapp/windows/CDeravuMenus.h"

CDeravuDesktop::CDeravuDesktop(CAppManager& manager, CMainLoop& loop, CDeravuDlg::Options options,
                               CRemoteInjectionIndicator* indicator)
    : manager_(manager),
      commands_(manager, loop),
      surfaces_([&manager] { return manager.Units(); }, [&manager] { return manager.GetFirmwareUpdateManager(); }),
      workstations_(manager),
      indicator_(indicator)
{
    // The window may call this while it is still being made, so MakePage must not count on window_
    // being set.
    options.tabFactory = [this](int32_t index, QWidget* parent) { return MakePage(index, parent); };
    // Read before options is moved into the window.
    const bool tray = options.trayAvailable;
    AppNote(std::string("Main window: the notification area is ") + (tray ? "available" : "not available"));
    window_ = std::make_unique<CDeravuDlg>(commands_, std::move(options));
    // Without a notification area the window showed as it was made.
    if (window_->isVisible())
        NoteShown(true);
    // Installed after the check above, so a window that showed while it was made is noted once and
    // not missed.
    window_->installEventFilter(this);

    CDeravuDlg* window = window_.get();
    // From any thread: the window's own thread does the work.
    PublishShowMainWindow([window](bool show) {
        // On the window's thread this runs at once; from another thread it is queued there, and Qt
        // drops it if the window is destroyed first. Hiding leaves the current page as it is.
        QMetaObject::invokeMethod(window, [window, show] {
            window->ShowMainWindow(show);
            if (show)
                window->ShowGeneralPage();
        });
    });
    PublishShowAssignPage([window](int32_t row) {
        QMetaObject::invokeMethod(window, [window, row] {
            window->ShowMainWindow(true);
            window->ShowAssignPage(row);
        });
    });

    // Null when the manager is not a CAppManagerHeadless; then there is no indicator window
    // either.
    if (indicator_ != nullptr) {
        indicatorWindow_ = std::make_unique<CRemoteInjectionIndicatorWindow>(CRemoteInjectionIndicator::kCaption,
                                                                             CRemoteInjectionIndicator::kText);
        CRemoteInjectionIndicatorWindow* shown = indicatorWindow_.get();
        // Told at once if the filter has already handed the keyboard over.
        indicator_->SetView([shown](bool show) { shown->SetShown(show); });
    }
}

CDeravuDesktop::~CDeravuDesktop()
{
    // Once the view is taken away it is never called again: its window may go.
    if (indicator_ != nullptr)
        indicator_->SetView({});
    indicatorWindow_.reset();
    PublishShowAssignPage(nullptr);
    PublishShowMainWindow(nullptr);
    // No event of the closing window comes back here, where NoteShown would need window_.
    window_->removeEventFilter(this);
    // Destroyed here and not with the members, so that the commands and models the window and its
    // pages refer to still exist.
    window_.reset();
}

void CDeravuDesktop::ShowSoftKeysPage()
{
    window_->ShowMainWindow(true);
    window_->ShowSoftKeysPage();
}

void CDeravuDesktop::RunMenuCommands(const std::vector<int32_t>& commands)
{
    if (commands.empty())
        return;
    // A timer of 0 fires once the event loop runs. The list is copied because the caller's may be
    // gone by then, and with this object as context nothing runs after its destruction.
    QTimer::singleShot(0, this, [this, commands] {
        for (const int32_t command : commands) {
            AppNote("Menu command " + std::to_string(command));
            window_->Presenter().OnCommand(command);
        }
    });
}

bool CDeravuDesktop::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == window_.get() && (event->type() == QEvent::Show || event->type() == QEvent::Hide))
        NoteShown(event->type() == QEvent::Show);
    // The base class answers false, so the window still gets the event.
    return QObject::eventFilter(watched, event);
}

void CDeravuDesktop::NoteShown(bool shown)
{
    AppNote("Main window \"" + window_->windowTitle().toStdString() + "\": " + (shown ? "shown" : "hidden"));
}

// The parent owns the page, as usual in Qt. An index without a page gives null.
QWidget* CDeravuDesktop::MakePage(int32_t index, QWidget* parent)
{
    if (index == DeravuMenus::kWorkstationsPage)
        return new CTabDialogWorkstations(workstations_, parent);
    if (index == DeravuMenus::kGeneralPage)
        return new CTabDialogGeneral(parent);
    // Asks the manager at each call, because the units may not exist yet when the page is made.
    // Pages must accept null.
    auto mySurfaces = [this]() -> QV2SurfaceList* {
        CSurfaceUnits* units = manager_.Units();
        return units != nullptr ? &units->MySurfaces() : nullptr;
    };
    if (index == DeravuMenus::kPreferencesPage)
        return new CTabDialogPreferences(mySurfaces, parent);
    if (index == DeravuMenus::kAssignPage)
        return new CTabDialogAssign(mySurfaces, parent);
    // Nothing is cleared here: the callback only asks and hands the answer back to the page.
    if (index == DeravuMenus::kLayoutsPage)
        return new CTabDialogLayouts(
            [this] {
                return manager_.Alert("Clearing All Layouts", "All layouts will be destroyed",
                                      "This action will clear all layouts associated with this project, and is not "
                                      "undoable.",
                                      {"Cancel", "", "Continue"}, nullptr, "", 0);
            },
            parent);
    if (index != DeravuMenus::kSurfacesPage)
        return nullptr;
    auto tray = [this](int32_t iconId) {
        // window_ stays empty until the window's constructor has returned, and a page could report
        // an icon before that.
        if (window_)
            window_->Presenter().SetTrayIcon(CDeravuDlgPresenter::kTrayModify, iconId, "");
    };
    return new CTabDialogSurfaces(surfaces_, tray, parent);
}

QWidget* CDeravuDesktop::Page(int32_t index) const
{
    // With three pages, 0 to 2 give a page, and -1 and 3 give null.
    return index >= 0 && index < window_->Pages()->count() ? window_->Pages()->widget(index) : nullptr;
}
