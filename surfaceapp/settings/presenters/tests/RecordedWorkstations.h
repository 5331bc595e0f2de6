// Test helper: workstation lists as the manager keeps them, with its limit
// of two, for the Workstations page's tests; every request recorded in
// order. Read and changed on the test's thread.
#pragma once

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "platform/KyProcess.h"
#include "surfaceapp/settings/presenters/CWorkstationsCommands.h"

inline WorkstationEntry TestWorkstation(const std::string& name, bool bound = false)
{
    return WorkstationEntry{"RAZEV_Workstation " + name, name, bound};
}

class RecordedWorkstations : public CWorkstationsCommands {
public:
    Entries AllWorkstations() override
    {
        std::lock_guard<std::mutex> held(mutex);
        readers.push_back(KyGetCurrentThreadId());
        return all;
    }
    Entries MyWorkstations() override { return mine; }
    bool IsMine(const std::string& instanceId) override { return Find(mine, instanceId) != nullptr; }
    uint32_t AddWorkstation(const std::string& instanceId) override
    {
        calls.push_back("add " + instanceId);
        if (unreachable == instanceId)
            return 1;
        return mine.size() + pendingAdds_ >= 2 ? kLimitReached : (++pendingAdds_, kAdded);
    }
    void AddToMine(const std::string& instanceId) override
    {
        calls.push_back("list " + instanceId);
        if (const WorkstationEntry* found = Find(all, instanceId))
            mine.push_back(*found);
        pendingAdds_ = 0;
    }
    void RemoveWorkstation(const std::string& instanceId) override
    {
        calls.push_back("remove " + instanceId);
        std::erase_if(mine, [&](const WorkstationEntry& each) { return each.instanceId == instanceId; });
    }
    uint32_t AttachWorkstation(const std::string& instanceId) override
    {
        calls.push_back("attach " + instanceId);
        bound = instanceId;
        return 0;
    }
    void BindThisComputer() override { calls.push_back("bind this computer"); }
    std::string BoundInstanceId() override { return bound; }
    bool IsKeyContextConnected(const std::string& instanceId) override { return connected == instanceId; }
    void EnableRemoteInjection(bool enable) override { calls.push_back(enable ? "inject on" : "inject off"); }
    bool UpdateAllWorkstations() override { return changed; }
    void Alert(const std::string& title, const std::string& message, const std::string& detail) override
    {
        alerts.push_back(title + "|" + message + "|" + detail);
    }

    static const WorkstationEntry* Find(const Entries& list, const std::string& instanceId)
    {
        const auto at = std::find_if(list.begin(), list.end(),
                                     [&](const WorkstationEntry& each) { return each.instanceId == instanceId; });
        return at == list.end() ? nullptr : &*at;
    }

    std::mutex mutex;
    // The threads that read the offered list.
    std::vector<uint32_t> readers;
    Entries all, mine;
    std::string bound, connected, unreachable;
    bool changed = false;
    std::vector<std::string> calls, alerts;

private:
    size_t pendingAdds_ = 0;
};
