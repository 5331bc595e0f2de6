// CCmdEditor_BankSubDlg: the soft-key command editor's page-switch page:
// which section's soft keys change page ("Surface" or "Touchscreen"), how
// (next, previous, jump) and to which page; changes are handed on at once.
#pragma once

#include <QWidget>

#include <cstdint>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;

class CCmdEditor_BankSubDlg : public QWidget {
    Q_OBJECT
public:
    static constexpr int32_t kSurfaceCode = 1;
    static constexpr int32_t kTouchscreenCode = 3;
    static constexpr int32_t kJumpToPage = 2;

    struct Calls {
        // The section (what 1) or the action (what 2) was chosen: the
        // editor stores the command.
        std::function<void(int32_t what)> changed;
        // The page number was edited: stored directly, the summary stays.
        std::function<void()> pageEdited;
    };
    CCmdEditor_BankSubDlg(QWidget* parent, Calls calls);

    // "Surface", "Next Page", page 0 shown as 1, the page field hidden.
    void Reset();
    // Any code but kTouchscreenCode is kSurfaceCode.
    void SetSection(int32_t code);
    // The page field shows for kJumpToPage only.
    void SetAction(int32_t action);
    // A negative page is 0; the field shows page + 1.
    void SetPage(int32_t page);

    int32_t SectionCode() const { return sectionCode_; }
    int32_t Action() const { return action_; }
    int32_t Page() const { return page_; }

    QComboBox* SectionCombo() const { return section_; }
    QComboBox* ActionCombo() const { return actionCombo_; }
    QLineEdit* PageField() const { return pageField_; }
    QLabel* PageLabel() const { return pageLabel_; }

private:
    void ChooseSection(int position);
    void ChooseAction(int action);
    void EditPage();

    const Calls calls_;
    QComboBox* section_ = nullptr;
    QComboBox* actionCombo_ = nullptr;
    QLabel* pageLabel_ = nullptr;
    QLineEdit* pageField_ = nullptr;
    int32_t sectionCode_ = kSurfaceCode;
    int32_t action_ = 0;
    int32_t page_ = 0;
};
