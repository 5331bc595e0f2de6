// The library's module: its lock count (live objects and server locks), the
// class factory it keeps, and the four entry points the host calls.
#pragma once

#include <cstdint>

#include "adapters/kivas/public/KivasCom.h"

// Counts a live object or a server lock up or down.
void KivaslinkLockModule();
void KivaslinkUnlockModule();
int32_t KivaslinkLockCount();

extern "C" {
__attribute__((visibility("default"))) HRESULT DllGetClassObject(const CLSID* clsid, const IID* iid, void** object);
__attribute__((visibility("default"))) HRESULT DllCanUnloadNow();
__attribute__((visibility("default"))) HRESULT DllRegisterServer();
__attribute__((visibility("default"))) HRESULT DllUnregisterServer();
}
