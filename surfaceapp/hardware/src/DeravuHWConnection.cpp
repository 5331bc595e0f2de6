/*
 * Takes what one unit sends over its link and passes it to the LinkedUnit, mostly through a worker
 * queue. Input goes through TakeInput and Offer, then straight to a queued Deliver or, under load,
 * into a merged store that DrainKept empties in slices. Input is dropped while the clutch is
 * disengaged; info and store replies are kept and posted by EngageClutch. inputLock_ guards the
 * merged store, its drain flag and the statistics, keptLock_ the kept replies. Queued work uses
 * this object, so Shutdown must cancel it and wait before the members go.
 */
#include "surfaceapp/hardware/DeravuHWConnection.h"

#include "UnitInputCoalescer.h"

#include "platform/KyHopStamp.h"
#include "platform/QLSLog.h"
#include "surfaceapp/hardware/HardwareAppHooks.h"
#include "surfaceapp/runtime/KyAppLock.h"

#include <algorithm>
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
    // closing is read after a failed try, so call can still run with closing set if the lock is
    // free; TakeInput's offer therefore tests closing_ itself.
    while (!lock.TryLock()) {
        if (closing.load())
            return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    call();
    lock.Unlock();
    return true;
}

// Input deliveries of one link that may wait on the worker queue, each of
// its own; past them a link keeps its input merged (UnitInputCoalescer), for
// at most kKeptControls controls, taken by one delivery at a time in slices
// of kDrainSlice, so that a flooding unit holds up the other units' input by
// little; past the kept controls its callback thread waits, its read ring
// fills and TCP slows the unit.
constexpr size_t kDirectBacklog = 16;
constexpr size_t kKeptControls = 512;
constexpr size_t kDrainSlice = 8;

// Shortens a pointer to a number for the log. Where pointers are wider than unsigned the upper
// bits are lost, so it serves to tell objects apart in the log and nothing more.
unsigned Address(const void* object)
{
    return unsigned(reinterpret_cast<uintptr_t>(object));
}

}  // namespace

// The end report has a queue helper of its own, so that cancelling input on helper_, as
// DisengageClutch does, leaves a queued end report in place. The unit is held weakly: the link
// does not keep it alive.
DeravuHWConnection::DeravuHWConnection(int32_t unitType, int32_t stripOffset, std::weak_ptr<LinkedUnit> unit)
    : QV2HardwareConnection(unitType),
      helper_(std::make_shared<KyWorkQueueHelper>()),
      endHelper_(std::make_shared<KyWorkQueueHelper>()),
      stripOffset_(stripOffset),
      unit_(std::move(unit)),
      kept_(std::make_unique<UnitInputCoalescer>(kKeptControls))
{}

DeravuHWConnection::~DeravuHWConnection()
{
    Shutdown();
}

void DeravuHWConnection::CancelEnd()
{
    // The flag goes up before the cancel: an end report the worker has already taken from the
    // queue can still see it and do nothing.
    endCancelled_->store(true);
    endHelper_->CancelAll(false);
}

void DeravuHWConnection::Shutdown()
{
    LogFloodSummary();
    // Must come before Close: a callback waiting in TakeInput, for the application lock or for
    // room, gives up once this is set.
    closing_.store(true);
    CancelEnd();
    // No event operation runs after this, so nothing is posted after the
    // cancel; a delivery running on the worker is waited for.
    Close();
    helper_->CancelAll(true);
}

// Ends the link without waiting for a delivery that is already running, unlike Shutdown. The
// object must therefore live on until Shutdown, which the destructor runs, has done the waiting.
void DeravuHWConnection::Disconnect()
{
    LogFloodSummary();
    closing_.store(true);
    CancelEnd();
    helper_->CancelAll(false);
    Socket().Close(1, false);
}

DeravuHWConnection::ScreenTouchConnection DeravuHWConnection::ConnectScreenTouch(ScreenTouchSlot slot)
{
    return screenTouch_.Connect(std::move(slot));
}

