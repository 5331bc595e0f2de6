/*
 * Lets the user choose which of the known units are in use, and order, rename, inspect and update
 * them. The page is the view of presenter_: clicks go to the presenter, which comes back through
 * the Show, Enable and Selected methods. Drags skip it and go straight to commands_. When the
 * lists change, on whatever thread, OnListsChanged is posted to the user interface thread and
 * refills both lists. A timer can also press Add and Remove at random as an automatic test.
 */
#include "surfaceapp/settings/CTabDialogSurfaces.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <cstdlib>

#include "CSurfaceListView.h"
#include "surfaceapp/hardware/CFirmwareUpdatePresenter.h"
#include "surfaceapp/hardware/SurfaceInfo.h"
#include "surfaceapp/settings/presenters/CMainQueuePost.h"
#include "surfaceapp/windows/CFirmwareUpdateDialog.h"
#include "surfaceapp/windows/CGetInfoDialog.h"

// The presenter is given the page before any widget exists, so its fills may run only once the
// lists and buttons below are made. random_ yields 0 to 32767.
CTabDialogSurfaces::CTabDialogSurfaces(CSurfacesCommands& commands, TraySetter tray, QWidget* parent)
    : CTabDialog(parent),
      commands_(commands),
      tray_(std::move(tray)),
      random_([] { return std::rand() % 32768; }),
      presenter_(*this, commands)
{
    all_ = new CSurfaceListView(CSurfaceListView::kAllUnits, this);
    all_->setObjectName("All Surfaces");
    mine_ = new CSurfaceListView(CSurfaceListView::kMyUnits, this);
    mine_->setObjectName("My Surfaces");
    // Each list must know the other, as it takes drags from its partner only.
    all_->SetPartner(mine_);
    mine_->SetPartner(all_);
    add_ = PageButton("Add  ->", this);
    remove_ = PageButton("<-  Remove", this);
    info_ = PageButton("Show Info...", this);
    update_ = PageButton("Update Firmware", this);
    up_ = new QToolButton(this);
    up_->setArrowType(Qt::UpArrow);
    up_->setObjectName("Up");
    down_ = new QToolButton(this);
    down_->setArrowType(Qt::DownArrow);
    down_->setObjectName("Down");
    autoGrab_ = new QComboBox(this);
    autoGrab_->addItems({"All surfaces", "My surfaces only"});
    controlBanks_ = new QCheckBox("Zozivi Control banks independently", this);
    autoTest_ = PageButton("START AUTO TEST", this);
    filterLabel_ = new QLabel("Auto test randomly adds/removes surfaces with names containing", this);
    filter_ = new QLineEdit(this);

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel("All Surfaces", this), 0, 0);
    grid->addWidget(new QLabel("My Surfaces", this), 0, 2);
    grid->addWidget(all_, 1, 0, 4, 1);
    auto* middle = new QVBoxLayout();
    middle->addStretch();
    middle->addWidget(add_);
    middle->addWidget(remove_);
    middle->addWidget(info_);
    middle->addWidget(update_);
    middle->addStretch();
    grid->addLayout(middle, 1, 1, 4, 1);
    grid->addWidget(mine_, 1, 2, 4, 1);
    auto* order = new QVBoxLayout();
    order->addWidget(up_);
    order->addWidget(down_);
    order->addStretch();
    grid->addLayout(order, 1, 3, 4, 1);
    auto* grab = new QHBoxLayout();
    grab->addWidget(new QLabel("Automatically Add:", this));
    grab->addWidget(autoGrab_);
    grab->addStretch();
    grid->addLayout(grab, 5, 0);
    grid->addWidget(controlBanks_, 5, 2);
    auto* hint = new QLabel(
        "Drag surfaces to the My Surfaces list, or select surfaces and click the Add button to use them.", this);
    hint->setWordWrap(true);
    grid->addWidget(hint, 6, 0, 1, 4);
    auto* test = new QHBoxLayout();
    test->addWidget(autoTest_);
    test->addWidget(filterLabel_);
    test->addWidget(filter_);
    grid->addLayout(test, 7, 0, 1, 4);
    // Hidden from the start; showEvent brings them up when Alt is held.
    ShowAutoTestControls(false);

    connect(all_, &QTreeWidget::itemSelectionChanged, this, [this] { presenter_.OnKnownClicked(); });
    connect(mine_, &QTreeWidget::itemSelectionChanged, this, [this] { presenter_.OnInUseClicked(); });
    // The flag tells the presenter that the add came from a double click; the button and the
    // automatic test pass false.
    connect(all_, &QTreeWidget::itemDoubleClicked, this, [this] { presenter_.OnAdd(true); });
    connect(add_, &QPushButton::clicked, this, [this] { presenter_.OnAdd(false); });
    connect(remove_, &QPushButton::clicked, this, [this] { presenter_.OnRemove(); });
    connect(up_, &QToolButton::clicked, this, [this] { presenter_.OnMove(-1); });
    connect(down_, &QToolButton::clicked, this, [this] { presenter_.OnMove(1); });
    connect(info_, &QPushButton::clicked, this, &CTabDialogSurfaces::OnShowInfo);
    connect(update_, &QPushButton::clicked, this, &CTabDialogSurfaces::OnUpdateFirmware);
    // The signal comes from the list the rows were dragged out of, so the units are that list's
    // selection: from all_ they are added, and from mine_, below, they are removed.
    connect(all_, &CSurfaceListView::MovedToPartner, this, [this] {
        commands_.AddSurfaces(presenter_.GetSelected(false, CSurfacesPresenter::Pick::Selection),
                              CSurfacesPresenter::kListFlags);
    });
    connect(mine_, &CSurfaceListView::MovedToPartner, this, [this] {
        commands_.RemoveSurfaces(presenter_.GetSelected(true, CSurfacesPresenter::Pick::Selection),
                                 CSurfacesPresenter::kListFlags);
    });
    // While a name is edited, Enter and Escape belong to the editor.
    connect(mine_, &CSurfaceListView::RenameBegun, this, [this] { SetBlockEnterEscape(false); });
    connect(mine_, &CSurfaceListView::RenameEnded, this,
            [this](QTreeWidgetItem* item, const QString& text, bool committed, bool modified) {
                // Blocked again however the edit ended; only a committed text goes on to the
                // presenter.
                SetBlockEnterEscape(true);
                if (committed)
                    presenter_.OnRenamed(mine_->UnitOf(item), text.toStdString(), modified);
            });
    // activated is raised only by the user's choice, so the setCurrentIndex calls on this page do
    // not write the setting back.
    connect(autoGrab_, &QComboBox::activated, this, [this](int item) { presenter_.OnAutoGrabChosen(item); });
    connect(controlBanks_, &QCheckBox::clicked, this, [this](bool ticked) { presenter_.OnControlBanksTicked(ticked); });
    connect(autoTest_, &QPushButton::clicked, this, &CTabDialogSurfaces::OnAutoTestButton);
    connect(filter_, &QLineEdit::textChanged, this,
            [this](const QString& text) { presenter_.SetAutoTestFilter(text.toStdString()); });
    // Single shot, because each tick starts the next wait itself with a new random length.
    autoTestTimer_.setSingleShot(true);
    connect(&autoTestTimer_, &QTimer::timeout, this, &CTabDialogSurfaces::OnAutoTestTick);

    // The first fill is made by hand, as the connection below reports only later changes.
    presenter_.FillAllSurfaces();
    presenter_.FillMySurfaces();
    // Raised on the thread that changed a list, perhaps while the page goes:
    // only the posted call touches the page.
    listsChanged_ = commands_.ConnectListsChanged(
        [this, alive = Alive()] { CMainQueuePost::RunOnUserInterfaceThread(alive, [this] { OnListsChanged(); }); });
    autoGrab_->setCurrentIndex(CSurfacesPresenter::AutoGrabItem());
    controlBanks_->setChecked(CSurfacesPresenter::ControlBanksTicked());
}

