/*
 * Updates the firmware of a list of units, one after the other, on a thread of its own, and
 * reports texts, progress and button states to one listener. Start hands the units to the thread;
 * Run then sends an image with SendImage, watches the unit's status reports with Follow and goes
 * on to the next unit only after a finished one. Requests from outside reach the run through
 * atomic flags. runMutex_ guards starting and shutting down, listenerMutex_ the listener and the
 * support address, and the callbacks are made with listenerMutex_ held.
 */
#include "surfaceapp/hardware/CFirmwareUpdateManager.h"

#include "FirmwareStatusTexts.h"
#include "platform/KyProgramFolder.h"
#include "platform/QLSLog.h"
#include "surfaceapp/hardware/SurfaceInfo.h"
#include "surfaceapp/unitwire/UnitMessages.h"

#include <algorithm>

namespace {

const uint8_t* const kTags = QLS::kTags<QLS::kInfo, 121>;
constexpr uint8_t kFirmwareMessage = 26;
constexpr uint32_t kPiece = 1024;
// What a unit's "STATUS INFO" says.
constexpr uint32_t kStatusIdle = 0;
constexpr uint32_t kStatusNotVerified = 2;
constexpr uint32_t kStatusWriting = 3;
constexpr uint32_t kStatusPowerCycle = 4;

}  // namespace

using namespace FirmwareStatusTexts;

CFirmwareProgressUpdater::~CFirmwareProgressUpdater() = default;

// Joins in its own destructor, while manager_ and the Run override still exist for the running
// thread.
class CFirmwareUpdateManager::Thread : public KyThread {
public:
    explicit Thread(CFirmwareUpdateManager& manager) : manager_(manager) { SetName(kThreadName); }
    ~Thread() override { Join(); }
    void Run() override { manager_.Run(); }

private:
    CFirmwareUpdateManager& manager_;
};

// A failed load is not reported here: the image stays empty, and SendImage later refuses to send
// it.
CFirmwareUpdateManager::CFirmwareUpdateManager(const std::string& folder, std::unique_ptr<KyTickClock> clock)
    : folder_(folder), clock_(std::move(clock))
{
    for (CFirmwareImage* image :
         {static_cast<CFirmwareImage*>(&mixImage_), static_cast<CFirmwareImage*>(&controlImage_),
          static_cast<CFirmwareImage*>(&transportImage_), static_cast<CFirmwareImage*>(&colorImage_)})
        image->Load(folder_);
}

CFirmwareUpdateManager::~CFirmwareUpdateManager()
{
    Shutdown();
}

std::string CFirmwareUpdateManager::DefaultFolder()
{
    return KyGetProgramFolderPath() + "Firmware/";
}

const CFirmwareImage* CFirmwareUpdateManager::GetImage(uint32_t unitType) const
{
    switch (unitType) {
        case 1:
            return &controlImage_;
        case 2:
            return &mixImage_;
        case 3:
            return &colorImage_;
        case 4:
            return &transportImage_;
        default:
            return nullptr;
    }
}

std::string CFirmwareUpdateManager::GetVersionString(uint32_t unitType) const
{
    const CFirmwareImage* image = GetImage(unitType);
    return image != nullptr ? image->VersionString() : "0.0.0";
}

void CFirmwareUpdateManager::SetSupportAddress(const std::string& address)
{
    std::lock_guard<std::mutex> held(listenerMutex_);
    supportAddress_ = address;
}

// Refused without touching a run that is going on. The listener is not owned: unless the run has
// ended, it must be taken back with ForgetListener before it dies.
bool CFirmwareUpdateManager::Start(const std::vector<std::shared_ptr<SurfaceInfo>>& units,
                                   CFirmwareProgressUpdater* listener)
{
    std::lock_guard<std::mutex> held(runMutex_);
    if (shutDown_ || running_.load()) {
        QLS::Log(kTags, "Firmware update not started: %s", shutDown_ ? "shut down" : "a run is going on");
        return false;
    }
    // Joining with runMutex_ held can't deadlock: running_ goes false only after Finish has taken
    // that mutex for the last time.
    if (thread_)
        thread_->Join();  // the last run's thread, ended
    units_ = units;
    {
        std::lock_guard<std::mutex> listening(listenerMutex_);
        listener_ = listener;
    }
    done_.store(false);
    currentIndex_.store(0);
    // Set before the thread starts, so that a second Start is refused from here on and the run can
    // read units_ without a lock.
    running_.store(true);
    thread_ = std::make_unique<Thread>(*this);
    thread_->Start();
    return true;
}

// Takes no mutex, so a listener may call it while holding a lock that its own callbacks need.
// Outside the cancellable stretches the request is dropped.
void CFirmwareUpdateManager::RequestCancel()
{
    if (cancellable_.load())
        cancelRequested_.store(true);
}

// Callbacks run under the same mutex, so after the return none is under way to this listener, nor
// does one follow unless a later Start names it again. Calling this from within a callback would
// deadlock.
void CFirmwareUpdateManager::ForgetListener(const CFirmwareProgressUpdater* listener)
{
    std::lock_guard<std::mutex> held(listenerMutex_);
    if (listener_ == listener)
        listener_ = nullptr;
}

