// CWorkstationsCommands: what the Workstations page asks of the application
// manager: the two workstation lists, their operations, the binding, the
// input filter's remote injection and the alert.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One workstation as the page sees it, copied from the manager's record;
// entries are the same workstation when their instance ids are equal.
struct WorkstationEntry {
    std::string instanceId;  // its DNS-SD instance
    std::string displayName;
    bool boundHere = false;  // the workstation the surface is bound to now
};

class CWorkstationsCommands {
public:
    using Entries = std::vector<WorkstationEntry>;
    // AddWorkstation's answers: added, and refused with two listed already.
    static constexpr uint32_t kAdded = 0;
    static constexpr uint32_t kLimitReached = 0xB0006;

    virtual ~CWorkstationsCommands() = default;

    // Copies, in list order: the workstations DNS-SD offers and "My
    // Workstations".
    virtual Entries AllWorkstations() = 0;
    virtual Entries MyWorkstations() = 0;
    // Whether "My Workstations" holds the instance.
    virtual bool IsMine(const std::string& instanceId) = 0;
    // The manager's add of the offered workstation (it must be reachable and
    // the list have room); AddToMine then lists it.
    virtual uint32_t AddWorkstation(const std::string& instanceId) = 0;
    virtual void AddToMine(const std::string& instanceId) = 0;
    // The manager's removal, then every record of the instance unlisted.
    virtual void RemoveWorkstation(const std::string& instanceId) = 0;
    // The surface bound to the listed workstation; BindThisComputer gives
    // keyboard and mouse back to this computer.
    virtual uint32_t AttachWorkstation(const std::string& instanceId) = 0;
    virtual void BindThisComputer() = 0;
    // The bound workstation's instance id; empty while none is.
    virtual std::string BoundInstanceId() = 0;
    // Whether the workstation's key context is connected now.
    virtual bool IsKeyContextConnected(const std::string& instanceId) = 0;
    virtual void EnableRemoteInjection(bool enable) = 0;
    // The offered workstations read again from DNS-SD: true when their
    // number changed.
    virtual bool UpdateAllWorkstations() = 0;
    // An alert with one button "OK".
    virtual void Alert(const std::string& title, const std::string& message, const std::string& detail) = 0;
};
