#include "client/RazevExportBinding.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <mutex>
#include <string>

#include "platform/KyProgramFolder.h"
#include "platform/QLSLog.h"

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

// Tells once per process why the library could not be loaded: the file
// tried, where a bare name is looked for, and the loader's own text. Into
// the program's log when it runs, else on the standard error stream, so that
// a program without a log still shows it. Called under LoadMutex().
void ReportLoadFailure(const std::string& file, const char* why)
{
    static bool reported = false;
    if (reported)
        return;
    reported = true;
    std::string tried = file;
    if (file.find('/') == std::string::npos) {
        const std::string folder = KyGetProgramFolderPath();
        tried += " (looked for beside the program";
        tried += folder.empty() ? std::string() : " in " + folder;
        tried += " and on the system's library path)";
    }
    const std::string text = why != nullptr ? why : "no reason given";
    if (QLS::IsEnabled())
        QLS::Log(QLS::kTags<QLS::kError>, "RAZEV: the protocol library %s could not be loaded: %s", tried, text);
    else
        std::fprintf(stderr, "RAZEV: the protocol library %s could not be loaded: %s\n", tried.c_str(), text.c_str());
}

// The library beside the object that holds this code (a plug-in's folder
// when the binding lives in a shared object), or empty when that is unknown.
std::string LibraryBesideHolder()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&LibraryFileOverride), &info) == 0 || info.dli_fname == nullptr)
        return {};
    const std::string holder = info.dli_fname;
    const size_t slash = holder.rfind('/');
    if (slash == std::string::npos)
        return {};
    return holder.substr(0, slash + 1) + kRazevLibraryFile;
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
        const std::string tried = file.empty() ? std::string(kRazevLibraryFile) : file;
        if (file.empty()) {
            const std::string beside = LibraryBesideHolder();
            if (!beside.empty() && access(beside.c_str(), F_OK) == 0)
                library = dlopen(beside.c_str(), RTLD_NOW | RTLD_LOCAL);
        }
        if (library == nullptr)
            library = dlopen(tried.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (library != nullptr)
            g_library.store(library, std::memory_order_release);
        else
            ReportLoadFailure(tried, dlerror());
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
