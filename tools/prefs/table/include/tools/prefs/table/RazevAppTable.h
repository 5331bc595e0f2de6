// RazevAppTable: the table of emulated applications in the settings store,
// eight slots "RazevApps0" to "RazevApps7" under Razev\QV\Prefs, each an
// entry when its three texts are all there and not empty.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

// One entry: value name to text, with the three value names below. Two
// entries are equal when their three texts are.
using RazevAppEntry = std::map<std::string, std::string>;

namespace RazevAppTable {

constexpr int kSlotCount = 8;
constexpr int kPortGroupCount = 8;
constexpr const char* kApplicationName = "Application Name";
constexpr const char* kProtocol = "Protocol";
constexpr const char* kMidiPorts = "MIDI Ports";

// "RazevApps" followed by the slot's index.
std::string SlotName(int slot);
// The key names of a slot: "Razev", "QV", "Prefs" and its name.
std::vector<std::string> SlotKey(int slot);

// The "MIDI Ports" text of port group 1 to 8 ("1-4" ... "29-32"); empty for
// any other group.
std::string PortGroupText(int group);
// The group a "MIDI Ports" text names, or none when it is not one of the
// eight texts.
std::optional<int> PortGroupOf(const std::string& text);
// The first of a group's four ports, given to its emulator program.
constexpr int FirstPortOfGroup(int group)
{
    return 4 * group - 3;
}

// An entry of the three texts.
RazevAppEntry MakeEntry(const std::string& name, const std::string& protocol, const std::string& ports);
// Whether it holds all three texts, none of them empty.
bool IsComplete(const RazevAppEntry& entry);
// The text of one value, empty when it has none.
std::string Text(const RazevAppEntry& entry, const char* valueName);

// The complete stored entries of slots 0 to 7, in slot order; an
// incomplete or missing slot is skipped.
std::vector<RazevAppEntry> Load();
// Writes entry i to slot i, "Application Name", "Protocol" and "MIDI
// Ports" in that order; false at the first value that could not be
// written.
bool Save(const std::vector<RazevAppEntry>& table);
// Deletes the eight slots, whatever they hold; errors are ignored.
void DeleteStored();

}  // namespace RazevAppTable
