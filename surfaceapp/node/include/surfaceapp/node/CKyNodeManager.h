// CKyNodeManager: the process-wide registry of the surface application's
// protocol nodes, one per workstation application it was assigned to, keyed
// by the application's identity; it knows the focused node and the node each
// surface group is locked to, and it is the application's event bus (node
// and strip events, held back while the surface clutch is disengaged).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/KyLock.h"
#include "surfaceapp/config/CDeravuSettings.h"
#include "surfaceapp/node/CAppNodeLink.h"
#include "surfaceapp/node/CAttachRetryTimer.h"
#include "surfaceapp/node/CNodeEventSignal.h"
#include "surfaceapp/node/CNodeSection.h"
#include "surfaceapp/node/CUnitChannels.h"
#include "surfaceapp/service/include/CAppInfo.h"

class CKyNodeQV2;

// A signal with the events held back for it while the clutch is disengaged.
class CHeldEvents {
public:
    explicit CHeldEvents(const char* lockName) : lock_(lockName) {}
    CNodeEventSignal signal;
    void Hold(const CNodeEvent& event);
    // Fires every held event in order under the lock and forgets it; an
    // event raised meanwhile is fired at once or held for the next time.
    void Deliver();

private:
    KyLock lock_;
    std::vector<CNodeEvent> pending_ KY_GUARDED_BY(lock_);
};

// What the application gives its node manager.
struct CNodeManagerSettings {
    // The section makers by processor kind; kinds without one make no section.
    CSectionMakers makers;
    // The folder of the current command set: an application's command set
    // is attached from there.
    std::string commandSetFolder;
    // Loads the current command set again (after the focused node was removed).
    std::function<void()> reloadCommandSet;
};

class CKyNodeManager {
public:
    // Surface groups: 0 the entire surface, 1 monitor and control room, 2
    // transport; slot 3 holds the node most recently assigned.
    static constexpr int32_t kGroupCount = 3;
    // Node event: the node set changed.
    static constexpr int32_t kNodesChanged = 50;
    // Node event: a node's switch hierarchy was rebuilt.
    static constexpr int32_t kSoftKeysChanged = 51;
    // Result of LockSurfaceGroup without a focused node.
    static constexpr int32_t kNothingFound = 0x40000;
    // Delay between two attach attempts the application was not ready for.
    static constexpr int32_t kAttachRetryMs = 500;

    // Publishes itself and the global application lock.
    explicit CKyNodeManager(CNodeManagerSettings settings);
    // Under the global application lock: stops the attach retries, deletes
    // every node without an event and withdraws itself and the lock.
    ~CKyNodeManager();
    CKyNodeManager(const CKyNodeManager&) = delete;
    CKyNodeManager& operator=(const CKyNodeManager&) = delete;

    // The one manager, null before it is made and after it is gone.
    static CKyNodeManager* Instance();
    // Notify through the one manager; nothing when there is none.
    static void NotifyIfPresent(int32_t group, int32_t code, int32_t a, int32_t b);

    // Every operation takes the global application lock for its whole run.
    void ClearAll(bool quiet);
    // Creates or reuses the node of the identity (a new link is dropped when
    // the node exists), makes it the focused node and attaches it. 0.
    int32_t AssignNode(std::unique_ptr<CAppNodeLink> link, const CAppInfo& identity, int32_t attachArgument);
    void ReattachAllNodes(bool keepAssignment);
    void DeactivateFocusedNode();
    void RemoveNode(const CAppInfo& identity);
    void RemoveNodesNamed(const std::string& hostName);
    int32_t LockSurfaceGroup(int32_t group);
    void UnlockSurfaceGroup(int32_t group, bool noActivate);
    bool HasNodeForSurface(int32_t group);
    CKyNodeQV2* GetNodeForSurface(int32_t group);
    CKyNodeQV2* GetFocusedNode();
    // The node for the surface group of the surface model's section at that
    // index: HasNodeForUnit is false when there is no such section, and
    // GetNodeForUnit then takes group 0.
    bool HasNodeForUnit(int32_t sectionIndex);
    CKyNodeQV2* GetNodeForUnit(int32_t sectionIndex);
    // True while a node is locked to the group.
    bool IsGroupLocked(int32_t group);
    // The node of that serial number while the table holds it, else null.
    CKyNodeQV2* FindNodeBySerial(uint64_t serial);
    size_t NodeCount();
    // Every node the manager holds, in the order they were made.
    std::vector<CKyNodeQV2*> Nodes();

