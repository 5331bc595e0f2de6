#include "surfaceapp/windows/CDeravuMenus.h"

#include <cstdlib>

#include "platform/CKyRegistry.h"

namespace DeravuMenus {

std::vector<Menu> MainMenus(bool debug)
{
    std::vector<Menu> menus{
        {"File", {{"Exit", kExit}}},
        {"Edit", {{"Cut\tCtrl+X", kCut}, {"Copy\tCtrl+C", kCopy}, {"Paste\tCtrl+V", kPaste}}},
        {"Help",
         {{"Zozivi Series Registration Page", kRegistrationPage},
          {"Zozivi Series Download Page", kDownloadPage},
          {"", kSeparator},
          {"About Deravu", kAbout}}},
    };
    if (debug) {
        const Menu debugMenu{"&Debug",
                             {{"Re&load Current Appset\tALT + L", kReloadAppSet},
                              {"Toggle &Render Windows\tALT + R", kToggleRenderWindows},
                              {"&Update Remote LCD\tALT + U", kUpdateRemoteLcd},
                              {"Dump Razev Switch Hierarchy\tALT + D", kDumpHierarchy},
                              {"Dump Razev Switch Hierarchy Raw\tALT + SHIFT + D", kDumpHierarchyRaw},
                              {"Test Controls\tALT + T", kTestControls},
                              {"Toggle &BatchedMeter Window\tALT + B", kToggleBatchedMeter}}};
        menus.insert(menus.begin() + 2, debugMenu);
    }
    return menus;
}

Menu TrayMenu()
{
    return {"", {{"Deravu Settings", kShowSettings}, {"", kSeparator}, {"Exit", kExit}}};
}

bool IsDebugMenuEnabled()
{
    const std::string value = CKyRegistry::FindStringEntry({"Deravu"}, "ShowDebugMenu");
    return !value.empty() && std::strtol(value.c_str(), nullptr, 10) != 0;
}

}  // namespace DeravuMenus
