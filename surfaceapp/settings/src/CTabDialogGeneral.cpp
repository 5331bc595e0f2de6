/*
 * Edits the general options: the switches, the solo mode, the wheel sensitivity and, when Alt is
 * held as the page is shown, the event logging. There is no apply step, since each control writes
 * its value through CGeneralPresenter as it is used. The wheel sliders work on one set of values
 * at a time, named by applicationText_: empty for the global set, otherwise the application in
 * focus. RefreshWheels sets that name and StoreWheel writes under it, so the two must stay in
 * step.
 */
#include "surfaceapp/settings/CTabDialogGeneral.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "CLoggingDialog.h"
#include "surfaceapp/settings/presenters/CGeneralPresenter.h"

namespace {
// The node events that change the application in focus.
constexpr int32_t kFocusChanged = 50;
constexpr int32_t kAppSetLoaded = 66;
}  // namespace

CTabDialogGeneral::CTabDialogGeneral(QWidget* parent)
    : CTabDialog(parent),
      modifiers_([] { return QApplication::queryKeyboardModifiers(); }),
      runner_([](CLoggingDialog& dialog) { dialog.exec(); })
{
    // Loaded first, because the dialog is made from these settings.
    loggingSettings_.Load();
    // The dialog has the page as parent but belongs to dialog_. The member is destroyed before the
    // QWidget base deletes its children, and the dialog takes itself off the child list then, so
    // it is deleted once.
    dialog_ = std::make_unique<CLoggingDialog>(loggingSettings_, this);

    auto* layout = new QGridLayout(this);
    auto* switches = new QVBoxLayout();
    for (size_t i = 0; i < switches_.size(); ++i) {
        switches_[i] = new QCheckBox(CGeneralPresenter::kSwitches[i].text, this);
        switches->addWidget(switches_[i]);
        // Copied out for the lambda, which runs long after the loop counter is gone.
        const int32_t entry = CGeneralPresenter::kSwitches[i].entry;
        connect(switches_[i], &QCheckBox::clicked, this,
                [entry](bool ticked) { CGeneralPresenter::WriteSwitch(entry, ticked); });
    }
    layout->addLayout(switches, 0, 0);

    auto* soloBox = new QGroupBox("Solo Mode", this);
    auto* soloLayout = new QVBoxLayout(soloBox);
    const char* soloNames[] = {"Solo in place", "After-Fader Listen (AFL)", "Pre-Fader Listen (PFL)"};
    // The index of the button is the stored mode: 0 in place, 1 AFL, 2 PFL. The order of the names
    // is therefore part of the stored format.
    for (size_t mode = 0; mode < solo_.size(); ++mode) {
        solo_[mode] = new QRadioButton(soloNames[mode], soloBox);
        soloLayout->addWidget(solo_[mode]);
        connect(solo_[mode], &QRadioButton::clicked, this, [this, mode] {
            if (solo_[mode]->isChecked())
                CGeneralPresenter::WriteSoloMode(int32_t(mode));
        });
    }
    layout->addWidget(soloBox, 1, 0);

    auto* wheels = new QGroupBox("Wheel Sensitivity", this);
    auto* wheelGrid = new QGridLayout(wheels);
    const char* units[] = {"Transport", "Transport", "Control"};
    for (size_t row = 0; row < sliders_.size(); ++row) {
        wheelGrid->addWidget(new QLabel(units[row], wheels), int(row), 0);
        wheelGrid->addWidget(new QLabel(CGeneralPresenter::kWheelRows[row].text, wheels), int(row), 1);
        sliders_[row] = new QSlider(Qt::Horizontal, wheels);
        // The range is symmetric, so 0 is the middle position, the one Reset goes back to.
        sliders_[row]->setRange(-CGeneralPresenter::kSliderRange, CGeneralPresenter::kSliderRange);
        wheelGrid->addWidget(sliders_[row], int(row), 2);
        resets_[row] = PageButton("Reset", wheels);
        wheelGrid->addWidget(resets_[row], int(row), 3);
        // The value is stored once at the end of a drag, not for each step of it.
        connect(sliders_[row], &QSlider::sliderReleased, this, [this, row] { StoreWheel(row); });
        connect(resets_[row], &QPushButton::clicked, this, [this, row] {
            // setValue does not raise sliderReleased, so the reset has to store the value itself.
            sliders_[row]->setValue(0);
            StoreWheel(row);
        });
    }
    global_ = new QRadioButton("Global", wheels);
    application_ = new QRadioButton("Application Specific", wheels);
    auto* modes = new QButtonGroup(this);
    modes->addButton(global_);
    modes->addButton(application_);
    globalLabel_ = new QLabel("Global", wheels);
    applicationLabel_ = new QLabel("Application:", wheels);
    applicationName_ = new QLabel(wheels);
    applicationName_->setObjectName("Application");
    auto* modeRow = new QHBoxLayout();
    modeRow->addWidget(global_);
    modeRow->addWidget(application_);
    modeRow->addWidget(globalLabel_);
    modeRow->addWidget(applicationLabel_);
    modeRow->addWidget(applicationName_, 1);
    // Row 3 lies just below the three slider rows 0 to 2 and spans all four columns.
    wheelGrid->addLayout(modeRow, 3, 0, 1, 4);
    layout->addWidget(wheels, 0, 1, 2, 1);
    connect(global_, &QRadioButton::clicked, this, [this] { SetWheelMode(true); });
    connect(application_, &QRadioButton::clicked, this, [this] { SetWheelMode(false); });

    logging_ = PageButton("Configure Event Logging...", this);
    loggingNote_ = new QLabel(
        "Event logging can adversely affect performance and should only be enabled while diagnosing a problem.", this);
    loggingNote_->setWordWrap(true);
    layout->addWidget(logging_, 2, 0);
    layout->addWidget(loggingNote_, 2, 1);
    logging_->hide();
    loggingNote_->hide();
    connect(logging_, &QPushButton::clicked, this, &CTabDialogGeneral::OnLogging);
}

