/*
 * Lists the layouts of the application and recalls, stores, clears or renames them through the
 * presenter. A layout is known by its row in the list, counted from 0, with -1 for no selection.
 * Each button handler takes the selected row, hands it to the presenter and then refreshes the
 * whole page. A refresh rebuilds the rows but keeps the selected position, and the buttons are set
 * last because they depend on it.
 */
#include "surfaceapp/settings/CTabDialogLayouts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "CLayoutListCtrl.h"

CTabDialogLayouts::CTabDialogLayouts(ClearAllQuestion ask, QWidget* parent)
    : CTabDialog(parent), ask_(std::move(ask)), clock_([] { return std::time(nullptr); })
{
    list_ = new CLayoutListCtrl(this);
    header_ = new QLabel(this);
    header_->setObjectName("Application");
    recall_ = PageButton("Recall", this);
    store_ = PageButton("Store", this);
    clear_ = PageButton("Clear", this);
    clearAll_ = PageButton("Clear All", this);

    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout();
    top->addWidget(new QLabel("Application:", this));
    top->addWidget(header_, 1);
    layout->addLayout(top);
    auto* middle = new QHBoxLayout();
    middle->addWidget(list_, 1);
    auto* buttons = new QVBoxLayout();
    for (QPushButton* button : {recall_, store_, clear_, clearAll_})
        buttons->addWidget(button);
    buttons->addStretch();
    middle->addLayout(buttons);
    layout->addLayout(middle, 1);

    connect(recall_, &QPushButton::clicked, this, &CTabDialogLayouts::OnRecall);
    connect(store_, &QPushButton::clicked, this, &CTabDialogLayouts::OnStore);
    connect(clear_, &QPushButton::clicked, this, &CTabDialogLayouts::OnClear);
    connect(clearAll_, &QPushButton::clicked, this, &CTabDialogLayouts::OnClearAll);
    connect(list_, &QTreeWidget::itemSelectionChanged, this, &CTabDialogLayouts::RefreshButtons);
    connect(list_, &CLayoutListCtrl::RecallWanted, this, &CTabDialogLayouts::OnRecall);
    connect(list_, &CLayoutListCtrl::RenameBegun, this, [this] {
        // The editor needs Enter to commit and Escape to cancel, so the page lets both keys
        // through until RenameEnded.
        SetBlockEnterEscape(false);
        // The ticket is taken when the editor opens and handed back with the new name, so the
        // presenter can tell which state of the layouts the rename was begun on.
        renameTicket_ = presenter_.BeginRename();
    });
    connect(list_, &CLayoutListCtrl::RenameEnded, this, [this](int row, const QString& name, bool committed) {
        // Put back before the early return below, so the keys are blocked again after a cancelled
        // or refused rename too.
        SetBlockEnterEscape(true);
        // A cancelled edit does not reach the presenter, and the row takes the new text only when
        // Rename accepts it.
        if (!committed || !presenter_.Rename(renameTicket_, row, name.toStdString()))
            return;
        if (QTreeWidgetItem* item = list_->topLevelItem(row))
            item->setText(CLayoutListCtrl::kNameColumn, name);
    });
}

CTabDialogLayouts::~CTabDialogLayouts() = default;

QTreeWidget* CTabDialogLayouts::List() const
{
    return list_;
}

void CTabDialogLayouts::Refresh()
{
    header_->setText(QString::fromStdString(presenter_.Header()));
    RefreshLayoutList();
    // The rebuild runs with the list's signals blocked, so the selection change does not update
    // the buttons; this call does.
    RefreshButtons();
}

void CTabDialogLayouts::hideEvent(QHideEvent* event)
{
    // Ended while the list is still shown, so that no editor is left open on a hidden page.
    list_->AbandonEdit();
    CTabDialog::hideEvent(event);
}

void CTabDialogLayouts::OnNodeEvent(int32_t, int32_t code, int32_t, int32_t)
{
    if (CLayoutsPresenter::RefreshesPage(code))
        Refresh();
}

int32_t CTabDialogLayouts::GetSelectedLayout() const
{
    const QList<QTreeWidgetItem*> selected = list_->selectedItems();
    // The row index serves as the layout number: the third row gives 2.
    return selected.isEmpty() ? -1 : list_->indexOfTopLevelItem(selected.front());
}

void CTabDialogLayouts::RefreshButtons()
{
    // With nothing selected the presenter is asked with -1, so it also decides what stays enabled
    // then.
    const CLayoutsPresenter::Buttons buttons = presenter_.ButtonsFor(GetSelectedLayout());
    recall_->setEnabled(buttons.recall);
    store_->setEnabled(buttons.store);
    clear_->setEnabled(buttons.clear);
    clearAll_->setEnabled(buttons.clearAll);
}

void CTabDialogLayouts::RefreshLayoutList()
{
    // A rename begun on the old rows would name whatever row stands there
    // now: it ends unrenamed.
    list_->AbandonEdit();
    // Read before clear, which drops the selection.
    const int32_t selected = GetSelectedLayout();
    const std::vector<CLayoutsPresenter::Row> rows = presenter_.Rows();
    // Otherwise clear and the reselection below would run RefreshButtons while the list is half
    // built.
    const QSignalBlocker quiet(list_);
    list_->clear();
    QList<QTreeWidgetItem*> items;
    for (const CLayoutsPresenter::Row& row : rows) {
        auto* item = new QTreeWidgetItem();
        item->setText(0, QString::fromStdString(row.number));
        item->setTextAlignment(0, Qt::AlignRight | Qt::AlignVCenter);
        item->setText(1, QString::fromStdString(row.name));
        item->setText(2, QString::fromStdString(row.current));
        items.push_back(item);
    }
    list_->addTopLevelItems(items);
    // The position is restored, not the layout that stood there. If row 5 was selected and only
    // four rows come back, nothing is selected.
    if (selected >= 0 && selected < list_->topLevelItemCount())
        list_->topLevelItem(selected)->setSelected(true);
}

void CTabDialogLayouts::OnRecall()
{
    const int32_t selected = GetSelectedLayout();
    if (selected < 0)
        return;
    presenter_.Recall(selected);
    Refresh();
}

void CTabDialogLayouts::OnStore()
{
    const int32_t selected = GetSelectedLayout();
    if (selected < 0)
        return;
    // The time comes from clock_, which gives the system time unless another clock is put in its
    // place.
    presenter_.Store(selected, clock_());
    Refresh();
}

void CTabDialogLayouts::OnClear()
{
    const int32_t selected = GetSelectedLayout();
    if (selected < 0)
        return;
    presenter_.Clear(selected);
    Refresh();
}

void CTabDialogLayouts::OnClearAll()
{
    // The answer goes to the presenter as it is, and without a question to ask it is 0. Unlike the
    // other handlers this one needs no selected row.
    presenter_.ClearAll(ask_ ? ask_() : 0);
    Refresh();
}
