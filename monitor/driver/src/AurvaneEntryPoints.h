// The C entry points libAurvane.so exports for hosts beside its monitor
// functions: the driver factory and the driver list's registration.
#pragma once

#include "monitor/asiohost/IASIO.h"

extern "C" {
// Makes the driver the class id names: Aurvane's, or the hardware drivers
// built into the library. An AsioDriverFactory.
__attribute__((visibility("default"))) int32_t AurvaneCreateDriver(const char* classId, IASIO** driver);
// Writes the library's drivers into the list, with this library's path;
// 0, or -1 with the failure logged.
__attribute__((visibility("default"))) int32_t DllRegisterServer();
// Removes them again; 0, or -1 with the failure logged.
__attribute__((visibility("default"))) int32_t DllUnregisterServer();
}
