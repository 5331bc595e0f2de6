// WendrelTray: Wendrel's icon in the notification area, its menu (Quit and
// the About dialog) and the Qt event loop that ends on Quit, on the kill
// message or on a stop signal. Offscreen and without a notification area
// there is no icon; the menu and the loop are there all the same.
#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <string>

class QAction;
class QMenu;
class QSystemTrayIcon;

class WendrelTray : public QObject {
    Q_OBJECT

public:
    static constexpr const char* kTip = "Wendrel service\nRight click for options...";

    WendrelTray();
    ~WendrelTray() override;

    // Whether the icon is in a notification area.
    bool HasIcon() const { return icon_ != nullptr; }
    QMenu& Menu() { return *menu_; }
    QAction& QuitAction() { return *quit_; }
    QAction& AboutAction() { return *about_; }

    // Runs the event loop until Quit, the kill message on the program's
    // message socket, or a stop signal; the loop's exit code (0 for each).
    // messages: the socket's descriptor (-1: none); isKill reads one message
    // and tells whether it was the kill message; stopSignals: a descriptor
    // that becomes readable on a stop signal (-1: none).
    int Run(int messages, std::function<bool()> isKill, int stopSignals);

private:
    std::unique_ptr<QMenu> menu_;
    QAction* quit_ = nullptr;
    QAction* about_ = nullptr;
    std::unique_ptr<QSystemTrayIcon> icon_;
};

// A message box with the text when there is a screen to show it on; false
// (nothing shown) without one, for the caller to log the text instead.
bool ShowWendrelAlert(const std::string& text);