void CFirmwareUpdateManager::Shutdown()
{
    // The thread is taken out under the lock but joined outside it, because Finish needs runMutex_
    // to end the run. A second call finds no thread and joins nothing.
    std::unique_ptr<Thread> thread;
    {
        std::lock_guard<std::mutex> held(runMutex_);
        shutDown_ = true;
        thread = std::move(thread_);
    }
    // SendImage and Run look at stopping_, but Follow does not: it ends when SleepUntil returns
    // false, hence the interrupt as well.
    stopping_.store(true);
    clock_->Interrupt();
    thread.reset();  // joins
}

// The flag is stored before the callback, so the listener reads the new value when it asks for the
// state.
void CFirmwareUpdateManager::SetFlag(std::atomic<bool>& flag, bool value)
{
    flag.store(value);
    std::lock_guard<std::mutex> held(listenerMutex_);
    if (listener_ != nullptr)
        listener_->OnStateChanged(*this);
}

// Once currentIndex_ has reached the number of units, the text is the all-complete one, whatever
// code was passed.
void CFirmwareUpdateManager::Text(int code, size_t index)
{
    const size_t count = units_.size();
    const bool passed = size_t(currentIndex_.load()) >= count;
    const std::string name = index < count ? units_[index]->GetName() : std::string();
    std::lock_guard<std::mutex> held(listenerMutex_);
    if (listener_ == nullptr)
        return;
    listener_->SetStatusText(
        FirmwareStatusTexts::Text(passed ? kAllComplete : code, name, index + 1 < count, count, supportAddress_));
}

void CFirmwareUpdateManager::UnitProgress(double percent, size_t index)
{
    // Each unit has an equal share of the bar: the second of four units at 50 percent gives (1 +
    // 0.5) / 4, so 37.5. The list must not be empty; Run gets here only from within its loop over
    // the units.
    const float overall = (float(index) + float(percent) / 100.0f) / float(units_.size()) * 100.0f;
    std::lock_guard<std::mutex> held(listenerMutex_);
    if (listener_ != nullptr)
        listener_->SetProgress(double(overall));
}

void CFirmwareUpdateManager::Run()
{
    SetFlag(startable_, false);
    SetFlag(cancellable_, true);
    currentIndex_.store(0);
    // All units are marked before the first is sent, those still waiting their turn included.
    // Finish sets the state back.
    for (const std::shared_ptr<SurfaceInfo>& unit : units_) {
        std::shared_ptr<DeravuHWConnection> connection = unit->GetConnection();
        if (connection && connection->GetUpdateState() == QV2HardwareConnection::kNormal)
            connection->SetUpdateState(QV2HardwareConnection::kUpdatingFirmware);
    }
    // Marks the units that finished and were sent a shutdown, which Finish must leave alone.
    std::vector<bool> shutDown(units_.size(), false);
    for (size_t i = 0; i < units_.size(); ++i) {
        if (cancelRequested_.load()) {
            Text(kCanceled, i);
            break;
        }
        if (stopping_.load() || !UpdateUnit(i))
            break;
        shutDown[i] = true;
        // Raised before the text below, which depends on it.
        currentIndex_.store(int32_t(i + 1));
        if (i + 1 == units_.size()) {
            Text(kAllComplete, i);
            // Index i + 1 with 0 percent is the full bar: with three units, (3 + 0) / 3 gives 100.
            UnitProgress(0, i + 1);
        }
    }
    Finish(shutDown);
}

// True lets Run go on to the next unit; false ends the whole run, so the remaining units are not
// sent anything.
bool CFirmwareUpdateManager::UpdateUnit(size_t index)
{
    const std::shared_ptr<SurfaceInfo>& unit = units_[index];
    Text(kSending, index);
    UnitProgress(0, index);
    // Reset before sending, so that Follow doesn't take a report from before this update for its
    // outcome.
    unit->ResetStatusReport();
    if (!SendImage(unit, index)) {
        if (!stopping_.load())
            Text(kNotSent, index);
        return false;
    }
    // SendImage also returns true when a cancel broke off its loop, so the request has to be
    // checked before following the unit.
    if (cancelRequested_.load()) {
        Text(kCanceled, index);
        return false;
    }
    switch (Follow(unit, index)) {
        case Outcome::Finished:
            if (std::shared_ptr<DeravuHWConnection> connection = unit->GetConnection())
                connection->SendShutdown();
            // Follow switched cancel off when the writing began; between two units it is allowed
            // again.
            SetFlag(cancellable_, true);
            return true;
        case Outcome::Failed:
            Text(kNotVerified, index);
            UnitProgress(0, index);
            return false;
        case Outcome::PowerCycle:
            Text(kPowerCycle, index);
            UnitProgress(100, index);
            return false;
        case Outcome::Canceled:
            Text(kCanceled, index);
            return false;
        case Outcome::Silent:
            Text(kMaybeFailed, index);
            return false;
        case Outcome::Stopped:
            return false;
    }
    return false;
}