// Lets input through and first posts the replies that arrived while disengaged. A reply whose
// posted work was cancelled by a disengage is still marked unprocessed, so the next engage posts
// it again.
void DeravuHWConnection::EngageClutch()
{
    if (infoReceived_.load() && !infoProcessed_.load()) {
        UnitInfoRecord record;
        {
            // Copied out so that the lock is not held while posting.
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
    // Set last: input is refused until then, so the kept replies stand in the queue ahead of the
    // first input.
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
        KyScopedLock held(inputLock_);
        kept_->Clear();
        // The cancelled drain can no longer reset this flag. Left true, it would make Offer keep
        // all later input without ever posting a drain.
        drainPosted_ = false;
    };
    if (KyLock* lock = KyPublishedAppLock()) {
        KyScopedLock held(*lock);
        disengage();
    } else {
        disengage();
    }
}

// Queues a call that gets the unit as a strong reference for as long as it runs. The queue entry
// holds the unit weakly, and the call is skipped if the unit is gone by then.
void DeravuHWConnection::PostToUnit(std::function<void(const std::shared_ptr<LinkedUnit>&)> call)
{
    helper_->Post([unit = unit_, call = std::move(call)] {
        if (std::shared_ptr<LinkedUnit> strong = unit.lock())
            call(strong);
    });
}

void DeravuHWConnection::PostInfo(const UnitInfoRecord& record)
{
    PostToUnit([this, record](const std::shared_ptr<LinkedUnit>& unit) {
        QLS::Log(kTags, "(deferred) RECV (con: %u, 0x%X) INFO REPLY", GetConnectionNumber(), Address(this));
        // The store is requested after the unit has accepted its info, and after the hooks have
        // seen the unit.
        if (unit->ProcessInfoReply(record)) {
            if (std::shared_ptr<HardwareAppHooks> hooks = GetHardwareAppHooks())
                hooks->ProcessInfoReplyFromSurface(unit);
            SendPersStoreRequest();
        }
        // Set for a refused record too, so that a later engage does not post it again.
        infoProcessed_.store(true);
    });
}

void DeravuHWConnection::PostStore(std::vector<uint8_t> content)
{
    PostToUnit([this, content = std::move(content)](const std::shared_ptr<LinkedUnit>& unit) {
        QLS::Log(kTags, "(deferred) RECV (con: %u, 0x%X) PERS STORE REPLY", GetConnectionNumber(), Address(this));
        // An empty store is passed on as well, with length 0.
        unit->ProcessPersistentStoreReply(content.data(), int32_t(content.size()));
        if (std::shared_ptr<HardwareAppHooks> hooks = GetHardwareAppHooks())
            hooks->MySurfacesChanged();
        storeProcessed_.store(true);
    });
}

DeravuHWConnection::InputStats DeravuHWConnection::GetInputStats() const
{
    KyScopedLock held(inputLock_);
    return stats_;
}

// Runs on the worker and hands one input to its receiver. Touches go to the screen touch slot and
// need no unit, which is why they are handled before the unit is tested; other input is dropped
// without one.
void DeravuHWConnection::Deliver(const UnitInput& input, const std::shared_ptr<LinkedUnit>& unit)
{
    if (input.kind == UnitInput::Kind::Touch) {
        QLS::Log(kTags, "RECV (con: %u, 0x%X) SCREENTOUCH [MSG: %u, MODMASK: %u, X: %u, Y: %u]", GetConnectionNumber(),
                 Address(this), input.section, uint32_t(input.a), uint32_t(input.b), uint32_t(input.c));
        screenTouch_(input.section, uint32_t(input.a), uint32_t(input.b), uint32_t(input.c));
        return;
    }
    if (!unit)
        return;
    switch (input.kind) {
        case UnitInput::Kind::Control:
            KyHopStamp("unit-worker", input.section, input.a);
            // The stamp is divided by 1000 for the log: 1500 appears as 1.500000.
            QLS::Log(kTags, "RECV (con: %u, 0x%X, HWTS: %.6f) CONTROL [SEC: %u, CTRL: %u, PRIM: %u], VAL: %d",
                     GetConnectionNumber(), Address(this), input.stamp / 1000.0, input.section, input.control,
                     input.primitive, input.a);
            // An exception from the unit's handler ends here, so it costs this one input and does
            // not reach the worker queue.
            try {
                unit->OnControl(input.section, input.control, input.primitive, input.a, input.stamp);
            } catch (const std::exception&) {
                QLS::Log(kErrorTags, "EXCEPTION WHILE PROCESSING SURFACE MESSAGE!");
            } catch (...) {
                QLS::Log(kErrorTags, "EXCEPTION WHILE PROCESSING SURFACE MESSAGE!");
            }
            break;
        case UnitInput::Kind::Wheel:
            QLS::Log(kTags, "RECV (con: %u, 0x%X) WHEEL [SEC: %u, CTRL: %u, PRIM: %u], VAL: %d, SPEED: %d",
                     GetConnectionNumber(), Address(this), input.section, input.control, input.primitive, input.a,
                     input.b);
            unit->OnWheel(input.section, input.control, input.primitive, input.a, input.b);
            break;
        case UnitInput::Kind::Trackball:
            QLS::Log(kTags,
                     "RECV (con: %u, 0x%X) TRACKBALL [SEC: %u, CTRL: %u, PRIM: %u], DX: %d, DY: %d, SPX: %d, SPY: %d",
                     GetConnectionNumber(), Address(this), input.section, input.control, input.primitive, input.a,
                     input.b, input.c, input.d);
            unit->OnTrackball(input.section, input.control, input.primitive, input.a, input.b, input.c, input.d);
            break;
        case UnitInput::Kind::Touch:
            break;
    }
}

// Queues an input by itself or merges it into the kept store. False means that the store is full
// and the caller must try again; the input has then not been taken.
bool DeravuHWConnection::Offer(const UnitInput& input)
{
    // Counts everything pending on helper_, posted replies and status included, not input alone.
    const size_t waiting = helper_->PendingCount();
    bool direct = false;
    bool postDrain = false;
    {
        KyScopedLock held(inputLock_);
        stats_.mostWaiting = std::max(stats_.mostWaiting, waiting);
        // All three conditions matter: while something is kept or a drain is due, a direct post
        // could overtake older input. With 15 waiting an input still goes direct, with 16 it is
        // kept.
        if (kept_->Empty() && !drainPosted_ && waiting < kDirectBacklog) {
            direct = true;
        } else if (!kept_->Add(input)) {
            return false;
        } else {
            ++stats_.merged;
            stats_.mostKept = std::max(stats_.mostKept, kept_->Size());
            // The exchange gives the old value, so the first kept input posts the drain and those
            // after it rely on that one.
            postDrain = !std::exchange(drainPosted_, true);
        }
    }
    if (direct) {
        helper_->Post([this, input, unit = unit_] { Deliver(input, unit.lock()); });
        return true;
    }
    // Logged once per link, however often the backlog fills.
    if (!floodLogged_.exchange(true))
        QLS::Log(kErrorTags,
                 "(con: %u) input flood: the latest input of each control is kept (at most %zu), then "
                 "reading waits",
                 GetConnectionNumber(), kKeptControls);
    if (postDrain)
        helper_->Post([this] { DrainKept(); });
    return true;
}

void DeravuHWConnection::DrainKept()
{
    std::vector<UnitInput> slice;
    bool more = false;
    {
        KyScopedLock held(inputLock_);
        slice = kept_->Take(kDrainSlice);
        more = !kept_->Empty();
        // Set under the same lock as the take, so Offer sees either a drain still to come or an
        // empty store. If 20 inputs are kept and no more arrive, three runs take 8, 8 and 4.
        drainPosted_ = more;
    }
    // The rest waits behind what the other units sent meanwhile.
    if (more)
        helper_->Post([this] { DrainKept(); });
    // The clutch may have been disengaged since the input was kept; the slice is then dropped.
    if (!engaged_.load())
        return;
    const std::shared_ptr<LinkedUnit> unit = unit_.lock();
    for (const UnitInput& input : slice)
        Deliver(input, unit);
}

// Brings one input into the queue, and blocks the calling thread while the kept store is full.
// With underAppLock the clutch test and the post happen under the application lock, if one is
// published.
void DeravuHWConnection::TakeInput(const UnitInput& input, bool underAppLock)
{
    if (input.kind == UnitInput::Kind::Control)
        KyHopStamp("unit-read", input.section, input.a);
    for (;;) {
        // Starts as true so that input arriving while disengaged or closing counts as settled and
        // is dropped; false comes from a full store and leads to another round.
        bool kept = true;
        auto offer = [&] {
            if (engaged_.load() && !closing_.load())
                kept = Offer(input);
        };
        KyLock* lock = underAppLock ? KyPublishedAppLock() : nullptr;
        if (lock == nullptr)
            offer();
        else if (!RunHoldingUnlessClosing(*lock, closing_, offer))
            return;
        // Full: waits (not holding the lock) while the worker takes some.
        if (kept)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void DeravuHWConnection::LogFloodSummary()
{
    // The order of the tests matters: the summary is marked as written only once a flood was
    // logged. Shutdown and Disconnect both come here, and the exchange keeps it to one summary.
    if (!floodLogged_.load() || floodSummarised_.exchange(true))
        return;
    const InputStats stats = GetInputStats();
    QLS::Log(kErrorTags,
             "(con: %u) input flood: %llu messages merged, at most %zu controls kept, %zu deliveries "
             "waiting",
             GetConnectionNumber(), static_cast<unsigned long long>(stats.merged), stats.mostKept, stats.mostWaiting);
}

void DeravuHWConnection::OnControl(uint32_t section, uint32_t control, uint32_t primitive, int32_t value)
{
    TakeInput({UnitInput::Kind::Control, section, control, primitive, value}, true);
}

void DeravuHWConnection::OnTimedControl(uint32_t section, uint32_t control, uint32_t primitive, int32_t value,
                                        uint32_t timeStamp)
{
    UnitInput input{UnitInput::Kind::Control, section, control, primitive, value};
    input.stamp = timeStamp;
    TakeInput(input, false);
}

void DeravuHWConnection::OnWheel(uint32_t section, uint32_t control, uint32_t primitive, int32_t value, int32_t speed)
{
    TakeInput({UnitInput::Kind::Wheel, section, control, primitive, value, speed}, false);
}

void DeravuHWConnection::OnTrackball(uint32_t section, uint32_t control, uint32_t primitive, int32_t dx, int32_t dy,
                                     int32_t speedX, int32_t speedY)
{
    TakeInput({UnitInput::Kind::Trackball, section, control, primitive, dx, dy, speedX, speedY}, false);
}

void DeravuHWConnection::OnScreenTouch(uint32_t message, uint32_t modifierMask, uint32_t x, uint32_t y)
{
    // Touches borrow the general fields: section holds the message, a the modifier mask, b and c
    // the coordinates. Deliver unpacks them in the same way.
    TakeInput({UnitInput::Kind::Touch, message, 0, 0, int32_t(modifierMask), int32_t(x), int32_t(y)}, false);
}

// Handled at once on the calling thread, so a heartbeat counts even when the worker queue is long
// or the clutch is disengaged.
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
    // Raised after the record is stored, so whoever sees the flag finds the record in place.
    infoReceived_.store(true);
    if (engaged_.load())
        PostInfo(record);
}

void DeravuHWConnection::OnPersStoreReply(const uint8_t* data, int32_t length)
{
    QLS::Log(kTags, "RECV (con: %u, 0x%X) PERS STORE REPLY", GetConnectionNumber(), Address(this));
    // The bytes are copied because the work on them runs later, on the worker. Null data or a
    // length of 0 or less becomes an empty store.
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

// Status 1 is logged and goes no further, and values above 4 are ignored. The rest, 0 and 2 to 4,
// reach the unit through the queue, whether or not the clutch is engaged, and count as a heartbeat
// there.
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
    // Reported directly on the calling thread, whereas a link error goes through the queue.
    ReportEnded(unit_);
}

// Needs the weak unit alone, not the link, so a queued report can run after the link is gone. If
// the unit no longer exists or no hooks are set, nothing is reported.
void DeravuHWConnection::ReportEnded(const std::weak_ptr<LinkedUnit>& weak)
{
    std::shared_ptr<LinkedUnit> unit = weak.lock();
    if (!unit)
        return;
    if (std::shared_ptr<HardwareAppHooks> hooks = GetHardwareAppHooks())
        hooks->ConnectionEnded(unit);
}
