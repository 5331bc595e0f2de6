// DOF_QV2: the surface application's network service. It owns the worker
// thread "QV Worker Thread", on which the application logic runs, turns each
// burst of focus reports from the bound workstation into one focus change on
// that thread, handed to the application (QVApplication), and binds this
// surface application to one workstation at a time, sending keyboard and
// mouse to another one while it is visited.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/KyLock.h"
#include "surfaceapp/service/include/CAppInfo.h"
#include "surfaceapp/service/include/DOF_QV_Net.h"
#include "surfaceapp/service/include/QVApplication.h"

class DOF_QV2 : public DOF_QV_Net {
public:
    static constexpr const char* kWorkerName = "QV Worker Thread";
    // The constructing thread's short-receive time-out for remote calls,
    // unless the settings fix the time-outs.
    static constexpr uint32_t kShortReceiveMilliseconds = 1500;

    explicit DOF_QV2(QVApplication& application, Timing timing = {});
    // Stops the service first, then waits for the worker queue's stop
    // command (when one was set) and ends the worker thread.
    ~DOF_QV2() override;

    // Publishes the service (DOF_QV_Net::StartService), then starts the
    // worker thread and posts its first command. False, with the reason,
    // when the service did not come online; no worker starts then.
    bool Start(std::string& error);

    // The focus-change handler (service methods 4 and 5), on the receive
    // or the node-wait thread: only queues. A report still waiting on the
    // worker queue is cancelled, so a burst leaves only the newest to run.
    void AppFocusChange(const tString& hostName, const tString& application, uint64_t processId,
                        const std::string& nodeInstanceId, int32_t value, const tString& instance) override;

    // The focused application, copied under the global application lock.
    void GetFocusedAppInfo(CAppInfo& app);
    // Clears the focused-node flag when app is the focused application, so
    // that its next report counts as a change (a node that goes).
    void ForgetFocusedNode(const CAppInfo& app);
    // The sequence number of the worker queue's stop command, which the
    // destructor waits for.
    void SetStopCommand(int32_t sequence) { stopCommand_.store(sequence); }
    // The worker queue (null before Start or when the worker did not start).
    QVWorkQueue* Worker() { return worker_.get(); }

    // The user's preferences, read from the settings table when the service
    // starts (these entries), read without a lock by the node and section
    // code.
    static constexpr int32_t kAttenWhenSelectEntry = 3;
    static constexpr int32_t kSelectWhenAttenEntry = 4;
    static constexpr int32_t kSelectViaTouchEntry = 5;
    static constexpr int32_t kWrapAroundBankingEntry = 44;
    static constexpr int32_t kUnifiedBankingEntry = 9;
    bool AttenWhenSelect() const { return attenWhenSelect_.load(std::memory_order_relaxed); }
    bool SelectWhenAtten() const { return selectWhenAtten_.load(std::memory_order_relaxed); }
    bool SelectViaTouch() const { return selectViaTouch_.load(std::memory_order_relaxed); }
    bool WrapAroundBanking() const { return wrapAroundBanking_.load(std::memory_order_relaxed); }
    bool UnifiedBanking() const { return unifiedBanking_.load(std::memory_order_relaxed); }
    // The views change these two through their preference settings.
    void SetSelectViaTouch(bool on) { selectViaTouch_.store(on, std::memory_order_relaxed); }
    void SetUnifiedBanking(bool on) { unifiedBanking_.store(on, std::memory_order_relaxed); }

    // Binding statuses.
    static constexpr int32_t kNoSuchWorkstation = 1;
    static constexpr int32_t kWorkstationRemoved = 0xB0002;
    static constexpr int32_t kListRefused = 0xB0003;
    static constexpr int32_t kNoContext = 0xB0004;
    static constexpr int32_t kBindRefused = 0xB0005;
    // Short-receive time-outs of the binding calls and of the bound test.
    static constexpr uint32_t kBindingReceiveMilliseconds = 333;
    static constexpr uint32_t kBoundTestReceiveMilliseconds = 1500;

    // Each takes the global application lock; Bind and Visit do nothing while
    // no node manager exists.
    // Binds the workstation of the key: 0, kNoSuchWorkstation, or
    // kBindRefused (it serves a surface application, also this one while it
    // answers, or it refused).
    int32_t Bind(const std::string& key);
    // Binds the workstation after the bound one in the list; when that
    // fails, the one after it (two binds at most). The last bind's status, 0
    // when none was made.
    int32_t BindNext();
    // Sends keyboard and mouse to the workstation of the key; a second visit,
    // or a visit of the bound workstation, ends the visit.
    void Visit(const std::string& key);
    // Unbinds the bound workstation, reloading the command set when asked.
    void UnbindCurrent(bool reload);
    // Mode bit 0: reload the command set after unbinding the bound one; bit
    // 1: remove the workstation's nodes on the worker thread.
    void UnbindFromWorkstation(const std::string& key, int32_t mode);
    // 0 or kListRefused.
    int32_t AddWorkstation(const std::string& key);
    // kWorkstationRemoved, or kNoContext.
    int32_t RemoveWorkstation(const std::string& key);
    void ReleaseAll();
    void SetLocalInput(bool local);
    void ReloadAfterNodeRemoval();
    // The bound workstation's key (empty: none) and the visited one's.
    std::string BoundKey();
    std::string VisitedKey();

protected:
    tString SurfaceName() override { return surfaceName_; }

private:
    // The focus change itself, on the worker thread.
    void DoAppFocus(const CPendingAppFocus& focus);
    int32_t BindOrVisit(const std::string& key, bool visit);
    // The bound workstation's context, or null.
    QVWorkstationContext* BoundContext();
    void ClearFocus();
    void ReadPreferences();

    QVApplication& application_;
    // Guarded by the application's global lock: the focus and the binding.
    CAppInfo focused_;
    std::string focusedNodeId_;
    bool focusedNode_ = false;
    std::string boundKey_;
    std::string visitedKey_;
    std::unique_ptr<QVWorkQueue> worker_;
    const tString surfaceName_;  // nothing sets it
    // Makes the cancel of the last queued focus change and the post of the
    // next one step; the queue's own lock is taken under it.
    KyLock focusQueueLock_{"DOF_QV2 focus queue"};
    int32_t lastFocusCommand_ KY_GUARDED_BY(focusQueueLock_) = QVWorkQueue::kNotPosted;
    std::atomic<int32_t> stopCommand_{QVWorkQueue::kNotPosted};
    std::atomic<bool> attenWhenSelect_{true};
    std::atomic<bool> selectWhenAtten_{true};
    std::atomic<bool> selectViaTouch_{false};
    std::atomic<bool> wrapAroundBanking_{false};
    std::atomic<bool> unifiedBanking_{true};
};
