/*
 * Keeps the edited table in memory and compares it with the store whenever the modified state is
 * asked for. Edits change table_ alone; BackupAndSave writes it out and RestoreBackup takes that
 * back, so the two belong together in that order. The network interface is held as a combo index,
 * where the number of adapters stands for all interfaces, but is stored as a MAC text.
 */
#include "LindrowPresenter.h"

#include "platform/CKyRegistry.h"

LindrowPresenter::LindrowPresenter(std::vector<LindrowAdapter> adapters) : adapters_(std::move(adapters))
{
    savedSelection_ = int(adapters_.size());
}

void LindrowPresenter::Load()
{
    table_ = RazevAppTable::Load();
    // The fallback is set first, so an empty value or a MAC that no present adapter has leaves
    // "Use all interfaces" selected.
    savedSelection_ = int(adapters_.size());
    const std::string stored = CKyRegistry::FindStringEntry({kDiscoveryKey}, kMulticastInterface);
    if (stored.empty())
        return;
    for (size_t i = 0; i < adapters_.size(); ++i)
        if (adapters_[i].macText == stored) {
            savedSelection_ = int(i);
            return;
        }
}

std::vector<std::string> LindrowPresenter::InterfaceItems() const
{
    std::vector<std::string> items;
    for (const LindrowAdapter& adapter : adapters_)
        items.push_back(adapter.description);
    items.push_back(kAllInterfaces);
    return items;
}

std::vector<bool> LindrowPresenter::UsedGroups() const
{
    // One element more than there are groups, so group numbers 1 to 8 index directly; element 0
    // stays false.
    std::vector<bool> used(RazevAppTable::kPortGroupCount + 1, false);
    for (const RazevAppEntry& entry : table_)
        if (const auto group = RazevAppTable::PortGroupOf(RazevAppTable::Text(entry, RazevAppTable::kMidiPorts)))
            used[size_t(*group)] = true;
    return used;
}

std::vector<LindrowMenuItem> LindrowPresenter::ProtocolMenu(size_t row) const
{
    const std::string current = row < table_.size() ? RazevAppTable::Text(table_[row], RazevAppTable::kProtocol) : "";
    std::vector<LindrowMenuItem> items;
    for (const char* protocol : kProtocols)
        items.push_back({protocol, true, current == protocol});
    return items;
}

std::vector<LindrowMenuItem> LindrowPresenter::PortMenu(size_t row) const
{
    const std::vector<bool> used = UsedGroups();
    const std::string current = row < table_.size() ? RazevAppTable::Text(table_[row], RazevAppTable::kMidiPorts) : "";
    std::vector<LindrowMenuItem> items;
    for (int group = 1; group <= RazevAppTable::kPortGroupCount; ++group) {
        const std::string text = RazevAppTable::PortGroupText(group);
        // With "5-8" in this row and "1-4" in another, groups 1 and 2 are greyed, 2 is checked and
        // 3 to 8 can be chosen.
        items.push_back({text, !used[size_t(group)], text == current});
    }
    return items;
}

void LindrowPresenter::SetProtocol(size_t row, const std::string& text)
{
    if (row < table_.size())
        table_[row][RazevAppTable::kProtocol] = text;
}

void LindrowPresenter::SetPorts(size_t row, const std::string& text)
{
    if (row < table_.size())
        table_[row][RazevAppTable::kMidiPorts] = text;
}

bool LindrowPresenter::AddApplication(const std::string& name)
{
    const std::vector<bool> used = UsedGroups();
    for (int group = 1; group <= RazevAppTable::kPortGroupCount; ++group)
        if (!used[size_t(group)]) {
            table_.push_back(RazevAppTable::MakeEntry(name, "HUI", RazevAppTable::PortGroupText(group)));
            return true;
        }
    return false;
}

bool LindrowPresenter::Delete(std::optional<size_t> row)
{
    // A list index of -1 cast to size_t is huge and so is refused here too.
    if (!row || *row >= table_.size())
        return false;
    table_.erase(table_.begin() + std::ptrdiff_t(*row));
    return true;
}

bool LindrowPresenter::IsModified() const
{
    // Order counts as well as content. Load skips incomplete slots, so a gap between stored slots
    // is no difference.
    return RazevAppTable::Load() != table_;
}

void LindrowPresenter::SaveNetworkInterface(int selection)
{
    // Without a stored value, Load selects all interfaces, so deleting it is how that choice is
    // saved.
    if (selection < 0 || selection >= int(adapters_.size()))
        CKyRegistry::DeleteStringEntry({kDiscoveryKey}, kMulticastInterface);
    else
        CKyRegistry::AddStringEntry({kDiscoveryKey}, kMulticastInterface, adapters_[size_t(selection)].macText);
    savedSelection_ = selection;
}

void LindrowPresenter::BackupAndSave()
{
    // Must come before the delete, since the store is the source of the backup.
    backup_ = RazevAppTable::Load();
    // Save writes only as many slots as there are entries: going from three to two, the third
    // would otherwise stay and be loaded again.
    RazevAppTable::DeleteStored();
    RazevAppTable::Save(table_);
}

void LindrowPresenter::RestoreBackup()
{
    // The shown table changes here as well, so the page has to refill its list afterwards.
    table_ = backup_;
    RazevAppTable::DeleteStored();
    RazevAppTable::Save(backup_);
}
