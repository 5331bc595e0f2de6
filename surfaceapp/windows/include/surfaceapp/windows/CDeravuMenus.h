// The texts and command numbers of Deravu's main window: its tabs, its menu
// bar (with the debug menu when the setting asks for it), the notification
// area's menu and tooltip, and the question asked before Deravu ends.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace DeravuMenus {

// Commands of the menus.
enum Command : int32_t {
    kSeparator = 0,
    kRegistrationPage = 32772,
    kDownloadPage = 32773,
    kReloadAppSet = 32774,
    kToggleRenderWindows = 32775,
    kUpdateRemoteLcd = 32776,
    kDumpHierarchy = 32777,
    kDumpHierarchyRaw = 32778,
    kTestControls = 32779,
    kShowSettings = 32790,
    kToggleBatchedMeter = 32791,
    kCopy = 57634,
    kCut = 57635,
    kPaste = 57637,
    kAbout = 57664,
    kExit = 57665,
};

struct Item {
    std::string text;  // empty for a separator
    int32_t command = kSeparator;
};
struct Menu {
    std::string title;
    std::vector<Item> items;
};

inline constexpr const char* kTitle = "Deravu";
inline constexpr const char* kTrayTooltip = "Deravu\nDouble click to show window.\nRight click for options.";
inline constexpr int32_t kPageCount = 7;
inline constexpr std::array<const char*, kPageCount> kTabTitles{"Surfaces", "Workstations", "General", "Preferences",
                                                                "Assign",   "Layouts",      "Softkeys"};
// The pages the application selects from outside, and the others' indices.
inline constexpr int32_t kSurfacesPage = 0;
inline constexpr int32_t kWorkstationsPage = 1;
inline constexpr int32_t kGeneralPage = 2;
inline constexpr int32_t kPreferencesPage = 3;
inline constexpr int32_t kAssignPage = 4;
inline constexpr int32_t kLayoutsPage = 5;
inline constexpr int32_t kSoftKeysPage = 6;

// The menu bar: "File", "Edit", "Help", with "&Debug" before "Help" when
// debug is true.
std::vector<Menu> MainMenus(bool debug);
// The notification area's menu: "Deravu Settings", a separator, "Exit".
Menu TrayMenu();
// Whether the setting "ShowDebugMenu" of the key "Deravu" is present and
// its decimal value is not 0.
bool IsDebugMenuEnabled();

}  // namespace DeravuMenus
