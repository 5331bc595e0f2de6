// CCmdEditor_RepeatDlg: the modal "Repeat" dialog that sets how the edited
// soft key repeats while held: not at all, as fast as possible, a number of
// times a second or once every number of seconds, after an initial delay.
#pragma once

#include <QDialog>

#include <array>
#include <functional>

#include "surfaceapp/settings/presenters/CRepeatSettingsRules.h"

class CKeyRepeatStore;
class QLineEdit;
class QRadioButton;
class QToolButton;

class CCmdEditor_RepeatDlg : public QDialog {
    Q_OBJECT
public:
    // Reads the key's repeat from the store; OK writes it back and then
    // calls accepted (the editor refreshes its summary line).
    CCmdEditor_RepeatDlg(QWidget* parent, CKeyRepeatStore& store, std::function<void()> accepted);

    // A number field with its up and down arrows.
    struct Field {
        QLineEdit* edit = nullptr;
        QToolButton* up = nullptr;
        QToolButton* down = nullptr;
        CDecimalField range;
        int32_t fallback = 0;  // read from a field without a number
    };
    enum FieldIndex { kTimesPerSecond, kSeconds, kDelay, kFieldCount };

    QRadioButton* ModeButton(int32_t mode) const { return modes_[static_cast<size_t>(mode)]; }
    const Field& FieldAt(FieldIndex index) const { return fields_[index]; }
    int32_t Mode() const { return mode_; }

    void accept() override;

private:
    Field MakeField(CDecimalField range, int32_t value);
    void SetMode(int32_t mode);
    // Reads the field and writes the value back clamped.
    int32_t ReadField(FieldIndex index);
    void WriteField(FieldIndex index, int32_t value);
    void Step(FieldIndex index, int32_t by);

    CKeyRepeatStore& store_;
    const std::function<void()> accepted_;
    std::array<QRadioButton*, 4> modes_{};
    std::array<Field, kFieldCount> fields_{};
    int32_t mode_ = CRepeatSettingsRules::kNoRepeat;
};
