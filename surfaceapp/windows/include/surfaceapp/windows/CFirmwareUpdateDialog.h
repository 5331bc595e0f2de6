// CFirmwareUpdateDialog: the firmware update window (status text, progress
// bar, Cancel, Update Firmware and Done), a view of CFirmwareUpdatePresenter,
// which holds its decisions. The update thread's calls reach the controls on
// the window's own thread.
#pragma once

#include <QDialog>
#include <string>

#include "surfaceapp/hardware/CFirmwareUpdateView.h"

class CFirmwareUpdatePresenter;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

class CFirmwareUpdateDialog : public QDialog, private CFirmwareUpdateView {
    Q_OBJECT
public:
    // presenter, whose units are set, outlives the dialog; the window is up
    // from here until it is closed or destroyed.
    explicit CFirmwareUpdateDialog(CFirmwareUpdatePresenter& presenter, QWidget* parent = nullptr);
    ~CFirmwareUpdateDialog() override;

    QPlainTextEdit* StatusText() const { return text_; }
    QProgressBar* Progress() const { return progress_; }
    QPushButton* CancelButton() const { return cancel_; }
    QPushButton* UpdateButton() const { return update_; }
    QPushButton* DoneButton() const { return done_; }

    // Escape and the close box ask as Cancel does: during a run they only
    // cancel.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ShowStatusText(const std::string& text) override;
    void ShowProgress(int percent) override;
    void ShowButtons(bool cancel, bool update, bool done) override;
    // Runs change now on the window's thread, or later there from another.
    template <typename Change>
    void OnWindowThread(Change change);
    void End(int result);

    CFirmwareUpdatePresenter& presenter_;
    QPlainTextEdit* text_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* update_ = nullptr;
    QPushButton* done_ = nullptr;
};
