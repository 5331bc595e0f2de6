// LindrowPresenter: the decisions of the preferences page without its
// widgets: the emulated-application table as shown and as stored, the
// choices of its two column menus, Add and Delete, the network interface
// and whether anything is left to apply.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tools/prefs/table/RazevAppTable.h"

// One operational network adapter as the page shows and stores it.
struct LindrowAdapter {
    std::string description;
    // "00-1A-2B-3C-4D-5E".
    std::string macText;
};

// One item of a column's menu.
struct LindrowMenuItem {
    std::string text;
    bool enabled = true;
    bool checked = false;
};

class LindrowPresenter {
public:
    static constexpr const char* kAllInterfaces = "Use all interfaces";
    static constexpr const char* kDiscoveryKey = "Discovery";
    static constexpr const char* kMulticastInterface = "MulticastInterface";
    static constexpr const char* kProtocols[] = {"HUI", "MackieControl"};

    explicit LindrowPresenter(std::vector<LindrowAdapter> adapters);

    // The stored table, and the interface stored under Discovery (the
    // first adapter of that MAC, else all interfaces).
    void Load();

    const std::vector<RazevAppEntry>& Table() const { return table_; }
    // The combo's items: each adapter, then "Use all interfaces".
    std::vector<std::string> InterfaceItems() const;
    int SavedSelection() const { return savedSelection_; }

    // The protocol column's menu: both protocols, the row's checked.
    std::vector<LindrowMenuItem> ProtocolMenu(size_t row) const;
    // The ports column's menu: the eight groups, those other entries use
    // greyed, the row's own checked (and greyed).
    std::vector<LindrowMenuItem> PortMenu(size_t row) const;
    // A chosen item's text becomes the row's protocol or ports; a row that
    // is not there changes nothing.
    void SetProtocol(size_t row, const std::string& text);
    void SetPorts(size_t row, const std::string& text);
    // Appends {name, "HUI", the lowest free group}; false when all eight
    // groups are used.
    bool AddApplication(const std::string& name);
    // Removes the row's entry; false when there is none.
    bool Delete(std::optional<size_t> row);

    // Whether the stored table differs from the shown one.
    bool IsModified() const;
    // What the sheet's Apply state reflects: the table, or the combo's
    // selection against the stored one.
    bool HasChanges(int selection) const { return IsModified() || selection != savedSelection_; }
    bool InterfaceChanged(int selection) const { return selection != savedSelection_; }
    // Stores the adapter's MAC under Discovery, or deletes it for all
    // interfaces (any selection that names no adapter); the selection is
    // the saved one from then on.
    void SaveNetworkInterface(int selection);

    // The apply worker's steps: the stored table kept as the backup, then
    // replaced by the shown one; after a failure, the backup stored and
    // shown again.
    void BackupAndSave();
    void RestoreBackup();
    const std::vector<RazevAppEntry>& Backup() const { return backup_; }

private:
    // The groups the table's entries use (index 1 to 8).
    std::vector<bool> UsedGroups() const;

    std::vector<LindrowAdapter> adapters_;
    std::vector<RazevAppEntry> table_;
    std::vector<RazevAppEntry> backup_;
    int savedSelection_ = 0;
};
