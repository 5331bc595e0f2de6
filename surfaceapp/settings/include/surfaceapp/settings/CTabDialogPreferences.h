// CTabDialogPreferences: the settings window's "Preferences" page: the
// footswitch's operation and state, the control unit's screen brightness,
// the units' display dim time and Shift with a touched fader setting 0 dB.
// A view of CPreferencesPresenter.
#pragma once

#include <array>
#include <functional>

#include "surfaceapp/settings/CTabDialog.h"

class QCheckBox;
class QLabel;
class QRadioButton;
class QSlider;
class QV2SurfaceList;

class CTabDialogPreferences : public CTabDialog {
    Q_OBJECT
public:
    // units: the units in use, null while there are none.
    explicit CTabDialogPreferences(std::function<QV2SurfaceList*()> units, QWidget* parent = nullptr);
    ~CTabDialogPreferences() override;

    QRadioButton* OperationButton(int operation) const { return operations_.at(size_t(operation)); }
    QLabel* PolarityText() const { return polarity_; }
    QLabel* StateText() const { return state_; }
    QSlider* BrightnessSlider() const { return brightness_; }
    QLabel* BrightnessLabel() const { return brightnessLabel_; }
    QSlider* DimSlider() const { return dim_; }
    QLabel* DimText() const { return dimText_; }
    QCheckBox* ShiftZeroDbBox() const { return shiftZeroDb_; }

protected:
    bool ListensToNodeEvents() const override { return true; }
    void OnNodeEvent(int32_t surface, int32_t code, int32_t a, int32_t b) override;
    void Refresh() override;

private:
    void RefreshFootswitch();
    void RefreshDim(uint32_t minutes);
    void OnBrightnessReleased();
    void OnDimReleased();

    std::function<QV2SurfaceList*()> units_;
    bool footswitchOn_ = false;
    std::array<QRadioButton*, 2> operations_{};
    QLabel* polarity_ = nullptr;
    QLabel* state_ = nullptr;
    QLabel* brightnessLabel_ = nullptr;
    QSlider* brightness_ = nullptr;
    QLabel* dimHeading_ = nullptr;
    QSlider* dim_ = nullptr;
    QLabel* dimText_ = nullptr;
    std::array<QLabel*, 5> dimTicks_{};
    QCheckBox* shiftZeroDb_ = nullptr;
};
