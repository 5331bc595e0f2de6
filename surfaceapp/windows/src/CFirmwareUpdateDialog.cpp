#include "surfaceapp/windows/CFirmwareUpdateDialog.h"

#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>

#include "surfaceapp/hardware/CFirmwareUpdatePresenter.h"

namespace {

// The window's layout in dialog units of an 8-point dialog font: 4 units
// across are 6 pixels, 8 units down 13.
QRect DialogUnits(int x, int y, int width, int height)
{
    const auto across = [](int units) { return units * 6 / 4; };
    const auto down = [](int units) { return units * 13 / 8; };
    return {across(x), down(y), across(width), down(height)};
}

// The texts break lines with "\r\n"; the field wants one break per line.
QString ShownText(const std::string& text)
{
    QString shown = QString::fromUtf8(text.data(), qsizetype(text.size()));
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return shown;
}

}  // namespace

CFirmwareUpdateDialog::CFirmwareUpdateDialog(CFirmwareUpdatePresenter& presenter, QWidget* parent)
    : QDialog(parent), presenter_(presenter)
{
    setWindowTitle(QStringLiteral("Dialog"));
    setFixedSize(DialogUnits(0, 0, 220, 209).size());

    text_ = new QPlainTextEdit(this);
    text_->setReadOnly(true);
    text_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    text_->setGeometry(DialogUnits(5, 6, 210, 150));

    progress_ = new QProgressBar(this);
    progress_->setRange(0, 100);
    progress_->setValue(0);
    progress_->setGeometry(DialogUnits(6, 164, 210, 13));

    cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    cancel_->setGeometry(DialogUnits(7, 185, 50, 14));
    update_ = new QPushButton(QStringLiteral("Update Firmware"), this);
    update_->setGeometry(DialogUnits(70, 185, 83, 14));
    done_ = new QPushButton(QStringLiteral("Done"), this);
    done_->setGeometry(DialogUnits(166, 185, 50, 14));
    done_->setDefault(true);
    for (QPushButton* button : {cancel_, update_})
        button->setAutoDefault(false);

    connect(update_, &QPushButton::clicked, this, [this] { presenter_.PressUpdate(); });
    connect(cancel_, &QPushButton::clicked, this, [this] {
        if (presenter_.PressCancel())
            End(QDialog::Rejected);
    });
    connect(done_, &QPushButton::clicked, this, [this] {
        if (presenter_.PressDone())
            End(QDialog::Accepted);
    });
    presenter_.WindowUp(this);
}

CFirmwareUpdateDialog::~CFirmwareUpdateDialog()
{
    // After this no call of the update thread reaches the window; what it
    // queued before is dropped with the window.
    presenter_.WindowClosed();
}

void CFirmwareUpdateDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    ShowButtons(presenter_.IsCancelEnabled(), presenter_.IsUpdateEnabled(), presenter_.IsDoneEnabled());
}

void CFirmwareUpdateDialog::reject()
{
    if (presenter_.PressCancel())
        End(QDialog::Rejected);
}

void CFirmwareUpdateDialog::End(int result)
{
    presenter_.WindowClosed();
    done(result);
}

template <typename Change>
void CFirmwareUpdateDialog::OnWindowThread(Change change)
{
    if (QThread::currentThread() == thread())
        change();
    else
        QMetaObject::invokeMethod(this, change, Qt::QueuedConnection);
}

void CFirmwareUpdateDialog::ShowStatusText(const std::string& text)
{
    OnWindowThread([this, shown = ShownText(text)] { text_->setPlainText(shown); });
}

void CFirmwareUpdateDialog::ShowProgress(int percent)
{
    OnWindowThread([this, percent] { progress_->setValue(percent); });
}

void CFirmwareUpdateDialog::ShowButtons(bool cancel, bool update, bool done)
{
    OnWindowThread([this, cancel, update, done] {
        cancel_->setEnabled(cancel);
        update_->setEnabled(update);
        done_->setEnabled(done);
    });
}
