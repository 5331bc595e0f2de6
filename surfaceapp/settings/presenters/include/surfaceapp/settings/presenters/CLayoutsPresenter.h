// CLayoutsPresenter: what the "Layouts" page shows and does over the layouts
// the focused application's node keeps: a row per layout with its number,
// name and current mark, the buttons a selection enables, recall, store
// (naming an unused layout by its date), clear, clear all and rename.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

class CLayoutsPresenter {
public:
    // The answer of the "Clearing All Layouts" alert that clears them.
    static constexpr int kContinue = 2;
    // The recall flags: bank again, tell the application.
    static constexpr int32_t kRecallFlags = 3;
    // The node events that refresh the page.
    static bool RefreshesPage(int32_t code);

    struct Row {
        std::string number;
        std::string name;
        std::string current;
    };
    struct Buttons {
        bool recall = false;
        bool store = false;
        bool clear = false;
        bool clearAll = false;
    };

    // The name a layout gets when it is stored: its own, or for an empty or
    // unused one "Layout created on " and the local time in asctime's form.
    static std::string StoredName(const std::string& name, std::time_t now);

    // The application of the current node " on " its workstation.
    std::string Header() const;
    // A row per layout of the current node; none without one. Each rebuild
    // ends the renames begun before it.
    std::vector<Row> Rows();
    // What the selected layout (-1: none) enables.
    Buttons ButtonsFor(int32_t selected) const;

    // Each does nothing for a layout outside the node's or without a node.
    void Recall(int32_t layout);
    void Store(int32_t layout, std::time_t now);
    void Clear(int32_t layout);
    // answer: the alert's; only kContinue clears.
    void ClearAll(int answer);

    // A rename of `layout` begins; its ticket, which Rename takes.
    uint64_t BeginRename() const { return generation_; }
    // The name given to the layout of a rename begun with `ticket`; false,
    // nothing renamed, when the list was rebuilt since, for a layout
    // outside the node's, or for an unused one, which a rename does not
    // store.
    bool Rename(uint64_t ticket, int32_t layout, const std::string& name);

private:
    uint64_t generation_ = 0;
};
