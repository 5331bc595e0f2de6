// The library's registration: the keys of its class, its application id
// and its type library in the store's machine root under Software\Classes.
#pragma once

#include <string>

#include "adapters/kivas/public/KivasCom.h"
#include "platform/KySettingsStore.h"

// Where the class keys lie in the machine root.
inline constexpr const char* kKivaslinkClassesRoot = "Software\\Classes";

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper case.
std::string KivasGuidText(const GUID& guid);

// Writes the application id's keys, then the class's, then the type
// library's, one update of the store each; `modulePath` is the library's
// full path. The first step that fails ends the run and is returned.
HRESULT KivaslinkRegister(const KySettingsStore& store, const std::string& modulePath);
// Removes the class's keys, the type library's, then the application id's;
// the AppID and CLSID parents stay.
HRESULT KivaslinkUnregister(const KySettingsStore& store);
