/*
 * Start-up window with a line of text above a progress bar. Update sets both, and BarValue brings
 * the percentage into the bar's range of 0 to 100.
 */
#include "surfaceapp/windows/CSplashWindow.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>
#include <cmath>

CSplashWindow::CSplashWindow(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::CustomizeWindowHint)
{
    setWindowTitle(kTitle);
    text_ = new QLabel(this);
    text_->setMinimumWidth(320);
    bar_ = new QProgressBar(this);
    bar_->setRange(0, 100);
    bar_->setValue(0);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text_);
    layout->addWidget(bar_);
}

int CSplashWindow::BarValue(double percent)
{
    // NaN fails both comparisons, so it needs its own test before lround.
    if (std::isnan(percent) || percent <= 0)
        return 0;
    if (percent >= 100)
        return 100;
    return static_cast<int>(std::lround(percent));
}

void CSplashWindow::Update(const char* text, double percent)
{
    // A null text keeps the line already shown.
    if (text != nullptr)
        text_->setText(QString::fromUtf8(text));
    bar_->setValue(BarValue(percent));
}
