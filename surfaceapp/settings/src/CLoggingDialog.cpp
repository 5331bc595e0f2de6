/*
 * Shows the logging settings and writes each user change straight into them, so there is no Cancel
 * and Done merely closes the dialog. Load copies settings to controls; the signal handlers copy
 * the other way. UpdateStatus then refreshes the two status lines and greys out the level and
 * categories of a log that is switched off. Switching on the surface log or choosing another file
 * also calls KyLogConfigure at once.
 */
#include "CLoggingDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/KyLogSetup.h"

namespace {

// The rows follow the order of kLevels, so a row number serves as the index of its level.
QComboBox* LevelBox(QWidget* parent)
{
    auto* box = new QComboBox(parent);
    for (const char* level : CLoggingSettings::kLevels)
        box->addItem(level);
    return box;
}

QLineEdit* StatusField(QWidget* parent)
{
    auto* field = new QLineEdit(parent);
    field->setReadOnly(true);
    return field;
}

}  // namespace

CLoggingDialog::CLoggingDialog(CLoggingSettings& settings, QWidget* parent)
    : QDialog(parent), settings_(settings), chooser_([this](const QString& current) {
          // The default chooser is a save dialog, which returns an empty string on Cancel;
          // OnChooseFile takes that as no choice. With no file set yet it proposes a base name.
          return QFileDialog::getSaveFileName(this, "Logging file location and base name",
                                              current.isEmpty() ? QString("RazevLog") : current);
      })
{
    setWindowTitle("Event Logging Options");
    surface_ = new QCheckBox(" Log Razev Surface and Deravu Events", this);
    surfaceLevel_ = LevelBox(this);
    surfaceCats_ = new QLineEdit(this);
    surfaceStatus_ = StatusField(this);
    client_ = new QCheckBox(" Log Razev Client Application Events", this);
    clientLevel_ = LevelBox(this);
    clientCats_ = new QLineEdit(this);
    clientStatus_ = StatusField(this);
    note_ = new QLabel(
        "NOTE: Changing the above settings for client application logging require the client "
        "application to be re-started before they will take effect.",
        this);
    note_->setWordWrap(true);
    QFont bold = note_->font();
    bold.setWeight(QFont::Bold);
    note_->setFont(bold);
    file_ = StatusField(this);
    choose_ = new QPushButton("...", this);
    // Push buttons in a dialog are auto-default, so with the focus here Enter would open the file
    // chooser instead of pressing Done.
    choose_->setAutoDefault(false);
    done_ = new QPushButton("Done", this);
    done_->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    // Both groups share one layout: the switch on top, the level beside the categories, and the
    // status across the bottom.
    for (auto [box, level, cats, status] : {std::tuple{surface_, surfaceLevel_, surfaceCats_, surfaceStatus_},
                                            std::tuple{client_, clientLevel_, clientCats_, clientStatus_}}) {
        auto* grid = new QGridLayout();
        grid->addWidget(box, 0, 0, 1, 2);
        grid->addWidget(level, 1, 0);
        grid->addWidget(new QLabel("Categories (optional, comma-separated)", this), 1, 1);
        grid->addWidget(cats, 2, 1);
        grid->addWidget(status, 3, 0, 1, 2);
        layout->addLayout(grid);
    }
    layout->addWidget(note_);
    layout->addWidget(new QLabel("Logging file location and base name", this));
    auto* fileRow = new QHBoxLayout();
    fileRow->addWidget(file_, 1);
    fileRow->addWidget(choose_);
    layout->addLayout(fileRow);
    layout->addWidget(done_, 0, Qt::AlignRight);

    // clicked is emitted for the user's click and not for setChecked, so Load can set the box
    // without writing settings or configuring the log.
    connect(surface_, &QCheckBox::clicked, this, [this](bool ticked) {
        settings_.surface.enabled = ticked;
        // The new switch is already stored when logging is configured. Unticking stores the change
        // and refreshes the status without this call.
        if (ticked)
            KyLogConfigure("Surface");
        UpdateStatus();
    });
    // Client logging is configured by the client applications when they start, as the note says,
    // so this handler makes no KyLogConfigure call.
    connect(client_, &QCheckBox::clicked, this, [this](bool ticked) {
        settings_.client.enabled = ticked;
        UpdateStatus();
    });
    // activated, like clicked, is left silent by Load. The row passes through LevelIndex on its
    // way in, and the stored level does so again on its way back to a row.
    connect(surfaceLevel_, &QComboBox::activated, this,
            [this](int index) { settings_.surface.level = CLoggingSettings::LevelIndex(index); });
    connect(clientLevel_, &QComboBox::activated, this,
            [this](int index) { settings_.client.level = CLoggingSettings::LevelIndex(index); });
    // textEdited fires on each edit by the user but not on setText, so the setting follows the
    // typing without an echo from Load.
    connect(surfaceCats_, &QLineEdit::textEdited, this,
            [this](const QString& text) { settings_.surface.categories = text.toStdString(); });
    connect(clientCats_, &QLineEdit::textEdited, this,
            [this](const QString& text) { settings_.client.categories = text.toStdString(); });
    connect(choose_, &QPushButton::clicked, this, &CLoggingDialog::OnChooseFile);
    connect(done_, &QPushButton::clicked, this, &QDialog::accept);
    Load();
}

void CLoggingDialog::Load()
{
    surface_->setChecked(settings_.surface.enabled);
    surfaceLevel_->setCurrentIndex(CLoggingSettings::LevelIndex(settings_.surface.level));
    surfaceCats_->setText(QString::fromStdString(settings_.surface.categories));
    client_->setChecked(settings_.client.enabled);
    clientLevel_->setCurrentIndex(CLoggingSettings::LevelIndex(settings_.client.level));
    clientCats_->setText(QString::fromStdString(settings_.client.categories));
    file_->setText(QString::fromStdString(settings_.file));
    UpdateStatus();
}

void CLoggingDialog::UpdateStatus()
{
    surfaceStatus_->setText(QString::fromStdString(settings_.SurfaceStatus()));
    // Greyed controls keep their values, so switching a log off and on again brings back its level
    // and categories.
    surfaceLevel_->setEnabled(settings_.surface.enabled);
    surfaceCats_->setEnabled(settings_.surface.enabled);
    clientStatus_->setText(QString::fromStdString(settings_.ClientStatus()));
    clientLevel_->setEnabled(settings_.client.enabled);
    clientCats_->setEnabled(settings_.client.enabled);
}

void CLoggingDialog::OnChooseFile()
{
    const QString chosen = chooser_ ? chooser_(file_->text()) : QString();
    // Choosing the present file again changes nothing and does not configure the log anew.
    if (chosen.isEmpty() || chosen.toStdString() == settings_.file)
        return;
    settings_.file = chosen.toStdString();
    file_->setText(chosen);
    UpdateStatus();
    // This comes last, when settings_.file already holds the new name.
    KyLogConfigure("Surface");
}
