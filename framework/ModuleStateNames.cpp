/*
 * Turns state numbers into report names by a bounds-checked table lookup.
 */
#include "framework/ModuleStateNames.h"

namespace KyDOF {
namespace {

// A name's position is its state number, and the two tables differ: 2 is STARTUP for a client but
// ONLINE for a server.
constexpr const char* kClientNames[] = {"DISCONNECTED", "WAITINGFORSERVICE", "STARTUP",
                                        "ONLINE",       "ONLINE_IN_ERROR",   "SHUTDOWN"};
constexpr const char* kServerNames[] = {"DISCONNECTED",    "STARTUP",  "ONLINE",
                                        "ONLINE_IN_ERROR", "SHUTDOWN", "TERMINATED"};

// N is deduced from the table, so the bound follows its length; with six names, state 6 is
// unknown.
template <uint32_t N>
const char* NameOf(const char* const (&names)[N], uint32_t state)
{
    return state < N ? names[state] : "UNKNOWNSTATE";
}

}  // namespace

const char* ClientModuleStateName(uint32_t state)
{
    return NameOf(kClientNames, state);
}
const char* ServerModuleStateName(uint32_t state)
{
    return NameOf(kServerNames, state);
}

}  // namespace KyDOF
