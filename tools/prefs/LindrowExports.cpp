// libLindrow.so's exports: AddPages, the control panel's call that adds the
// "Preferences" page, and the registration of the module as a page module
// ("Prefs" under ControlPanel\PageModules).
#include <dlfcn.h>

#include <cstdlib>
#include <memory>

#include "LindrowPage.h"
#include "platform/CKyRegistry.h"
#include "platform/KyNetworkAdapter.h"
#include "platform/KyProgramFolder.h"
#include "platform/KyText.h"

namespace {

constexpr const char* kModuleValue = "Prefs";

std::vector<LindrowAdapter> Adapters()
{
    std::vector<KyNetworkAdapter> found;
    KyGetNetworkAdapters(found);
    std::vector<LindrowAdapter> adapters;
    for (const KyNetworkAdapter& adapter : found)
        adapters.push_back({KyNarrowString(adapter.description), KyNarrowString(KyFormatMacAddress(adapter.mac))});
    return adapters;
}

// This module's own file; empty when it cannot be told.
std::string ModulePath()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&ModulePath), &info) == 0 || info.dli_fname == nullptr)
        return {};
    char* resolved = realpath(info.dli_fname, nullptr);
    if (resolved == nullptr)
        return {};
    std::string path(resolved);
    std::free(resolved);
    return path;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void AddPages(IControlSheet* sheet)
{
    if (sheet == nullptr)
        return;
    LindrowPrograms programs;
    programs.folder = KyGetModuleFolderPath();
    auto page = std::make_unique<LindrowPage>(Adapters(), programs);
    LindrowPage* view = page.get();
    auto held = std::make_unique<LindrowControlPage>(std::move(page));
    view->SetSheet(sheet, held.get());
    sheet->AddPage(std::move(held));
}

// 0, or 1 when the module's path is unknown or could not be stored.
extern "C" __attribute__((visibility("default"))) int DllRegisterServer()
{
    const std::string path = ModulePath();
    if (path.empty())
        return 1;
    return CKyRegistry::AddStringEntry({kControlPanelKey, kPageModulesKey}, kModuleValue, path) == 0 ? 0 : 1;
}

extern "C" __attribute__((visibility("default"))) int DllUnregisterServer()
{
    return CKyRegistry::DeleteStringEntry({kControlPanelKey, kPageModulesKey}, kModuleValue) == 0 ? 0 : 1;
}
