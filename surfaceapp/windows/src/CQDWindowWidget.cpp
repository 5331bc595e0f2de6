/*
 * Presents a CQDWindow as a desktop widget and sends the user's mouse input back into it. A timer
 * started in the constructor asks for repaints and, while follow_ is set, copies the window's
 * visibility to the widget. Presses, releases and double clicks go through Inject, which picks the
 * left or right message; moves go to the window directly.
 */
#include "surfaceapp/windows/CQDWindowWidget.h"

#include <QMouseEvent>
#include <QPainter>

#include "surfaceapp/draw/CQDView.h"
#include "surfaceapp/draw/CQDWindow.h"

namespace {

constexpr int kRepaintMilliseconds = 16;

uint32_t KeysOf(const QMouseEvent& event)
{
    uint32_t keys = 0;
    if (event.modifiers().testFlag(Qt::ShiftModifier))
        keys |= CQDView::kKeyShift;
    if (event.modifiers().testFlag(Qt::ControlModifier))
        keys |= CQDView::kKeyControl;
    return keys;
}

}  // namespace

CQDWindowWidget::CQDWindowWidget(CQDWindow& window, QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags), window_(window)
{
    const tDrawRect frame = window_.GetFrame();
    setWindowTitle(QString::fromStdString(window_.GetName()));
    // The size is read once and then fixed, so picture and mouse positions need no scaling.
    setFixedSize(int(frame.width), int(frame.height));
    repaint_.setInterval(kRepaintMilliseconds);
    connect(&repaint_, &QTimer::timeout, this, [this] {
        if (follow_ && isVisible() != window_.IsVisible())
            setVisible(window_.IsVisible());
        update();
    });
    repaint_.start();
}

void CQDWindowWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(0, 0, window_.GetPicture());
}

void CQDWindowWidget::Inject(int32_t left, int32_t right, QMouseEvent* event)
{
    const QPointF at = event->position();
    // button() is the one button that caused the event; other buttons send nothing.
    if (event->button() == Qt::LeftButton)
        window_.InjectMouse(left, KeysOf(*event), float(at.x()), float(at.y()));
    else if (event->button() == Qt::RightButton)
        window_.InjectMouse(right, KeysOf(*event), float(at.x()), float(at.y()));
}

void CQDWindowWidget::mousePressEvent(QMouseEvent* event)
{
    Inject(CQDWindow::kMouseLeftDown, CQDWindow::kMouseRightDown, event);
}

void CQDWindowWidget::mouseReleaseEvent(QMouseEvent* event)
{
    Inject(CQDWindow::kMouseLeftUp, CQDWindow::kMouseRightUp, event);
}

void CQDWindowWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    Inject(CQDWindow::kMouseLeftDouble, CQDWindow::kMouseRightDouble, event);
}

void CQDWindowWidget::mouseMoveEvent(QMouseEvent* event)
{
    // Qt reports NoButton for a move, so Inject would drop it.
    const QPointF at = event->position();
    window_.InjectMouse(CQDWindow::kMouseMove, KeysOf(*event), float(at.x()), float(at.y()));
}
