// CCmdEditor_QVCmdSubDlg: the soft-key command editor's internal-action
// page: the action chosen from the internal action table and, for an
// action that takes one, its argument; changes are handed on at once.
#pragma once

#include <QWidget>

#include <cstdint>
#include <functional>

class QComboBox;
class QLabel;

class CCmdEditor_QVCmdSubDlg : public QWidget {
    Q_OBJECT
public:
    // changed stores the page's action and argument in the editor's command.
    CCmdEditor_QVCmdSubDlg(QWidget* parent, std::function<void()> changed);

    // Takes the action at a table position (its argument list filled, the
    // first item chosen) without storing; select also shows it in the combo.
    void SelectAction(int32_t position, bool select);
    // Shows a command: its action id looked up in the table, then its
    // parameter chosen where the list has such an item (else position 0
    // and no item).
    void Load(uint32_t actionId, int32_t parameter);
    // No action, no arguments, both positions -1.
    void Clear();

    int32_t ActionPosition() const { return actionPosition_; }
    int32_t ArgumentPosition() const { return argumentPosition_; }
    int32_t ArgumentCount() const { return argumentCount_; }

    QComboBox* ActionCombo() const { return action_; }
    QComboBox* ArgumentCombo() const { return argument_; }
    QLabel* ArgumentLabel() const { return argumentLabel_; }

private:
    void ChooseAction(int position);
    void FillArguments();

    const std::function<void()> changed_;
    QComboBox* action_ = nullptr;
    QLabel* argumentLabel_ = nullptr;
    QComboBox* argument_ = nullptr;
    int32_t actionPosition_ = -1;
    int32_t argumentPosition_ = -1;
    int32_t argumentCount_ = 0;
};
