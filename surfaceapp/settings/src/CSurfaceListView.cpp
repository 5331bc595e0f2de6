/*
 * Shows units as rows in one of two roles: a read-only list of all units, or the user's own units
 * with names that can be edited. Each row stores an index into units_, and selections are turned
 * into units and back through it, so rows and units_ are cleared and filled together. A rename is
 * never written into the row; the delegate reports it through RenameBegun and RenameEnded.
 */
#include "CSurfaceListView.h"

#include "UnitTypeIcon.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <algorithm>

namespace {

// Data role in column 0 that holds the row's index in units_.
constexpr int kRowRole = Qt::UserRole + 1;

// The name editor of "My Surfaces": reports the end of an edit to its list
// instead of writing the row, which refills from the units.
class CRenameDelegate : public QStyledItemDelegate {
public:
    explicit CRenameDelegate(CSurfaceListView& list) : QStyledItemDelegate(&list), list_(list) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        Q_EMIT list_.RenameBegun();
        return editor;
    }
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override
    {
        auto* line = qobject_cast<QLineEdit*>(editor);
        if (line == nullptr)
            return;
        // The view commits an editor before destroying it, so this flag tells destroyEditor that
        // the end has been reported.
        committed_ = true;
        // The modified flag lets the receiver tell a retyped name from one merely confirmed.
        Q_EMIT list_.RenameEnded(list_.topLevelItem(index.row()), line->text(), true, line->isModified());
    }
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override
    {
        // No commit came first, as after Escape, so the edit is reported as given up, with no item
        // and no name.
        if (!committed_)
            Q_EMIT list_.RenameEnded(nullptr, QString(), false, false);
        // One delegate serves all edits of the list, so the flag is lowered for the next one.
        committed_ = false;
        QStyledItemDelegate::destroyEditor(editor, index);
    }

private:
    CSurfaceListView& list_;
    // Mutable because the delegate's overrides are const.
    mutable bool committed_ = false;
};

}  // namespace

// Both roles pass the same drag type, which lets the two lists accept each other's drags once they
// are partners.
CSurfaceListView::CSurfaceListView(Role role, QWidget* parent) : CPartnerDragList(kDragType, parent), role_(role)
{
    for (int32_t image = 0; image < 4; ++image)
        icons_[size_t(image)] = UnitTypeIcon(image);
    setRootIsDecorated(false);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setIconSize(QSize(32, 18));
    if (role_ == kAllUnits) {
        setHeaderLabels({"Type", "Name", "Claimed By"});
        header()->resizeSection(0, 40);
        header()->resizeSection(1, 105);
        setEditTriggers(QAbstractItemView::NoEditTriggers);
    } else {
        setHeaderLabels({"Type", "Name"});
        header()->resizeSection(0, 40);
        header()->resizeSection(1, 196);
        setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
        setItemDelegateForColumn(kNameColumn, new CRenameDelegate(*this));
    }
}

CSurfaceListView::~CSurfaceListView() = default;

void CSurfaceListView::ClearRows()
{
    clear();
    units_.clear();
}

void CSurfaceListView::ShowRows(const std::vector<SurfaceRow>& rows)
{
    ClearRows();
    for (const SurfaceRow& row : rows) {
        auto* item = new QTreeWidgetItem(this);
        // An image outside 0 to 3 takes the nearest icon: 7 shows icon 3 and -1 shows icon 0.
        item->setIcon(0, icons_[size_t(std::clamp(row.image, 0, 3))]);
        item->setText(kNameColumn, QString::fromStdString(row.name));
        // Read before the unit is appended, the size is the index it will get: 0 for the first
        // row, 1 for the second.
        item->setData(0, kRowRole, static_cast<int>(units_.size()));
        if (role_ == kAllUnits) {
            item->setText(2, QString::fromStdString(row.claimedBy));
            if (!CSurfacesPresenter::MaySelect(row)) {
                // With the enabled flag alone the row can be neither selected nor dragged; the
                // grey text shows it.
                item->setFlags(Qt::ItemIsEnabled);
                for (int column = 0; column < 3; ++column)
                    item->setForeground(column, QColor(0xBE, 0xBE, 0xBE));
            }
        } else {
            item->setFlags(item->flags() | Qt::ItemIsEditable);
        }
        units_.push_back(row.unit);
    }
}

std::shared_ptr<SurfaceInfo> CSurfaceListView::UnitOf(const QTreeWidgetItem* item) const
{
    if (item == nullptr)
        return nullptr;
    bool ok = false;
    const int at = item->data(0, kRowRole).toInt(&ok);
    // A row without a valid index yields null, which SelectedUnits leaves out.
    if (!ok || at < 0 || static_cast<size_t>(at) >= units_.size())
        return nullptr;
    return units_[static_cast<size_t>(at)];
}

CSurfacesCommands::Units CSurfaceListView::SelectedUnits() const
{
    CSurfacesCommands::Units units;
    for (int row = 0; row < topLevelItemCount(); ++row) {
        const QTreeWidgetItem* item = topLevelItem(row);
        if (item->isSelected())
            if (std::shared_ptr<SurfaceInfo> unit = UnitOf(item))
                units.push_back(std::move(unit));
    }
    return units;
}

void CSurfaceListView::SelectUnits(const CSurfacesCommands::Units& units)
{
    for (int row = 0; row < topLevelItemCount(); ++row) {
        QTreeWidgetItem* item = topLevelItem(row);
        const std::shared_ptr<SurfaceInfo> unit = UnitOf(item);
        // Units match by shared pointer, so another object describing the same unit does not
        // count. Rows not in the list are deselected.
        item->setSelected(unit && std::find(units.begin(), units.end(), unit) != units.end());
    }
}

void CSurfaceListView::AbandonEdit()
{
    if (!IsEditing())
        return;
    for (QLineEdit* line : viewport()->findChildren<QLineEdit*>()) {
        // Clearing the flag first means that even a commit would report an unmodified name.
        line->setModified(false);
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        // Escape makes the delegate close the editor without committing, so destroyEditor reports
        // the end as not committed.
        QCoreApplication::sendEvent(line, &escape);
    }
}

bool CSurfaceListView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    // The edit triggers apply to the whole row, so a double click on the type column has to be
    // turned away here.
    if (role_ != kMyUnits || index.column() != kNameColumn)
        return false;
    return QTreeWidget::edit(index, trigger, event);
}
