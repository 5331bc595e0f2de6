#include "CWorkstationListView.h"

#include <QHeaderView>

namespace {

constexpr int kEntryRole = Qt::UserRole + 1;

}  // namespace

CWorkstationListView::CWorkstationListView(Kind kind, QWidget* parent)
    : CPartnerDragList(kDragType, parent), kind_(kind)
{
    setRootIsDecorated(false);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    if (kind_ == kAllWorkstations) {
        setHeaderLabels({"Workstation"});
        header()->resizeSection(0, 260);
    } else {
        setHeaderLabels({"Workstation", "Attached"});
        header()->resizeSection(0, 200);
        header()->resizeSection(kAttachedColumn, 60);
    }
    setSortingEnabled(true);
    sortByColumn(0, Qt::AscendingOrder);
}

CWorkstationListView::~CWorkstationListView() = default;

void CWorkstationListView::ShowRows(const std::vector<WorkstationRow>& rows)
{
    clear();
    entries_.clear();
    for (const WorkstationRow& row : rows) {
        auto* item = new QTreeWidgetItem();
        item->setText(0, QString::fromStdString(row.entry.displayName));
        item->setData(0, kEntryRole, static_cast<int>(entries_.size()));
        if (kind_ == kAllWorkstations) {
            if (!CWorkstationsPresenter::MaySelect(row)) {
                item->setFlags(Qt::ItemIsEnabled);
                item->setForeground(0, QColor(0xBE, 0xBE, 0xBE));
            }
        } else {
            item->setText(kAttachedColumn, QString::fromStdString(row.attached));
        }
        entries_.push_back(row.entry);
        addTopLevelItem(item);
    }
}

CWorkstationsCommands::Entries CWorkstationListView::SelectedEntries() const
{
    CWorkstationsCommands::Entries entries;
    for (int row = 0; row < topLevelItemCount(); ++row) {
        const QTreeWidgetItem* item = topLevelItem(row);
        if (!item->isSelected())
            continue;
        bool ok = false;
        const int at = item->data(0, kEntryRole).toInt(&ok);
        if (ok && at >= 0 && static_cast<size_t>(at) < entries_.size())
            entries.push_back(entries_[static_cast<size_t>(at)]);
    }
    return entries;
}

QTreeWidgetItem* CWorkstationListView::RowOf(const std::string& instanceId) const
{
    for (int row = 0; row < topLevelItemCount(); ++row) {
        QTreeWidgetItem* item = topLevelItem(row);
        bool ok = false;
        const int at = item->data(0, kEntryRole).toInt(&ok);
        if (ok && at >= 0 && static_cast<size_t>(at) < entries_.size() &&
            entries_[static_cast<size_t>(at)].instanceId == instanceId)
            return item;
    }
    return nullptr;
}
