// CProgressDialog: "Please wait ..." while the configuration is applied: a
// bar that steps every 100 ms and starts over once full, until the page
// closes it.
#pragma once

#include <QDialog>

class QProgressBar;
class QTimer;

class CProgressDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr const char* kCaption = "Please wait ...";
    static constexpr const char* kText = "Applying current Razev application configuration, please wait ...";
    static constexpr int kStep = 5;
    static constexpr int kPeriodMs = 100;

    explicit CProgressDialog(QWidget* parent = nullptr);
    QProgressBar* Bar() const { return bar_; }
    // One step of the bar, wrapping after the maximum.
    void Step();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QProgressBar* bar_ = nullptr;
    QTimer* timer_ = nullptr;
};
