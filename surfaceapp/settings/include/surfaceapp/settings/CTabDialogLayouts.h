// CTabDialogLayouts: the settings window's "Layouts" page: the focused
// application's layouts, recalled, stored, cleared, all cleared after a
// question, and renamed in place. A view of CLayoutsPresenter.
#pragma once

#include <functional>

#include "surfaceapp/settings/CTabDialog.h"
#include "surfaceapp/settings/presenters/CLayoutsPresenter.h"

class CLayoutListCtrl;
class QLabel;
class QPushButton;
class QTreeWidget;

class CTabDialogLayouts : public CTabDialog {
    Q_OBJECT
public:
    // Asks "Clearing All Layouts"; the button pressed (2: "Continue").
    using ClearAllQuestion = std::function<int()>;
    // The local time a layout is stored at.
    using Clock = std::function<std::time_t()>;

    explicit CTabDialogLayouts(ClearAllQuestion ask, QWidget* parent = nullptr);
    ~CTabDialogLayouts() override;

    void SetClock(Clock clock) { clock_ = std::move(clock); }

    QTreeWidget* List() const;
    CLayoutListCtrl* LayoutList() const { return list_; }
    QPushButton* RecallButton() const { return recall_; }
    QPushButton* StoreButton() const { return store_; }
    QPushButton* ClearButton() const { return clear_; }
    QPushButton* ClearAllButton() const { return clearAll_; }
    QLabel* Header() const { return header_; }

protected:
    bool ListensToNodeEvents() const override { return true; }
    void OnNodeEvent(int32_t surface, int32_t code, int32_t a, int32_t b) override;
    void Refresh() override;
    void hideEvent(QHideEvent* event) override;

private:
    void RefreshButtons();
    void RefreshLayoutList();
    int32_t GetSelectedLayout() const;
    void OnRecall();
    void OnStore();
    void OnClear();
    void OnClearAll();

    ClearAllQuestion ask_;
    Clock clock_;
    CLayoutsPresenter presenter_;
    CLayoutListCtrl* list_ = nullptr;
    QLabel* header_ = nullptr;
    QPushButton* recall_ = nullptr;
    QPushButton* store_ = nullptr;
    QPushButton* clear_ = nullptr;
    QPushButton* clearAll_ = nullptr;
    // The ticket of the rename in progress.
    uint64_t renameTicket_ = 0;
};
