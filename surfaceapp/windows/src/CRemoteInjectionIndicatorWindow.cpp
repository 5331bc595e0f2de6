#include "surfaceapp/windows/CRemoteInjectionIndicatorWindow.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

#include "RunOnThreadOf.h"

CRemoteInjectionIndicatorWindow::CRemoteInjectionIndicatorWindow(const std::string& caption, const std::string& text,
                                                                 QWidget* parent)
    : QFrame(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus)
{
    setWindowTitle(QString::fromStdString(caption));
    // It tells and takes nothing: showing it leaves the active window and
    // the keyboard focus where they were.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(2);
    label_ = new QLabel(QString::fromStdString(text), this);
    label_->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 16, 24, 16);
    layout->addWidget(label_);
}

void CRemoteInjectionIndicatorWindow::SetShown(bool shown)
{
    RunOnThreadOf(*this, [this, shown] { ApplyShown(shown); });
}

void CRemoteInjectionIndicatorWindow::ApplyShown(bool shown)
{
    if (shown == isVisible())
        return;
    if (shown && !placed_) {
        // Without a frame the window manager places nothing: the middle of
        // the primary screen, once; after that it stays where it was.
        adjustSize();
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            QRect area = rect();
            area.moveCenter(screen->availableGeometry().center());
            move(area.topLeft());
        }
        placed_ = true;
    }
    setVisible(shown);
    if (shown)
        raise();
}
