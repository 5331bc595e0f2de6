// CDeravuWorkstationCommands: the Workstations page's requests carried out by
// the application manager: its two workstation lists, the add, remove and
// attach through the network service, the binding given back to this
// computer, the input filter's remote injection and the manager's alert.
#pragma once

#include <memory>

#include "surfaceapp/settings/presenters/CWorkstationsCommands.h"

class CAppManager;
struct RazevWSInfo;

class CDeravuWorkstationCommands : public CWorkstationsCommands {
public:
    explicit CDeravuWorkstationCommands(CAppManager& manager) : manager_(manager) {}

    Entries AllWorkstations() override;
    Entries MyWorkstations() override;
    bool IsMine(const std::string& instanceId) override;
    uint32_t AddWorkstation(const std::string& instanceId) override;
    void AddToMine(const std::string& instanceId) override;
    void RemoveWorkstation(const std::string& instanceId) override;
    uint32_t AttachWorkstation(const std::string& instanceId) override;
    void BindThisComputer() override;
    std::string BoundInstanceId() override;
    bool IsKeyContextConnected(const std::string& instanceId) override;
    void EnableRemoteInjection(bool enable) override;
    bool UpdateAllWorkstations() override;
    void Alert(const std::string& title, const std::string& message, const std::string& detail) override;

private:
    // The record of the instance in the offered list, else in mine; null
    // when neither holds it.
    std::shared_ptr<RazevWSInfo> Record(const std::string& instanceId);

    CAppManager& manager_;
};
