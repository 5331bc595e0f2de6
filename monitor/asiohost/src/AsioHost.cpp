/*
 * Keeps one loaded driver for the module and passes the host's calls to it. loadAsioDriver looks
 * the name up in the driver list, opens the library and has its factory make the object; ASIOInit
 * then starts the driver and copies its name or error text out. The driver and its library are
 * held as a pair and let go together by removeCurrentDriver, which ASIOExit and each new load also
 * use.
 */
#include "monitor/asiohost/AsioHost.h"

#include <dlfcn.h>

#include <cstring>

#include "monitor/asiohost/AsioDriverList.h"

namespace {

// The module's current driver and the library that made it. The host calls
// from one thread at a time, as the interface requires.
struct Current {
    // Holds the one reference the factory gave; removeCurrentDriver gives it back.
    IASIO* driver = nullptr;
    void* library = nullptr;
};

Current& TheCurrent()
{
    static Current current;
    return current;
}

}  // namespace

IASIO* currentAsioDriver()
{
    return TheCurrent().driver;
}

void removeCurrentDriver()
{
    // The order matters: Release runs code inside the library, so the library may be closed only
    // afterwards. Clearing both pointers makes a second call do nothing.
    Current& current = TheCurrent();
    if (current.driver != nullptr)
        current.driver->Release();
    current.driver = nullptr;
    if (current.library != nullptr)
        dlclose(current.library);
    current.library = nullptr;
}

bool loadAsioDriver(const char* name)
{
    // The old driver goes before the new name is even checked, so any failed load leaves no
    // current driver.
    removeCurrentDriver();
    if (name == nullptr)
        return false;
    // The entry found below points into this list, which therefore has to stay alive until the
    // factory has been called.
    const AsioDriverList list = AsioDriverList::Current();
    const AsioDriverEntry* entry = list.Find(name);
    if (entry == nullptr)
        return false;
    // RTLD_NOW makes a library with unresolved functions fail here instead of in a later call, and
    // RTLD_LOCAL keeps its symbols from being used to resolve other libraries.
    void* library = dlopen(entry->library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
        return false;
    const auto factory = reinterpret_cast<AsioDriverFactory>(dlsym(library, entry->factory.c_str()));
    IASIO* driver = nullptr;
    if (factory == nullptr || factory(entry->classId.c_str(), &driver) != 0 || driver == nullptr) {
        dlclose(library);
        return false;
    }
    TheCurrent() = Current{driver, library};
    return true;
}

ASIOError ASIOInit(ASIODriverInfo* info)
{
    IASIO* driver = currentAsioDriver();
    if (info == nullptr)
        return ASE_InvalidParameter;
    info->driverVersion = 0;
    info->name[0] = '\0';
    info->errorMessage[0] = '\0';
    if (driver == nullptr) {
        std::strncpy(info->errorMessage, "No ASIO Driver loaded", sizeof info->errorMessage - 1);
        return ASE_NotPresent;
    }
    // init answers with a truth value, so 0 is the failure here, unlike the ASIOError calls where
    // 0 is ASE_OK. After a failure the driver stays current until ASIOExit or the next load.
    if (driver->init(info->sysRef) == 0) {
        char message[124] = {};
        driver->getErrorMessage(message);
        // The driver is given no buffer size, so the last byte is set here to keep the text
        // terminated even when all 124 bytes were filled.
        message[sizeof message - 1] = '\0';
        std::memcpy(info->errorMessage, message, sizeof message);
        return ASE_NotPresent;
    }
    char name[32] = {};
    driver->getDriverName(name);
    name[sizeof name - 1] = '\0';
    std::memcpy(info->name, name, sizeof name);
    info->driverVersion = driver->getDriverVersion();
    return ASE_OK;
}

ASIOError ASIOExit()
{
    removeCurrentDriver();
    return ASE_OK;
}

// Each of the rest forwards to the current driver's method of the same
// name, or gives -1000 when there is none.
#define ASIO_FORWARD(call, method, parameters, arguments)                     \
    ASIOError call parameters                                                 \
    {                                                                         \
        IASIO* driver = currentAsioDriver();                                  \
        return driver == nullptr ? ASE_NotPresent : driver->method arguments; \
    }

// Each list keeps its own parentheses so that its commas do not split the macro's arguments; the
// driver's result is returned unchanged.
ASIO_FORWARD(ASIOStart, start, (), ())
ASIO_FORWARD(ASIOStop, stop, (), ())
ASIO_FORWARD(ASIOGetChannels, getChannels, (int32_t * inputs, int32_t* outputs), (inputs, outputs))
ASIO_FORWARD(ASIOGetLatencies, getLatencies, (int32_t * input, int32_t* output), (input, output))
ASIO_FORWARD(ASIOGetBufferSize, getBufferSize,
             (int32_t * minSize, int32_t* maxSize, int32_t* preferredSize, int32_t* granularity),
             (minSize, maxSize, preferredSize, granularity))
ASIO_FORWARD(ASIOCanSampleRate, canSampleRate, (ASIOSampleRate rate), (rate))
ASIO_FORWARD(ASIOGetSampleRate, getSampleRate, (ASIOSampleRate * rate), (rate))
ASIO_FORWARD(ASIOSetSampleRate, setSampleRate, (ASIOSampleRate rate), (rate))
ASIO_FORWARD(ASIOGetSamplePosition, getSamplePosition, (ASIOSamples * position, ASIOTimeStamp* stamp),
             (position, stamp))
ASIO_FORWARD(ASIOGetChannelInfo, getChannelInfo, (ASIOChannelInfo * info), (info))
ASIO_FORWARD(ASIOCreateBuffers, createBuffers,
             (ASIOBufferInfo * infos, int32_t count, int32_t size, ASIOCallbacks* callbacks),
             (infos, count, size, callbacks))
ASIO_FORWARD(ASIODisposeBuffers, disposeBuffers, (), ())
ASIO_FORWARD(ASIOFuture, future, (int32_t selector, void* params), (selector, params))
#undef ASIO_FORWARD
