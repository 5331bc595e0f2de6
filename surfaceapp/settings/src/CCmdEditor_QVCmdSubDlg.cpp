#include "surfaceapp/settings/src/CCmdEditor_QVCmdSubDlg.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>

#include "surfaceapp/commandsets/CArgInfo.h"
#include "surfaceapp/commandsets/CCommandInternal.h"
#include "surfaceapp/settings/presenters/CCommandEditorTexts.h"

namespace {

const CCommandInternal::Action* ActionAt(int32_t position)
{
    const std::vector<CCommandInternal::Action>& table = CCommandInternal::BuildActionTable();
    return position >= 0 && position < static_cast<int32_t>(table.size()) ? &table[static_cast<size_t>(position)]
                                                                          : nullptr;
}

}  // namespace

CCmdEditor_QVCmdSubDlg::CCmdEditor_QVCmdSubDlg(QWidget* parent, std::function<void()> changed)
    : QWidget(parent), changed_(std::move(changed))
{
    auto* grid = new QGridLayout(this);
    action_ = new QComboBox(this);
    argumentLabel_ = new QLabel("Layout:", this);
    argument_ = new QComboBox(this);
    grid->addWidget(new QLabel("Action:", this), 0, 0);
    grid->addWidget(action_, 0, 1);
    grid->addWidget(argumentLabel_, 1, 0);
    grid->addWidget(argument_, 1, 1);
    grid->setRowStretch(2, 1);
    for (const CCommandInternal::Action& entry : CCommandInternal::BuildActionTable())
        action_->addItem(QString::fromStdU16String(entry.name));
    if (const int32_t recall = CCommandInternal::GetActionIndex(CCommandInternal::kRecallLayout); recall >= 1)
        action_->setCurrentIndex(recall);
    connect(action_, &QComboBox::activated, this, [this](int position) { ChooseAction(position); });
    connect(argument_, &QComboBox::activated, this, [this](int position) {
        argumentPosition_ = position;
        if (changed_)
            changed_();
    });
}

void CCmdEditor_QVCmdSubDlg::ChooseAction(int position)
{
    if (position == actionPosition_)
        return;
    SelectAction(position, false);
    if (changed_)
        changed_();
}

void CCmdEditor_QVCmdSubDlg::SelectAction(int32_t position, bool select)
{
    actionPosition_ = position;
    const CCommandInternal::Action* action = ActionAt(position);
    argumentCount_ = action != nullptr ? static_cast<int32_t>(action->arguments.size()) : 0;
    if (argumentCount_ >= 1)
        FillArguments();
    argumentLabel_->setVisible(argumentCount_ >= 1);
    argument_->setVisible(argumentCount_ >= 1);
    if (select)
        action_->setCurrentIndex(action != nullptr ? position : -1);
}

void CCmdEditor_QVCmdSubDlg::FillArguments()
{
    argument_->clear();
    argumentPosition_ = 0;
    const CCommandInternal::Action* action = ActionAt(actionPosition_);
    if (action == nullptr || action->arguments.empty() || action->arguments.front() == nullptr) {
        argument_->setCurrentIndex(-1);
        return;
    }
    const NICI::CArgInfo& info = *action->arguments.front();
    argumentLabel_->setText(QString::fromStdU16String(info.GetName() + u":"));
    const uint32_t count = info.GetValueCount();
    for (uint32_t index = 0; index < count; ++index)
        argument_->addItem(QString::fromStdU16String(
            CCommandEditorTexts::ArgumentItemText(index, info.GetValueName(index), info.IsNumbered())));
    argument_->setCurrentIndex(count > 0 ? 0 : -1);
}

void CCmdEditor_QVCmdSubDlg::Load(uint32_t actionId, int32_t parameter)
{
    const int32_t position = CCommandInternal::GetActionIndex(actionId);
    if (position >= 0)
        SelectAction(position, true);
    if (parameter >= 0 && parameter < argument_->count()) {
        argumentPosition_ = parameter;
        argument_->setCurrentIndex(parameter);
    } else {
        argumentPosition_ = 0;
        argument_->setCurrentIndex(-1);
    }
}

void CCmdEditor_QVCmdSubDlg::Clear()
{
    action_->setCurrentIndex(-1);
    argument_->clear();
    actionPosition_ = -1;
    argumentPosition_ = -1;
}
