// DeravuHWConnection: the application's link to one unit. It posts every
// decoded message of the unit to the worker queue, where it reaches the unit
// under the global application lock, and holds the link's clutch: while it
// is disengaged unit input is dropped (and what was posted of it cancelled)
// and the replies that arrive are kept, to be delivered when it engages.
// The link's end is posted too, once: the unit's removal never runs on the
// stack of the writer or socket thread that found the error.
#pragma once

#include "surfaceapp/hardware/KySignal.h"
#include "surfaceapp/hardware/LinkedUnit.h"
#include "surfaceapp/hardware/QV2HardwareConnection.h"
#include "surfaceapp/runtime/KyWorkQueueHelper.h"

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class UnitInputCoalescer;
struct UnitInput;

class DeravuHWConnection : public QV2HardwareConnection {
public:
    using ScreenTouchSignal = KySignal<uint32_t, uint32_t, uint32_t, uint32_t>;
    // A function of (message, modifier mask, x, y).
    using ScreenTouchSlot = ScreenTouchSignal::Slot;
    // Keeps a slot connected while it is held.
    using ScreenTouchConnection = ScreenTouchSignal::Connection;

    DeravuHWConnection(int32_t unitType, int32_t stripOffset, std::weak_ptr<LinkedUnit> unit);
    // Cancels the deliveries not yet run, waits for one that runs on another
    // thread, and joins the socket's threads: never call it holding the
    // global application lock (use Disconnect there).
    ~DeravuHWConnection() override;
    // What the destructor does, for a subclass's destructor to call first:
    // the socket's threads call the event operations it overrides.
    void Shutdown();

    // Ends the link without waiting for its threads: what the owner calls
    // under the global application lock; the destructor joins them later.
    void Disconnect();

    // An empty slot is not connected (an empty connection is returned).
    ScreenTouchConnection ConnectScreenTouch(ScreenTouchSlot slot);

    // Called by the counted clutch on the worker thread.
    void EngageClutch();
    void DisengageClutch();
    bool IsEngaged() const { return engaged_.load(); }
    // Before Connect only (no thread of the link runs yet): the link starts
    // disengaged, its input dropped until the clutch engages it.
    void DisengageBeforeConnect() { engaged_.store(false); }
    // Its owner takes such a link over: from now on it takes input, as a
    // link made then would.
    void EngageTakenOver() { engaged_.store(true); }

    // What the link's input flood protection saw: messages merged into the
    // kept input, the most controls kept at once, the most deliveries seen
    // waiting on the worker.
    struct InputStats {
        uint64_t merged = 0;
        size_t mostKept = 0;
        size_t mostWaiting = 0;
    };
    InputStats GetInputStats() const;

    int32_t GetStripOffset() const { return stripOffset_.load(); }
    void SetStripOffset(int32_t offset) { stripOffset_.store(offset); }

protected:
    // Reports the ended link to the application at once; runs on the worker
    // thread, posted by OnLinkError.
    void OnDisconnected() override;
    // On whichever thread found the error, possibly holding the unit list's,
    // the node's or the application's locks: only posts the end (once).
    void OnLinkError(uint32_t code) override;
    void OnControl(uint32_t section, uint32_t control, uint32_t primitive, int32_t value) override;
    void OnWheel(uint32_t section, uint32_t control, uint32_t primitive, int32_t value, int32_t speed) override;
    void OnTrackball(uint32_t section, uint32_t control, uint32_t primitive, int32_t dx, int32_t dy, int32_t speedX,
                     int32_t speedY) override;
    void OnTimedControl(uint32_t section, uint32_t control, uint32_t primitive, int32_t value,
                        uint32_t timeStamp) override;
    void OnScreenTouch(uint32_t message, uint32_t modifierMask, uint32_t x, uint32_t y) override;
    void OnOtherMessage(uint32_t type) override;
    void OnInfoReply(const UnitInfoRecord& record) override;
    void OnStatusInfo(uint32_t percent, uint32_t status) override;
    void OnPersStoreReply(const uint8_t* data, int32_t length) override;

private:
    // Reports the unit's ended link when the unit still exists.
    static void ReportEnded(const std::weak_ptr<LinkedUnit>& unit);
    void CancelEnd();
    // On the callback thread: hands the input on (dropped while disengaged
    // or closing), by a delivery of its own or merged into the kept input;
    // waits while the kept input is full. A plain control is checked and
    // handed on under the global application lock.
    void TakeInput(const UnitInput& input, bool underAppLock);
    // False when the input is neither posted nor kept (the kept input full).
    bool Offer(const UnitInput& input);
    // On the worker: delivers a slice of the kept input.
    void DrainKept();
    void Deliver(const UnitInput& input, const std::shared_ptr<LinkedUnit>& unit);
    // Once, at the link's end, when the unit flooded.
    void LogFloodSummary();
    // Posts a delivery that runs with the unit, when it still exists.
    void PostToUnit(std::function<void(const std::shared_ptr<LinkedUnit>&)> call);
    void PostInfo(const UnitInfoRecord& record);
    void PostStore(std::vector<uint8_t> content);

    const std::shared_ptr<KyWorkQueueHelper> helper_;
    // The link's end alone: a disengaging clutch cancels helper_'s
    // deliveries, never the end; the destructor cancels it.
    const std::shared_ptr<KyWorkQueueHelper> endHelper_;
    std::atomic<bool> endPosted_{false};
    // Set by the owner's end of the link, before the end is cancelled.
    const std::shared_ptr<std::atomic<bool>> endCancelled_ = std::make_shared<std::atomic<bool>>(false);
    std::atomic<int32_t> stripOffset_;
    const std::weak_ptr<LinkedUnit> unit_;
    // Set before the threads are stopped: a control waiting for the global
    // application lock gives up, so a join never waits on it.
    std::atomic<bool> closing_{false};
    std::atomic<bool> engaged_{true};
    std::atomic<bool> infoReceived_{false};
    std::atomic<bool> infoProcessed_{false};
    std::atomic<bool> storeReceived_{false};
    std::atomic<bool> storeProcessed_{false};

    // A leaf: the input kept in a flood.
    mutable KyLock inputLock_{"DeravuHWConnection input"};
    const std::unique_ptr<UnitInputCoalescer> kept_ KY_PT_GUARDED_BY(inputLock_);
    bool drainPosted_ KY_GUARDED_BY(inputLock_) = false;
    InputStats stats_ KY_GUARDED_BY(inputLock_);
    std::atomic<bool> floodLogged_{false};
    std::atomic<bool> floodSummarised_{false};

    ScreenTouchSignal screenTouch_;
    // A leaf: the kept replies.
    mutable KyLock keptLock_{"DeravuHWConnection kept"};
    UnitInfoRecord info_ KY_GUARDED_BY(keptLock_);
    std::vector<uint8_t> store_ KY_GUARDED_BY(keptLock_);
};
