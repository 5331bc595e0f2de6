/*
 * Runs a drag between two partner lists in which no row data travels. The source raises dragging_
 * and waits in exec; the partner checks the drag and answers it with a move or a refusal. The
 * source then emits MovedToPartner, on which the rows can be changed.
 */
#include "CPartnerDragList.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QMimeData>

CPartnerDragList::CPartnerDragList(std::string dragType, QWidget* parent)
    : QTreeWidget(parent), dragType_(std::move(dragType))
{
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(false);
    setDragDropMode(QAbstractItemView::DragDrop);
}

CPartnerDragList::~CPartnerDragList() = default;

void CPartnerDragList::startDrag(Qt::DropActions)
{
    if (selectedItems().isEmpty())
        return;
    dragging_ = true;
    auto* drag = new QDrag(this);
    auto* data = new QMimeData;
    // The payload is empty because the format name alone marks the drag.
    data->setData(QString::fromStdString(dragType_), QByteArray());
    drag->setMimeData(data);
    if (QTreeWidgetItem* first = selectedItems().first(); !first->icon(0).isNull())
        drag->setPixmap(first->icon(0).pixmap(32, 18));
    // exec returns when the drag is over, so dragging_ covers just that span and is already down
    // when MovedToPartner is emitted.
    const Qt::DropAction done = drag->exec(Qt::MoveAction);
    dragging_ = false;
    if (done == Qt::MoveAction)
        Q_EMIT MovedToPartner();
}

bool CPartnerDragList::TakesDrop(const QObject* source, const QMimeData* data) const
{
    // Without a partner every drop is refused, and so is one from this list itself unless it is
    // its own partner.
    return partner_ != nullptr && source == partner_ && partner_->IsDragSource() && data != nullptr &&
           data->hasFormat(QString::fromStdString(dragType_));
}

void CPartnerDragList::Answer(QDropEvent* event) const
{
    if (!TakesDrop(event->source(), event->mimeData())) {
        event->ignore();
        return;
    }
    // Forcing the move makes the source's exec return MoveAction.
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void CPartnerDragList::dragEnterEvent(QDragEnterEvent* event)
{
    Answer(event);
}

void CPartnerDragList::dragMoveEvent(QDragMoveEvent* event)
{
    Answer(event);
}

// The drop only answers: the source list makes the change when its drag
// ends with the move.
void CPartnerDragList::dropEvent(QDropEvent* event)
{
    Answer(event);
}
