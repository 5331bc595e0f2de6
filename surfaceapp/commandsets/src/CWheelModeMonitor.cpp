/*
 * Tracks the current mode of each registered wheel and passes it to connected listeners and one
 * installed reporter. Direct selection, application function updates and two node events each work
 * out a mode and end in SetMode, which remembers it for the counting application, may carry it to
 * other monitors, then reports and fires. The registry, the reporter and the monitors' state share
 * the global application lock. Methods holding it call others that take it again, and listeners
 * run under it, so the lock must allow re-entry by its own thread.
 */
#include "surfaceapp/commandsets/CWheelModeMonitor.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "surfaceapp/commandsets/CWheelModeCommandHost.h"
#include "surfaceapp/runtime/KyAppLock.h"

namespace {

// OnNodeEvent reacts to these two events and returns on others before taking the lock.
constexpr int32_t kCommandSetApplied = 66;
constexpr int32_t kSurfaceLockChanged = 69;

// Guarded by the global application lock.
std::vector<std::shared_ptr<CWheelModeMonitor>>& Registry()
{
    static std::vector<std::shared_ptr<CWheelModeMonitor>> registry;
    return registry;
}

CWheelModeMonitor::Reporter& InstalledReporter()
{
    static CWheelModeMonitor::Reporter reporter;
    return reporter;
}

}  // namespace

CWheelModeWheelID CWheelModeWheelID::Make(uint32_t surfaceType, uint32_t surfaceIndex, uint32_t wheelType)
{
    CWheelModeWheelID id;
    id.surfaceType = surfaceType;
    id.surfaceIndex = surfaceIndex;
    id.wheelType = wheelType;
    // Each part gets its own byte while it stays below 256, and the lowest byte is zero: type 4,
    // index 1, wheel type 2 give 0x04010200.
    id.key = ((surfaceType * 256 + surfaceIndex) * 256 + wheelType) * 256;
    return id;
}

// Compares the parts and not key, because a large part carries into its neighbour's byte: (0, 256,
// 0) and (1, 0, 0) share the key 0x01000000 but are different wheels.
bool CWheelModeWheelID::SameWheel(const CWheelModeWheelID& other) const
{
    return surfaceType == other.surfaceType && surfaceIndex == other.surfaceIndex && wheelType == other.wheelType &&
           reserved == other.reserved;
}

// The function decides which field identifies the mode. eci takes no part, so two application
// functions with one name and different eci values compare equal.
bool CWheelMode::operator==(const CWheelMode& other) const
{
    if (function != other.function)
        return false;
    if (function == kApplicationFunction)
        return name == other.name;
    if (function == kCustomFunction)
        return uid == other.uid;
    return true;
}

CWheelModeMonitor::Connection::Connection(Connection&& other) noexcept
    : monitor_(std::move(other.monitor_)), id_(std::exchange(other.id_, -1))
{}

CWheelModeMonitor::Connection& CWheelModeMonitor::Connection::operator=(Connection&& other) noexcept
{
    if (this != &other) {
        // The listener held so far must go first; once id_ is overwritten nothing could remove it.
        Disconnect();
        monitor_ = std::move(other.monitor_);
        id_ = std::exchange(other.id_, -1);
    }
    return *this;
}

CWheelModeMonitor::Connection::~Connection()
{
    Disconnect();
}

// The weak pointer lets a connection outlive its monitor. A repeated call finds monitor_ empty and
// erases nothing.
void CWheelModeMonitor::Connection::Disconnect()
{
    if (const std::shared_ptr<CWheelModeMonitor> monitor = monitor_.lock()) {
        KyScopedLock held(KyGlobalAppLock());
        monitor->listeners_.erase(id_);
    }
    monitor_.reset();
    id_ = -1;
}

CWheelModeMonitor::CWheelModeMonitor(const CWheelModeWheelID& wheel, std::string name)
    : wheel_(wheel), name_(std::move(name))
{}

CWheelModeMonitor::Connection CWheelModeMonitor::Connect(Listener listener)
{
    KyScopedLock held(KyGlobalAppLock());
    const int32_t id = nextListener_++;
    // An empty listener uses up an id but is not stored, so Fire never meets a function it cannot
    // call.
    if (listener)
        listeners_.emplace(id, std::move(listener));
    return Connection(weak_from_this(), id);
}