CTabDialogGeneral::~CTabDialogGeneral() = default;

void CTabDialogGeneral::showEvent(QShowEvent* event)
{
    // Asked anew at each show, so the logging controls come and go with the state of Alt at that
    // moment. An empty modifiers_ counts as Alt not held.
    const bool alt = modifiers_ && (modifiers_() & Qt::AltModifier) != 0;
    logging_->setVisible(alt);
    loggingNote_->setVisible(alt);
    // The layout is settled with or without the logging row before the base class goes on with the
    // show.
    layout()->activate();
    CTabDialog::showEvent(event);
}

void CTabDialogGeneral::Refresh()
{
    for (size_t i = 0; i < switches_.size(); ++i)
        switches_[i]->setChecked(CGeneralPresenter::ReadSwitch(CGeneralPresenter::kSwitches[i].entry));
    const int32_t solo = CGeneralPresenter::ReadSoloMode();
    // The buttons exclude each other, so checking the stored mode clears the former one. A mode
    // outside 0 to 2 checks none and leaves the mark where it was.
    for (size_t mode = 0; mode < solo_.size(); ++mode)
        solo_[mode]->setChecked(int32_t(mode) == solo);
    // Every show writes the mode back and saves.
    SetWheelMode(CGeneralPresenter::ReadGlobalWheels());
}

void CTabDialogGeneral::OnNodeEvent(int32_t, int32_t code, int32_t, int32_t)
{
    // Either event can change which application the sliders stand for; the switches and the solo
    // mode do not depend on it.
    if (code == kFocusChanged || code == kAppSetLoaded)
        RefreshWheels();
}

void CTabDialogGeneral::SetWheelMode(bool global)
{
    // The buttons come first, because RefreshWheels reads global_ to choose the set. Going from
    // global to application, the first call is ignored, as the checked button of an exclusive
    // group cannot be unchecked; checking application_ then clears global_.
    global_->setChecked(global);
    application_->setChecked(!global);
    globalLabel_->setVisible(global);
    applicationLabel_->setVisible(!global);
    applicationName_->setVisible(!global);
    CGeneralPresenter::WriteGlobalWheels(global);
    RefreshWheels();
}

void CTabDialogGeneral::RefreshWheels()
{
    // The name is kept as well as shown: StoreWheel writes under it later.
    applicationText_ = global_->isChecked() ? std::string() : CGeneralPresenter::FocusedApplication();
    applicationName_->setText(QString::fromStdString(applicationText_));
    const std::array<int, 3> positions = CGeneralPresenter::SliderPositions(applicationText_);
    for (size_t row = 0; row < sliders_.size(); ++row) {
        const QSignalBlocker quiet(sliders_[row]);
        sliders_[row]->setValue(positions[row]);
    }
}

void CTabDialogGeneral::StoreWheel(size_t row)
{
    // Uses the name from the last RefreshWheels and does not ask for the focus again, so the value
    // goes to the application whose name and positions the page shows.
    CGeneralPresenter::StoreWheel(applicationText_, row, sliders_[row]->value());
}

void CTabDialogGeneral::OnLogging()
{
    // The same dialog object serves each opening, so it is loaded again before it runs.
    dialog_->Load();
    if (runner_)
        runner_(*dialog_);
    // runner_ reports no result, so storing and applying follow however the dialog was closed.
    loggingSettings_.Store();
    loggingSettings_.Apply();
}
