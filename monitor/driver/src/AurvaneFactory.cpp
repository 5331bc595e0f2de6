// The library's entry points for hosts: the one factory that makes each of
// its driver classes, and the registration of its drivers in the list.
#include <dlfcn.h>

#include <cstring>
#include <string>

#include "Aurvane.h"
#include "AurvaneEntryPoints.h"
#include "JackDriver.h"
#include "SimulatedDriver.h"
#include "monitor/asiohost/AsioDriverList.h"
#include "platform/PlatformLog.h"

namespace {

constexpr const char* kRegistryName = "ASIO Dodoreze KWV";
// Stored in the list as text, so it must match the exported function's name exactly; the compiler
// does not check it.
constexpr const char* kFactoryName = "AurvaneCreateDriver";

// The path of the shared object (or program) this code is part of.
std::string ModulePath()
{
    // Any address inside this library would do for dladdr. An empty result makes DllRegisterServer
    // fail before it writes an entry.
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&AurvaneCreateDriver), &info) == 0 || info.dli_fname == nullptr)
        return {};
    return info.dli_fname;
}

}  // namespace

// The output pointer is cleared first, so a caller sees null after an unknown id. Ids are compared
// exactly, including braces and letter case.
int32_t AurvaneCreateDriver(const char* classId, IASIO** driver)
{
    if (driver == nullptr)
        return ASE_InvalidParameter;
    *driver = nullptr;
    if (classId == nullptr)
        return ASE_NotPresent;
    if (std::strcmp(classId, kAurvaneClassId) == 0)
        *driver = new Aurvane(AurvaneProgramName());
    else if (std::strcmp(classId, kSimulatedClassId) == 0)
        *driver = new SimulatedDriver();
    else if (std::strcmp(classId, kJackClassId) == 0)
        *driver = new JackDriver();
    return *driver == nullptr ? ASE_NotPresent : ASE_OK;
}

int32_t DllRegisterServer()
{
    const std::string path = ModulePath();
    // The chain stops at the first entry that fails, so the order decides which drivers are listed
    // by then.
    const bool written =
        !path.empty() && AsioDriverList::Register({kRegistryName, "Glasmoor", kAurvaneClassId, path, kFactoryName}) &&
        AsioDriverList::Register({"Simulated", "Simulated hardware", kSimulatedClassId, path, kFactoryName}) &&
        AsioDriverList::Register({"JACK", "JACK audio", kJackClassId, path, kFactoryName});
    if (!written) {
        KyPlatformLogError("Aurvane driver: Register Server failed ! (%d)", -1);
        return -1;
    }
    return 0;
}

int32_t DllUnregisterServer()
{
    // This entry alone decides the result; the other two are removed as well as can be, whatever
    // it returns.
    const bool removed = AsioDriverList::Unregister(kRegistryName);
    AsioDriverList::Unregister("Simulated");
    AsioDriverList::Unregister("JACK");
    if (!removed) {
        KyPlatformLogError("Aurvane Driver: Unregister Server failed ! (%d)", -1);
        return -1;
    }
    return 0;
}