// The new mode is stored before anyone is told, so a listener that asks for the current mode gets
// the new one. kNone is stored and reported but does not fire.
void CWheelModeMonitor::SetMode(const CWheelMode& mode, bool propagate)
{
    KyScopedLock held(KyGlobalAppLock());
    if (const auto host = CWheelModeCommandHost::Published())
        if (const std::optional<CWheelModeApplication> application = host->CountingApplication())
            byApplication_[*application] = mode;
    mode_ = mode;
    if (propagate && mode.function == CWheelMode::kApplicationFunction) {
        // A copy: a listener may change the registry.
        const auto monitors = Registry();
        // Only monitors already on an application function of the same eci follow. They get
        // propagate as false, otherwise two monitors would pass the mode back and forth without
        // end.
        for (const auto& other : monitors)
            if (other.get() != this && other->mode_.function == CWheelMode::kApplicationFunction &&
                other->mode_.eci == mode.eci)
                other->SetMode(mode, false);
    }
    // Runs on a copy, so a reporter that installs another one does not destroy itself while
    // running.
    if (const Reporter reporter = InstalledReporter())
        reporter(wheel_.surfaceType, wheel_.wheelType, mode.function);
    if (mode.function != CWheelMode::kNone)
        Fire();
}

void CWheelModeMonitor::OnNodeEvent(int32_t /*surface*/, int32_t event, int32_t /*a*/, int32_t /*b*/)
{
    if (event != kCommandSetApplied && event != kSurfaceLockChanged)
        return;
    KyScopedLock held(KyGlobalAppLock());
    const auto host = CWheelModeCommandHost::Published();
    // Without a wheel-mode host, or with the transport group locked, the current mode stays as it
    // is.
    if (host == nullptr || host->IsTransportGroupLocked())
        return;
    const std::optional<CWheelModeApplication> application = host->CountingApplication();
    // Looks up what SetMode last stored for this application. No counting application, or one with
    // no entry yet, gives a default mode.
    const auto found = application ? byApplication_.find(*application) : byApplication_.end();
    SetMode(found != byApplication_.end() ? found->second : CWheelMode(), true);
}

// Works as a toggle: selecting the mode that is already current goes back to a default mode.
void CWheelModeMonitor::SelectMode(const CWheelMode& mode)
{
    KyScopedLock held(KyGlobalAppLock());
    SetMode(mode_ == mode ? CWheelMode() : mode, true);
}

void CWheelModeMonitor::Notify()
{
    KyScopedLock held(KyGlobalAppLock());
    Fire();
}

// Registrations are counted by name. Two adds and one remove leave a count of 1 and the function
// still known; the eci of the first add is kept.
void CWheelModeMonitor::AddApplicationFunction(const std::u16string& name, uint32_t eci)
{
    KyScopedLock held(KyGlobalAppLock());
    const auto found = functions_.find(name);
    if (found != functions_.end())
        ++found->second.count;
    else
        functions_.emplace(name, ApplicationFunction{eci, 1});
}

void CWheelModeMonitor::RemoveApplicationFunction(const std::u16string& name, uint32_t /*eci*/)
{
    KyScopedLock held(KyGlobalAppLock());
    const auto found = functions_.find(name);
    if (found != functions_.end() && --found->second.count < 1)
        functions_.erase(found);
}

int32_t CWheelModeMonitor::ApplicationFunctionCount(const std::u16string& name) const
{
    KyScopedLock held(KyGlobalAppLock());
    const auto found = functions_.find(name);
    return found != functions_.end() ? found->second.count : 0;
}

void CWheelModeMonitor::OnApplicationFunction(const std::u16string& name, uint32_t eci, bool active, bool force)
{
    KyScopedLock held(KyGlobalAppLock());
    // While a mode is set, only updates from its own eci count; with kNone, an update from any eci
    // may take the wheel.
    if (eci != mode_.eci && mode_.function != CWheelMode::kNone)
        return;
    CWheelMode candidate = mode_;
    if (active) {
        if (functions_.count(name) != 0) {
            candidate = CWheelMode();
            candidate.function = CWheelMode::kApplicationFunction;
            candidate.name = name;
            candidate.eci = eci;
        } else if (mode_.function == CWheelMode::kApplicationFunction && mode_.eci == eci) {
            // The same eci activated a function that is not registered here, so the one shown no
            // longer applies.
            candidate = CWheelMode();
        }
    } else if (name == mode_.name) {
        candidate = CWheelMode();
    }
    if (candidate == mode_)
        return;
    // A mode that is neither kNone nor an application function gives way only when forced. Nothing
    // is propagated, since UpdateApplicationFunction visits each monitor itself.
    if (force || mode_.function == CWheelMode::kNone || mode_.function == CWheelMode::kApplicationFunction)
        SetMode(candidate, false);
}

