#include "surfaceapp/settings/src/CCmdEditor_KeyCmdSubDlg.h"

#include <QFont>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "surfaceapp/settings/presenters/CCommandEditorTexts.h"
#include "surfaceapp/settings/src/CCmdEditor_KeyCmdSubDlgEditCtl.h"

namespace {

constexpr const char* kInsertSpecial = "Insert Special";

}  // namespace

void CCmdEditor_KeyCmdSubDlg::SpecialList::showPopup()
{
    clear();
    for (const CCommandEditorTexts::SpecialKey& key : CCommandEditorTexts::SpecialKeys())
        addItem(QString::fromStdU16String(key.shown));
    setCurrentIndex(0);
    QComboBox::showPopup();
}

CCmdEditor_KeyCmdSubDlg::CCmdEditor_KeyCmdSubDlg(QWidget* parent, std::function<void()> changed)
    : QWidget(parent), changed_(std::move(changed))
{
    auto* grid = new QGridLayout(this);
    edit_ = new CCmdEditor_KeyCmdSubDlgEditCtl(this);
    grid->addWidget(new QLabel("Key:", this), 0, 0);
    grid->addWidget(edit_, 0, 1, 1, 4);
    special_ = new SpecialList(this);
    QFont fixed("Fixedsys", 9);
    fixed.setStyleHint(QFont::TypeWriter);
    special_->setFont(fixed);
    special_->addItem(kInsertSpecial);
    grid->addWidget(special_, 1, 1, 1, 4);
    const char* names[] = {"Control", "Shift", "Alt / Opt", "Win / Cmd"};
    for (int index = 0; index < 4; ++index) {
        toggles_[index] = new QPushButton(names[index], this);
        toggles_[index]->setCheckable(true);
        toggles_[index]->setAutoDefault(false);
        grid->addWidget(toggles_[index], 2, 1 + index);
        connect(toggles_[index], &QPushButton::clicked, this, [this] {
            if (changed_)
                changed_();
        });
    }
    grid->setRowStretch(3, 1);
    connect(edit_, &QLineEdit::textEdited, this, [this] {
        if (changed_)
            changed_();
    });
    connect(special_, &QComboBox::activated, this, [this](int row) { InsertRow(row); });
}

void CCmdEditor_KeyCmdSubDlg::InsertRow(int row)
{
    const std::vector<CCommandEditorTexts::SpecialKey>& keys = CCommandEditorTexts::SpecialKeys();
    special_->clear();
    special_->addItem(kInsertSpecial);
    special_->setCurrentIndex(0);
    if (row < 0 || row >= static_cast<int>(keys.size()))
        return;
    edit_->setText(edit_->text() + QString::fromStdU16String(keys[static_cast<size_t>(row)].inserted));
    if (changed_)
        changed_();
}

void CCmdEditor_KeyCmdSubDlg::Load(const Keystroke& keystroke)
{
    edit_->setText(keystroke.text);
    const bool flags[] = {keystroke.ctl, keystroke.shift, keystroke.alt, keystroke.cmd};
    for (int index = 0; index < 4; ++index)
        toggles_[index]->setChecked(flags[index]);
}

void CCmdEditor_KeyCmdSubDlg::Clear()
{
    Load({});
}

CCmdEditor_KeyCmdSubDlg::Keystroke CCmdEditor_KeyCmdSubDlg::Value() const
{
    return {edit_->text(), toggles_[0]->isChecked(), toggles_[1]->isChecked(), toggles_[2]->isChecked(),
            toggles_[3]->isChecked()};
}
