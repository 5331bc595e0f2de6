// SurfaceInfo: the application's object for one unit of the surface: its
// identity, address, model, claim and the versions it reports, and while it
// is in use its connection handler. The unit models derive from it;
// SurfaceInfoNull stands for "no unit".
#pragma once

#include "platform/KyLock.h"
#include "platform/KySocketAddress.h"
#include "platform/KySocketResult.h"
#include "surfaceapp/controls/CQVSurfaceControl.h"
#include "surfaceapp/hardware/DeravuHWConnection.h"
#include "surfaceapp/hardware/LinkedUnit.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

enum tSurfaceStatus : int32_t {
    kSurfaceConnected = 0,
    kSurfaceNotConnected = 1,
    kSurfaceNetworkError = 2,
    kSurfaceInUse = 3,
};

// Whether the address lies in the subnet of a local network adapter (false
// for 0.0.0.0).
bool IsOnLocalSubnet(const KySocketAddress& address);

class SurfaceInfo : public LinkedUnit {
public:
    static constexpr uint32_t kNoSerial = 0xFFFFFFFF;
    static constexpr int32_t kNoPendingRemoval = -1;

    // The unit type of the first model row name begins with; 0 for none.
    static uint32_t ModelTypeOf(const std::string& name);
    static bool IsKnownModel(const std::string& name) { return ModelTypeOf(name) != 0; }
    // Names of the simulated control, mix and colour-grading units.
    static bool IsSimulatedName(const std::string& name);
    // "MAC:" and six upper-case hexadecimal pairs joined by "-".
    static std::string FormatIdentifier(const uint8_t* mac);

    // Clears the hardware address of control and of everything below it,
    // then gives control its own: link by connection number (0 without a
    // link; the control keeps no pointer to it), the unit's ids and the
    // capability bits. A null control is ignored.
    static void SetHardwareAddress(CQVSurfaceControl* control, const std::shared_ptr<DeravuHWConnection>& link,
                                   int section, int controlId, int primitive, int capabilities);
    // Installs hook0 (and hook1) as the control's input hooks 0 (and 1).
    static void SetInputHandlers(CQVSurfaceControl* control, CQVSurfaceControl::Hook hook0,
                                 CQVSurfaceControl::Hook hook1);
    static void SetInputHandler(CQVSurfaceControl* control, CQVSurfaceControl::Hook hook0);

    SurfaceInfo(const std::string& name, const std::string& id, const KySocketAddress& address);
    ~SurfaceInfo() override;
    SurfaceInfo(const SurfaceInfo&) = delete;
    SurfaceInfo& operator=(const SurfaceInfo&) = delete;

    // Set by whoever makes the owning pointer, right after making it.
    void SetSelf(const std::shared_ptr<SurfaceInfo>& self) { self_ = self; }

    virtual std::string GetModelName() const = 0;
    // Whether the unit has a wheel of that number.
    virtual bool IsWheelIndex(int index) const = 0;
    // The global number of the unit's first strip, for the strip numbers
    // its screens show.
    virtual void SetFirstStripNumber(int16_t number) { (void)number; }
    // The unit's wheels join the wheel-mode registry when the composed
    // surface is bound, and leave it at teardown. Nothing in the base.
    virtual void RegisterWheels() {}
    virtual void UnregisterWheels() {}

    // The unit model's controls (worker thread, under the global
    // application lock): BuildControls builds the unit's sections and
    // controls into the control model as unit number unitIndex among the
    // units in use of its model, and lets events reach them;
    // RemoveControls takes its own sections out again and holds events
    // back until the next build. Nothing in the base.
    virtual void BuildControls(int32_t unitIndex) { (void)unitIndex; }
    virtual void RemoveControls() {}
    // Clears the hardware addresses the unit gave controls of process-wide
    // sections (teardown on the main thread). Nothing in the base.
    virtual void ClearSharedControlAddresses() {}
    bool AreControlsBuilt() const { return controlsBuilt_.load(); }

    // Events from the connection handler (worker thread; heartbeats on the
    // link's callback thread). Control events reach the unit's controls
    // once its model has built them; before that they are dropped.
    void OnControl(uint32_t, uint32_t, uint32_t, int32_t, uint32_t) override {}
    void OnWheel(uint32_t, uint32_t, uint32_t, int32_t, int32_t) override {}
    void OnTrackball(uint32_t, uint32_t, uint32_t, int32_t, int32_t, int32_t, int32_t) override {}
    void UpdateHeartbeat() override;
    bool ProcessInfoReply(const UnitInfoRecord& record) override;
    void ProcessPersistentStoreReply(const uint8_t* data, int32_t length) override;
    void SetStatus(uint32_t percent, uint32_t code) override;

