// CWorkstationList: the workstations that DNS-SD has found ("RAZEV_Workstation"
// services with their "Host_ID") and the user's workstations, the contexts
// the network service binds. The contexts are changed and used under the
// global application lock.
// WSList: a list of workstation records, RazevWSInfo, one per "Host_ID": the
// available workstations, refreshed from DNS-SD, and "My Workstations", the
// ones the surface is attached to.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/TString.h"
#include "surfaceapp/hardware/KyObjList.h"
#include "surfaceapp/service/include/QVWorkstations.h"

class CWorkstationContext;

// One workstation as DNS-SD advertises it.
struct CFoundWorkstation {
    std::string instanceName;  // the key of its context
    std::string hostId;        // its "Host_ID"
    tString hostName;          // of its DNS-SD record, without the domain
};

class CWorkstationList : public QVWorkstationList {
public:
    CWorkstationList();
    ~CWorkstationList() override;

    // Every workstation DNS-SD has found now, in the order the broker lists
    // them.
    static std::vector<CFoundWorkstation> FindAll();

    QVWorkstationContext* Find(const std::string& key) override;
    std::string NextKey(const std::string& key) override;
    // Refuses a key that is in the list already or that DNS-SD has not found.
    bool Add(const std::string& key) override;
    void Remove(const std::string& key) override;
    // The "Host_ID" the key's workstation advertised when it was added;
    // empty when it advertised none or the key is not listed.
    std::string HostIdOf(const std::string& key);
    // The key of the listed workstation that advertised hostId; empty when
    // none did.
    std::string KeyOfHostId(const std::string& hostId);
    // The number of workstations listed.
    size_t Count();

private:
    struct Entry {
        std::unique_ptr<CWorkstationContext> context;
        std::string hostId;
    };
    std::vector<Entry> entries_;
};

// One workstation as a list shows it.
struct RazevWSInfo {
    std::string hostName;        // of its DNS-SD record, without ".local." and after
    std::string hostId;          // its "Host_ID": the key of the lists
    std::string backendVersion;  // its "Razev_BE_Ver"
    std::string instanceId;      // its DNS-SD instance, "RAZEV_Workstation <name>"
    bool present = false;        // seen by the current update
    bool reachable = true;       // as the last connection probe found it

    std::string GetName() const { return hostName; }
    std::string GetDisplayName() const { return GetName(); }
    // Whether this is the workstation the surface is bound to now.
    bool IsLocalHost() const;
    bool SameInstance(const RazevWSInfo& other) const { return instanceId == other.instanceId; }
};

inline std::string ListKey(const RazevWSInfo& workstation)
{
    return workstation.hostId;
}

class WSList : public KyObjList<RazevWSInfo> {
public:
    WSList() : KyObjList<RazevWSInfo>(std::make_shared<RazevWSInfo>()) {}

    // Rebuilds the list from the workstations DNS-SD knows now: a new one is
    // appended, one that stays keeps its record, one no longer found goes;
    // then sorted by host name. True when a workstation went.
    bool UpdateListWithAllAvailable();

    // Each under the list's lock: the records in list order; whether one
    // has record's instance id; record appended unless that very object is
    // listed; every record of record's instance id removed.
    std::vector<std::shared_ptr<RazevWSInfo>> CopyRecords() const;
    bool ContainsInstance(const RazevWSInfo& record) const;
    void AddIfAbsent(const std::shared_ptr<RazevWSInfo>& record);
    void RemoveInstance(const RazevWSInfo& record);
};

// The DNS-SD instance name of the workstation service that advertises hostId:
// true with the name, or false with an empty one.
bool findWorkstationInstanceID(const std::string& hostId, std::string& instanceName);
