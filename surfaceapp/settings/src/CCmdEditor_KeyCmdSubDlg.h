// CCmdEditor_KeyCmdSubDlg: the soft-key command editor's keystroke page:
// the key text with its "Insert Special" list of escapes and the four
// modifier toggles; every change is handed to the editor at once.
#pragma once

#include <QComboBox>
#include <QWidget>

#include <functional>

class CCmdEditor_KeyCmdSubDlgEditCtl;
class QPushButton;

class CCmdEditor_KeyCmdSubDlg : public QWidget {
    Q_OBJECT
public:
    struct Keystroke {
        QString text;
        bool ctl = false;
        bool shift = false;
        bool alt = false;
        bool cmd = false;
    };

    // changed stores the page's keystroke in the editor's current command.
    CCmdEditor_KeyCmdSubDlg(QWidget* parent, std::function<void()> changed);

    // Shows a command's keystroke without storing it.
    void Load(const Keystroke& keystroke);
    // Empty text, every modifier off.
    void Clear();
    Keystroke Value() const;

    CCmdEditor_KeyCmdSubDlgEditCtl* Edit() const { return edit_; }
    QComboBox* InsertSpecial() const { return special_; }
    // Control, Shift, Alt / Opt, Win / Cmd.
    QPushButton* Toggle(int index) const { return toggles_[index]; }

private:
    // The drop-down refilled with the special keys each time it opens.
    class SpecialList : public QComboBox {
    public:
        using QComboBox::QComboBox;
        void showPopup() override;
    };

    void InsertRow(int row);

    const std::function<void()> changed_;
    CCmdEditor_KeyCmdSubDlgEditCtl* edit_ = nullptr;
    SpecialList* special_ = nullptr;
    QPushButton* toggles_[4] = {};
};
