/*
 * Shows which unit strip is assigned to what, and which parts of the surface are locked to the
 * application. The presenter holds the data: each refresh reads header, locks and rows from it
 * anew, and each user action goes to it. The list asks for the choices of a row through
 * ChoicesWanted and reports the pick through Chosen. codes_ runs parallel to the list rows, so
 * both are rebuilt together in RefreshStripList.
 */
#include "surfaceapp/settings/CTabDialogAssign.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "CAssignListCtrl.h"
#include "UnitTypeIcon.h"

CTabDialogAssign::CTabDialogAssign(std::function<QV2SurfaceList*()> units, QWidget* parent)
    : CTabDialog(parent), presenter_(std::move(units))
{
    list_ = new CAssignListCtrl(this);
    list_->setIconSize(QSize(32, 18));
    for (size_t image = 0; image < icons_.size(); ++image)
        icons_[image] = UnitTypeIcon(int32_t(image));
    header_ = new QLabel(this);
    header_->setObjectName("Application");
    numbers_ = new QCheckBox("Display application's track numbers", this);
    clear_ = PageButton("Clear All Assignments", this);
    const char* lockNames[] = {"Entire Surface", "Transport", "Monitor and Control Room"};
    for (size_t row = 0; row < lockBoxes_.size(); ++row) {
        lockBoxes_[row] = new QCheckBox(lockNames[row], this);
        lockTexts_[row] = new QLabel("(not locked)", this);
    }

    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout();
    top->addWidget(new QLabel("Application:", this));
    top->addWidget(header_, 1);
    layout->addLayout(top);
    layout->addWidget(list_, 1);
    auto* buttons = new QHBoxLayout();
    buttons->addWidget(numbers_);
    buttons->addStretch();
    buttons->addWidget(clear_);
    layout->addLayout(buttons);
    layout->addWidget(new QLabel("Lock to application:", this));
    auto* locks = new QGridLayout();
    for (size_t row = 0; row < lockBoxes_.size(); ++row) {
        locks->addWidget(lockBoxes_[row], int(row), 0);
        locks->addWidget(lockTexts_[row], int(row), 1);
    }
    locks->setColumnStretch(1, 1);
    layout->addLayout(locks);

    connect(list_, &CAssignListCtrl::ChoicesWanted, this, &CTabDialogAssign::OnChoicesWanted);
    connect(list_, &CAssignListCtrl::Chosen, this, &CTabDialogAssign::OnChosen);
    // The box holds its own state and nothing stores it here; Rows and Choices are both given the
    // tick, so the list and the choice box number tracks alike.
    connect(numbers_, &QCheckBox::clicked, this, [this] { RefreshStripList(); });
    connect(clear_, &QPushButton::clicked, this, &CTabDialogAssign::OnClearAll);
    for (size_t row = 0; row < lockBoxes_.size(); ++row)
        connect(lockBoxes_[row], &QCheckBox::clicked, this,
                [this, row](bool ticked) { OnLockClicked(int(row), ticked); });
}

CTabDialogAssign::~CTabDialogAssign() = default;

QTreeWidget* CTabDialogAssign::StripList() const
{
    return list_;
}

void CTabDialogAssign::Refresh()
{
    RefreshHeader();
    RefreshLocks();
    RefreshStripList();
}

void CTabDialogAssign::hideEvent(QHideEvent* event)
{
    // Closed before the page goes, so that no choice box outlasts the list it belongs to.
    list_->CloseChoices();
    CTabDialog::hideEvent(event);
}

void CTabDialogAssign::OnNodeEvent(int32_t, int32_t code, int32_t, int32_t)
{
    // A lock change touches only the lock rows, so the strip list, and a choice box open on it,
    // are left alone.
    if (CAssignPresenter::RebuildsPage(code))
        Refresh();
    else if (code == CAssignPresenter::kLockChangedEvent)
        RefreshLocks();
}

void CTabDialogAssign::RefreshHeader()
{
    header_->setText(QString::fromStdString(presenter_.Header()));
}

void CTabDialogAssign::RefreshLocks()
{
    const auto rows = presenter_.Locks();
    for (size_t row = 0; row < rows.size(); ++row) {
        // setChecked does not raise clicked, so showing a lock does not write it back through
        // OnLockClicked.
        lockBoxes_[row]->setChecked(rows[row].locked);
        lockBoxes_[row]->setEnabled(rows[row].enabled);
        lockTexts_[row]->setText(QString::fromStdString(rows[row].text));
    }
}

void CTabDialogAssign::RefreshStripList()
{
    // A choice box open on the old rows would take a choice from a stale
    // list: it closes.
    list_->CloseChoices();
    const std::vector<CAssignPresenter::Row> rows = presenter_.Rows(numbers_->isChecked());
    const QSignalBlocker quiet(list_);
    list_->clear();
    codes_.clear();
    QList<QTreeWidgetItem*> items;
    items.reserve(qsizetype(rows.size()));
    for (const CAssignPresenter::Row& row : rows) {
        auto* item = new QTreeWidgetItem();
        // An image outside the icon array takes icon 3: -1 gives 3, while 0 gives icon 0.
        item->setIcon(0, icons_[size_t(row.image >= 0 && row.image < int32_t(icons_.size()) ? row.image : 3)]);
        item->setText(1, QString::fromStdString(row.unit));
        item->setText(2, QString::fromStdString(row.assigned));
        items.push_back(item);
        // Pushed in the same pass as the item, so that codes_[n] is the code of list row n;
        // OnChoicesWanted relies on it.
        codes_.push_back(row.code);
    }
    list_->addTopLevelItems(items);
    list_->RestoreTopRow();
}

void CTabDialogAssign::SelectStripRow(int32_t row)
{
    // A row that does not exist leaves the selection and the focus as they are.
    if (row < 0 || row >= list_->topLevelItemCount())
        return;
    list_->clearSelection();
    QTreeWidgetItem* item = list_->topLevelItem(row);
    item->setSelected(true);
    list_->scrollToItem(item);
    list_->setFocus();
}

void CTabDialogAssign::OnChoicesWanted(int row)
{
    // The code marks the present assignment among the choices. A row without one, such as -1 or
    // one past the end, counts as code 0.
    const int current = row >= 0 && size_t(row) < codes_.size() ? codes_[size_t(row)] : 0;
    list_->FillChoices(presenter_.Choices(numbers_->isChecked()), current);
}

void CTabDialogAssign::OnChosen(int row, int choice)
{
    // Unlike the two handlers below, this one does not refresh the page itself.
    presenter_.Choose(row, choice);
}

void CTabDialogAssign::OnClearAll()
{
    presenter_.ClearAll();
    Refresh();
}

void CTabDialogAssign::OnLockClicked(int row, bool ticked)
{
    presenter_.SetLock(row, ticked);
    // The rows are read back, so the boxes show what the presenter holds and not merely what was
    // clicked; enabling and texts follow too.
    RefreshLocks();
}
