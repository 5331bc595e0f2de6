// The client's entry to the protocol library: RazevManager starts and stops
// it, Razev (one per process, made by a successful start) registers nodes
// and lists what the library knows, RazevMemoryAllocator reaches the
// library's heap, and OnLibraryObjectDeleted frees the wrapper of an object
// the library discards on its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "client/KyText.h"
#include "client/RazevWrapperMethods.h"
#include "protocol/api/public/Razev2Types.h"

class KyNode;
class KyNodeBrowser;
class KyProcessorBrowser;
class KySurfaceBrowser;

// The build number a client hands the library when it starts it.
inline constexpr uint32_t kRazevClientBuild = kRazevBuildNumber;

class RazevManager {
public:
    // Starts the library: `priority` kRazevPriorityApplication or
    // kRazevPrioritySurface (0 to 5), `revision` kRazevInterfaceRevision. On
    // kERR_OK installs the protocol object and registers
    // OnLibraryObjectDeleted (a library without the deleter export still
    // starts). Any other status is returned with nothing installed.
    static tERR Initialize(int32_t priority, uint32_t revision);
    // Discards the protocol object and the manager instance, destroys the
    // table manager's wrapper, then stops the library (kERR_NotRunning when
    // it was not running); it waits about 500 ms. The library stays loaded
    // and its exports bound.
    static tERR Destroy();
    // GetVersionInfo: the version text ("Razev 3.0.0") and numbers; when the export cannot be bound every output stays
    // as it was.
    //
    // SetKyQLSOutputCallback, SetKyQLSStructuredOutputCallback: route the library's log lines; each answers the
    // previous callback.
    //
    // SetRazevDllQLSEnabled: non-zero: the library logs the signature of every exported call.
    RAZEV_WRAPPER_METHODS(RazevManager);
};

// The protocol object: no state of its own; every method passes the
// library's manager instance, fetched when the object is installed.
class Razev {
public:
    // The protocol object; null before the first successful start and after
    // the library is destroyed.
    static Razev* GetInstance();
    // Installs `object` unless one is installed already or it is null (a
    // refused object is destroyed), and fetches the manager instance.
    static void SetInstance(std::unique_ptr<Razev> object);
    static void ClearInstance();
    // The manager instance the methods pass (null when none is stored).
    static void* LegacyInstance();
    static void SetLegacyInstance(void* instance);
    static void ClearLegacyInstance();
    // RetrieveLegacyInstance: the library's manager instance as it answers now; null when unbound.
    RAZEV_WRAPPER_METHODS(Razev);

    // Registers the node under the application name; 41 for a node without
    // a library object.
    tERR RegisterNode(KyNode* node, const tString& appName);
    tERR UnregisterNode(KyNode* node);
    // A browser of the node whose service `key` names (the library reads
    // the narrow string itself). On 0 sets `browser` (the wrapper the library
    // holds, else a new one); on another status leaves it; 45 when unbound.
    tERR MakeNodeBrowser(const std::string* key, KyNodeBrowser*& browser);
    // On 0 replace `list` with one wrapper per object the library lists (the
    // one it holds, else a new one; null where neither exists), each the
    // caller's to end with KyBrowser::Destroy; on another status, or 45 when
    // unbound, leave it. The nodes are those found so far, this process's
    // own among them; a node that appears raises no event. `kind` is
    // accepted for the interface's sake: the library lists processors and
    // surfaces by no kind.
    tERR GetRegisteredNodes(std::vector<KyNodeBrowser*>& list);
    tERR GetRegisteredProcessors(uint32_t kind, std::vector<KyProcessorBrowser*>& list);
    tERR GetRegisteredSurfaces(uint32_t kind, std::vector<KySurfaceBrowser*>& list);
};

// The library heap's statistics, ten counters in the allocator's order.
struct RazevMallocStatistics {
    uint64_t systemBytes;
    uint64_t freeChunks;
    uint64_t smallFreeChunks;
    uint64_t mappedRegions;
    uint64_t mappedBytes;
    uint64_t maxSystemBytes;
    uint64_t smallFreeBytes;
    uint64_t inUseBytes;
    uint64_t freeBytes;
    uint64_t releasableBytes;
};
static_assert(sizeof(RazevMallocStatistics) == 80);

// The library's heap: memory the library hands the client as a raw block is
// freed here, never with the client's own allocator. Every method answers
// null, 0 or nothing when its export cannot be bound.
class RazevMemoryAllocator {
public:
    // RazevMallocStats: the library prints its heap statistics on the standard error stream.
    RAZEV_WRAPPER_METHODS(RazevMemoryAllocator);
    static void* RazevNewArray(size_t size);
    static void RazevDeleteArray(void* block);
    // The tracing values are passed on; the library ignores them.
    static void* RazevDebugNew(size_t size, const char* where, int32_t line);
    static void* RazevDebugNewArray(size_t size, const char* where, int32_t line);
    static void RazevDebugDelete(void* block, const char* where, int32_t line);
    static void RazevDebugDeleteArray(void* block, const char* where, int32_t line);
    // All counters 0 when unbound.
    static RazevMallocStatistics RazevMallocInfo();
};

// The deleter callback that RazevManager::Initialize registers: frees the
// wrapper (its family base's address) of a knob-map set (kind 0), knob map
// (1), knob-map entry (2) or relationship manager (3) the library is about
// to delete; a null wrapper or another kind does nothing.
void OnLibraryObjectDeleted(void* wrapper, int32_t kind);
