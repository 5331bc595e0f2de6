// CWorkstationList: the workstations that DNS-SD has found ("RAZEV_Workstation"
// services with their "Host_ID") and the user's workstations, the contexts
// the network service binds. The contexts are changed and used under the
// global application lock.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/TString.h"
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

private:
    std::vector<std::unique_ptr<CWorkstationContext>> contexts_;
};
