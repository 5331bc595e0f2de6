#include "surfaceapp/windows/CDeravuDlg.h"

#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QStackedWidget>
#include <QSystemTrayIcon>
#include <QTabBar>
#include <QVBoxLayout>

#include "RunOnThreadOf.h"
#include "surfaceapp/windows/CStripRowPage.h"

namespace {

// The two tray icons: the plain one and the active one.
QIcon TrayIcon(int32_t iconId)
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(iconId == CDeravuDlgPresenter::kTrayIconActive ? QColor(220, 120, 20) : QColor(40, 90, 170));
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(2, 2, 28, 28, 6, 6);
    return QIcon(pixmap);
}

}  // namespace

CDeravuDlg::Options CDeravuDlg::DesktopOptions()
{
    Options options;
    options.trayAvailable = QSystemTrayIcon::isSystemTrayAvailable();
    return options;
}

CDeravuDlg::CDeravuDlg(CDeravuCommands& commands, Options options, QWidget* parent)
    : QDialog(parent), commands_(commands), options_(std::move(options)), presenter_(*this, commands)
{
    setWindowTitle(DeravuMenus::kTitle);
    setModal(false);
    auto* layout = new QVBoxLayout(this);

    menuBar_ = new QMenuBar(this);
    for (const DeravuMenus::Menu& menu : DeravuMenus::MainMenus(DeravuMenus::IsDebugMenuEnabled()))
        menuBar_->addMenu(MakeMenu(menu, menuBar_));
    layout->setMenuBar(menuBar_);

    tabs_ = new QTabBar(this);
    pages_ = new QStackedWidget(this);
    pages_->setFrameShape(QFrame::StyledPanel);
    int32_t index = 0;
    for (const char* title : DeravuMenus::kTabTitles) {
        tabs_->addTab(title);
        QWidget* page = options_.tabFactory ? options_.tabFactory(index, pages_) : nullptr;
        if (page == nullptr)
            page = new QWidget(pages_);
        page->setObjectName(title);
        pages_->addWidget(page);
        ++index;
    }
    connect(tabs_, &QTabBar::currentChanged, this, [this](int index) { presenter_.SelectPage(index); });
    layout->addWidget(tabs_);
    layout->addWidget(pages_, 1);

    auto* buttons =
        new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
    // Enter on a page's control reaches no button of the window.
    for (QAbstractButton* button : buttons->buttons())
        if (auto* push = qobject_cast<QPushButton*>(button))
            push->setAutoDefault(false);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(710, 536);

    trayMenu_ = MakeMenu(DeravuMenus::TrayMenu(), this);
    if (options_.trayAvailable) {
        tray_ = new QSystemTrayIcon(this);
        tray_->setContextMenu(trayMenu_);
        connect(tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
            if (reason == QSystemTrayIcon::DoubleClick)
                presenter_.OnTrayDoubleClick();
        });
    }
    presenter_.SetCloseExits(!options_.trayAvailable);
    presenter_.Init();
    if (!options_.trayAvailable)
        show();
}

CDeravuDlg::~CDeravuDlg() = default;

QMenu* CDeravuDlg::MakeMenu(const DeravuMenus::Menu& menu, QWidget* parent)
{
    auto* made = new QMenu(QString::fromStdString(menu.title), parent);
    for (const DeravuMenus::Item& item : menu.items) {
        if (item.command == DeravuMenus::kSeparator) {
            made->addSeparator();
            continue;
        }
        QAction* action = made->addAction(QString::fromStdString(item.text));
        action->setData(item.command);
        const int32_t command = item.command;
        connect(action, &QAction::triggered, this, [this, command] { presenter_.OnCommand(command); });
    }
    return made;
}

void CDeravuDlg::ShowMainWindow(bool show)
{
    RunOnThreadOf(*this, [this, show] { ShowWindow(show); });
}

void CDeravuDlg::ShowAssignPage(int32_t row)
{
    presenter_.ShowAssignPage();
    if (auto* page = dynamic_cast<CStripRowPage*>(pages_->widget(DeravuMenus::kAssignPage)))
        page->SelectStripRow(row);
}

void CDeravuDlg::closeEvent(QCloseEvent* event)
{
    if (presenter_.OnClose() == CDeravuDlgPresenter::CloseAction::Hide)
        event->ignore();
    else
        event->accept();
}

// OK and Cancel (Enter and Escape too) end Deravu.
void CDeravuDlg::accept()
{
    EndDeravu();
}

void CDeravuDlg::reject()
{
    EndDeravu();
}

void CDeravuDlg::EndDeravu()
{
    hide();
    commands_.Shutdown();
}

void CDeravuDlg::ShowPage(int32_t index, bool shown)
{
    if (shown)
        pages_->setCurrentIndex(index);
}

void CDeravuDlg::SetTabSelection(int32_t index)
{
    const QSignalBlocker blocked(tabs_);
    tabs_->setCurrentIndex(index);
}

void CDeravuDlg::ShowWindow(bool shown)
{
    if (!shown) {
        hide();
        return;
    }
    show();
    raise();
    activateWindow();
}

bool CDeravuDlg::NotifyTray(int32_t action, int32_t iconId, const std::string& tip)
{
    if (tray_ == nullptr)
        return false;
    switch (action) {
        case CDeravuDlgPresenter::kTrayAdd:
            tray_->setIcon(TrayIcon(iconId));
            tray_->setToolTip(QString::fromStdString(tip));
            tray_->show();
            return true;
        case CDeravuDlgPresenter::kTrayModify:
            tray_->setIcon(TrayIcon(iconId));
            return true;
        case CDeravuDlgPresenter::kTrayDelete:
            tray_->hide();
            return true;
        default:
            return false;
    }
}

void CDeravuDlg::CloseWindow()
{
    close();
}
