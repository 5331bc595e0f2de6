#include "surfaceapp/windows/CGetInfoDialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

CGetInfoDialog::CGetInfoDialog(const std::string& caption, const std::string& text, QWidget* parent)
    : QDialog(parent), text_(KeptText(text))
{
    setWindowTitle(QString::fromStdString(caption));
    setModal(true);
    auto* icon = new QLabel(this);
    const int side = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation, nullptr, this).pixmap(side, side));
    icon->setAlignment(Qt::AlignTop);
    edit_ = new QPlainTextEdit(this);
    edit_->setReadOnly(true);
    edit_->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Shown with plain line feeds: a carriage return would show as a
    // character of its own.
    QString shown = text_;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    edit_->setPlainText(shown);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    ok_ = buttons->button(QDialogButtonBox::Ok);
    ok_->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* row = new QHBoxLayout();
    row->addWidget(icon);
    row->addWidget(edit_, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(buttons);
    resize(360, 200);
}

QString CGetInfoDialog::KeptText(const std::string& text)
{
    const QString whole = QString::fromStdString(text);
    qsizetype end = 0;
    for (int kept = 0; kept < kMaxTextLength && end < whole.size(); ++kept) {
        const bool pair = whole[end].isHighSurrogate() && end + 1 < whole.size() && whole[end + 1].isLowSurrogate();
        end += pair ? 2 : 1;
    }
    return whole.left(end);
}
