/*
 * Translates between entries in memory and numbered slots in the settings store, and between port
 * groups and their texts. Load packs the complete slots into a vector and Save writes that vector
 * from slot 0 on, so an entry's slot can change between the two. Save leaves the slots after the
 * last entry alone; replacing a table therefore takes DeleteStored first.
 */
#include "tools/prefs/table/RazevAppTable.h"

#include "platform/CKyRegistry.h"

namespace RazevAppTable {

std::string SlotName(int slot)
{
    return "RazevApps" + std::to_string(slot);
}

std::vector<std::string> SlotKey(int slot)
{
    return {"Razev", "QV", "Prefs", SlotName(slot)};
}

std::string PortGroupText(int group)
{
    if (group < 1 || group > kPortGroupCount)
        return {};
    // Group 3 gives 4 * 3 - 3 = 9 and 4 * 3 = 12, so "9-12".
    return std::to_string(FirstPortOfGroup(group)) + "-" + std::to_string(4 * group);
}

std::optional<int> PortGroupOf(const std::string& text)
{
    // Compares with the generated texts, so both directions agree; a near miss such as "1-5" names
    // no group.
    for (int group = 1; group <= kPortGroupCount; ++group)
        if (text == PortGroupText(group))
            return group;
    return std::nullopt;
}

RazevAppEntry MakeEntry(const std::string& name, const std::string& protocol, const std::string& ports)
{
    return {{kApplicationName, name}, {kProtocol, protocol}, {kMidiPorts, ports}};
}

bool IsComplete(const RazevAppEntry& entry)
{
    for (const char* value : {kApplicationName, kProtocol, kMidiPorts})
        if (Text(entry, value).empty())
            return false;
    return true;
}

std::string Text(const RazevAppEntry& entry, const char* valueName)
{
    const auto it = entry.find(valueName);
    return it != entry.end() ? it->second : std::string();
}

std::vector<RazevAppEntry> Load()
{
    std::vector<RazevAppEntry> table;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        const std::vector<std::string> key = SlotKey(slot);
        RazevAppEntry entry;
        for (const char* value : {kApplicationName, kProtocol, kMidiPorts})
            entry[value] = CKyRegistry::FindStringEntry(key, value);
        // With only slots 0 and 2 complete, slot 2's entry becomes element 1, and the next Save
        // puts it in slot 1.
        if (IsComplete(entry))
            table.push_back(std::move(entry));
    }
    return table;
}

bool Save(const std::vector<RazevAppEntry>& table)
{
    for (size_t slot = 0; slot < table.size() && slot < size_t(kSlotCount); ++slot) {
        const std::vector<std::string> key = SlotKey(int(slot));
        for (const char* value : {kApplicationName, kProtocol, kMidiPorts})
            if (CKyRegistry::AddStringEntry(key, value, Text(table[slot], value)) != 0)
                return false;
    }
    // Of nine entries the first eight are written, and the result is still false.
    return table.size() <= size_t(kSlotCount);
}

void DeleteStored()
{
    for (int slot = 0; slot < kSlotCount; ++slot)
        CKyRegistry::DeleteKey(SlotKey(slot));
}

}  // namespace RazevAppTable
