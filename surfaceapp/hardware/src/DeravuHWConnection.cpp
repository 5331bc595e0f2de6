#include "surfaceapp/hardware/DeravuHWConnection.h"

#include "platform/KyHopStamp.h"
#include "platform/QLSLog.h"
#include "surfaceapp/hardware/HardwareAppHooks.h"
#include "surfaceapp/runtime/KyAppLock.h"

#include <chrono>
#include <exception>
#include <thread>
#include <utility>

namespace {

const uint8_t* const kTags = QLS::kTags<QLS::kInfo, 121>;
const uint8_t* const kErrorTags = QLS::kTags<QLS::kError, 121>;

// Runs call holding lock; gives up (false) once closing is set while the
// lock is held elsewhere, since whoever holds it may be stopping the thread
// that waits here.
bool RunHoldingUnlessClosing(KyLock& lock, const std::atomic<bool>& closing,
                             const std::function<void()>& call) KY_NO_THREAD_SAFETY_ANALYSIS
{
    while (!lock.TryLock()) {
        if (closing.load())
            return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    call();
    lock.Unlock();
    return true;
}

// Input deliveries of one link that may wait on the worker queue; past it
// the callback thread waits, the read ring fills and TCP holds the unit
// back, so a flooding unit neither grows the queue without bound nor delays
// a shutdown behind it.
constexpr size_t kInputBacklog = 256;

unsigned Address(const void* object)
{
    return unsigned(reinterpret_cast<uintptr_t>(object));
}

}  // namespace

DeravuHWConnection::DeravuHWConnection(int32_t unitType, int32_t stripOffset, std::weak_ptr<LinkedUnit> unit)
    : QV2HardwareConnection(unitType),
      helper_(std::make_shared<KyWorkQueueHelper>()),
      endHelper_(std::make_shared<KyWorkQueueHelper>()),
      stripOffset_(stripOffset),
      unit_(std::move(unit))
{}

DeravuHWConnection::~DeravuHWConnection()
{
    Shutdown();
}

void DeravuHWConnection::CancelEnd()
{
    endCancelled_->store(true);
    endHelper_->CancelAll(false);
}

void DeravuHWConnection::Shutdown()
{
    closing_.store(true);
    CancelEnd();
    // No event operation runs after this, so nothing is posted after the
    // cancel; a delivery running on the worker is waited for.
    Close();
    helper_->CancelAll(true);
}

void DeravuHWConnection::Disconnect()
{
    closing_.store(true);
    CancelEnd();
    helper_->CancelAll(false);
    Socket().Close(1, false);
}

DeravuHWConnection::ScreenTouchConnection DeravuHWConnection::ConnectScreenTouch(ScreenTouchSlot slot)
{
    return screenTouch_.Connect(std::move(slot));
}

void DeravuHWConnection::EngageClutch()
{
    if (infoReceived_.load() && !infoProcessed_.load()) {
        UnitInfoRecord record;
        {
            KyScopedLock held(keptLock_);
            record = info_;
        }
        PostInfo(record);
    }
    if (storeReceived_.load() && !storeProcessed_.load()) {
        std::vector<uint8_t> content;
        {
            KyScopedLock held(keptLock_);
            content = store_;
        }
        PostStore(std::move(content));
    }
    engaged_.store(true);
    QLS::Log(kTags, "(con: %u) clutchEngage changed: %d", GetConnectionNumber(), 1);
}

void DeravuHWConnection::DisengageClutch()
{
    // Under the global application lock, so that a control checked as
    // engaged is posted before the cancel below, never after it.
    auto disengage = [this] {
        engaged_.store(false);
        QLS::Log(kTags, "(con: %u) clutchEngage changed: %d", GetConnectionNumber(), 0);
        helper_->CancelAll(false);
    };
    if (KyLock* lock = KyPublishedAppLock()) {
        KyScopedLock held(*lock);
        disengage();
    } else {
        disengage();
    }
}

void DeravuHWConnection::PostToUnit(std::function<void(const std::shared_ptr<LinkedUnit>&)> call)
{
    helper_->Post([unit = unit_, call = std::move(call)] {
        if (std::shared_ptr<LinkedUnit> strong = unit.lock())
            call(strong);
    });
}

void DeravuHWConnection::PostControl(uint32_t section, uint32_t control, uint32_t primitive, int32_t value,
                                     uint32_t timeStamp)
{
    KyHopStamp("unit-read", section, value);
    PostToUnit([this, section, control, primitive, value, timeStamp](const std::shared_ptr<LinkedUnit>& unit) {
        KyHopStamp("unit-worker", section, value);
        QLS::Log(kTags, "RECV (con: %u, 0x%X, HWTS: %.6f) CONTROL [SEC: %u, CTRL: %u, PRIM: %u], VAL: %d",
                 GetConnectionNumber(), Address(this), timeStamp / 1000.0, section, control, primitive, value);
        try {
            unit->OnControl(section, control, primitive, value, timeStamp);
        } catch (const std::exception&) {
            QLS::Log(kErrorTags, "EXCEPTION WHILE PROCESSING SURFACE MESSAGE!");
        } catch (...) {
            QLS::Log(kErrorTags, "EXCEPTION WHILE PROCESSING SURFACE MESSAGE!");
        }
    });
}

void DeravuHWConnection::PostInfo(const UnitInfoRecord& record)
{
    PostToUnit([this, record](const std::shared_ptr<LinkedUnit>& unit) {
        QLS::Log(kTags, "(deferred) RECV (con: %u, 0x%X) INFO REPLY", GetConnectionNumber(), Address(this));
        if (unit->ProcessInfoReply(record)) {
            if (std::shared_ptr<HardwareAppHooks> hooks = GetHardwareAppHooks())
                hooks->ProcessInfoReplyFromSurface(unit);
            SendPersStoreRequest();
        }
        infoProcessed_.store(true);
    });
}

void DeravuHWConnection::PostStore(std::vector<uint8_t> content)
{
    PostToUnit([this, content = std::move(content)](const std::shared_ptr<LinkedUnit>& unit) {
        QLS::Log(kTags, "(deferred) RECV (con: %u, 0x%X) PERS STORE REPLY", GetConnectionNumber(), Address(this));
        unit->ProcessPersistentStoreReply(content.data(), int32_t(content.size()));
        if (std::shared_ptr<HardwareAppHooks> hooks = GetHardwareAppHooks())
            hooks->MySurfacesChanged();
        storeProcessed_.store(true);
    });
}

void DeravuHWConnection::WaitForInputRoom()
{
    bool logged = false;
    while (helper_->PendingCount() >= kInputBacklog && engaged_.load() && !closing_.load()) {
        if (!logged)
            QLS::Log(kTags, "(con: %u) input backlog full: reading waits", GetConnectionNumber());
        logged = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void DeravuHWConnection::OnControl(uint32_t section, uint32_t control, uint32_t primitive, int32_t value)
{
    WaitForInputRoom();
    auto checkAndPost = [&] {
        if (engaged_.load() && !closing_.load())
            PostControl(section, control, primitive, value, 0);
    };
    if (KyLock* lock = KyPublishedAppLock())
        RunHoldingUnlessClosing(*lock, closing_, checkAndPost);
    else
        checkAndPost();
}

void DeravuHWConnection::OnTimedControl(uint32_t section, uint32_t control, uint32_t primitive, int32_t value,
                                        uint32_t timeStamp)
{
    WaitForInputRoom();
    if (engaged_.load())
        PostControl(section, control, primitive, value, timeStamp);
}

void DeravuHWConnection::OnWheel(uint32_t section, uint32_t control, uint32_t primitive, int32_t value, int32_t speed)
{
    WaitForInputRoom();
    if (!engaged_.load())
        return;
    PostToUnit([this, section, control, primitive, value, speed](const std::shared_ptr<LinkedUnit>& unit) {
        QLS::Log(kTags, "RECV (con: %u, 0x%X) WHEEL [SEC: %u, CTRL: %u, PRIM: %u], VAL: %d, SPEED: %d",
                 GetConnectionNumber(), Address(this), section, control, primitive, value, speed);
        unit->OnWheel(section, control, primitive, value, speed);
    });
}

void DeravuHWConnection::OnTrackball(uint32_t section, uint32_t control, uint32_t primitive, int32_t dx, int32_t dy,
                                     int32_t speedX, int32_t speedY)
{
    WaitForInputRoom();
    if (!engaged_.load())
        return;
    PostToUnit([=, this](const std::shared_ptr<LinkedUnit>& unit) {
        QLS::Log(kTags,
                 "RECV (con: %u, 0x%X) TRACKBALL [SEC: %u, CTRL: %u, PRIM: %u], DX: %d, DY: %d, SPX: %d, SPY: %d",
                 GetConnectionNumber(), Address(this), section, control, primitive, dx, dy, speedX, speedY);
        unit->OnTrackball(section, control, primitive, dx, dy, speedX, speedY);
    });
}

void DeravuHWConnection::OnScreenTouch(uint32_t message, uint32_t modifierMask, uint32_t x, uint32_t y)
{
    if (!engaged_.load())
        return;
    helper_->Post([this, message, modifierMask, x, y] {
        QLS::Log(kTags, "RECV (con: %u, 0x%X) SCREENTOUCH [MSG: %u, MODMASK: %u, X: %u, Y: %u]", GetConnectionNumber(),
                 Address(this), message, modifierMask, x, y);
        screenTouch_(message, modifierMask, x, y);
    });
}

void DeravuHWConnection::OnOtherMessage(uint32_t type)
{
    std::shared_ptr<LinkedUnit> unit = unit_.lock();
    if (!unit)
        return;
    if (type == 3) {
        QLS::Log(kTags, "RECV (con: %u) HEARTBEAT", GetConnectionNumber());
        unit->UpdateHeartbeat();
    } else {
        QLS::Log(kTags, "RECV (con: %u) ???? (Type: %u)", GetConnectionNumber(), type);
    }
}

void DeravuHWConnection::OnInfoReply(const UnitInfoRecord& record)
{
    QLS::Log(kTags, "RECV (con: %u, 0x%X) INFO REPLY", GetConnectionNumber(), Address(this));
    {
        KyScopedLock held(keptLock_);
        info_ = record;
    }
    infoReceived_.store(true);
    if (engaged_.load())
        PostInfo(record);
}

void DeravuHWConnection::OnPersStoreReply(const uint8_t* data, int32_t length)
{
    QLS::Log(kTags, "RECV (con: %u, 0x%X) PERS STORE REPLY", GetConnectionNumber(), Address(this));
    std::vector<uint8_t> content;
    if (data != nullptr && length > 0)
        content.assign(data, data + length);
    {
        KyScopedLock held(keptLock_);
        store_ = content;
    }
    storeReceived_.store(true);
    if (engaged_.load())
        PostStore(std::move(content));
}

void DeravuHWConnection::OnStatusInfo(uint32_t percent, uint32_t status)
{
    if (status == 1) {
        QLS::Log(kTags, "RECV (con: %u) persistent store write failed!", GetConnectionNumber());
        return;
    }
    if (status > 4)
        return;
    QLS::Log(kTags, "RECV (con: %u) percent complete: %u, status: %u", GetConnectionNumber(), percent, status);
    PostToUnit([this, percent, status](const std::shared_ptr<LinkedUnit>& unit) {
        QLS::Log(kTags, "RECV (con: %u, 0x%X) STATUS INFO [PERCENT: %u STATUS: %u]", GetConnectionNumber(),
                 Address(this), percent, status);
        unit->SetStatus(percent, status);
        unit->UpdateHeartbeat();
    });
}

void DeravuHWConnection::OnLinkError(uint32_t code)
{
    // A link its owner ends has no end to report.
    if (closing_.load() || endPosted_.exchange(true))
        return;
    QLS::Log(kErrorTags, "(con: %u) link error %u: the unit's removal is queued", GetConnectionNumber(), code);
    // Runs after the command that found the error has let go of its locks.
    // The body does not use the link: its owner may end or destroy it
    // meanwhile, which cancels the end (a disconnect does so under the
    // application lock, under which the body checks).
    const bool posted = endHelper_->Post([unit = unit_, cancelled = endCancelled_] {
        if (!cancelled->load())
            ReportEnded(unit);
    });
    if (!posted)
        QLS::Log(kErrorTags, "(con: %u) no worker queue: the link's end is not reported", GetConnectionNumber());
}

void DeravuHWConnection::OnDisconnected()
{
    ReportEnded(unit_);
}

void DeravuHWConnection::ReportEnded(const std::weak_ptr<LinkedUnit>& weak)
{
    std::shared_ptr<LinkedUnit> unit = weak.lock();
    if (!unit)
        return;
    if (std::shared_ptr<HardwareAppHooks> hooks = GetHardwareAppHooks())
        hooks->ConnectionEnded(unit);
}
