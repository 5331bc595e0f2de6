#include "tools/controlpanel/ControlPanelModules.h"

#include <dlfcn.h>

#include <cstdio>

#include "platform/CKyRegistry.h"

void ControlPanelModules::Load()
{
    addPages_.clear();
    for (const auto& [name, path] : CKyRegistry::StringEntries({kControlPanelKey, kPageModulesKey})) {
        void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr) {
            std::fprintf(stderr, "Dodoreze: page module \"%s\" not loaded: %s\n", name.c_str(), dlerror());
            continue;
        }
        handles_.push_back(handle);
        if (void* function = dlsym(handle, kControlSheetAddPages))
            addPages_.push_back(reinterpret_cast<ControlSheetAddPages>(function));
    }
}

void ControlPanelModules::Free()
{
    addPages_.clear();
    for (void* handle : handles_)
        dlclose(handle);
    handles_.clear();
}