// Sends the image in pieces of at most 1024 bytes, each behind a header with the total size, the
// piece's size and its offset. An image of 2500 bytes goes out as 1024, 1024 and 452 at offsets 0,
// 1024 and 2048. Sending fills the first half of the unit's progress: after the first piece it
// stands at 20.48 percent.
bool CFirmwareUpdateManager::SendImage(const std::shared_ptr<SurfaceInfo>& unit, size_t index)
{
    const CFirmwareImage* image = GetImage(unit->GetType());
    std::shared_ptr<DeravuHWConnection> connection = unit->GetConnection();
    if (image == nullptr || !image->HasData() || !connection)
        return false;
    const std::span<const uint8_t> data = image->Data();
    const uint32_t size = uint32_t(data.size());
    std::vector<uint8_t> message;
    for (uint32_t offset = 0; offset < size && !cancelRequested_.load() && !stopping_.load();) {
        const uint32_t piece = std::min(size - offset, kPiece);
        const UnitWire::Frame header = UnitWire::Build(kFirmwareMessage, {1, size, piece, offset}, piece);
        message.assign(header.span().begin(), header.span().end());
        message.insert(message.end(), data.begin() + offset, data.begin() + offset + piece);
        if (!connection->IsConnected())
            return false;
        connection->SendFirmwareUpdateMessage(message.data(), uint32_t(message.size()));
        offset += piece;
        UnitProgress((1.0 - double(size - offset) / double(size)) * 50.0, index);
    }
    return !stopping_.load();
}

// Polls the unit until its status settles the outcome. Idle has two meanings, told apart by
// seenWriting: before any writing the unit has yet to begin, afterwards it is finished.
CFirmwareUpdateManager::Outcome CFirmwareUpdateManager::Follow(const std::shared_ptr<SurfaceInfo>& unit, size_t index)
{
    bool seenWriting = false;
    double heartbeat = unit->GetLastHeartbeat();
    int64_t heardAt = clock_->NowMicroseconds();
    for (;;) {
        const SurfaceInfo::tStatusReport report = unit->GetStatusReport();
        const int64_t now = clock_->NowMicroseconds();
        const double latest = unit->GetLastHeartbeat();
        // The heartbeat is only compared for change; the silence is measured on this manager's
        // clock, from the look that saw the change.
        if (latest != heartbeat) {
            heartbeat = latest;
            heardAt = now;
        }
        // A unit that wrote and finished between two looks wrote all the same.
        if (report.code == kStatusWriting || (report.code == kStatusIdle && report.sawWriting && !seenWriting)) {
            if (!seenWriting) {
                seenWriting = true;
                // From here on the unit writes its flash: no cancel.
                SetFlag(cancellable_, false);
                // Cleared after cancel is switched off, so a request that came just before is
                // dropped too. Left standing, it would stop the run ahead of the next unit.
                cancelRequested_.store(false);
                Text(kWriting, index);
            }
            // Writing fills the second half of the progress, in whole steps: 41 percent written
            // gives 20 + 50, so 70.
            if (report.code == kStatusWriting)
                UnitProgress(double(uint32_t(report.percent * 0.5) + 50), index);
            else
                continue;  // on to the finished unit at once
        } else if (report.code == kStatusIdle && seenWriting) {
            Text(kUnitComplete, index);
            UnitProgress(100, index);
            return Outcome::Finished;
        } else if (report.code == kStatusIdle) {
            if (cancelRequested_.load())
                return Outcome::Canceled;
        } else if (report.code == kStatusNotVerified) {
            return Outcome::Failed;
        } else if (report.code == kStatusPowerCycle) {
            return Outcome::PowerCycle;
        } else {
            // A code other than the four above, such as 1, ends the run as a failure.
            QLS::Log(kTags, "Firmware update: unit reported status %u", report.code);
            return Outcome::Failed;
        }
        if (now - heardAt > kSilenceMicroseconds)
            return Outcome::Silent;
        // Counted from the start of this look, so the time spent in callbacks doesn't lengthen the
        // interval.
        if (!clock_->SleepUntil(now + kPollMicroseconds))
            return Outcome::Stopped;
    }
}

// Runs on the update thread however the run ended. Units that weren't shut down go back to the
// normal state and are asked for their info again.
void CFirmwareUpdateManager::Finish(const std::vector<bool>& shutDown)
{
    // Cancel goes off before the run reports itself done, so that no one sees
    // a finished run that still offers a cancel.
    SetFlag(cancellable_, false);
    cancelRequested_.store(false);
    SetFlag(done_, true);
    for (size_t i = 0; i < units_.size(); ++i) {
        std::shared_ptr<DeravuHWConnection> connection = units_[i]->GetConnection();
        if (shutDown[i] || !connection)
            continue;
        connection->SetUpdateState(QV2HardwareConnection::kNormal);
        connection->SendInfoRequest();
    }
    {
        std::lock_guard<std::mutex> held(runMutex_);
        units_.clear();
    }
    {
        std::lock_guard<std::mutex> held(listenerMutex_);
        listener_ = nullptr;
    }
    // Must stay last: from here on Start may fill units_ and listener_ anew for another run.
    running_.store(false);
}
