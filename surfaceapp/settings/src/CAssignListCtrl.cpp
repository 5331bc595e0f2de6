#include "CAssignListCtrl.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>

CAssignChoiceBox::CAssignChoiceBox(QWidget* parent) : QComboBox(parent)
{
    setObjectName("Assignment");
    setEditable(false);
}

void CAssignChoiceBox::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        Q_EMIT Cancelled();
        return;
    }
    QComboBox::keyPressEvent(event);
}

void CAssignChoiceBox::focusOutEvent(QFocusEvent* event)
{
    QComboBox::focusOutEvent(event);
    // The open list takes the focus while it shows.
    if (isVisible() && view() != nullptr && !view()->isVisible())
        Q_EMIT Cancelled();
}

CAssignListCtrl::CAssignListCtrl(QWidget* parent) : QTreeWidget(parent)
{
    setObjectName("Strips");
    setColumnCount(3);
    setHeaderLabels({"", "Strip", "Assigned To"});
    header()->setStretchLastSection(false);
    header()->resizeSection(0, 45);
    header()->resizeSection(1, 200);
    header()->resizeSection(2, 200);
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(this, &QTreeWidget::itemClicked, this, &CAssignListCtrl::OnItemClicked);
}

void CAssignListCtrl::OnItemClicked(QTreeWidgetItem* item, int column)
{
    if (item == nullptr || column != kAssignedColumn)
        return;
    const int row = indexOfTopLevelItem(item);
    if (row < 0)
        return;
    editedRow_ = row;
    topRow_ = verticalScrollBar()->value();
    restore_ = true;
    if (box_ == nullptr) {
        box_ = new CAssignChoiceBox(viewport());
        connect(box_, &QComboBox::activated, this, &CAssignListCtrl::OnActivated);
        connect(box_, &CAssignChoiceBox::Cancelled, this, &CAssignListCtrl::OnCancelled);
    }
    const QRect cell = visualItemRect(item);
    box_->setGeometry(header()->sectionViewportPosition(kAssignedColumn), cell.top(),
                      header()->sectionSize(kAssignedColumn), cell.height());
    Q_EMIT ChoicesWanted(row);
}

void CAssignListCtrl::FillChoices(const std::vector<std::string>& choices, int current)
{
    if (box_ == nullptr || editedRow_ < 0)
        return;
    const QSignalBlocker quiet(box_);
    box_->clear();
    for (const std::string& choice : choices)
        box_->addItem(QString::fromStdString(choice));
    box_->setCurrentIndex(current >= 0 && current < box_->count() ? current : 0);
    box_->show();
    box_->setFocus();
    box_->showPopup();
}

void CAssignListCtrl::OnActivated(int choice)
{
    const int row = editedRow_;
    if (row < 0 || choice < 0)
        return;
    if (QTreeWidgetItem* item = topLevelItem(row))
        item->setText(kAssignedColumn, box_->itemText(choice));
    box_->hidePopup();
    box_->hide();
    editedRow_ = -1;
    restore_ = true;
    Q_EMIT Chosen(row, choice);
}

void CAssignListCtrl::OnCancelled()
{
    if (box_ == nullptr || editedRow_ < 0)
        return;
    restore_ = false;
    editedRow_ = -1;
    box_->hidePopup();
    box_->hide();
}

void CAssignListCtrl::CloseChoices()
{
    if (box_ == nullptr || editedRow_ < 0)
        return;
    editedRow_ = -1;
    const QSignalBlocker quiet(box_);
    box_->hidePopup();
    box_->hide();
}

void CAssignListCtrl::RestoreTopRow()
{
    if (!restore_)
        return;
    restore_ = false;
    verticalScrollBar()->setValue(topRow_);
}
