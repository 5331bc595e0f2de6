/*
 * Turns the page's instance ids into the manager's workstation records and passes those on. Find
 * walks a copy of a list and answers with a shared pointer, so the record stays valid if the list
 * changes meanwhile. Adding looks in the offered list, removing in mine, and attaching or the
 * key-context test in both. An id that is not found does nothing, or answers kNotReachable or
 * false.
 */
#include "CDeravuWorkstationCommands.h"

#include "surfaceapp/app/CAppManager.h"
#include "surfaceapp/app/CWorkstationList.h"

namespace {

CWorkstationsCommands::Entries EntriesOf(const WSList& list)
{
    CWorkstationsCommands::Entries entries;
    for (const std::shared_ptr<RazevWSInfo>& record : list.CopyRecords())
        entries.push_back(WorkstationEntry{record->instanceId, record->GetDisplayName(), record->IsLocalHost()});
    return entries;
}

std::shared_ptr<RazevWSInfo> Find(const WSList& list, const std::string& instanceId)
{
    for (const std::shared_ptr<RazevWSInfo>& record : list.CopyRecords()) {
        if (record->instanceId == instanceId)
            return record;
    }
    return nullptr;
}

}  // namespace

std::shared_ptr<RazevWSInfo> CDeravuWorkstationCommands::Record(const std::string& instanceId)
{
    std::shared_ptr<RazevWSInfo> record = Find(manager_.AllWorkstations(), instanceId);
    // The offered list wins when both hold the id; mine still finds a workstation that is no
    // longer offered.
    return record ? record : Find(manager_.MyWorkstations(), instanceId);
}

CWorkstationsCommands::Entries CDeravuWorkstationCommands::AllWorkstations()
{
    return EntriesOf(manager_.AllWorkstations());
}

CWorkstationsCommands::Entries CDeravuWorkstationCommands::MyWorkstations()
{
    return EntriesOf(manager_.MyWorkstations());
}

bool CDeravuWorkstationCommands::IsMine(const std::string& instanceId)
{
    // ContainsInstance takes a record, so a probe with nothing but the id filled in stands for the
    // one asked about.
    RazevWSInfo probe;
    probe.instanceId = instanceId;
    return manager_.MyWorkstations().ContainsInstance(probe);
}

uint32_t CDeravuWorkstationCommands::AddWorkstation(const std::string& instanceId)
{
    const std::shared_ptr<RazevWSInfo> record = Find(manager_.AllWorkstations(), instanceId);
    return record ? manager_.AddWorkstation(*record) : CNetworkService::kNotReachable;
}

void CDeravuWorkstationCommands::AddToMine(const std::string& instanceId)
{
    if (const std::shared_ptr<RazevWSInfo> record = Find(manager_.AllWorkstations(), instanceId))
        manager_.MyWorkstations().AddIfAbsent(record);
}

void CDeravuWorkstationCommands::RemoveWorkstation(const std::string& instanceId)
{
    const std::shared_ptr<RazevWSInfo> record = Find(manager_.MyWorkstations(), instanceId);
    if (!record)
        return;
    // The shared pointer keeps the record alive while it is taken out of the list; the manager is
    // told first, and the list is changed after that.
    manager_.RemoveWorkstation(*record);
    manager_.MyWorkstations().RemoveInstance(*record);
}

uint32_t CDeravuWorkstationCommands::AttachWorkstation(const std::string& instanceId)
{
    const std::shared_ptr<RazevWSInfo> record = Record(instanceId);
    return record ? manager_.AttachWorkstation(*record) : CNetworkService::kNotReachable;
}

void CDeravuWorkstationCommands::BindThisComputer()
{
    manager_.BindBackLocalWorkstation();
}

std::string CDeravuWorkstationCommands::BoundInstanceId()
{
    return manager_.GetBoundInstanceID();
}

bool CDeravuWorkstationCommands::IsKeyContextConnected(const std::string& instanceId)
{
    const std::shared_ptr<RazevWSInfo> record = Record(instanceId);
    return record && manager_.IsKeyContextConnected(*record);
}

void CDeravuWorkstationCommands::EnableRemoteInjection(bool enable)
{
    manager_.EnableRemoteInjection(enable);
}

bool CDeravuWorkstationCommands::UpdateAllWorkstations()
{
    WSList& all = manager_.AllWorkstations();
    const int before = all.Count();
    const bool removed = all.UpdateListWithAllAvailable();
    // The count alone would miss one gone and one new, 3 before and 3 after; the flag from the
    // update covers that. One new and none gone, 3 then 4, shows in the count.
    return removed || all.Count() != before;
}

void CDeravuWorkstationCommands::Alert(const std::string& title, const std::string& message, const std::string& detail)
{
    manager_.Alert(title, message, detail, {"OK", "", ""}, nullptr, "", 0);
}