    // Connects when not connected (a new connection handler each time; a
    // time-out is tried once more); when connected, hands the handler the
    // strip offset. A failure shows its alert. Returns the status.
    // A link made ahead by PrepareConnection is taken over as it is, without
    // a connect of its own.
    tSurfaceStatus AllocConnection(const std::shared_ptr<SurfaceInfo>& self, int stripOffset);
    // Makes a connection handler and connects it (a time-out tried once
    // more), holding no lock of the application: on a thread of its own,
    // so that a unit slow to answer keeps neither the worker nor the other
    // units' input waiting. The outcome waits for AllocConnection. Does
    // nothing for a connected unit or one whose link is already prepared.
    void PrepareConnection(const std::shared_ptr<SurfaceInfo>& self);
    // Wakes a PrepareConnection that waits for the unit to answer: it gives
    // up at once. Safe from any thread.
    void CancelPreparation();
    bool HasPreparedConnection() const;
    // Lets go of a prepared link that no composition took; its threads are
    // joined on the main thread.
    void DropPreparedConnection();
    // The unit's part of the composition: a linked unit without a screen
    // window gets one from its model, is asked for its information and
    // numbers its strips from 0. Returns the status.
    tSurfaceStatus AllocGUIResources();
    // Shows the alert of a failed connect; returns the new status (3 for a
    // unit that reset or aborted the link, held by another computer; else 2).
    tSurfaceStatus ShowConnectError(tKySocketResult result, bool onLocalSubnet);
    // Teardown on the worker thread, holding the global application lock:
    // detaches the model's screen window from the unit, then ends the link
    // without waiting for its threads.
    void DestroySurfaceResourcesPart1Worker();
    // Teardown on the main thread (moves itself there): frees the model's
    // screen window, clears its addresses in shared sections, then releases
    // the connection handler, whose destruction joins the link's threads.
    static void DestroySurfaceResourcesPart2Main(const std::shared_ptr<SurfaceInfo>& self);

    // The removal a link end queued: Begin is true for the one caller that
    // may queue it (none pending); that caller stores its sequence number.
    // Cleared when the removal ran.
    bool BeginPendingRemoval()
    {
        int32_t none = kNoPendingRemoval;
        return pendingRemovalId_.compare_exchange_strong(none, kQueuingRemoval);
    }
    void SetPendingRemovalId(int32_t id) { pendingRemovalId_.store(id); }
    void ClearPendingRemoval() { pendingRemovalId_.store(kNoPendingRemoval); }
    int32_t GetPendingRemovalId() const { return pendingRemovalId_.load(); }

    // The claim its announcement shows; true when that released one.
    bool SetClaimed(bool claimed, const std::string& by = std::string());
    // How many times a claim was released.
    uint32_t GetReleaseCount() const { return releases_.load(); }
    // Sends a new name (at most 32 bytes) when the unit has a store, a link
    // and the name differs from the label.
    void SetUnitName(const std::string& name);

    std::string GetName() const { return name_; }
    std::string GetLabel() const;
    std::string GetMACAddress() const { return id_; }
    std::string GetClaimedBy() const;
    bool IsClaimed() const { return claimed_.load(); }
    std::shared_ptr<DeravuHWConnection> GetConnection() const;
    uint32_t GetType() const { return type_; }
    // The unit's place in the unit order (0 first).
    int32_t GetPosition() const { return position_.load(); }
    void SetPosition(int32_t position) { position_.store(position); }
    int32_t GetStripCount() const { return stripCount_; }
    uint32_t GetSerial() const { return serial_; }
    bool IsSimulated() const { return simulated_; }
    bool IsConnected() const { return connected_.load(); }
    tSurfaceStatus GetStatus() const { return status_.load(); }
    uint32_t GetConnectionNumber() const;
    std::string GetAddressText(bool withPort) const { return address_.ToString(withPort); }
    double GetLastHeartbeat() const;
    uint32_t GetFirmwareVersion() const { return firmwareVersion_.load(); }
    uint32_t GetProtocolVersion() const { return protocolVersion_.load(); }
    uint16_t GetPersistentStoreSize() const { return persistentStoreSize_.load(); }
    // The last "STATUS INFO" of the unit: percent and status, read together,
    // and whether any report since the last reset said the unit was writing
    // its firmware (status 3), so that a writing reported and ended between
    // two looks is not missed.
    struct tStatusReport {
        uint32_t percent = 0;
        uint32_t code = 0;
        bool sawWriting = false;
    };
    static constexpr uint32_t kStatusWriting = 3;
    tStatusReport GetStatusReport() const;
    void ResetStatusReport();

