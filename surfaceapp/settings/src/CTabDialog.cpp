/*
 * A page lives between showEvent and hideEvent: showing it connects it to the node events and
 * refreshes it, hiding it drops the connection. Derived pages fill themselves in Refresh and react
 * in OnNodeEvent, which does nothing here.
 */
#include "surfaceapp/settings/CTabDialog.h"

#include <QKeyEvent>
#include <QPushButton>

#include "surfaceapp/settings/presenters/CNodeEventLink.h"

CTabDialog::CTabDialog(QWidget* parent) : QWidget(parent)
{
    // Key events a control leaves go up to the page, where this filter
    // stops them before the window takes Enter as OK and Escape as Cancel.
    installEventFilter(this);
}

CTabDialog::~CTabDialog() = default;

bool CTabDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (blockEnterEscape_ && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
            event->accept();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CTabDialog::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Connecting before Refresh leaves no gap in which a change is neither read nor reported.
    if (ListensToNodeEvents())
        SetNodeConnection(CNodeEventLink::Connect(
            alive_, [this](int32_t surface, int32_t code, int32_t a, int32_t b) { OnNodeEvent(surface, code, a, b); }));
    Refresh();
}

void CTabDialog::hideEvent(QHideEvent* event)
{
    SetNodeConnection(nullptr);
    QWidget::hideEvent(event);
}

void CTabDialog::OnNodeEvent(int32_t, int32_t, int32_t, int32_t) {}

QPushButton* CTabDialog::PageButton(const char* text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    // In a QDialog push buttons are auto-default, so Enter would press one of them.
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}
