// RazevManagerLegacy: the bodies of the exported manager calls (initialise,
// destroy, the legacy instance) and the process-wide state they keep: the
// manager, the initialisation status, and the host program's kind and
// version. The calls take no lock: a client initialises and destroys while
// none of its other threads calls into the library.
#pragma once

#include <cstdint>
#include <string>

#include "protocol/model/RazevReal.h"

namespace RazevManagerLegacy {

inline constexpr int32_t kAlreadyInitialised = 3;
inline constexpr int32_t kBadRevision = 2;
inline constexpr int32_t kNotInitialised = 1;  // also a refused priority or a failed start
inline constexpr int32_t kNothingToDestroy = 4;
inline constexpr uint32_t kFirstRefusedRevision = 27;
inline constexpr int32_t kDestroyWaitMicroseconds = 500000;

struct HostVersion {
    uint32_t major = 0, minor = 0, build = 0, revision = 0;
};

// 3 while a manager exists, 2 for a revision of 27 or more, 1 for a priority
// outside 0 to 5; otherwise installs the crash handler, sets up logging
// ("Client") and the transport's log reporter, notes the host kind and
// version and builds the manager: 0, or 1 when the build throws. The result
// becomes the initialisation status. makeBroker: see RazevReal.
int32_t Initialize(int32_t priority, uint32_t revision, RazevReal::BrokerMaker makeBroker = nullptr);
// Waits 500 ms, stops and deletes the manager (0) or answers 4 when there is
// none; stops logging; the status becomes 1.
int32_t Destroy();
// The running manager; before the first initialisation the null manager,
// whose operations answer the status; null after a destroy.
RazevLegacy* RetrieveLegacyInstance();
RazevReal* GetManager();
int32_t GetInitializationStatus();

// The host kind: 3, 5 and 6 for "Brenica", "Glasmoorpro" and "Reruraz" in
// the host program's path (case-sensitive, a later name wins over an
// earlier one; at most the first 248 units are searched); 0 before any
// initialisation. Kept across a destroy.
int32_t GetHostKind();
HostVersion GetHostVersion();
// The host kind a path gives, current when it names no known host.
int32_t HostKindFromPath(const std::u16string& path, int32_t current);

}  // namespace RazevManagerLegacy
