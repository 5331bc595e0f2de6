// ControlSheet: what the control panel's sheet and its page modules share:
// a module's AddPages adds its pages to the sheet, which calls each page's
// OnOK and OnApply when the user confirms and deletes the pages once it
// has closed.
#pragma once

#include <memory>
#include <string>

class QWidget;

class IControlPage {
public:
    virtual ~IControlPage() = default;
    // The page's widget, which the page object owns; the sheet shows it in
    // a tab of its own.
    virtual QWidget* Widget() = 0;
    // The tab's caption.
    virtual std::string Title() const = 0;
    // The page's OK: what it does with its changes.
    virtual void OnOK() = 0;
    // Apply, and OK before the sheet closes: runs OnOK; false keeps the
    // sheet open.
    virtual bool OnApply() = 0;
};

class IControlSheet {
public:
    // Adds a tab for the page; the sheet keeps the page until it closes.
    virtual void AddPage(std::unique_ptr<IControlPage> page) = 0;
    // Whether the page has changes to apply (Apply is enabled while any
    // page has).
    virtual void SetModified(IControlPage* page, bool modified) = 0;
    // The sheet's window, the parent of a page's dialogs.
    virtual QWidget* Window() = 0;

protected:
    ~IControlSheet() = default;
};

// The export of a page module the sheet calls once for each showing.
using ControlSheetAddPages = void (*)(IControlSheet* sheet);
constexpr const char* kControlSheetAddPages = "AddPages";
// The settings key whose values are the paths of the page modules, below
// the maker's key.
constexpr const char* kControlPanelKey = "ControlPanel";
constexpr const char* kPageModulesKey = "PageModules";
