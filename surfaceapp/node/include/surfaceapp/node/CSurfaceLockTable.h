// CSurfaceLockTable: the three surface-group locks (0 entire surface, 1
// monitor and control room, 2 transport). Locking binds a group to the
// focused application's node so that it stays there when the focus moves;
// the locks are carried out on the worker thread through the node manager,
// kept in the settings under "Locking\<group>" and restored when the locked
// application's command set is loaded on the same workstation.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/KyLock.h"
#include "platform/TString.h"
#include "surfaceapp/service/include/CAppInfo.h"

// What the table asks of the application, which publishes it.
class CSurfaceLockHost {
public:
    virtual ~CSurfaceLockHost() = default;
    // The application that has the focus on the bound workstation now.
    virtual void GetFocusedAppInfo(CAppInfo& app) = 0;
    // The instance id of the bound workstation; empty while none is bound.
    virtual std::string GetBoundInstanceID() = 0;
    // The name of the focused node's application; empty without one.
    virtual std::string GetFocusedNodeName() = 0;
    // Whether a unit is attached to the surface model's section at index.
    virtual bool SectionHasUnit(int32_t index) = 0;
    // Loads the application's command set into the current command set.
    virtual void LoadCommandSet(const CAppInfo& app) = 0;
};

class CSurfaceLockTable {
public:
    static constexpr int32_t kGroupCount = 3;
    // Lock flags: on unlock, when the group has a unit, leave its node
    // inactive and load the focused application's command set; save the
    // change in the settings.
    static constexpr uint32_t kLoadCommandSet = 1;
    static constexpr uint32_t kSave = 4;
    // Node event: a lock changed (group, 1 locked or 0 unlocked).
    static constexpr int32_t kLockChanged = 69;

    // The settings key of a group's record and its two values.
    static constexpr const char* kLockingKey = "Locking";
    static constexpr const char* kHostIdValue = "HostID";
    static constexpr const char* kAppNameValue = "AppName";

    // The process's table, made on first use; it lives until the process
    // ends.
    static CSurfaceLockTable& Get();
    // The table when it was made, else null.
    static CSurfaceLockTable* Existing();
    // Publishes the application's side (null withdraws it).
    static void SetHost(std::shared_ptr<CSurfaceLockHost> host);

    // Off the worker thread both post themselves to it and answer 0. On it:
    // the lock answers 0 or the node manager's result (0x40000 without a
    // focused application); the unlock answers 0. Either raises kLockChanged
    // whatever the result. A group outside 0 to 2 answers 0x40000 and
    // changes nothing.
    int32_t Lock(int32_t group, uint32_t flags);
    int32_t Unlock(int32_t group, uint32_t flags);
    // The locked flag of the group of the surface model's section at index;
    // false when there is no such section.
    bool IsLocked(int32_t index);
    // The lock record of that section's group; out untouched without one.
    void GetLockRecord(int32_t index, CAppInfo& out);
    // The group's locked flag; the locked application, or while unlocked
    // the focused one.
    bool GetLockInfo(int32_t group, tString& name, tString& appName, int64_t& processId);
    static std::array<int32_t, kGroupCount> GetGroupIndices() { return {0, 1, 2}; }
    // After an application's command set was loaded: locks again each saved
    // group whose workstation is the bound one and whose application is the
    // focused node's.
    void RestoreLocks();

    // Tests: forgets every lock (the settings stay).
    void ResetForTest();

private:
    struct Record {
        CAppInfo app;
        uint64_t word = 0;
        bool locked = false;
    };
    using Step = int32_t (CSurfaceLockTable::*)(int32_t group, uint32_t flags);

    CSurfaceLockTable() = default;
    static std::shared_ptr<CSurfaceLockHost> Host();
    // The groups a step on group takes, run in order up to the first
    // failure.
    int32_t ApplyToGroups(int32_t group, uint32_t flags, Step step);
    int32_t LockStep(int32_t group, uint32_t flags);
    int32_t UnlockStep(int32_t group, uint32_t flags);
    int32_t Change(int32_t group, uint32_t flags, bool lock);
    void SaveLock(int32_t group, bool locked);
    // The group of the surface model's section at index, or -1.
    static int32_t GroupOfSection(int32_t index);

    std::array<Record, kGroupCount> records_{};
};

// The application name of the lock record of the group of the surface
// model's section at unitIndex; empty when the model has no such section.
tString GetLockedAppName(CSurfaceLockTable& table, uint32_t unitIndex);
