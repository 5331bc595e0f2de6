// CTabDialogGeneral: the settings window's "General" page: the behaviour
// switches, the solo mode, the three wheels' sensitivities globally or for
// the application in focus, and, shown only with Alt held as the page
// shows, the button to the event-logging options.
#pragma once

#include <QSlider>
#include <array>
#include <functional>

#include "surfaceapp/settings/CTabDialog.h"
#include "surfaceapp/settings/presenters/CLoggingSettings.h"

class CLoggingDialog;
class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;

class CTabDialogGeneral : public CTabDialog {
    Q_OBJECT
public:
    // The keyboard modifiers held now.
    using ModifierProvider = std::function<Qt::KeyboardModifiers()>;
    // Shows the logging dialog modally (the page's own by default).
    using DialogRunner = std::function<void(CLoggingDialog&)>;

    explicit CTabDialogGeneral(QWidget* parent = nullptr);
    ~CTabDialogGeneral() override;

    void SetModifierProvider(ModifierProvider modifiers) { modifiers_ = std::move(modifiers); }
    void SetDialogRunner(DialogRunner runner) { runner_ = std::move(runner); }

    QCheckBox* Switch(size_t index) const { return switches_.at(index); }
    QRadioButton* SoloButton(size_t mode) const { return solo_.at(mode); }
    QSlider* WheelSlider(size_t row) const { return sliders_.at(row); }
    QPushButton* ResetButton(size_t row) const { return resets_.at(row); }
    QRadioButton* GlobalButton() const { return global_; }
    QRadioButton* ApplicationButton() const { return application_; }
    QLabel* ApplicationName() const { return applicationName_; }
    QPushButton* LoggingButton() const { return logging_; }
    CLoggingDialog& LoggingDialog() { return *dialog_; }
    CLoggingSettings& Logging() { return loggingSettings_; }

protected:
    bool ListensToNodeEvents() const override { return true; }
    void OnNodeEvent(int32_t surface, int32_t code, int32_t a, int32_t b) override;
    void Refresh() override;
    void showEvent(QShowEvent* event) override;

private:
    void RefreshWheels();
    void SetWheelMode(bool global);
    void StoreWheel(size_t row);
    void OnLogging();

    ModifierProvider modifiers_;
    DialogRunner runner_;
    CLoggingSettings loggingSettings_;
    std::unique_ptr<CLoggingDialog> dialog_;
    QPushButton* logging_ = nullptr;
    QLabel* loggingNote_ = nullptr;
    std::array<QCheckBox*, 6> switches_{};
    std::array<QRadioButton*, 3> solo_{};
    std::array<QSlider*, 3> sliders_{};
    std::array<QPushButton*, 3> resets_{};
    QRadioButton* global_ = nullptr;
    QRadioButton* application_ = nullptr;
    QLabel* globalLabel_ = nullptr;
    QLabel* applicationLabel_ = nullptr;
    QLabel* applicationName_ = nullptr;
    // The application the sliders stand for; empty in global mode.
    std::string applicationText_;
};
