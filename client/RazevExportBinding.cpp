#include "client/RazevExportBinding.h"

#include <dlfcn.h>

#include <mutex>
#include <string>

namespace {

// The one handle of the process: empty until a load succeeds, then never
// changed. Read without the lock once set; loads happen under the lock.
std::atomic<void*> g_library{nullptr};

std::mutex& LoadMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Guarded by LoadMutex(); empty means kRazevLibraryFile.
std::string& LibraryFileOverride()
{
    static std::string file;
    return file;
}

void* LoadedLibrary()
{
    void* library = g_library.load(std::memory_order_acquire);
    if (library != nullptr)
        return library;
    std::lock_guard<std::mutex> lock(LoadMutex());
    library = g_library.load(std::memory_order_acquire);
    if (library == nullptr) {
        const std::string& file = LibraryFileOverride();
        library = dlopen(file.empty() ? kRazevLibraryFile : file.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (library != nullptr)
            g_library.store(library, std::memory_order_release);
    }
    return library;
}

}  // namespace

void* ResolveRazevExport(const char* name, int32_t* status)
{
    if (status != nullptr)
        *status = 0;
    void* library = LoadedLibrary();
    if (library == nullptr) {
        if (status != nullptr)
            *status = kRazevBindNoLibrary;
        return nullptr;
    }
    void* entry = name != nullptr ? dlsym(library, name) : nullptr;
    if (entry == nullptr && status != nullptr)
        *status = kRazevBindNoExport;
    return entry;
}

void RazevSetLibraryFileForTests(const char* file)
{
    std::lock_guard<std::mutex> lock(LoadMutex());
    LibraryFileOverride() = file != nullptr ? file : "";
}
