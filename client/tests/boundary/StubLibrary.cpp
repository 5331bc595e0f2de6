// A stand-in for the protocol library that lacks one export
// (RazevManagerGetVersionInfoV21): a client bound to it must fail that name
// alone and keep every other call working.
#include <cstdint>

#define STUB_EXPORT extern "C" __attribute__((visibility("default")))

// Not initialised, as the real library answers before Initialize.
STUB_EXPORT int32_t RazevManagerGetInitializationStatus()
{
    return 1;
}

STUB_EXPORT int32_t RazevMemoryAllocatorRazevMallocStats()
{
    return 0;
}
