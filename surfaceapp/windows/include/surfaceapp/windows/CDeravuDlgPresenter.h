// CDeravuDlgPresenter: the decisions of Deravu's main window, the settings
// window, without its toolkit: which of the seven pages shows, the tray
// icon shown (the notification area asked only for a change), closing that
// only hides until "Exit" was chosen, the soft-key question before the
// shut-down, and the menu commands handed to the application.
#pragma once

#include <cstdint>
#include <string>

// What the presenter asks of the window that shows it.
class CDeravuDlgView {
public:
    virtual ~CDeravuDlgView() = default;
    virtual void ShowPage(int32_t index, bool shown) = 0;
    virtual void SetTabSelection(int32_t index) = 0;
    // Shows the window and brings it to the front, or hides it.
    virtual void ShowWindow(bool shown) = 0;
    // The notification area: action 0 adds the icon with the tooltip, 1
    // changes the icon, 2 removes it. True on success.
    virtual bool NotifyTray(int32_t action, int32_t iconId, const std::string& tip) = 0;
    // Closes the window (which then asks OnClose).
    virtual void CloseWindow() = 0;
};

// What the window's commands ask of the application.
class CDeravuCommands {
public:
    virtual ~CDeravuCommands() = default;
    virtual void DumpSwitchHierarchy(bool raw) = 0;
    virtual void ToggleRenderWindows() = 0;
    virtual void ReloadCurrentAppSet() = 0;
    virtual void ToggleBatchedMeterWindow() = 0;
    virtual void TestControls() = 0;
    virtual void ShowAboutWindow() = 0;
    virtual void OpenSupportPage() = 0;
    // At exit: offers each changed command set for saving.
    virtual void PromptSaveChanges() = 0;
    // The application's shut-down: the main loop ends with exit code 0.
    virtual void Shutdown() = 0;
};

class CDeravuDlgPresenter {
public:
    // The tray icons and the one the notification area shows none of.
    static constexpr int32_t kTrayIcon = 162;
    static constexpr int32_t kTrayIconActive = 163;
    static constexpr int32_t kNoTrayIcon = -1;
    enum TrayAction : int32_t { kTrayAdd = 0, kTrayModify = 1, kTrayDelete = 2 };
    enum class CloseAction { Hide, Close };

    CDeravuDlgPresenter(CDeravuDlgView& view, CDeravuCommands& commands) : view_(view), commands_(commands) {}

    // Page 0 shown, the others hidden, and the tray icon added.
    void Init();

    // Shows the page when it is one of the seven and not the one shown;
    // true when it changed.
    bool SelectPage(int32_t index);
    // The same from outside the window, which also selects the tab.
    bool ShowGeneralPage() { return SelectPageAndTab(2); }
    bool ShowAssignPage() { return SelectPageAndTab(4); }
    bool ShowSoftKeysPage() { return SelectPageAndTab(6); }
    int32_t VisiblePage() const { return visiblePage_; }

    // Asks the notification area unless iconId is already shown and the
    // action keeps it; true on success.
    bool SetTrayIcon(int32_t action, int32_t iconId, const std::string& tip);
    int32_t CurrentTrayIcon() const { return trayIcon_; }

    // The window's close box, or the close that "Exit" asked for: hides
    // unless exiting; when exiting, offers to save the soft keys, runs the
    // shut-down and closes.
    CloseAction OnClose();
    void OnCommand(int32_t command);
    void OnTrayDoubleClick() { view_.ShowWindow(true); }
    bool IsExiting() const { return exiting_; }
    // Where the desktop has no notification area the close box ends Deravu.
    void SetCloseExits(bool closeExits) { closeExits_ = closeExits; }

private:
    bool SelectPageAndTab(int32_t index);

    CDeravuDlgView& view_;
    CDeravuCommands& commands_;
    int32_t visiblePage_ = -1;
    int32_t trayIcon_ = kNoTrayIcon;
    bool exiting_ = false;
    bool closeExits_ = false;
};
