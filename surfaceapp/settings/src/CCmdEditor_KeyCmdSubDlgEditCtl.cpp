#include "surfaceapp/settings/src/CCmdEditor_KeyCmdSubDlgEditCtl.h"

#include <QKeyEvent>

namespace {

bool IsClaimedKey(const QKeyEvent& key)
{
    switch (key.key()) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
            return true;
        default:
            return false;
    }
}

}  // namespace

bool CCmdEditor_KeyCmdSubDlgEditCtl::event(QEvent* event)
{
    // Tab reaches the focus chain before keyPressEvent; Esc is a shortcut
    // of the dialog unless the field overrides it.
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
        if (IsClaimedKey(*static_cast<QKeyEvent*>(event))) {
            event->accept();
            return true;
        }
    }
    return QLineEdit::event(event);
}

void CCmdEditor_KeyCmdSubDlgEditCtl::keyPressEvent(QKeyEvent* event)
{
    if (IsClaimedKey(*event)) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}
