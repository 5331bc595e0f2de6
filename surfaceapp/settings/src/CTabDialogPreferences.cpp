/*
 * Edits the footswitch operation, the display brightness, the dim time and the shift option,
 * reading and writing them through CPreferencesPresenter. The unit list is asked for through
 * units_ at each use and not kept, and it may be null. Which units it holds decides whether the
 * brightness and dim controls are enabled. The footswitch state is not stored anywhere: it comes
 * only with node events and is held in footswitchOn_ while the page is shown.
 */
#include "surfaceapp/settings/CTabDialogPreferences.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>

#include "surfaceapp/draw/CQDImageCache.h"
#include "surfaceapp/settings/presenters/CPreferencesPresenter.h"

namespace {
// The node events of the footswitch: its state (second value), a unit's
// polarity changed.
constexpr int32_t kFootswitchState = 76;
constexpr int32_t kFootswitchPolarity = 77;
}  // namespace

namespace P = CPreferencesPresenter;

CTabDialogPreferences::CTabDialogPreferences(std::function<QV2SurfaceList*()> units, QWidget* parent)
    : CTabDialog(parent), units_(std::move(units))
{
    auto* layout = new QVBoxLayout(this);

    auto* footswitch = new QGroupBox("Footswitch", this);
    auto* footGrid = new QGridLayout(footswitch);
    const char* headings[] = {"Operation", "Punch In", "Punch Out", "Status"};
    for (int column = 0; column < 4; ++column)
        footGrid->addWidget(new QLabel(headings[column], footswitch), 0, column);
    const char* radios[] = {"Record    |    Record", "Record    |    Play"};
    auto* group = new QButtonGroup(this);
    for (size_t operation = 0; operation < operations_.size(); ++operation) {
        operations_[operation] = new QRadioButton(radios[operation], footswitch);
        group->addButton(operations_[operation]);
        // Operation 0 goes to grid row 1 and operation 1 to row 2, below the headings. Each spans
        // columns 1 and 2, so the two halves of its text stand under Punch In and Punch Out.
        footGrid->addWidget(operations_[operation], int(operation) + 1, 1, 1, 2);
        // The index of the button is the value stored for the operation, so the order of the texts
        // matters.
        connect(operations_[operation], &QRadioButton::clicked, this, [this, operation] {
            if (operations_[operation]->isChecked())
                P::WriteOperation(int32_t(operation));
        });
    }
    polarity_ = new QLabel(footswitch);
    polarity_->setObjectName("Polarity");
    state_ = new QLabel(footswitch);
    state_->setAlignment(Qt::AlignCenter);
    footGrid->addWidget(polarity_, 1, 3);
    footGrid->addWidget(state_, 2, 3);
    layout->addWidget(footswitch);

    auto* display = new QGroupBox("Zozivi Control Display", this);
    auto* displayGrid = new QGridLayout(display);
    brightnessLabel_ = new QLabel("Brightness", display);
    brightness_ = new QSlider(Qt::Horizontal, display);
    // The slider counts hundredths of the brightness, as a QSlider holds whole numbers only.
    brightness_->setRange(0, P::kBrightnessSliderMaximum);
    brightness_->setTickInterval(50);
    brightness_->setTickPosition(QSlider::TicksBelow);
    displayGrid->addWidget(brightnessLabel_, 0, 0);
    displayGrid->addWidget(brightness_, 0, 1);
    layout->addWidget(display);
    connect(brightness_, &QSlider::sliderReleased, this, &CTabDialogPreferences::OnBrightnessReleased);

    auto* dimBox = new QWidget(this);
    auto* dimGrid = new QGridLayout(dimBox);
    dimHeading_ = new QLabel("Zozivi Mix, Zozivi Transport, and Zozivi Color display dim time:", dimBox);
    dimText_ = new QLabel(dimBox);
    dimText_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    dimText_->setObjectName("DimTime");
    dim_ = new QSlider(Qt::Horizontal, dimBox);
    dim_->setRange(0, P::kDimSliderMaximum);
    dim_->setTickInterval(100);
    dim_->setTickPosition(QSlider::TicksBelow);
    dimGrid->addWidget(dimHeading_, 0, 0, 1, 4);
    dimGrid->addWidget(dimText_, 0, 4);
    // The slider spans the same five columns as the tick texts below it, one text to a column.
    dimGrid->addWidget(dim_, 1, 0, 1, 5);
    const char* ticks[] = {"1 min", "15 min", "1 hr", "3 hrs", "Never"};
    for (size_t i = 0; i < dimTicks_.size(); ++i) {
        dimTicks_[i] = new QLabel(ticks[i], dimBox);
        dimGrid->addWidget(dimTicks_[i], 2, int(i));
    }
    layout->addWidget(dimBox);
    // Moving shows the minutes of the thumb; only the release stores them.
    connect(dim_, &QSlider::sliderMoved, this,
            [this](int position) { dimText_->setText(QString::fromStdString(P::DimText(P::DimMinutes(position)))); });
    connect(dim_, &QSlider::sliderReleased, this, &CTabDialogPreferences::OnDimReleased);

    shiftZeroDb_ = new QCheckBox("Shift + fader sets level to 0dB", this);
    layout->addWidget(shiftZeroDb_);
    // clicked is raised by the user's action and not by setChecked, so Refresh can set the box
    // without writing the option back.
    connect(shiftZeroDb_, &QCheckBox::clicked, this, [](bool ticked) { P::WriteShiftZeroDb(ticked); });
    layout->addStretch(1);
}

