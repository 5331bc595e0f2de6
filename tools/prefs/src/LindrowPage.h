// LindrowPage: the control panel's "Preferences" page: the emulated
// applications in a list of three columns (a click on the protocol or the
// ports offers its menu), Add and Delete, the network interface; OK and
// Apply store them and, when the table changed, run the apply step on a
// worker while "Please wait ..." shows.
#pragma once

#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "LindrowApply.h"
#include "LindrowPresenter.h"
#include "tools/controlpanel/ControlSheet.h"

class CProgressDialog;
class QComboBox;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// What the page asks of the user, replaceable so that tests answer.
struct LindrowPageAsks {
    // The chosen item of a menu (its index), or -1.
    std::function<int(QWidget* owner, const std::vector<LindrowMenuItem>& items)> chooseItem;
    // The program chosen to add, starting in the folder; empty when none.
    std::function<std::string(QWidget* owner, const std::string& startFolder)> chooseProgram;
    // A message box with an OK button.
    std::function<void(QWidget* owner, const std::string& text, const std::string& caption)> tell;
};

class LindrowPage : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kTitle = "Preferences";
    static constexpr const char* kRestartText = "Please restart the system to use the newly selected network interface";
    static constexpr const char* kRestartCaption = "Network Interface";
    static constexpr const char* kApplyFailedText =
        "The Razev application configuration could not be applied; the previous configuration is in use again.";
    static constexpr const char* kApplyFailedCaption = "Preferences";

    LindrowPage(std::vector<LindrowAdapter> adapters, LindrowPrograms programs, LindrowPageAsks asks = {});
    ~LindrowPage() override;

    // The sheet the page tells of its changes; none until it is added.
    void SetSheet(IControlSheet* sheet, IControlPage* asPage);

    // The sheet's OK and Apply.
    void OnOK();
    bool OnApply();

    LindrowPresenter& Presenter() { return presenter_; }
    QTreeWidget* List() const { return list_; }
    QPushButton* AddButton() const { return add_; }
    QPushButton* DeleteButton() const { return delete_; }
    QComboBox* Interfaces() const { return interfaces_; }
    // The progress dialog while the apply step runs; null otherwise.
    CProgressDialog* Progress() const { return progress_; }

private:
    void FillList();
    // A click in the list: the column's menu for a row, else nothing; the
    // modified state is refreshed either way.
    void OnListClicked(QTreeWidgetItem* item, int column);
    void OnAdd();
    void OnDelete();
    void UpdateModified();
    // The worker's end, on the user-interface thread.
    void OnApplyFinished(bool failed);

    LindrowPresenter presenter_;
    LindrowPrograms programs_;
    LindrowPageAsks asks_;
    IControlSheet* sheet_ = nullptr;
    IControlPage* asPage_ = nullptr;
    QTreeWidget* list_ = nullptr;
    QPushButton* add_ = nullptr;
    QPushButton* delete_ = nullptr;
    QComboBox* interfaces_ = nullptr;
    CProgressDialog* progress_ = nullptr;
    std::thread worker_;
};

// The page as the sheet holds it.
class LindrowControlPage : public IControlPage {
public:
    explicit LindrowControlPage(std::unique_ptr<LindrowPage> page);
    QWidget* Widget() override { return page_.get(); }
    std::string Title() const override { return LindrowPage::kTitle; }
    void OnOK() override { page_->OnOK(); }
    bool OnApply() override { return page_->OnApply(); }
    LindrowPage& Page() { return *page_; }

private:
    std::unique_ptr<LindrowPage> page_;
};
