// CAlertDialog: the window of an alert: title, message, detail and up to
// three buttons; the decisions are CAlertPresenter's.
#pragma once

#include <QDialog>
#include <array>
#include <string>

#include "surfaceapp/windows/CAlertPresenter.h"

class QPushButton;

class CAlertDialog : public QDialog {
    Q_OBJECT
public:
    CAlertDialog(const std::string& title, const std::string& message, const std::string& detail,
                 CAlertPresenter::Buttons buttons, CAlertPresenter::Callback callback, QWidget* parent = nullptr);

    QPushButton* Button(int button) const { return buttons_[size_t(button)]; }

private:
    CAlertPresenter presenter_;
    std::array<QPushButton*, CAlertPresenter::kButtonCount> buttons_{};
};
