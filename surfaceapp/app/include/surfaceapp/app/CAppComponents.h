// The parts of the surface application that the manager starts and stops
// but that live in libraries of their own: the workstation network service
// and the configuration document. Each library hands the manager a factory;
// the manager runs without a part whose factory it was not given, and says
// so in the log.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

struct RazevWSInfo;

// The workstation network service: its construction makes it reachable to
// the workstation clients (and may make the worker queue 0).
class CNetworkService {
public:
    virtual ~CNetworkService();
    static constexpr int32_t kLocalWorkstationNotFound = -1;

    // Looks among the workstations DNS-SD has found for the one that
    // advertises the host id; adds it to the user's workstations and binds
    // it. kLocalWorkstationNotFound when none advertises it; else the bind's
    // status, 0 on success (on a failure it leaves the list again).
    virtual int32_t BindLocalWorkstation(const std::string& hostId) = 0;
    // Releases the computer's key context and unbinds the workstation.
    virtual void ReleaseLocalWorkstation() = 0;
    // The number of the worker queue's stop command; the destructor waits
    // for that command before it lets the worker go.
    virtual void SetStopSequence(int32_t seq) = 0;
    // Moves the binding (and the key and mouse redirection) to the next
    // workstation of the user's list: the bind's status, 0 when none was
    // made.
    virtual int32_t BindNextWorkstation() { return 0; }

    // The user's workstations ("My Workstations"), two at most. Statuses:
    // 0, kNotReachable, kWorkstationsFull, and the network service's.
    static constexpr uint32_t kMaxWorkstations = 2;
    static constexpr uint32_t kNotReachable = 1;
    static constexpr uint32_t kWorkstationsFull = 0xB0006;
    // Adds the workstation when it can be reached (its reachable flag tells)
    // and the list has room; this computer's own becomes the local injector.
    virtual uint32_t AddWorkstation(RazevWSInfo& workstation);
    virtual uint32_t RemoveWorkstation(RazevWSInfo& workstation);
    // Binds the surfaces to the workstation.
    virtual uint32_t AttachWorkstation(RazevWSInfo& workstation);
    // The instance id of the bound workstation; empty while none is bound.
    virtual std::string GetBoundInstanceID() { return std::string(); }
};

// The application's configuration document ("Deravu.cfg").
class CConfigDocument {
public:
    virtual ~CConfigDocument();
    virtual int32_t Load() = 0;
    virtual int32_t Save() = 0;
};

struct CAppComponents {
    // May throw: the network start then counts as failed.
    std::function<std::unique_ptr<CNetworkService>()> makeNetworkService;
    std::function<std::unique_ptr<CConfigDocument>()> makeConfigDocument;
};
