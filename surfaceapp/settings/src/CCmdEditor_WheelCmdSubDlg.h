// CCmdEditor_WheelCmdSubDlg: the soft-key command editor's wheel page: the
// wheel a wheel-mode command switches and the function it gives it, chosen
// from a menu of the functions that wheel's type can take.
#pragma once

#include <QComboBox>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "surfaceapp/commandsets/CWheelModeCommand.h"

class QMenu;

class CCmdEditor_WheelCmdSubDlg : public QWidget {
    Q_OBJECT
public:
    using Entry = CWheelModeCommand::CFunctionMenuInfoItem;
    using EntryList = std::vector<std::shared_ptr<Entry>>;
    // The editor's wheel update: the function (empty when none), the
    // selected wheel, and whether to store them in the command.
    using Update = std::function<void(const std::shared_ptr<Entry>&, const CWheelModeWheelID&, bool store)>;
    // Where the function menu of a wheel type comes from.
    using MenuSource = std::function<void(int32_t wheelType, EntryList& entries)>;

    // The first command id of the function menu.
    static constexpr int kFirstFunctionId = 2;

    // The menu source defaults to the wheel-mode command's function menu.
    CCmdEditor_WheelCmdSubDlg(QWidget* parent, Update update, MenuSource source = {});
    ~CCmdEditor_WheelCmdSubDlg() override;

    // Refills the wheel list from the wheel-mode command's wheels.
    void FillWheels();
    void BuildFunctionMenu(int32_t wheelType);
    // The first listed wheel equal to the given one, or none.
    void SelectWheel(const CWheelModeWheelID& wheel);
    // Shows the menu's first function equal to the entry's without storing.
    void SelectFunction(const Entry& entry);

    // The wheel selected; a default one without a selection.
    CWheelModeWheelID SelectedWheel() const;
    const std::shared_ptr<Entry>& CurrentFunction() const { return current_; }
    bool FunctionShown() const { return functionShown_; }

    QComboBox* WheelCombo() const { return wheels_; }
    QComboBox* FunctionCombo() const { return function_; }
    QMenu* FunctionMenu() const { return menu_.get(); }
    // A menu item's full name: its parent menu's name, " : " and its own.
    QString FullNameOf(int id) const;

private:
    // The function combo: opening it shows the function menu instead.
    class FunctionList : public QComboBox {
    public:
        explicit FunctionList(CCmdEditor_WheelCmdSubDlg& page) : QComboBox(&page), page_(page) {}
        void showPopup() override { page_.ChooseFunction(); }

    private:
        CCmdEditor_WheelCmdSubDlg& page_;
    };
    struct Record {
        std::shared_ptr<Entry> entry;
        QString fullName;
    };

    void AppendFunctionItems(QMenu& menu, const EntryList& entries, int& id, const QString& prefix);
    void ChooseFunction();
    void ChooseWheel();

    const Update update_;
    const MenuSource source_;
    QComboBox* wheels_ = nullptr;
    FunctionList* function_ = nullptr;
    std::unique_ptr<QMenu> menu_;
    std::map<int, Record> records_;
    std::vector<std::shared_ptr<CWheelModeWheelID>> wheelList_;
    std::shared_ptr<Entry> current_;
    bool functionShown_ = false;
};