// Expects the caller to hold the lock. The monitor keeps itself alive for the round, as a listener
// may drop the last other reference.
void CWheelModeMonitor::Fire()
{
    // The listeners connected when the round starts, in connection order. A
    // listener may disconnect itself or another, or destroy the command that
    // owns one: a listener gone by its turn is not called, and each call runs
    // on a copy so that the one called may let itself go.
    const std::shared_ptr<CWheelModeMonitor> keep = weak_from_this().lock();
    std::vector<int32_t> ids;
    ids.reserve(listeners_.size());
    for (const auto& entry : listeners_)
        ids.push_back(entry.first);
    // Taken once, so each listener of this round gets the same mode even if one of them sets
    // another.
    const CWheelMode mode = mode_;
    for (const int32_t id : ids) {
        const auto found = listeners_.find(id);
        if (found == listeners_.end())
            continue;
        const Listener listener = found->second;
        listener(mode);
    }
}

std::shared_ptr<CWheelModeMonitor> CWheelModeMonitor::FindMonitor(const CWheelModeWheelID& wheel)
{
    KyScopedLock held(KyGlobalAppLock());
    const auto& registry = Registry();
    const auto found = std::find_if(registry.begin(), registry.end(),
                                    [&wheel](const auto& monitor) { return monitor->wheel_.SameWheel(wheel); });
    return found == registry.end() ? nullptr : *found;
}

CWheelMode CWheelModeMonitor::GetCurrentMode(const CWheelModeWheelID& wheel)
{
    KyScopedLock held(KyGlobalAppLock());
    const std::shared_ptr<CWheelModeMonitor> monitor = FindMonitor(wheel);
    return monitor ? monitor->mode_ : CWheelMode();
}

void CWheelModeMonitor::SetReporter(Reporter reporter)
{
    KyScopedLock held(KyGlobalAppLock());
    InstalledReporter() = std::move(reporter);
}

void CreateWheelModeMonitor(const CWheelModeWheelID& wheel, const std::string& name)
{
    KyScopedLock held(KyGlobalAppLock());
    // Creating a wheel twice keeps the first monitor with its name, mode and listeners. Shared
    // ownership is required, because Connect and Fire rely on weak_from_this.
    if (!CWheelModeMonitor::FindMonitor(wheel))
        Registry().push_back(std::make_shared<CWheelModeMonitor>(wheel, name));
}

void RemoveWheelModeMonitor(const CWheelModeWheelID& wheel)
{
    KyScopedLock held(KyGlobalAppLock());
    auto& registry = Registry();
    const auto found = std::find_if(registry.begin(), registry.end(),
                                    [&wheel](const auto& monitor) { return monitor->GetWheel().SameWheel(wheel); });
    // Drops only the registry's reference; a caller still holding the monitor keeps it alive,
    // though FindMonitor no longer returns it.
    if (found != registry.end())
        registry.erase(found);
}

void UpdateApplicationFunction(const std::u16string& name, uint32_t eci, bool active, bool force)
{
    KyScopedLock held(KyGlobalAppLock());
    // A copy: a listener may change the registry.
    const auto monitors = Registry();
    for (const auto& monitor : monitors)
        monitor->OnApplicationFunction(name, eci, active, force);
}

void ForwardNodeEventToWheelModeMonitors(int32_t surface, int32_t event, int32_t a, int32_t b)
{
    KyScopedLock held(KyGlobalAppLock());
    // A copy: a listener may change the registry.
    const auto monitors = Registry();
    for (const auto& monitor : monitors)
        monitor->OnNodeEvent(surface, event, a, b);
}

void NotifyAllWheelModeMonitors()
{
    KyScopedLock held(KyGlobalAppLock());
    // A copy: a listener may change the registry.
    const auto monitors = Registry();
    for (const auto& monitor : monitors)
        monitor->Notify();
}
