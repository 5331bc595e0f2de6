// CLoggingDialog: the "Event Logging Options" dialog over a CLoggingSettings:
// this program's and the client applications' switch, level and categories,
// the log file's location and base name, and what each will log to.
#pragma once

#include <QDialog>
#include <functional>

#include "surfaceapp/settings/presenters/CLoggingSettings.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class CLoggingDialog : public QDialog {
    Q_OBJECT
public:
    // Asks for the file's location and base name; empty: not chosen.
    using FileChooser = std::function<QString(const QString& current)>;

    // settings outlive the dialog; the controls edit them directly.
    explicit CLoggingDialog(CLoggingSettings& settings, QWidget* parent = nullptr);

    void SetFileChooser(FileChooser chooser) { chooser_ = std::move(chooser); }
    // The controls from the settings again.
    void Load();

    QCheckBox* SurfaceBox() const { return surface_; }
    QComboBox* SurfaceLevel() const { return surfaceLevel_; }
    QLineEdit* SurfaceCategories() const { return surfaceCats_; }
    QLineEdit* SurfaceStatus() const { return surfaceStatus_; }
    QCheckBox* ClientBox() const { return client_; }
    QComboBox* ClientLevel() const { return clientLevel_; }
    QLineEdit* ClientCategories() const { return clientCats_; }
    QLineEdit* ClientStatus() const { return clientStatus_; }
    QLineEdit* File() const { return file_; }
    QPushButton* ChooseButton() const { return choose_; }
    QPushButton* DoneButton() const { return done_; }
    QLabel* Note() const { return note_; }

private:
    void UpdateStatus();
    void OnChooseFile();

    CLoggingSettings& settings_;
    FileChooser chooser_;
    QCheckBox* surface_ = nullptr;
    QComboBox* surfaceLevel_ = nullptr;
    QLineEdit* surfaceCats_ = nullptr;
    QLineEdit* surfaceStatus_ = nullptr;
    QCheckBox* client_ = nullptr;
    QComboBox* clientLevel_ = nullptr;
    QLineEdit* clientCats_ = nullptr;
    QLineEdit* clientStatus_ = nullptr;
    QLabel* note_ = nullptr;
    QLineEdit* file_ = nullptr;
    QPushButton* choose_ = nullptr;
    QPushButton* done_ = nullptr;
};
