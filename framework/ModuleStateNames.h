// Report names of the client and server module states.
#pragma once

#include <cstdint>

namespace KyDOF {

// "DISCONNECTED", "WAITINGFORSERVICE", "STARTUP", "ONLINE", "ONLINE_IN_ERROR",
// "SHUTDOWN" for 0 to 5; "UNKNOWNSTATE" otherwise.
const char* ClientModuleStateName(uint32_t state);
// "DISCONNECTED", "STARTUP", "ONLINE", "ONLINE_IN_ERROR", "SHUTDOWN",
// "TERMINATED" for 0 to 5; "UNKNOWNSTATE" otherwise.
const char* ServerModuleStateName(uint32_t state);

}  // namespace KyDOF
