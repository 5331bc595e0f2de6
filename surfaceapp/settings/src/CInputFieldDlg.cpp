/*
 * Asks for one line of text: showing the dialog loads the preset into the edit, and OK copies the
 * edit into the result.
 */
#include "CInputFieldDlg.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CInputFieldDlg::CInputFieldDlg(QWidget* parent, const QString& caption, const QString& prompt) : QDialog(parent)
{
    setWindowTitle(caption);
    setModal(true);
    prompt_ = new QLabel(prompt, this);
    prompt_->setWordWrap(true);
    edit_ = new QLineEdit(this);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    ok_ = buttons->button(QDialogButtonBox::Ok);
    ok_->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(prompt_);
    layout->addWidget(edit_);
    layout->addWidget(buttons);
}

void CInputFieldDlg::showEvent(QShowEvent* event)
{
    // Loading here rather than in the constructor lets the caller set initialText after
    // construction; a reopened dialog starts from it again.
    edit_->setText(initialText);
    QDialog::showEvent(event);
    edit_->setFocus(Qt::OtherFocusReason);
}

void CInputFieldDlg::accept()
{
    // Cancel goes through reject and skips this copy, so the earlier result stays.
    result_ = edit_->text();
    QDialog::accept();
}
