#include "surfaceapp/settings/src/CCmdEditor_RepeatDlg.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "surfaceapp/settings/presenters/CKeyRepeatStore.h"

CCmdEditor_RepeatDlg::CCmdEditor_RepeatDlg(QWidget* parent, CKeyRepeatStore& store, std::function<void()> accepted)
    : QDialog(parent), store_(store), accepted_(std::move(accepted))
{
    setWindowTitle("Repeat");
    const CRepeatSettingsRules::Shown shown = CRepeatSettingsRules::Open(store_.Read());

    auto* grid = new QGridLayout;
    auto* group = new QButtonGroup(this);
    const char* texts[] = {"No Repeat", "As Fast As Possible", "", "Once Every"};
    for (int32_t mode = 0; mode < 4; ++mode) {
        modes_[static_cast<size_t>(mode)] = new QRadioButton(texts[mode], this);
        group->addButton(modes_[static_cast<size_t>(mode)], mode);
        grid->addWidget(modes_[static_cast<size_t>(mode)], mode, 0);
    }
    fields_[kTimesPerSecond] = MakeField(CRepeatSettingsRules::kTimesPerSecondField, shown.timesPerSecond);
    fields_[kSeconds] = MakeField(CRepeatSettingsRules::kSecondsField, shown.seconds);
    fields_[kDelay] = MakeField(CRepeatSettingsRules::kDelayField, shown.delay);
    auto place = [&](FieldIndex index, int row, int column) {
        auto* box = new QHBoxLayout;
        box->addWidget(fields_[index].edit);
        auto* arrows = new QVBoxLayout;
        arrows->setSpacing(0);
        arrows->addWidget(fields_[index].up);
        arrows->addWidget(fields_[index].down);
        box->addLayout(arrows);
        grid->addLayout(box, row, column);
    };
    place(kTimesPerSecond, 2, 1);
    grid->addWidget(new QLabel("times per second", this), 2, 2);
    place(kSeconds, 3, 1);
    grid->addWidget(new QLabel("seconds", this), 3, 2);
    grid->addWidget(new QLabel("Initial delay", this), 4, 0);
    place(kDelay, 4, 1);
    grid->addWidget(new QLabel("milliseconds", this), 4, 2);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);

    for (int index = 0; index < kFieldCount; ++index) {
        const auto at = static_cast<FieldIndex>(index);
        connect(fields_[at].edit, &QLineEdit::textEdited, this, [this, at] { ReadField(at); });
        connect(fields_[at].up, &QToolButton::clicked, this, [this, at] { Step(at, 1); });
        connect(fields_[at].down, &QToolButton::clicked, this, [this, at] { Step(at, -1); });
    }
    mode_ = -1;
    SetMode(shown.mode);
    connect(group, &QButtonGroup::idClicked, this, [this](int mode) { SetMode(mode); });
}

CCmdEditor_RepeatDlg::Field CCmdEditor_RepeatDlg::MakeField(CDecimalField range, int32_t value)
{
    Field field;
    field.edit = new QLineEdit(this);
    field.edit->setValidator(new QIntValidator(0, INT32_MAX, field.edit));
    field.up = new QToolButton(this);
    field.up->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
    field.down = new QToolButton(this);
    field.down->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    for (QToolButton* arrow : {field.up, field.down})
        arrow->setFixedSize(18, 13);
    field.range = range;
    field.fallback = range.minimum;
    field.edit->setText(QString::number(range.Clamp(value)));
    return field;
}

void CCmdEditor_RepeatDlg::SetMode(int32_t mode)
{
    if (mode == mode_ || mode < CRepeatSettingsRules::kNoRepeat || mode > CRepeatSettingsRules::kOnceEvery)
        return;
    mode_ = mode;
    modes_[static_cast<size_t>(mode)]->setChecked(true);
    const CRepeatSettingsRules::Enabled on = CRepeatSettingsRules::EnabledFor(mode);
    const bool enabled[kFieldCount] = {on.timesPerSecond, on.seconds, on.delay};
    for (int index = 0; index < kFieldCount; ++index) {
        fields_[static_cast<size_t>(index)].edit->setEnabled(enabled[index]);
        fields_[static_cast<size_t>(index)].up->setEnabled(enabled[index]);
        fields_[static_cast<size_t>(index)].down->setEnabled(enabled[index]);
    }
}

int32_t CCmdEditor_RepeatDlg::ReadField(FieldIndex index)
{
    Field& field = fields_[index];
    const int32_t value = field.range.Read(field.edit->text().toStdU16String(), field.fallback);
    WriteField(index, value);
    return value;
}

void CCmdEditor_RepeatDlg::WriteField(FieldIndex index, int32_t value)
{
    const QString text = QString::number(fields_[index].range.Clamp(value));
    if (fields_[index].edit->text() != text)
        fields_[index].edit->setText(text);
}

void CCmdEditor_RepeatDlg::Step(FieldIndex index, int32_t by)
{
    WriteField(index, ReadField(index) + by);
}

void CCmdEditor_RepeatDlg::accept()
{
    CRepeatSettingsRules::Shown shown;
    shown.mode = mode_;
    shown.timesPerSecond = ReadField(kTimesPerSecond);
    shown.seconds = ReadField(kSeconds);
    shown.delay = ReadField(kDelay);
    store_.Write(CRepeatSettingsRules::Accept(shown));
    if (accepted_)
        accepted_();
    QDialog::accept();
}
