// The node observer of this machine (the workstation client's
// "RAZEV_Node_Observer" service whose TXT value "Host_ID" names this host):
// finding it among the discovered services, and telling it, one-way, that a
// node of this process was created or destroyed.
#pragma once

#include <cstdint>
#include <string>

#include "platform/TString.h"

namespace RazevNodeObservers {

inline constexpr const char* kObserverPrefix = "RAZEV_Node_Observer";
// How long a notice waits for the observer's service to come online.
inline constexpr int32_t kObserverOnlineMilliseconds = 5000;

// This machine's host id, made afresh: the address of the first adapter whose
// address is not all zero, six upper-case hexadecimal pairs joined by "-".
std::string MakeHostId();

// Whether DNS-SD shows an observer service whose "Host_ID" is hostId.
bool FindNodeObserver(const std::string& hostId);

// Method 0 of the first observer of hostId; whether it was sent.
bool NotifyNodeCreated(const std::string& hostId, const std::string& instanceId, const tString& hostName,
                       const tString& applicationName, const tString& version, uint64_t processId);
// Method 1 of the first observer of hostId; whether it was sent.
bool NotifyNodeDestroyed(const std::string& hostId, const std::string& instanceId, const tString& hostName,
                         const tString& executableName, uint64_t processId);

}  // namespace RazevNodeObservers
