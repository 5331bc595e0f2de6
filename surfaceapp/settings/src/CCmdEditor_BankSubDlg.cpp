#include "surfaceapp/settings/src/CCmdEditor_BankSubDlg.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

#include <algorithm>

#include "surfaceapp/settings/presenters/CCommandEditorTexts.h"

CCmdEditor_BankSubDlg::CCmdEditor_BankSubDlg(QWidget* parent, Calls calls) : QWidget(parent), calls_(std::move(calls))
{
    auto* grid = new QGridLayout(this);
    section_ = new QComboBox(this);
    section_->addItems({"Surface", "Touchscreen"});
    actionCombo_ = new QComboBox(this);
    actionCombo_->addItems({"Next Page", "Previous Page", "Jump To Page"});
    pageLabel_ = new QLabel("Page:", this);
    pageField_ = new QLineEdit(this);
    pageField_->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), pageField_));
    grid->addWidget(new QLabel("Section:", this), 0, 0);
    grid->addWidget(section_, 0, 1);
    grid->addWidget(new QLabel("Action:", this), 1, 0);
    grid->addWidget(actionCombo_, 1, 1);
    grid->addWidget(pageLabel_, 2, 0);
    grid->addWidget(pageField_, 2, 1);
    grid->setRowStretch(3, 1);
    // Only the user's choices notify: what the page sets itself is not stored.
    connect(section_, &QComboBox::activated, this, [this](int position) { ChooseSection(position); });
    connect(actionCombo_, &QComboBox::activated, this, [this](int action) { ChooseAction(action); });
    connect(pageField_, &QLineEdit::textEdited, this, [this] { EditPage(); });
    Reset();
}

void CCmdEditor_BankSubDlg::Reset()
{
    SetSection(kSurfaceCode);
    SetAction(0);
    SetPage(0);
}

void CCmdEditor_BankSubDlg::SetSection(int32_t code)
{
    sectionCode_ = code == kTouchscreenCode ? kTouchscreenCode : kSurfaceCode;
    section_->setCurrentIndex(sectionCode_ == kTouchscreenCode ? 1 : 0);
}

void CCmdEditor_BankSubDlg::SetAction(int32_t action)
{
    action_ = action;
    actionCombo_->setCurrentIndex(action >= 0 && action <= kJumpToPage ? action : -1);
    pageLabel_->setVisible(action == kJumpToPage);
    pageField_->setVisible(action == kJumpToPage);
}

void CCmdEditor_BankSubDlg::SetPage(int32_t page)
{
    page_ = std::max(page, 0);
    pageField_->setText(QString::number(int64_t{page_} + 1));
}

void CCmdEditor_BankSubDlg::ChooseSection(int position)
{
    const int32_t code = position == 1 ? kTouchscreenCode : kSurfaceCode;
    if (code == sectionCode_)
        return;
    sectionCode_ = code;
    if (calls_.changed)
        calls_.changed(1);
}

void CCmdEditor_BankSubDlg::ChooseAction(int action)
{
    if (action == action_)
        return;
    SetAction(action);
    if (calls_.changed)
        calls_.changed(2);
}

void CCmdEditor_BankSubDlg::EditPage()
{
    const CCommandEditorTexts::PageField read = CCommandEditorTexts::ReadPageField(pageField_->text().toStdU16String());
    page_ = read.page;
    const QString shown = QString::fromStdU16String(read.text);
    if (pageField_->text() != shown)
        pageField_->setText(shown);
    if (calls_.pageEdited)
        calls_.pageEdited();
}