    void Notify(int32_t group, int32_t code, int32_t a, int32_t b);
    void NotifyStrip(int32_t strip, int32_t code, int32_t a, int32_t b);
    CNodeEventConnection ConnectNodeEvents(CNodeEventSignal::Listener listener);
    CNodeEventConnection ConnectStripEvents(CNodeEventSignal::Listener listener);

    // The surface clutch: the first disengage deactivates the nodes and holds
    // events back; the last engage reactivates them and delivers the held
    // events in order.
    void DisengageClutch();
    void EngageClutch();
    uint32_t ClutchCount();
    // Runs step with the clutch count, holding the clutch-count lock
    // throughout (no disengage or engage comes between).
    void WithClutchCount(const std::function<void(uint32_t)>& step);

    // The network service's focus steps. A protocol node has the focus: the
    // application node whose instance `nodeKey` names is found through a new
    // browser and handed to AssignFocusedLink. False (and nothing changes)
    // when the node is not found.
    bool AssignFocusedNode(const CAppInfo& identity, const std::string& nodeKey);
    // The focused node is deactivated, the application's node assigned
    // through the link and activated: the focus change alone puts it on the
    // units.
    void AssignFocusedLink(std::unique_ptr<CAppNodeLink> link, const CAppInfo& identity);
    // Every node of the workstation with that (wide) host name goes.
    void RemoveNodesOfHost(const tString& hostName);

    // What nodes use of their manager.
    const CSectionMakers& Makers() const { return settings_.makers; }
    // The command-set path of an application: the file of service/'s
    // ApplicationFileName in the command-set folder, whatever the name holds.
    std::string AppsetPath(const CAppInfo& identity) const;
    CAttachRetryTimer& RetryTimer() { return retryTimer_; }
    // The units in use and the banking preferences (none: no channels);
    // under the global application lock.
    void SetUnits(std::shared_ptr<CUnitChannels> units) { units_ = std::move(units); }
    CUnitChannels* Units() const { return units_.get(); }

private:
    struct NodeEntry {
        CAppInfo identity;
        std::unique_ptr<CKyNodeQV2> node;
    };

    // The options push installed while the manager exists: each node's
    // system section asks for the values on its option switches.
    void PushOptions(const CDeravuSettings::OptionValues& values);
    // Deletes the entry's node and clears every slot that names it.
    void DeleteEntry(std::vector<NodeEntry>::iterator entry);
    // Unlocks the groups in the surface lock table (when it exists), which
    // keeps their saved locks.
    void ReleaseSurfaceLocks(const std::vector<int32_t>& groups);
    // The nodes of the groups 0..2, each once, in group order.
    std::vector<CKyNodeQV2*> DistinctGroupNodes();
    // Fires the event at once while the clutch is engaged, else holds it.
    void Raise(int32_t first, int32_t code, int32_t a, int32_t b, CHeldEvents& events);
    void OnClutchDisengaged();
    void OnClutchEngaged();

    const CNodeManagerSettings settings_;
    std::shared_ptr<CUnitChannels> units_;
    CAttachRetryTimer retryTimer_;
    std::vector<NodeEntry> nodes_;
    CKyNodeQV2* focused_ = nullptr;
    CKyNodeQV2* groupNodes_[kGroupCount + 1] = {};
    uint64_t nextSerial_ = 1;
    // Set by the destructor before it deletes the nodes.
    bool closing_ = false;

    KyLock clutchLock_{"surface clutch count"};
    uint32_t clutchCount_ KY_GUARDED_BY(clutchLock_) = 0;
    CHeldEvents nodeEvents_{"pending node events"};
    CHeldEvents stripEvents_{"pending strip events"};
};
