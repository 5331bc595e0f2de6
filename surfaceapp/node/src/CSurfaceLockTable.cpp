/*
 * Records for each surface group whether it is locked and to which application, and can save locks
 * in the registry and restore them. Lock and Unlock go through Change, which moves the work to the
 * worker thread; ApplyToGroups then runs the step for the group and, for group 0, for the groups
 * that show the same application. Each step takes the global app lock, calls the node manager and
 * updates the record. The host, which supplies the focused application and the bound instance, has
 * a mutex of its own.
 */
#include "surfaceapp/node/CSurfaceLockTable.h"

#include <atomic>
#include <limits>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/CKyRegistry.h"
#include "platform/KyText.h"
#include "surfaceapp/model/CQV2Surface.h"
#include "surfaceapp/node/CKyNodeManager.h"
#include "surfaceapp/runtime/KyAppLock.h"
#include "surfaceapp/runtime/KyWorkQueue.h"

namespace {

// Guards only the pointer. Host() hands out a shared copy, so calls on the host run outside this
// mutex and a host replaced meanwhile lives until they return.
std::mutex g_hostMutex;
std::shared_ptr<CSurfaceLockHost> g_host;
std::atomic<CSurfaceLockTable*> g_table{nullptr};

// Guards the index into records_. GroupOfSection gives -1 for a missing section, which fails here.
bool ValidGroup(int32_t group)
{
    return group >= 0 && group < CSurfaceLockTable::kGroupCount;
}

std::vector<std::string> GroupKey(int32_t group)
{
    return {CSurfaceLockTable::kLockingKey, std::to_string(group)};
}

// True when the caller may run a worker-thread step here: it is the worker,
// or there is no worker to post to.
bool OnWorkerThread()
{
    const KyWorkQueue* worker = KyWorkQueue::GetQueue(0);
    return worker == nullptr || worker->IsOwnerThread();
}

}  // namespace

CSurfaceLockTable& CSurfaceLockTable::Get()
{
    // Never deleted: callers on any thread may hold it until the process ends.
    static CSurfaceLockTable* const table = [] {
        auto* made = new CSurfaceLockTable();
        g_table.store(made);
        return made;
    }();
    return *table;
}

// Null until the first Get(), so a caller can ask for the table without creating it.
CSurfaceLockTable* CSurfaceLockTable::Existing()
{
    return g_table.load();
}

void CSurfaceLockTable::SetHost(std::shared_ptr<CSurfaceLockHost> host)
{
    std::lock_guard<std::mutex> held(g_hostMutex);
    g_host = std::move(host);
}

std::shared_ptr<CSurfaceLockHost> CSurfaceLockTable::Host()
{
    std::lock_guard<std::mutex> held(g_hostMutex);
    return g_host;
}

int32_t CSurfaceLockTable::Lock(int32_t group, uint32_t flags)
{
    return Change(group, flags, true);
}

int32_t CSurfaceLockTable::Unlock(int32_t group, uint32_t flags)
{
    return Change(group, flags, false);
}

// Away from the worker this returns 0 as soon as the command is posted: 0 then means accepted, not
// done, and the later result reaches nobody. The posted call enters here again and takes the
// direct path.
int32_t CSurfaceLockTable::Change(int32_t group, uint32_t flags, bool lock)
{
    // A group the table does not have changes nothing and tells nobody.
    if (!ValidGroup(group))
        return CKyNodeManager::kNothingFound;
    if (!OnWorkerThread()) {
        KyAutoWorkerCommand::Post([](const KyAutoWorkerCommand::Call& call) { RunUnderAppLock(call); },
                                  [this, group, flags, lock] { Change(group, flags, lock); });
        return 0;
    }
    const int32_t result =
        ApplyToGroups(group, flags, lock ? &CSurfaceLockTable::LockStep : &CSurfaceLockTable::UnlockStep);
    // Sent once and for the requested group only, even if group 0 took others along, and whatever
    // the result was.
    CKyNodeManager::NotifyIfPresent(-1, kLockChanged, group, lock ? 1 : 0);
    return result;
}

// The requested group is always first in the list. If sections 2 and 1 belong to groups 3 and 2
// and show the application of section 0, a call for group 0 handles 0, 3, 2 in that order.
int32_t CSurfaceLockTable::ApplyToGroups(int32_t group, uint32_t flags, Step step)
{
    std::vector<int32_t> groups = {group};
    if (group == 0) {
        KyScopedLock global(KyGlobalAppLock());
        tString name0, app0;
        int64_t pid = 0;
        // An unlocked group reports the focused application, so two unlocked groups compare equal.
        // The process id is fetched but not compared.
        GetLockInfo(GroupOfSection(0), name0, app0, pid);
        // The other groups that show the same application follow the
        // entire surface: transport first, then monitor.
        for (const int32_t index : {2, 1}) {
            const int32_t other = GroupOfSection(index);
            if (!ValidGroup(other) || other == 0)
                continue;
            tString name, app;
            GetLockInfo(other, name, app, pid);
            if (name == name0 && app == app0)
                groups.push_back(other);
        }
    }
    int32_t result = 0;
    // The first failure ends the loop, and groups already changed keep their new state.
    for (const int32_t each : groups) {
        result = (this->*step)(each, flags);
        if (result != 0)
            break;
    }
    return result;
}

