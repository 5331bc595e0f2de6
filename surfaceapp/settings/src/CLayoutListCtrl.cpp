/*
 * Lists the layouts and runs its own name editor, a QLineEdit laid over the name cell, instead of
 * the view's built-in editing. A double click on a name opens it; Enter, loss of focus, Escape or
 * another double click in the list ends it. The rows are not changed here: RenameEnded hands the
 * text and a flag to the page.
 */
#include "CLayoutListCtrl.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <utility>

CLayoutListCtrl::CLayoutListCtrl(QWidget* parent) : QTreeWidget(parent)
{
    setObjectName("Layouts");
    setColumnCount(3);
    setHeaderLabels({"", "Name", "Current"});
    headerItem()->setTextAlignment(0, Qt::AlignRight);
    header()->setStretchLastSection(false);
    header()->resizeSection(0, 30);
    header()->resizeSection(1, 358);
    header()->resizeSection(2, 60);
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
}

void CLayoutListCtrl::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (editor_ != nullptr) {
        // While a name is being edited, a double click just ends the edit, and an untouched name
        // counts as no rename.
        EndEdit(editor_->isModified());
        event->accept();
        return;
    }
    const QPoint at = event->position().toPoint();
    QTreeWidgetItem* item = itemAt(at);
    const int column = columnAt(at.x());
    if (column != kNameColumn) {
        // The selection follows the press; the page recalls it.
        QTreeWidget::mouseDoubleClickEvent(event);
        Q_EMIT RecallWanted();
        return;
    }
    event->accept();
    if (item != nullptr)
        BeginEdit(indexOfTopLevelItem(item));
}

void CLayoutListCtrl::BeginEdit(int row)
{
    QTreeWidgetItem* item = topLevelItem(row);
    if (item == nullptr)
        return;
    editedRow_ = row;
    editor_ = new QLineEdit(item->text(kNameColumn), viewport());
    editor_->setObjectName("Layout name");
    const QRect cell = visualItemRect(item);
    // The editor stands 3 pixels out above and below the row, so a 16-pixel row gets a 22-pixel
    // editor.
    editor_->setGeometry(header()->sectionViewportPosition(kNameColumn), cell.top() - 3,
                         header()->sectionSize(kNameColumn), cell.height() + 6);
    editor_->setFont(font());
    editor_->installEventFilter(this);
    editor_->show();
    editor_->setFocus();
    connect(editor_, &QLineEdit::editingFinished, this, [this] {
        // editingFinished comes on Enter and on loss of focus, so it may arrive when the edit is
        // already over.
        if (editor_ != nullptr)
            EndEdit(editor_->isModified());
    });
    Q_EMIT RenameBegun(row);
}

bool CLayoutListCtrl::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == editor_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        EndEdit(false);
        // Escape is swallowed so that it does not travel on and close a surrounding dialog.
        return true;
    }
    return QTreeWidget::eventFilter(watched, event);
}

int CLayoutListCtrl::CloseEditor(QString& name)
{
    // editor_ is cleared first because hiding a focused editor takes its focus away, which could
    // otherwise end the same edit twice. Deletion is deferred since the call may come from the
    // editor's own signal or event filter.
    QLineEdit* editor = std::exchange(editor_, nullptr);
    name = editor->text();
    editor->removeEventFilter(this);
    editor->disconnect(this);
    editor->hide();
    editor->deleteLater();
    return std::exchange(editedRow_, -1);
}

void CLayoutListCtrl::EndEdit(bool keep)
{
    if (editor_ == nullptr)
        return;
    QString name;
    const int row = CloseEditor(name);
    setFocus();
    Q_EMIT RenameEnded(row, name, keep);
}

void CLayoutListCtrl::AbandonEdit()
{
    if (editor_ == nullptr)
        return;
    QString name;
    const int row = CloseEditor(name);
    // Unlike EndEdit, this leaves the focus where it is and passes no text.
    Q_EMIT RenameEnded(row, QString(), false);
}