CTabDialogPreferences::~CTabDialogPreferences() = default;

void CTabDialogPreferences::Refresh()
{
    const QV2SurfaceList* units = units_ ? units_() : nullptr;
    const int32_t operation = P::ReadOperation();
    // The two buttons exclude each other. Going from 0 to 1, unchecking the first is ignored,
    // since the checked button of a group cannot be unchecked; checking the second then clears the
    // first.
    operations_[0]->setChecked(operation == 0);
    operations_[1]->setChecked(operation == 1);
    shiftZeroDb_->setChecked(P::ReadShiftZeroDb());
    {
        const QSignalBlocker quiet(brightness_);
        // A stored 0.75 puts the thumb at 75; any fraction left after the multiplication is cut
        // off.
        brightness_->setValue(int(P::ReadBrightness() * 100.0F));
    }
    const bool control = P::HasControlUnit(units);
    brightness_->setEnabled(control);
    brightnessLabel_->setEnabled(control);
    // Read once and used twice: for the thumb here and for the text in RefreshDim. The text thus
    // comes from the stored minutes, not from the thumb position worked out from them.
    const uint32_t minutes = P::ReadDimTime();
    {
        const QSignalBlocker quiet(dim_);
        dim_->setValue(P::DimPosition(minutes));
    }
    // Every show starts from "off" until a unit reports the state.
    footswitchOn_ = false;
    RefreshFootswitch();
    RefreshDim(minutes);
}

void CTabDialogPreferences::OnNodeEvent(int32_t, int32_t code, int32_t, int32_t b)
{
    // Only the state event carries the state. A change of polarity redraws both labels but keeps
    // the last state reported.
    if (code == kFootswitchState)
        footswitchOn_ = b != 0;
    if (code == kFootswitchState || code == kFootswitchPolarity)
        RefreshFootswitch();
}

void CTabDialogPreferences::RefreshFootswitch()
{
    // When there is no text for the polarity, the label keeps what it showed before, while the
    // state below is written each time.
    if (const std::optional<std::string> text = P::PolarityText(P::FootswitchPolarity(units_ ? units_() : nullptr)))
        polarity_->setText(QString::fromStdString(*text));
    state_->setText(QString::fromStdString(P::StateText(footswitchOn_)));
}

void CTabDialogPreferences::RefreshDim(uint32_t minutes)
{
    // Slider, heading, tick texts and minutes are enabled together, since they make up one
    // control.
    const bool dimming = P::HasDimmingUnit(units_ ? units_() : nullptr);
    dim_->setEnabled(dimming);
    dimText_->setEnabled(dimming);
    dimHeading_->setEnabled(dimming);
    for (QLabel* tick : dimTicks_)
        tick->setEnabled(dimming);
    // Without such a unit the text stays as it was.
    if (dimming)
        dimText_->setText(QString::fromStdString(P::DimText(minutes)));
}

void CTabDialogPreferences::OnBrightnessReleased()
{
    // The reverse of Refresh: position 75 is stored as 0.75.
    const float brightness = float(brightness_->value()) / 100.0F;
    // Stored before the units are looked at, so the value is kept even when no unit can show it.
    P::WriteBrightness(brightness);
    const QV2SurfaceList* units = units_ ? units_() : nullptr;
    const bool control = P::HasControlUnit(units);
    // The units may have changed since the page was shown, so the enabling is worked out again.
    brightness_->setEnabled(control);
    brightnessLabel_->setEnabled(control);
    if (!P::HasControlScreen(units))
        return;
    // The image cache gets the new brightness before the screens are refreshed, so the refresh
    // does not run against the old one. Without a cache only the refresh is done.
    if (CQDImageCache* cache = GetImageCache())
        cache->SetBrightness(brightness);
    P::RefreshControlScreen(units);
}

void CTabDialogPreferences::OnDimReleased()
{
    // Worked out from the final position and used for both storing and showing, so the text
    // matches what was stored even if no sliderMoved came before.
    const uint32_t minutes = P::DimMinutes(dim_->value());
    P::StoreDimTime(units_ ? units_() : nullptr, minutes);
    RefreshDim(minutes);
}
