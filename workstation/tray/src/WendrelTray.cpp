#include "workstation/tray/WendrelTray.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QMessageBox>
#include <QSocketNotifier>
#include <QSystemTrayIcon>

#include "WendrelAboutDialog.h"
#include "WendrelIcon.h"

namespace {

// Whether the platform shows windows on a screen (not offscreen or minimal).
bool HasScreen()
{
    const QString platform = QGuiApplication::platformName();
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr && platform != "offscreen" &&
           platform != "minimal";
}

}  // namespace

WendrelTray::WendrelTray() : menu_(std::make_unique<QMenu>())
{
    quit_ = menu_->addAction("Quit");
    menu_->addSeparator();
    about_ = menu_->addAction("About Wendrel Service...");
    connect(quit_, &QAction::triggered, this, [] { QCoreApplication::exit(0); });
    connect(about_, &QAction::triggered, this, [] {
        WendrelAboutDialog dialog;
        dialog.exec();
    });
    if (!HasScreen() || !QSystemTrayIcon::isSystemTrayAvailable())
        return;
    // The menu opens on a right click; a left or double click does nothing.
    icon_ = std::make_unique<QSystemTrayIcon>(WendrelIcon());
    icon_->setToolTip(kTip);
    icon_->setContextMenu(menu_.get());
    icon_->show();
}

WendrelTray::~WendrelTray()
{
    if (icon_ != nullptr)
        icon_->hide();
}

int WendrelTray::Run(int messages, std::function<bool()> isKill, int stopSignals)
{
    std::unique_ptr<QSocketNotifier> onMessage;
    if (messages >= 0) {
        onMessage = std::make_unique<QSocketNotifier>(messages, QSocketNotifier::Read);
        connect(onMessage.get(), &QSocketNotifier::activated, this, [isKill] {
            if (isKill())
                QCoreApplication::exit(0);
        });
    }
    std::unique_ptr<QSocketNotifier> onSignal;
    if (stopSignals >= 0) {
        onSignal = std::make_unique<QSocketNotifier>(stopSignals, QSocketNotifier::Read);
        connect(onSignal.get(), &QSocketNotifier::activated, this, [] { QCoreApplication::exit(0); });
    }
    return QCoreApplication::exec();
}

bool ShowWendrelAlert(const std::string& text)
{
    if (!HasScreen())
        return false;
    QMessageBox::critical(nullptr, "Wendrel", QString::fromStdString(text));
    return true;
}
