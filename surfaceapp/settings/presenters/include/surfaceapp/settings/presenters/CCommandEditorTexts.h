// CCommandEditorTexts: what the soft-key command editor shows for a
// command kind and a key: the "Type" column, the Add list, the kind page, the
// command summaries, the repeat line, the title and the custom wheel events.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace CCommandEditorTexts {

// The command kinds the editor edits, by the bank model's codes.
constexpr int32_t kPageSwitchKind = 2;
constexpr int32_t kInternalKind = 3;
constexpr int32_t kProtocolKind = 4;
constexpr int32_t kKeystrokeKind = 6;
constexpr int32_t kWheelKind = 13;

// The editor's kind pages; kNoPage shows none.
constexpr int32_t kKeystrokePage = 0;
constexpr int32_t kProtocolPage = 1;
constexpr int32_t kInternalPage = 2;
constexpr int32_t kPageSwitchPage = 3;
constexpr int32_t kWheelPage = 4;
constexpr int32_t kNoPage = 5;

// Custom wheel kinds of the editor: none (soft keys), jog, shuttle.
constexpr int32_t kNoCustomWheel = 0;
constexpr int32_t kCustomJog = 1;
constexpr int32_t kCustomShuttle = 2;

// "Key", "Internal", "Page", "Wheel", "RAZEV"; empty for another kind.
std::u16string TypeText(int32_t kind);
// The kind's page; kNoPage for another kind.
int32_t PageOfKind(int32_t kind);
// The Add list when it drops down: "RAZEV" only while the key has no
// protocol command.
std::vector<std::u16string> AddEntries(int32_t protocolCommands);
// The kind of an Add list position; positions outside 1 to 4 give a keystroke.
int32_t KindOfAddPosition(int32_t position);

// "CTL + ", "OPT + ", "SHIFT + ", "CMD + " as set, in that order, then the text.
std::u16string KeystrokeSummary(const std::u16string& text, bool ctl, bool shift, bool alt, bool cmd);
// "Next Page", "Prev Page", "Jump To Page"; empty for another action.
std::u16string PageSwitchSummary(int32_t action);
// The internal action's name, "Bad Action" for an id outside the table.
std::u16string InternalSummary(uint32_t actionId);

// The line under "Repeat...", delay and period in milliseconds.
std::u16string RepeatSummary(bool enabled, int32_t delay, int32_t period);

// "Soft Key Command Editor", and with a node name " <name> on  <workstation>".
std::u16string Title(const std::u16string& nodeName, const std::u16string& workstation);

// An item of the internal-action page's argument list: numbered items
// read "<index + 1>: <name>", or the number alone for an empty name.
std::u16string ArgumentItemText(uint32_t index, const std::u16string& name, bool numbered);

// The page a page-switch command stores: its page for "Jump To Page" (2),
// else 0.
int32_t PageToStore(int32_t action, int32_t page);

// The page-switch page's number field: the 0-based page its text names (an
// empty field reads as 1, a number below 1 as page 0, one too large for the
// field as the last page) and the text the field then shows.
struct PageField {
    int32_t page = 0;
    std::u16string text;
};
PageField ReadPageField(const std::u16string& text);

// A row of the keystroke page's "Insert Special" list: what it shows (the
// key's name, blanks, the escape it stands for) and the text it appends.
struct SpecialKey {
    std::u16string shown;
    std::u16string inserted;
};
// The 26 rows in list order.
const std::vector<SpecialKey>& SpecialKeys();

// One event of a custom wheel command.
struct WheelEvent {
    std::u16string name;
    int32_t id = 0;
};
// The events of a custom wheel kind: 2 for the jog, 43 for the shuttle,
// none otherwise.
std::vector<WheelEvent> WheelEvents(int32_t customWheelKind);

}  // namespace CCommandEditorTexts
