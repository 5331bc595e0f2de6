// What the network service asks of the application above it: the worker
// queue its application logic runs on, the global application lock, the
// user's preferences in the settings table, the steps
// of a focus change and of binding that belong to the node manager, the
// command-set document and the input filter, and the workstation list. The
// application implements these interfaces; the service holds no part of it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/KyLock.h"
#include "platform/TString.h"
#include "surfaceapp/service/include/CAppInfo.h"
#include "surfaceapp/service/include/QVWorkstations.h"

// A work queue served by one thread of its own.
class QVWorkQueue {
public:
    static constexpr int32_t kNotPosted = -1;

    virtual ~QVWorkQueue() = default;
    // Posts the call, not as the last command, without waiting: its sequence
    // number, or kNotPosted when the queue takes no more commands.
    virtual int32_t Post(std::function<void()> call) = 0;
    // Cancels the command without waiting: a pending one never runs; one that
    // ran or runs is unaffected.
    virtual void Cancel(int32_t sequence) = 0;
    // Waits without a time limit until the command has finished (at once for
    // one that has).
    virtual void WaitFor(int32_t sequence) = 0;
};

class QVApplication {
public:
    // Node event raised to all surfaces after every focus change.
    static constexpr int32_t kFocusChangedEvent = 50;

    virtual ~QVApplication() = default;

    // Creates and starts the thread of the given name with its queue, entered
    // as the process's well-known queue 0. Null when it cannot start.
    virtual std::unique_ptr<QVWorkQueue> StartWorker(const std::string& name) = 0;
    // The global application lock "QV Remap Lock", also before the node
    // manager has published it.
    virtual KyLock& GlobalLock() = 0;
    // Reads the bool of the settings table's entry into value: false, value
    // unchanged, when there are no settings or no such entry.
    virtual bool ReadSetting(int32_t entry, bool& value) = 0;

    // The focus-change steps, each called on the worker thread under the
    // global application lock and run to its end before the next.
    // The command-set document hears that the application changes.
    virtual void ApplicationChanging() = 0;
    // A protocol node has focus: find it by its instance id and have the
    // command-set document assign it with the command-set file (the
    // application's file name in the folder); nothing when it is not found.
    virtual void AssignFocusedNode(const CPendingAppFocus& focus, const std::string& commandSetFile) = 0;
    // An application that is no protocol node has focus: the node manager
    // deactivates its focused node and the document loads the command set
    // on every section (surface -2, flags 0).
    virtual void LoadApplicationCommandSet(const CPendingAppFocus& focus, const std::string& commandSetFile) = 0;
    // Raises the node event to every surface (surface -1, values 0 and 0)
    // when the node manager exists.
    virtual void NotifyAllSurfaces(int32_t code) = 0;

    // Binding, each called under the global application lock.
    // Binding does nothing while no node manager exists.
    virtual bool HasNodeManager() = 0;
    // The node manager deactivates its focused node.
    virtual void DeactivateFocusedNode() = 0;
    // The node manager removes every node of the host (on the worker thread).
    virtual void RemoveNodesOfHost(const tString& hostName) = 0;
    // The node manager clears all nodes, with notification.
    virtual void ClearAllNodes() = 0;
    // The command-set document reloads the current command set.
    virtual void ReloadCommandSet(int32_t argument) = 0;
    // The input filter, when there is one, borrows the workstation's
    // injector (null: none) and sets local control: local true hands keyboard
    // and mouse back to this computer.
    virtual void RouteInput(QVWorkstationContext* workstation, bool local) = 0;
    // The workstation the surface is bound to now (null: none) becomes the
    // current one, whose injector the key commands and the personalities'
    // key shortcuts use.
    virtual void SetCurrentWorkstation(QVWorkstationContext* bound) = 0;
    virtual QVWorkstationList& Workstations() = 0;
};
