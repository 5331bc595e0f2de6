// CSplashWindow: the window that shows the start-up's progress: the title
// "Deravu", the last progress text and a bar from 0 to 100. User-interface
// thread only.
#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;

class CSplashWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kTitle = "Deravu";

    explicit CSplashWindow(QWidget* parent = nullptr);

    // A progress report: text null keeps the last text; percent is brought
    // into 0..100 and rounded (not a number: 0).
    void Update(const char* text, double percent);

    // The bar's value for a reported percentage.
    static int BarValue(double percent);

    QLabel* TextLabel() const { return text_; }
    QProgressBar* Bar() const { return bar_; }

private:
    QLabel* text_ = nullptr;
    QProgressBar* bar_ = nullptr;
};
