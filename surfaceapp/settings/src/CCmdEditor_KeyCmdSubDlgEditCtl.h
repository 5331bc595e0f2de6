// CCmdEditor_KeyCmdSubDlgEditCtl: the keystroke page's one-line text field,
// which keeps every key for itself: Tab, Enter and Esc typed in it neither
// move the focus nor act on the window.
#pragma once

#include <QLineEdit>

class CCmdEditor_KeyCmdSubDlgEditCtl : public QLineEdit {
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};
