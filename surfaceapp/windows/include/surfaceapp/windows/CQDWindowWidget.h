// CQDWindowWidget: a desktop window that shows a kit window's picture as
// it is drawn and hands the mouse to it as injected actions.
#pragma once

#include <QTimer>
#include <QWidget>

#include <cstdint>

class CQDWindow;
class QMouseEvent;

class CQDWindowWidget : public QWidget {
public:
    // window outlives the widget; shown at the picture's size, repainted
    // at the kit's update rate.
    explicit CQDWindowWidget(CQDWindow& window, QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    // From now on it shows and hides as the kit window's visibility says
    // (checked at each repaint).
    void FollowVisibility() { follow_ = true; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void Inject(int32_t left, int32_t right, QMouseEvent* event);

    CQDWindow& window_;
    QTimer repaint_;
    bool follow_ = false;
};