// The manager locks first, and if it fails the record stays as it was. Locking a locked group
// again returns 0 but keeps the application recorded the first time and saves nothing.
int32_t CSurfaceLockTable::LockStep(int32_t group, uint32_t flags)
{
    KyScopedLock global(KyGlobalAppLock());
    CKyNodeManager* nodes = CKyNodeManager::Instance();
    if (nodes == nullptr)
        return CKyNodeManager::kNothingFound;
    const int32_t result = nodes->LockSurfaceGroup(group);
    if (result != 0)
        return result;
    Record& record = records_[size_t(group)];
    if (!record.locked) {
        record.locked = true;
        CAppInfo focused;
        if (const auto host = Host())
            host->GetFocusedAppInfo(focused);
        record.app = focused;
        if ((flags & kSave) != 0)
            SaveLock(group, true);
    }
    return 0;
}

int32_t CSurfaceLockTable::UnlockStep(int32_t group, uint32_t flags)
{
    KyScopedLock global(KyGlobalAppLock());
    Record& record = records_[size_t(group)];
    // Only the flag is cleared. The application stays in the record, where GetLockRecord still
    // finds it, while GetLockInfo sees the flag and asks the host.
    record.locked = false;
    const auto host = Host();
    const bool hasUnit = host != nullptr && host->SectionHasUnit(group);
    // True only with a host, so the host calls in the load branch below need no null check of
    // their own.
    const bool load = hasUnit && (flags & kLoadCommandSet) != 0;
    if (CKyNodeManager* nodes = CKyNodeManager::Instance())
        nodes->UnlockSurfaceGroup(group, load);
    record.word = 0;
    if (load) {
        CAppInfo focused;
        host->GetFocusedAppInfo(focused);
        host->LoadCommandSet(focused);
    }
    if ((flags & kSave) != 0)
        SaveLock(group, false);
    return 0;
}

// An unlock writes both values empty, and RestoreLocks passes over an entry with either one empty.
void CSurfaceLockTable::SaveLock(int32_t group, bool locked)
{
    std::string hostId;
    std::string appName;
    if (locked) {
        if (const auto host = Host())
            hostId = host->GetBoundInstanceID();
        appName = KyNarrowString(records_[size_t(group)].app.application);
    }
    CKyRegistry::AddStringEntry(GroupKey(group), kHostIdValue, hostId);
    CKyRegistry::AddStringEntry(GroupKey(group), kAppNameValue, appName);
}

// Locks a saved group again only if both the bound instance and the focused node's name match what
// was saved. The flags are 0, so restoring does not write the entry again.
void CSurfaceLockTable::RestoreLocks()
{
    struct Saved {
        int32_t group;
        std::string hostId;
        std::string appName;
    };
    std::vector<Saved> saved;
    for (const int32_t group : GetGroupIndices()) {
        Saved entry{group, CKyRegistry::FindStringEntry(GroupKey(group), kHostIdValue),
                    CKyRegistry::FindStringEntry(GroupKey(group), kAppNameValue)};
        if (!entry.hostId.empty() && !entry.appName.empty())
            saved.push_back(std::move(entry));
    }
    if (saved.empty())
        return;
    const auto host = Host();
    if (host == nullptr)
        return;
    // Asked without the global lock: the host calls into the network
    // service and the accessor, which take it themselves.
    const std::string bound = host->GetBoundInstanceID();
    const std::string focused = host->GetFocusedNodeName();
    for (const Saved& entry : saved) {
        bool locked = false;
        {
            // Held only for this read. A lock made by another thread before Lock runs does no
            // harm, since LockStep keeps an existing record.
            KyScopedLock global(KyGlobalAppLock());
            locked = records_[size_t(entry.group)].locked;
        }
        if (!locked && entry.hostId == bound && entry.appName == focused)
            Lock(entry.group, 0);
    }
}

// The index is that of a section, not of a group. A missing section counts as not locked.
bool CSurfaceLockTable::IsLocked(int32_t index)
{
    KyScopedLock global(KyGlobalAppLock());
    const int32_t group = GroupOfSection(index);
    return ValidGroup(group) && records_[size_t(group)].locked;
}

// Leaves out unchanged if the section has no valid group.
void CSurfaceLockTable::GetLockRecord(int32_t index, CAppInfo& out)
{
    const int32_t group = GroupOfSection(index);
    if (ValidGroup(group))
        out = records_[size_t(group)].app;
}

// False has two meanings: an invalid group, with the outputs untouched, or an unlocked one, with
// the outputs filled from the focused application.
bool CSurfaceLockTable::GetLockInfo(int32_t group, tString& name, tString& appName, int64_t& processId)
{
    if (!ValidGroup(group))
        return false;
    const Record& record = records_[size_t(group)];
    CAppInfo app = record.app;
    if (!record.locked) {
        app = CAppInfo();
        if (const auto host = Host())
            host->GetFocusedAppInfo(app);
    }
    name = KyWideString(app.hostName);
    appName = app.application;
    processId = int64_t(app.processId);
    return record.locked;
}

int32_t CSurfaceLockTable::GroupOfSection(int32_t index)
{
    KyScopedLock global(KyGlobalAppLock());
    CQV2Surface* root = CQV2Surface::Current();
    const auto section = root != nullptr ? root->GetSection(index) : nullptr;
    return section != nullptr ? section->GetSurfaceGroup() : -1;
}

// Clears the records in memory only; entries saved in the registry stay.
void CSurfaceLockTable::ResetForTest()
{
    KyScopedLock global(KyGlobalAppLock());
    records_ = {};
}

tString GetLockedAppName(CSurfaceLockTable& table, uint32_t unitIndex)
{
    // Larger values would turn negative in the conversion below: 2147483648 is the first one
    // refused.
    if (unitIndex > uint32_t(std::numeric_limits<int32_t>::max()))
        return {};
    CAppInfo app;
    table.GetLockRecord(int32_t(unitIndex), app);
    return app.application;
}
