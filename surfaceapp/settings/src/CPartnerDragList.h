// CPartnerDragList: a list of a settings page whose selected rows are
// dragged only onto its partner list: the drag carries a private type, and
// a list takes a drop only from its partner while that one's drag runs.
// The source list makes the change when its drag ends with a move.
#pragma once

#include <QTreeWidget>

class QMimeData;
#include <string>

class CPartnerDragList : public QTreeWidget {
    Q_OBJECT
public:
    CPartnerDragList(std::string dragType, QWidget* parent);
    ~CPartnerDragList() override;

    void SetPartner(CPartnerDragList* partner) { partner_ = partner; }
    bool IsDragSource() const { return dragging_; }
    const std::string& DragType() const { return dragType_; }

Q_SIGNALS:
    // A drag from this list ended with a move onto the partner.
    void MovedToPartner();

protected:
    void startDrag(Qt::DropActions supported) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

    // Whether a drag from source carrying data may end here.
    bool TakesDrop(const QObject* source, const QMimeData* data) const;
    void SetDragging(bool dragging) { dragging_ = dragging; }

private:
    // A move from the partner list, else nothing.
    void Answer(QDropEvent* event) const;

    const std::string dragType_;
    CPartnerDragList* partner_ = nullptr;
    bool dragging_ = false;
};
