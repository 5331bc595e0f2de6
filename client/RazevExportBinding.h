// Run-time binding of the protocol library's exports: the library is loaded
// by file name on first use and each export is found by name and kept in a
// cache of its own. Nothing here ever unloads the library.
#pragma once

#include <atomic>
#include <cstdint>

#include "protocol/api/public/Razev2Constants.h"

// Statuses that the binding adds to the library's own.
inline constexpr int32_t kRazevBindNoResult = kERR_BindNoResult;    // preset of a wrapper's status
inline constexpr int32_t kRazevBindNoLibrary = kERR_BindNoLibrary;  // the library file failed to load
inline constexpr int32_t kRazevBindNoExport = kERR_BindNoExport;    // the library has no export of that name
// What a wrapper answers, without calling the library, when it holds no
// library object (its constructor export was missing or failed).
inline constexpr int32_t kRazevWrapperNoObject = kERR_NoObject;

// The library's file name: looked for first beside the object that holds
// the binding (the program, or a plug-in loaded into another), then
// through the run path.
inline constexpr const char* kRazevLibraryFile = "libRazev2.so";

// The address of the export `name`, or null. Sets *status (when given) to 0,
// to 46 when the library cannot be loaded (the load is tried again on the
// next call), or to 47 when the loaded library has no such export (looked up
// again on each call). Safe from any thread; the load is made by one thread
// at a time and its handle is kept for the life of the process.
void* ResolveRazevExport(const char* name, int32_t* status);

// The export `name` through its process-wide cache: one acquire load once
// bound; while the cache is empty, resolves the name as above and stores the
// result (a null result leaves the cache empty, so the next call tries
// again). *status is written only when the name is resolved.
template <class Fn>
Fn RazevBindExport(std::atomic<void*>& cache, const char* name, int32_t* status)
{
    void* entry = cache.load(std::memory_order_acquire);
    if (entry == nullptr) {
        entry = ResolveRazevExport(name, status);
        void* empty = nullptr;
        // Another thread may have bound it meanwhile: the same address, kept.
        cache.compare_exchange_strong(empty, entry, std::memory_order_release, std::memory_order_relaxed);
    }
    return reinterpret_cast<Fn>(entry);
}

// Tests only: the file that the next load attempt opens (null: the
// library's own name). It matters only while the library is not loaded yet.
void RazevSetLibraryFileForTests(const char* file);
