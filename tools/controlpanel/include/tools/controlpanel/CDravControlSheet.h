// CDravControlSheet: the control panel's sheet "RAZEV Control Panel": a tab
// per page the modules add, OK, Cancel and Apply; it deletes its pages
// when it goes.
#pragma once

#include <QDialog>

#include <memory>
#include <vector>

#include "tools/controlpanel/ControlSheet.h"

class QDialogButtonBox;
class QTabWidget;

class CDravControlSheet : public QDialog, public IControlSheet {
    Q_OBJECT
public:
    static constexpr const char* kCaption = "RAZEV Control Panel";

    explicit CDravControlSheet(QWidget* parent = nullptr);
    ~CDravControlSheet() override;

    void AddPage(std::unique_ptr<IControlPage> page) override;
    void SetModified(IControlPage* page, bool modified) override;
    QWidget* Window() override { return this; }

    size_t PageCount() const { return pages_.size(); }
    IControlPage* Page(size_t index) const { return index < pages_.size() ? pages_[index].page.get() : nullptr; }
    QTabWidget* Tabs() const { return tabs_; }
    QDialogButtonBox* Buttons() const { return buttons_; }
    // Deletes every page, from the first on.
    void DeletePages();

private:
    // Apply on every page; false when one asks to stay open.
    bool ApplyAll();
    void OnOkPressed();
    void OnApplyPressed();
    void UpdateApply();

    struct Held {
        std::unique_ptr<IControlPage> page;
        bool modified = false;
    };
    std::vector<Held> pages_;
    QTabWidget* tabs_ = nullptr;
    QDialogButtonBox* buttons_ = nullptr;
};
