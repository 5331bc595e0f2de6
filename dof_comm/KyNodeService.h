// The node's publication through the object broker: its server module for
// the service type "RAZEV_Node_Browser" with the node stub at object index 0,
// registered with the TXT keys "Host_ID" and "Razev_BE_Ver", and the
// NodeCreated / NodeDestroyed notices to the node observer of this host.
// The node (or a test peer standing in for it) owns one and supplies the
// stub; the stub's target is the node itself.
#pragma once

#include <cstdint>
#include <string>

#include "framework/ServerModule.h"
#include "framework/Stub.h"
#include "platform/TString.h"

namespace KyDOF {

inline constexpr const char* kNodeBrowserServiceType = "RAZEV_Node_Browser";
inline constexpr const char* kNodeObserverServiceType = "RAZEV_Node_Observer";
// The value of "Razev_BE_Ver" in every node's TXT record.
inline constexpr const char* kNodeBackEndVersion = "2";
// Status of a node registration that did not come online in time.
inline constexpr int32_t kNodeRegistrationFailed = 35;
// How long a registration waits for DNS-SD's confirmation, and a notice for
// its observer to come online.
inline constexpr int32_t kNodeOnlineWaitMilliseconds = 5000;

// What GetNodeProcessInfo and the observer notices tell about a process.
struct KyNodeProcessInfo {
    tString host;     // the computer's network name
    tString process;  // the program's file name without folder and extension
    tString version;  // the four parts of its file version, joined by dots
    uint64_t processId = 0;

    static KyNodeProcessInfo OfThisProcess();
};

// This computer's host id: the MAC address of its first operational network
// adapter, as six upper-case hexadecimal numbers joined by "-"; the value of
// the environment variable RAZEV_HOST_ID instead when that is set and not
// empty. Tests set it, so that the programs of one test (a surface program,
// its workstation, the observer its applications tell about their nodes)
// take each other, and none of another test beside it, for the programs of
// this computer.
inline constexpr const char* kHostIdVariable = "RAZEV_HOST_ID";
std::string KyHostId();

class KyNodeService {
public:
    // A server module with the stub at object index 0 (the stub is not owned).
    // A node's service name is empty: it registers as "RAZEV_Node_Browser",
    // and DNS-SD picks the next free name when that one is taken.
    explicit KyNodeService(Stub& nodeStub, const std::string& serviceName = "", int32_t priority = 1005);
    // Unregisters when still registered.
    ~KyNodeService();

    KyNodeService(const KyNodeService&) = delete;
    KyNodeService& operator=(const KyNodeService&) = delete;

    // Publishes the node and waits, at most kNodeOnlineWaitMilliseconds, for
    // DNS-SD to confirm it; then tells this host's observer. 0, or
    // kNodeRegistrationFailed when the service did not come online.
    int32_t Register();
    // Tells the observer and withdraws the service.
    void Unregister();

    // The instance name DNS-SD registered; empty while not registered.
    const std::string& GetInstanceId() const { return instanceId_; }
    ServerModule& Module() { return module_; }

private:
    ServerModule module_;
    std::string instanceId_;
};

// Sends NodeCreated (created) or NodeDestroyed to every discovered node
// observer whose "Host_ID" is this host's. The number of observers told.
int KyNotifyNodeObservers(bool created, const std::string& nodeInstance);

}  // namespace KyDOF
