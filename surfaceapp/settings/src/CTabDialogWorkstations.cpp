#include "surfaceapp/settings/CTabDialogWorkstations.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "CWorkstationListView.h"

CTabDialogWorkstations::CTabDialogWorkstations(CWorkstationsCommands& commands, QWidget* parent)
    : CTabDialog(parent), presenter_(*this, commands)
{
    all_ = new CWorkstationListView(CWorkstationListView::kAllWorkstations, this);
    all_->setObjectName("All Workstations");
    mine_ = new CWorkstationListView(CWorkstationListView::kMyWorkstations, this);
    mine_->setObjectName("My Workstations");
    all_->SetPartner(mine_);
    mine_->SetPartner(all_);
    add_ = PageButton("Add  ->", this);
    remove_ = PageButton("<-  Remove", this);
    attach_ = PageButton("Attach", this);
    redirect_ = new QCheckBox("Redirect keyboard and mouse control to attached external workstation", this);

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel("All Workstations", this), 0, 0);
    grid->addWidget(new QLabel("My Workstations", this), 0, 2);
    grid->addWidget(all_, 1, 0);
    auto* middle = new QVBoxLayout();
    middle->addStretch();
    middle->addWidget(add_);
    middle->addWidget(remove_);
    middle->addWidget(attach_);
    middle->addStretch();
    grid->addLayout(middle, 1, 1);
    grid->addWidget(mine_, 1, 2);
    auto* hint = new QLabel(
        "Drag workstations to the My Workstations list, or select workstations and click the Add button to use them.",
        this);
    hint->setWordWrap(true);
    grid->addWidget(hint, 2, 0, 1, 3);
    grid->addWidget(redirect_, 3, 0, 1, 3);

    connect(all_, &QTreeWidget::itemSelectionChanged, this, [this] { presenter_.OnAllClicked(); });
    connect(mine_, &QTreeWidget::itemSelectionChanged, this, [this] { presenter_.OnMyClicked(); });
    connect(add_, &QPushButton::clicked, this, [this] { presenter_.OnAdd(all_->SelectedEntries()); });
    connect(remove_, &QPushButton::clicked, this, [this] { presenter_.OnRemove(mine_->SelectedEntries()); });
    connect(attach_, &QPushButton::clicked, this, [this] { presenter_.OnAttach(); });
    connect(redirect_, &QCheckBox::clicked, this, [this](bool ticked) { presenter_.OnRedirectClicked(ticked); });
    connect(all_, &CPartnerDragList::MovedToPartner, this, [this] { presenter_.OnAdd(all_->SelectedEntries()); });
    connect(mine_, &CPartnerDragList::MovedToPartner, this, [this] { presenter_.OnRemove(mine_->SelectedEntries()); });
    refresh_.setInterval(kRefreshMilliseconds);
    connect(&refresh_, &QTimer::timeout, this, [this] { presenter_.OnTimer(); });

    presenter_.Initialise();
}

CTabDialogWorkstations::~CTabDialogWorkstations() = default;

QTreeWidget* CTabDialogWorkstations::AllList() const
{
    return all_;
}

QTreeWidget* CTabDialogWorkstations::MyList() const
{
    return mine_;
}

QTreeWidgetItem* CTabDialogWorkstations::AllRowOf(const std::string& instanceId) const
{
    return all_->RowOf(instanceId);
}

QTreeWidgetItem* CTabDialogWorkstations::MyRowOf(const std::string& instanceId) const
{
    return mine_->RowOf(instanceId);
}

void CTabDialogWorkstations::showEvent(QShowEvent* event)
{
    CTabDialog::showEvent(event);
    refresh_.start();
}

void CTabDialogWorkstations::hideEvent(QHideEvent* event)
{
    refresh_.stop();
    CTabDialog::hideEvent(event);
}

void CTabDialogWorkstations::OnNodeEvent(int32_t, int32_t code, int32_t, int32_t)
{
    presenter_.OnNodeEvent(code);
}

void CTabDialogWorkstations::Refresh()
{
    presenter_.FillAllList();
    presenter_.FillMyList();
}

void CTabDialogWorkstations::ShowAllRows(const std::vector<WorkstationRow>& rows)
{
    const QSignalBlocker quiet(all_);
    all_->ShowRows(rows);
}

void CTabDialogWorkstations::ShowMyRows(const std::vector<WorkstationRow>& rows)
{
    const QSignalBlocker quiet(mine_);
    mine_->ShowRows(rows);
}

CWorkstationsView::Entries CTabDialogWorkstations::SelectedAll()
{
    return all_->SelectedEntries();
}

CWorkstationsView::Entries CTabDialogWorkstations::SelectedMine()
{
    return mine_->SelectedEntries();
}

void CTabDialogWorkstations::EnableAdd(bool on)
{
    add_->setEnabled(on);
}

void CTabDialogWorkstations::EnableRemove(bool on)
{
    remove_->setEnabled(on);
}

void CTabDialogWorkstations::EnableAttach(bool on)
{
    attach_->setEnabled(on);
}

void CTabDialogWorkstations::SetAttachText(const std::string& text)
{
    attach_->setText(QString::fromStdString(text));
}

bool CTabDialogWorkstations::RedirectTicked()
{
    return redirect_->isChecked();
}

void CTabDialogWorkstations::SetRedirectTicked(bool ticked)
{
    redirect_->setChecked(ticked);
}
