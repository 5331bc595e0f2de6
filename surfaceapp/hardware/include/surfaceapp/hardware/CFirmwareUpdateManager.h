// CFirmwareUpdateManager: the four unit models' firmware images and the
// update of a list of units, one after the other, on a thread of its own
// ("Firmware Update"): each image goes out in pieces over the unit's link,
// the unit's progress reports are followed, a finished unit is shut down,
// and texts, progress and button states go to a listener. The application
// makes one and keeps it for the life of the process.
#pragma once

#include "platform/KyThread.h"
#include "platform/KyTickClock.h"
#include "surfaceapp/hardware/CFirmwareImage.h"
#include "surfaceapp/hardware/CFirmwareProgressUpdater.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class SurfaceInfo;

class CFirmwareUpdateManager {
public:
    // How often a unit's progress is read while it writes its flash, and
    // how long it may stay silent (no heartbeat, no status) meanwhile.
    static constexpr int64_t kPollMicroseconds = 50'000;
    static constexpr int64_t kSilenceMicroseconds = 10'000'000;
    static constexpr const char* kThreadName = "Firmware Update";

    // Loads and checks the images of unit types 2, 1, 4 and 3 from folder
    // (ending with its separator); the run polls and sleeps by clock.
    CFirmwareUpdateManager(const std::string& folder, std::unique_ptr<KyTickClock> clock);
    // Ends a run (as Shutdown) and frees the images.
    ~CFirmwareUpdateManager();
    CFirmwareUpdateManager(const CFirmwareUpdateManager&) = delete;
    CFirmwareUpdateManager& operator=(const CFirmwareUpdateManager&) = delete;

    // The folder "Firmware" beside the running program.
    static std::string DefaultFolder();

    // The image of a unit type; null for a type without one. An image that
    // did not load holds no data.
    const CFirmwareImage* GetImage(uint32_t unitType) const;
    // "major.minor.build" of that type's image; "0.0.0" for none.
    std::string GetVersionString(uint32_t unitType) const;

    // The address the texts name for help ("" unless set).
    void SetSupportAddress(const std::string& address);

    // Starts a run over a copy of units with listener (may be null) on the
    // update thread. False, and nothing changes, while a run is going on or
    // after Shutdown.
    bool Start(const std::vector<std::shared_ptr<SurfaceInfo>>& units, CFirmwareProgressUpdater* listener);
    // The listener's Cancel: honoured while cancellable, that is until the
    // current unit begins writing its flash.
    void RequestCancel();
    // No further call reaches listener once this returns (a call under way
    // is waited for). Not from inside a call of the listener.
    void ForgetListener(const CFirmwareProgressUpdater* listener);
    // Ends a run at its next step and waits for the update thread; later
    // Starts are refused. Not from the listener's calls.
    void Shutdown();

    bool IsCancellable() const { return cancellable_.load(); }
    bool IsStartable() const { return startable_.load(); }
    bool IsDone() const { return done_.load(); }
    bool IsCancelRequested() const { return cancelRequested_.load(); }
    bool IsRunning() const { return running_.load(); }
    int32_t GetCurrentIndex() const { return currentIndex_.load(); }

private:
    class Thread;
    // How following a unit's flash write ended.
    enum class Outcome { Finished, Failed, PowerCycle, Canceled, Silent, Stopped };

    void Run();
    // Updates unit number index; true when it was finished and shut down.
    bool UpdateUnit(size_t index);
    bool SendImage(const std::shared_ptr<SurfaceInfo>& unit, size_t index);
    Outcome Follow(const std::shared_ptr<SurfaceInfo>& unit, size_t index);
    // The end of a run: flags, and every unit not shut down back to normal
    // output and asked for its information.
    void Finish(const std::vector<bool>& shutDown);

    void SetFlag(std::atomic<bool>& flag, bool value);
    void Text(int code, size_t index);
    void UnitProgress(double percent, size_t index);

    std::string folder_;
    std::unique_ptr<KyTickClock> clock_;
    CFaderUnitFirmwareImage mixImage_;
    CControlUnitFirmwareImage controlImage_;
    CTransportUnitFirmwareImage transportImage_;
    CColorUnitFirmwareImage colorImage_;

    // Start, Shutdown and the end of a run.
    std::mutex runMutex_;
    std::unique_ptr<Thread> thread_;
    bool shutDown_ = false;
    std::vector<std::shared_ptr<SurfaceInfo>> units_;  // the update thread's while it runs

    // Held around every call of the listener.
    std::mutex listenerMutex_;
    CFirmwareProgressUpdater* listener_ = nullptr;
    std::string supportAddress_;

    std::atomic<bool> running_{false};
    std::atomic<bool> stopping_{false};
    std::atomic<bool> cancellable_{true};
    std::atomic<bool> startable_{false};
    std::atomic<bool> cancelRequested_{false};
    std::atomic<bool> done_{false};
    std::atomic<int32_t> currentIndex_{0};
};