CTabDialogSurfaces::~CTabDialogSurfaces()
{
    // Dropped in the destructor body, while the members are still whole, so it does not depend on
    // the order in which they are destroyed.
    listsChanged_.reset();
}

QTreeWidget* CTabDialogSurfaces::AllList() const
{
    return all_;
}

QTreeWidget* CTabDialogSurfaces::MyList() const
{
    return mine_;
}

void CTabDialogSurfaces::OnListsChanged()
{
    presenter_.FillAllSurfaces();
    presenter_.FillMySurfaces();
}

void CTabDialogSurfaces::showEvent(QShowEvent* event)
{
    CTabDialog::showEvent(event);
    // Read at each show, so showing the page again without Alt hides the test controls.
    ShowAutoTestControls((QApplication::keyboardModifiers() & Qt::AltModifier) != 0);
    // The two settings are read again here, since they may have changed while the page was hidden.
    autoGrab_->setCurrentIndex(CSurfacesPresenter::AutoGrabItem());
    controlBanks_->setChecked(CSurfacesPresenter::ControlBanksTicked());
}

void CTabDialogSurfaces::hideEvent(QHideEvent* event)
{
    mine_->AbandonEdit();
    // Set whether or not an editor was open, so the page does not come back with the block still
    // off.
    SetBlockEnterEscape(true);
    CTabDialog::hideEvent(event);
}

void CTabDialogSurfaces::ShowAutoTestControls(bool shown)
{
    for (QWidget* control :
         {static_cast<QWidget*>(autoTest_), static_cast<QWidget*>(filterLabel_), static_cast<QWidget*>(filter_)}) {
        control->setVisible(shown);
        // Disabled as well as hidden, so the controls cannot act while they are out of sight.
        control->setEnabled(shown);
    }
}