    // The unit parameter block: the type-specific values of the unit's
    // information reply as its model stores them (initial values before).
    struct tUnitInfo {
        uint32_t a = 1;
        uint32_t displayType = 0;
        std::array<uint16_t, 10> w{1, 1, 1, 1, 1, 0, 1, 1, 1, 1};
        int32_t b = -1;
        uint8_t c = 0;
    };
    tUnitInfo GetUnitInfo() const;
    // Shows (or hides) the window that renders the unit's displays on the
    // computer's screen; false when the unit has no such window (no model
    // has one yet).
    virtual bool ShowRenderWindow(bool show) { return (void)show, false; }
    // The unit's own displays show its name and versions (or their usual
    // content again); false when the unit has no displays to show them on.
    virtual bool ShowUnitInfo(bool show) { return (void)show, false; }
    // Draws every page of the unit's screen window again, as after a change
    // of the pictures' brightness; false when the unit has no such window.
    virtual bool RefreshScreenPages() { return false; }
    // Whether the model has its screen window now.
    virtual bool HasScreenWindow() const { return false; }

protected:
    // The null unit.
    SurfaceInfo();
    // The model's part of an accepted reply (its type-specific values);
    // true to continue.
    virtual bool OnInfoReply(const UnitInfoRecord& record) { return (void)record, true; }
    // After the persistent store was read.
    virtual void OnPersistentData(const uint8_t* data, int32_t length) { (void)data, (void)length; }
    // The model's screen window: making it on the unit's link (returns the
    // status; the base makes none); letting it go of the unit (0);
    // stopping, closing and dropping it.
    virtual tSurfaceStatus allocGUIResources(const std::shared_ptr<SurfaceInfo>& self, int stripOffset)
    {
        return (void)self, (void)stripOffset, status_.load();
    }
    virtual int disconnectCallbacks() { return 0; }
    virtual void freeGUIResources(const std::shared_ptr<SurfaceInfo>& self) { (void)self; }
    void SetUnitInfo(const tUnitInfo& info);

    uint32_t type_ = 0;
    int32_t stripCount_ = 0;
    std::atomic<bool> controlsBuilt_{false};

private:
    // Makes connection the unit's handler; an earlier one is released on
    // the main thread.
    void InstallConnection(const std::shared_ptr<DeravuHWConnection>& connection);
    // Releases a handler on the main thread, where its threads may be joined.
    static void ReleaseOnMain(std::shared_ptr<DeravuHWConnection> connection);

    // A leaf: the heartbeat time, the last status report, the label and claim texts, the unit
    // parameter block, the connection pointer (copied under it, never used
    // under it).
    mutable KyLock lock_{"SurfaceInfo"};
    std::weak_ptr<SurfaceInfo> self_;
    double lastHeartbeat_ KY_GUARDED_BY(lock_) = 0;
    const std::string name_;
    std::string label_ KY_GUARDED_BY(lock_);
    std::string claimedBy_ KY_GUARDED_BY(lock_) = "*available*";
    std::string id_;
    bool simulated_ = false;
    std::atomic<tSurfaceStatus> status_{kSurfaceNotConnected};
    const KySocketAddress address_;
    std::shared_ptr<DeravuHWConnection> connection_ KY_GUARDED_BY(lock_);
    // A link made ahead of the composition, and the outcome of its connect.
    struct PreparedLink {
        std::shared_ptr<DeravuHWConnection> connection;
        tKySocketResult result = kKySockRes_Success;
    };
    std::optional<PreparedLink> prepared_ KY_GUARDED_BY(lock_);
    // The link a PrepareConnection connects meanwhile, for CancelPreparation.
    std::shared_ptr<DeravuHWConnection> preparing_ KY_GUARDED_BY(lock_);
    std::atomic<bool> preparationCancelled_{false};
    const uint32_t serial_;
    std::atomic<uint32_t> firmwareVersion_{0};
    std::atomic<uint32_t> protocolVersion_{0};
    std::atomic<uint16_t> persistentStoreSize_{0};
    std::atomic<int32_t> position_{0};
    std::atomic<bool> connected_{false};
    std::atomic<bool> claimed_{false};
    std::atomic<uint32_t> releases_{0};
    tStatusReport statusReport_ KY_GUARDED_BY(lock_);
    tUnitInfo unitInfo_ KY_GUARDED_BY(lock_);
    // kQueuingRemoval between a link end's check and its post.
    static constexpr int32_t kQueuingRemoval = -2;
    std::atomic<int32_t> pendingRemovalId_{kNoPendingRemoval};
};

class SurfaceInfoNull final : public SurfaceInfo {
public:
    SurfaceInfoNull() = default;
    std::string GetModelName() const override { return "NULL Surface"; }
    bool IsWheelIndex(int) const override { return false; }

protected:
    bool OnInfoReply(const UnitInfoRecord&) override { return false; }
};
