// A protocol library that refuses every client's interface revision: its
// initialise exports answer 2, and it has no other export.
#include <cstdint>

#define REFUSING_EXPORT extern "C" __attribute__((visibility("default")))

REFUSING_EXPORT int32_t RazevManagerInitialize(int32_t, uint32_t)
{
    return 2;
}

REFUSING_EXPORT int32_t RazevManagerInitializeV21(int32_t, uint32_t, uint32_t)
{
    return 2;
}