void CTabDialogSurfaces::ShowAllRows(const std::vector<SurfaceRow>& rows)
{
    // The presenter is filling the list at this point. A selection change raised by the new rows
    // would call it back through OnKnownClicked in the middle of that.
    const QSignalBlocker quiet(all_);
    all_->ShowRows(rows);
}

void CTabDialogSurfaces::ShowMyRows(const std::vector<SurfaceRow>& rows, const CSurfacesCommands::Units& selected)
{
    const QSignalBlocker quiet(mine_);
    mine_->ShowRows(rows);
    // The units can be selected only after their rows exist. The presenter passes the selection
    // in, because the rebuild does not keep it.
    mine_->SelectUnits(selected);
}

CSurfacesCommands::Units CTabDialogSurfaces::SelectedKnown()
{
    return all_->SelectedUnits();
}

CSurfacesCommands::Units CTabDialogSurfaces::SelectedInUse()
{
    return mine_->SelectedUnits();
}

void CTabDialogSurfaces::EnableAdd(bool on)
{
    add_->setEnabled(on);
}

void CTabDialogSurfaces::EnableRemove(bool on)
{
    remove_->setEnabled(on);
}

void CTabDialogSurfaces::EnableInfo(bool on)
{
    info_->setEnabled(on);
}

void CTabDialogSurfaces::EnableUpdate(bool on)
{
    update_->setEnabled(on);
}

void CTabDialogSurfaces::EnableControlBanks(bool on)
{
    controlBanks_->setEnabled(on);
}

void CTabDialogSurfaces::SetTrayIcon(int32_t iconId)
{
    // Later: the first fill comes while the main window is still being
    // made, before it has its icon.
    QMetaObject::invokeMethod(
        this,
        [this, iconId] {
            // The page is the context of the queued call, so a call still waiting when the page is
            // destroyed is dropped. An empty tray_ is skipped.
            if (tray_)
                tray_(iconId);
        },
        Qt::QueuedConnection);
}

void CTabDialogSurfaces::OnShowInfo()
{
    // This copy holds the units by shared pointer, so they stay alive and the same ones are
    // switched back below, even if the lists change while the dialog runs.
    const CSurfacesCommands::Units units = presenter_.InfoUnits();
    if (units.empty())
        return;
    // The units with displays of their own show their versions there while
    // the dialog is open.
    for (const std::shared_ptr<SurfaceInfo>& unit : units)
        unit->ShowUnitInfo(true);
    // Several units may show their versions, but the dialog describes the first one only, titled
    // with its label or, if that is empty, its name.
    const std::string label = units.front()->GetLabel();
    CGetInfoDialog dialog(label.empty() ? units.front()->GetName() : label,
                          CSurfacesPresenter::InfoText(*units.front()), this);
    dialog.exec();
    // exec returns only when the dialog is closed, so each unit leaves the info display exactly
    // then.
    for (const std::shared_ptr<SurfaceInfo>& unit : units)
        unit->ShowUnitInfo(false);
}

void CTabDialogSurfaces::OnUpdateFirmware()
{
    // Declared before the dialog that uses it, so it is destroyed after it. The firmware manager
    // is fetched through the lambda when asked for, not kept here.
    CFirmwareUpdatePresenter firmware([this] { return commands_.FirmwareManager(); });
    firmware.SetUnits(presenter_.GetSelected(true, CSurfacesPresenter::Pick::Selection));
    CFirmwareUpdateDialog dialog(firmware, this);
    dialog.exec();
    // The update may have changed what the rows show, so the list is filled again once the dialog
    // is closed.
    presenter_.FillMySurfaces();
}

void CTabDialogSurfaces::OnAutoTestButton()
{
    // One button does both: while the test runs, a press stops the timer first, so no further tick
    // follows, and then clears the running state.
    if (presenter_.AutoTestRunning()) {
        autoTestTimer_.stop();
        presenter_.SetAutoTestRunning(false);
        autoTest_->setText("START AUTO TEST");
        return;
    }
    presenter_.SetAutoTestRunning(true);
    autoTest_->setText("STOP AUTO TEST");
    StartAutoTestTimer();
}

void CTabDialogSurfaces::StartAutoTestTimer()
{
    // A new random number is drawn for each wait, so the steps come at uneven times.
    autoTestTimer_.start(CSurfacesPresenter::AutoTestInterval(random_()));
}

void CTabDialogSurfaces::OnAutoTestTick()
{
    // The presenter picks the step and is told only whether the list of all units has rows.
    switch (presenter_.NextAutoTestStep(all_->topLevelItemCount() > 0)) {
        // As the buttons do, which may be disabled while the selection is
        // ignored.
        case CSurfacesPresenter::Step::Add:
            presenter_.OnAdd(false);
            break;
        case CSurfacesPresenter::Step::Remove:
            presenter_.OnRemove();
            break;
        case CSurfacesPresenter::Step::None:
            break;
    }
    // Asked after the step, so a test stopped in the meantime sets no new timer. A tick without a
    // step still leads to the next one.
    if (presenter_.AutoTestRunning())
        StartAutoTestTimer();
}
