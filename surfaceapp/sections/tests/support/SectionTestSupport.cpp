#include "surfaceapp/sections/tests/support/SectionTestSupport.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "client/KyBrowser.h"
#include "client/KyPrimitiveControl.h"
#include "client/RazevManager.h"
#include "platform/KyEvent.h"
#include "surfaceapp/runtime/KyAppLock.h"
#include "surfaceapp/sections/CKySurfaceQV2ChanStrip.h"

namespace SectionTest {
namespace {

// What the surface application passes when it starts the library.
constexpr int32_t kPriority = 3;
constexpr uint32_t kRevision = 26;

// Stays -1 until SetUp has stored the library's answer, so a read before the environment is set up
// does not look like success.
int32_t g_initializationStatus = -1;

// GoogleTest calls SetUp once before all tests and TearDown once after them. A fatal failure in
// SetUp keeps the tests from running, so none meets a library that did not start.
class LibraryEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        // Stored before the assertion, so InitializationStatus reports the error code of a failed
        // start too.
        g_initializationStatus = RazevManager::Initialize(kPriority, kRevision);
        ASSERT_EQ(g_initializationStatus, 0) << "libRazev2.so beside the program must load and initialise";
    }
    void TearDown() override { EXPECT_EQ(RazevManager::Destroy(), 0); }
};

// The initializer does the work: it registers the environment during static initialization, before
// RUN_ALL_TESTS is called. GoogleTest takes ownership of the object, so nothing here deletes it.
const ::testing::Environment* const g_environment = ::testing::AddGlobalTestEnvironment(new LibraryEnvironment);

}  // namespace

int32_t InitializationStatus()
{
    return g_initializationStatus;
}

// Polls the library's node list about every 20 ms, since a node may appear some time after the
// search starts. Needs a live Razev instance, which ConnectInProcess checks before it calls.
KyNodeBrowser* FindApplication(const tString& id, std::chrono::milliseconds limit)
{
    constexpr uint32_t kPersistenceIdAttribute = 3;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // The deadline is tested before each round, so a limit of zero returns null without looking at
    // the list.
    while (std::chrono::steady_clock::now() < deadline) {
        std::vector<KyNodeBrowser*> nodes;
        Razev::GetInstance()->GetRegisteredNodes(nodes);
        KyNodeBrowser* found = nullptr;
        for (KyNodeBrowser* node : nodes) {
            tString persistence;
            // The browsers in the list are this function's to release. The first match is kept;
            // once found is set, the first condition fails and later nodes go to the else branch,
            // even one with the same ID.
            if (found == nullptr && node != nullptr &&
                node->GetAttributeUint32String(kPersistenceIdAttribute, persistence, false, false) == 0 &&
                persistence == id)
                found = node;
            else
                KyBrowser::Destroy(node);
        }
        if (found != nullptr)
            return found;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return nullptr;
}

// The struct is const, but its members are references, so the flags and the browser written here
// reach the caller's variables. A failing step returns at once and rolls nothing back: the flags
// tell DisconnectInProcess how far it got, so it is called after a failure too.
std::shared_ptr<KyProcessorBrowser> ConnectInProcess(const InProcessPeers& peers, const std::string& prefix,
                                                     std::chrono::milliseconds limit)
{
    Razev* razev = Razev::GetInstance();
    const std::string pid = std::to_string(::getpid());
    // With prefix "Knob" in process 4711 the IDs are "KnobApp-4711" and "KnobSurface-4711". The
    // process number keeps test programs running side by side from finding each other's
    // application.
    const std::string applicationId = prefix + "App-" + pid;
    const std::string surfaceId = prefix + "Surface-" + pid;
    const tString applicationName(prefix.begin(), prefix.end());
    // The || chain fixes the order: the ID and the processor are in place before the node is
    // registered, so whoever finds the node finds it complete.
    if (razev == nullptr ||
        peers.application.SetPersistenceID(tString(applicationId.begin(), applicationId.end())) != 0 ||
        peers.application.RegisterProcessor(&peers.processor) != 0 ||
        razev->RegisterNode(&peers.application, applicationName + u"Application") != 0)
        return nullptr;
    peers.applicationRegistered = true;
    if (peers.surface.SetPersistenceID(tString(surfaceId.begin(), surfaceId.end())) != 0 ||
        razev->RegisterNode(&peers.surface, u"Deravu") != 0)
        return nullptr;
    peers.surfaceRegistered = true;
    peers.browser = FindApplication(tString(applicationId.begin(), applicationId.end()), limit);
    KyProcessorBrowser* processor = nullptr;
    if (peers.browser == nullptr || peers.browser->AttachToNode(peers.surface, "Deravu", "QV") != 0 ||
        peers.browser->GetOneContainedProcessor(0, processor) != 0 || processor == nullptr)
        return nullptr;
    // The deleter is needed because browsers are released through KyBrowser::Destroy, not delete.
    // This browser is not stored in peers, so DisconnectInProcess leaves it alone; it goes with
    // the last copy of the pointer.
    return std::shared_ptr<KyProcessorBrowser>(processor, [](KyProcessorBrowser* p) { KyBrowser::Destroy(p); });
}

// Works backwards from the browser to the surface and then the application, unregistering just the
// nodes whose flag is set. The flags are cleared afterwards, so a second call does not unregister
// a node again.
void DisconnectInProcess(const InProcessPeers& peers)
{
    KyBrowser::Destroy(peers.browser);
    peers.browser = nullptr;
    Razev* razev = Razev::GetInstance();
    if (peers.surfaceRegistered && razev != nullptr)
        razev->UnregisterNode(&peers.surface);
    if (peers.applicationRegistered && razev != nullptr)
        razev->UnregisterNode(&peers.application);
    peers.surfaceRegistered = false;
    peers.applicationRegistered = false;
    // Done whatever the flags say: RegisterProcessor may have succeeded although registering the
    // node after it failed.
    peers.surface.UnregisterAllSurfaces();
    peers.application.UnregisterAllProcessors();
}

// Leaves value as it came, which confirms the request unchanged, and records it for WaitForRequest
// and RequestsOf.
void ConfirmingProcessor::OnConfirmValueCallback(uint32_t, uint32_t control, uint32_t, uint32_t primitive,
                                                 KyPrimitiveControl*, uint16_t& value)
{
    std::lock_guard<std::mutex> hold(mutex_);
    requests_.push_back({control, primitive, value});
    changed_.notify_all();
}

// Counts from the first request ever recorded, so one that arrived before the call satisfies it at
// once. If a primitive was asked for 5 and then 9, a count of 2 yields 9. On a timeout value is
// left untouched; a count of 0 never matches and waits out the full time.
bool ConfirmingProcessor::WaitForRequest(uint32_t control, uint32_t primitive, size_t count, uint16_t& value)
{
    std::unique_lock<std::mutex> hold(mutex_);
    return changed_.wait_for(hold, std::chrono::seconds(60), [&] {
        size_t seen = 0;
        for (const Request& request : requests_) {
            if (request.control == control && request.primitive == primitive && ++seen == count) {
                value = request.value;
                return true;
            }
        }
        return false;
    });
}

// Gives the base for waiting on a new request: RequestsOf(...) + 1 is the count to pass to
// WaitForRequest for the next one.
size_t ConfirmingProcessor::RequestsOf(uint32_t control, uint32_t primitive)
{
    std::lock_guard<std::mutex> hold(mutex_);
    size_t seen = 0;
    for (const Request& request : requests_)
        seen += request.control == control && request.primitive == primitive ? 1 : 0;
    return seen;
}

// A failed ASSERT returns from this function only. The calling test goes on unless it checks
// HasFatalFailure itself.
void PublishPrimitive(KyControl& control, uint32_t primitiveId, uint16_t size)
{
    constexpr int32_t kIntegerTable = 0;
    KyPrimitiveControl* primitive = nullptr;
    ASSERT_EQ(control.GetPrimitive(primitiveId, primitive), 0);
    ASSERT_NE(primitive, nullptr);
    ASSERT_EQ(primitive->Initialize(kIntegerTable, size), 0);
    // A size of 128 loads the values 0 to 127. A single entry has no range to interpolate, so the
    // load is skipped.
    if (size > 1) {
        ASSERT_EQ(primitive->LoadValueTableInterpolatedInt32(0, size - 1), 0);
    }
    primitive->MakeConfirmationCallback(true);
}

// Runs check at least once, even with a zero limit, and once more after the deadline, so a
// condition that came true during the last sleep still counts. The limit is tested between calls
// only, so a check that blocks can overrun it.
bool Eventually(const std::function<bool()>& check, std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!check()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return check();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// The worker is started before it becomes queue 0, so whatever is posted there finds a running
// thread. Slot 0 is shared: with two rigs alive, the first one destroyed would clear it for the
// other.
WorkerRig::WorkerRig()
{
    worker_.Start();
    KyWorkQueue::SetQueue(0, &worker_);
    KyPublishGlobalAppLock(true);
}

// The worker stops while it is still installed as queue 0. The slot is cleared last, but before
// worker_ itself is destroyed, so it never points at a dead object.
WorkerRig::~WorkerRig()
{
    KyPublishGlobalAppLock(false);
    worker_.Stop(false, true);
    KyWorkQueue::SetQueue(0, nullptr);
}

// Posts a marker command behind those already waiting and blocks until it has run. Calling it on
// the worker thread, or while a WorkerGate is closed, would block, since the marker cannot get its
// turn.
void WorkerRig::Flush()
{
    // Shared with the command, because this function may return and drop its copy while the worker
    // is still inside Set.
    auto ran = std::make_shared<KyEvent>(0, 0);
    KyWorkQueue::RunOnQueue(std::make_shared<KyAutoWorkerCommand>([ran] { ran->Set(); }), 0);
    ran->Wait(-1);
}

// Returns once the worker is inside the holding command, so anything posted afterwards is sure to
// wait. Open must come before the next Close: otherwise the second command would queue behind the
// first, whose release event has just been replaced.
void WorkerGate::Close()
{
    // Fresh events each time: both are manual-reset, so the last opening
    // would otherwise leave a second closing open at once.
    entered_ = std::make_shared<KyEvent>(0, 0);
    release_ = std::make_shared<KyEvent>(0, 0);
    // The command captures its own copies, so replacing the members in a later Close does not take
    // the events away from a worker still leaving the earlier wait.
    auto entered = entered_;
    auto release = release_;
    KyWorkQueue::RunOnQueue(std::make_shared<KyAutoWorkerCommand>([entered, release] {
                                entered->Set();
                                release->Wait(-1);
                            }),
                            0);
    entered_->Wait(-1);
}

void WorkerGate::Open()
{
    release_->Set();
}

// Counts the attempt whatever the library answers. The lock ends before RegisterSurface is called,
// so a call back into this fake from there would not block on mutex_.
tERR FakeSectionNode::RegisterSection(KySurface& section)
{
    {
        std::lock_guard<std::mutex> hold(mutex_);
        ++registrations_;
    }
    return libraryNode_ != nullptr ? libraryNode_->RegisterSurface(&section) : 0;
}

// changed_ serves both WaitForStripEvent and WaitForNodeEvent, so all waiters are woken and each
// checks its own list.
void FakeSectionNode::NotifyStrip(int32_t stripIndex, int32_t item, int32_t a, int32_t b)
{
    std::lock_guard<std::mutex> hold(mutex_);
    events_.push_back({stripIndex, item, a, b});
    changed_.notify_all();
}

void FakeSectionNode::FireChannelSignal(int32_t channel, int32_t item, int32_t a, int32_t b)
{
    std::lock_guard<std::mutex> hold(mutex_);
    channelSignals_.push_back({channel, item, a, b});
}

// Hands over the list and leaves an empty one under a single lock, so a signal arriving at the
// same time lands in this take or the next and is not lost. The other Take methods work the same
// way.
std::vector<StripEvent> FakeSectionNode::TakeChannelSignals()
{
    std::lock_guard<std::mutex> hold(mutex_);
    return std::exchange(channelSignals_, {});
}

void FakeSectionNode::MarkStripStale(const tString& processorId)
{
    std::lock_guard<std::mutex> hold(mutex_);
    stale_.push_back(processorId);
}

void FakeSectionNode::PostMeterLevel(int32_t strip, int32_t meter, int32_t level)
{
    std::lock_guard<std::mutex> hold(mutex_);
    meters_.push_back({strip, meter, level, 0});
}

void FakeSectionNode::SetTransportKeyColor(int32_t sectionIndex, int32_t position, uint32_t colour)
{
    std::lock_guard<std::mutex> hold(mutex_);
    keyColours_.push_back({sectionIndex, position, colour});
}

// Returns a copy and clears nothing, unlike the Take methods, so each call shows the whole
// history.
std::vector<FakeSectionNode::KeyColour> FakeSectionNode::TransportKeyColours()
{
    std::lock_guard<std::mutex> hold(mutex_);
    return keyColours_;
}

std::vector<StripEvent> FakeSectionNode::MeterLevels()
{
    std::lock_guard<std::mutex> hold(mutex_);
    return meters_;
}

int FakeSectionNode::Registrations()
{
    std::lock_guard<std::mutex> hold(mutex_);
    return registrations_;
}

std::vector<StripEvent> FakeSectionNode::StripEvents()
{
    std::lock_guard<std::mutex> hold(mutex_);
    return events_;
}

std::vector<tString> FakeSectionNode::StaleStrips()
{
    std::lock_guard<std::mutex> hold(mutex_);
    return stale_;
}

void FakeSectionNode::PostKnobCellUpdate(const std::array<int32_t, 7>& update)
{
    std::lock_guard<std::mutex> hold(mutex_);
    knobCellUpdates_.push_back(update);
}

// Keeps just the strip's address, for a test to compare. It does not keep the strip alive.
void FakeSectionNode::SelectKnobPage(const KySurface& strip, int32_t page)
{
    std::lock_guard<std::mutex> hold(mutex_);
    knobPages_.emplace_back(&strip, page);
}

std::vector<std::pair<const KySurface*, int32_t>> FakeSectionNode::KnobPages()
{
    std::lock_guard<std::mutex> hold(mutex_);
    return knobPages_;
}

void FakeSectionNode::GetKnobSetContexts(std::vector<CStripContext*>& out)
{
    std::lock_guard<std::mutex> hold(mutex_);
    out = contexts_;
}

// The pointer is borrowed: the test keeps the context alive for as long as sections may ask for
// the list.
void FakeSectionNode::AddContext(CStripContext* context)
{
    std::lock_guard<std::mutex> hold(mutex_);
    contexts_.push_back(context);
}

std::vector<std::array<int32_t, 7>> FakeSectionNode::KnobCellUpdates()
{
    std::lock_guard<std::mutex> hold(mutex_);
    return knobCellUpdates_;
}

// Searches everything recorded so far, and this list is never cleared. An equal event from an
// earlier step therefore satisfies the wait at once; to see a repeat, count the entries of
// StripEvents.
bool FakeSectionNode::WaitForStripEvent(const StripEvent& wanted, std::chrono::milliseconds limit)
{
    std::unique_lock<std::mutex> hold(mutex_);
    return changed_.wait_for(hold, limit, [&] {
        for (const StripEvent& event : events_)
            if (event == wanted)
                return true;
        return false;
    });
}

// The step runs with clutchMutex_ held, so the count cannot change until it is done. Since this is
// not mutex_, the step may call recording methods such as Notify, but calling SetClutchCount from
// it would deadlock.
void FakeSectionNode::WithClutchCount(const std::function<void(uint32_t)>& step)
{
    std::lock_guard<std::mutex> held(clutchMutex_);
    step(clutchCount_);
}

void FakeSectionNode::SetClutchCount(uint32_t count)
{
    std::lock_guard<std::mutex> held(clutchMutex_);
    clutchCount_ = count;
}

void FakeSectionNode::Notify(int32_t group, int32_t code, int32_t a, int32_t b)
{
    std::lock_guard<std::mutex> hold(mutex_);
    nodeEvents_.push_back({group, code, a, b});
    changed_.notify_all();
}

// Does nothing and keeps no record, so these notices leave no trace for a test to check.
void FakeSectionNode::PostPersonalityNotice(int32_t, int32_t, int32_t, int32_t, bool, int32_t, uint32_t, int32_t) {}

// The local number is the position in the list given for that unit type. With channels {8, 9, 10},
// strip 9 gives 1 and strip 4 gives -1.
int32_t FakeSectionNode::GlobalToLocalStrip(int32_t strip, uint32_t unitType)
{
    std::lock_guard<std::mutex> hold(mutex_);
    // A type that was never set gets an empty list inserted here, which leads to -1. The lookup
    // can thus change the map and needs the lock for that too.
    const std::vector<int32_t>& channels = unitChannels_[unitType];
    const auto found = std::find(channels.begin(), channels.end(), strip);
    return found != channels.end() ? int32_t(found - channels.begin()) : -1;
}

void FakeSectionNode::SetUnitChannels(uint32_t unitType, std::vector<int32_t> channels)
{
    std::lock_guard<std::mutex> hold(mutex_);
    unitChannels_[unitType] = std::move(channels);
}

std::vector<StripEvent> FakeSectionNode::NodeEvents()
{
    std::lock_guard<std::mutex> hold(mutex_);
    return nodeEvents_;
}

bool FakeSectionNode::WaitForNodeEvent(const StripEvent& wanted, std::chrono::milliseconds limit)
{
    std::unique_lock<std::mutex> hold(mutex_);
    return changed_.wait_for(
        hold, limit, [&] { return std::find(nodeEvents_.begin(), nodeEvents_.end(), wanted) != nodeEvents_.end(); });
}

void FakeSectionNode::SetStripChannels(int32_t stripIndex, std::vector<int32_t> channels)
{
    std::lock_guard<std::mutex> held(mutex_);
    stripChannels_[stripIndex] = std::move(channels);
}

// An unknown strip leaves out as it was instead of emptying it, so the caller's earlier contents
// remain.
void FakeSectionNode::GetStripChannels(int32_t stripIndex, std::vector<int32_t>& out)
{
    std::lock_guard<std::mutex> held(mutex_);
    const auto found = stripChannels_.find(stripIndex);
    if (found != stripChannels_.end())
        out = found->second;
}

void FakeSectionNode::SetChannelSwitchLed(int32_t channel, int32_t switchId, bool on)
{
    std::lock_guard<std::mutex> held(mutex_);
    // The flag becomes 1 or 0 to fit the integer triple: channel 3, switch 7, on is kept as {3, 7,
    // 1}.
    switchLeds_.push_back({channel, switchId, on ? 1 : 0});
}

std::vector<std::array<int32_t, 3>> FakeSectionNode::TakeSwitchLeds()
{
    std::lock_guard<std::mutex> held(mutex_);
    return std::exchange(switchLeds_, {});
}

void FakeSectionNode::SetChannelSwitchMode(int32_t channel, int32_t switchId, int32_t mode)
{
    std::lock_guard<std::mutex> held(mutex_);
    switchModes_.push_back({channel, switchId, mode});
}

std::vector<std::array<int32_t, 3>> FakeSectionNode::TakeSwitchModes()
{
    std::lock_guard<std::mutex> held(mutex_);
    return std::exchange(switchModes_, {});
}

void FakeSectionNode::SetChannelLed(int32_t channel, int32_t ledId, bool on)
{
    std::lock_guard<std::mutex> held(mutex_);
    stripLeds_.push_back({channel, ledId, on ? 1 : 0});
}

std::vector<std::array<int32_t, 3>> FakeSectionNode::TakeStripLeds()
{
    std::lock_guard<std::mutex> held(mutex_);
    return std::exchange(stripLeds_, {});
}

void FakeSectionNode::RefreshStripDisplays(int32_t stripIndex, int32_t channel)
{
    std::lock_guard<std::mutex> held(mutex_);
    displayRefreshes_.push_back({stripIndex, channel});
}

std::vector<std::array<int32_t, 2>> FakeSectionNode::TakeDisplayRefreshes()
{
    std::lock_guard<std::mutex> held(mutex_);
    return std::exchange(displayRefreshes_, {});
}

// Null when no strip is selected or the selected surface is of another type. The cast inspects the
// object itself, so the selected strip must still exist.
CKySurfaceQV2ChanStrip* FakeSectionNode::GetSurfaceSelectedStrip()
{
    return dynamic_cast<CKySurfaceQV2ChanStrip*>(const_cast<KySurface*>(selected_.load()));
}

void FakeSectionNode::PostSetAttentionStrip(int32_t stripIndex)
{
    std::lock_guard<std::mutex> held(mutex_);
    attentionPosts_.push_back(stripIndex);
}

// A call with apply false leaves no entry, so TakeFocusStrips shows only the moves really asked
// for.
void FakeSectionNode::SetFocusStrip(int32_t stripIndex, bool apply)
{
    if (!apply)
        return;
    std::lock_guard<std::mutex> held(mutex_);
    focusStrips_.push_back(stripIndex);
}

std::vector<int32_t> FakeSectionNode::TakeFocusStrips()
{
    std::lock_guard<std::mutex> held(mutex_);
    return std::exchange(focusStrips_, {});
}

void FakeSectionNode::BankToStrip(int32_t stripIndex)
{
    std::lock_guard<std::mutex> held(mutex_);
    bankRequests_.push_back(stripIndex);
}

std::vector<int32_t> FakeSectionNode::TakeAttentionPosts()
{
    std::lock_guard<std::mutex> held(mutex_);
    return std::exchange(attentionPosts_, {});
}

std::vector<int32_t> FakeSectionNode::TakeBankRequests()
{
    std::lock_guard<std::mutex> held(mutex_);
    return std::exchange(bankRequests_, {});
}

void FakeSectionNode::SetUnits(std::vector<std::pair<uint32_t, bool>> units)
{
    std::lock_guard<std::mutex> hold(mutex_);
    units_ = std::move(units);
}

// Calls send once for each unit that has the wanted type and is connected, on the caller's thread
// and in list order.
void FakeSectionNode::ForEachConnectedUnit(uint32_t unitType, const std::function<void(CSectionUnitOutput&)>& send)
{
    // A recording connection of one unit.
    struct Recorder : CSectionUnitOutput {
        Recorder(FakeSectionNode& node, int unit) : node(node), unit(unit) {}
        void SendControl(uint32_t section, uint32_t control, uint32_t primitive, int32_t value) override
        {
            std::lock_guard<std::mutex> hold(node.mutex_);
            node.unitSends_.push_back({unit, section, control, primitive, value});
        }
        FakeSectionNode& node;
        int unit;
    };
    // Works on a copy with the lock released, because SendControl takes the same mutex and would
    // deadlock under it. A SetUnits call during the loop takes effect from the next call.
    std::vector<std::pair<uint32_t, bool>> units;
    {
        std::lock_guard<std::mutex> hold(mutex_);
        units = units_;
    }
    for (size_t unit = 0; unit < units.size(); ++unit) {
        // Skipped units still use up their number. With units (1, on), (2, on), (1, off), (1, on),
        // type 1 reaches units 0 and 3.
        if (units[unit].first != unitType || !units[unit].second)
            continue;
        // Lives for this one call, so send must not keep the reference.
        Recorder recorder(*this, int(unit));
        send(recorder);
    }
}

std::vector<UnitSend> FakeSectionNode::UnitSends()
{
    std::lock_guard<std::mutex> hold(mutex_);
    return unitSends_;
}

// Forgets the recorded sends but keeps the units, so a test can check the next step alone.
void FakeSectionNode::ClearUnitSends()
{
    std::lock_guard<std::mutex> hold(mutex_);
    unitSends_.clear();
}

void FakeSectionNode::RebuildSwitchesOfKind(int32_t processorKind)
{
    std::lock_guard<std::mutex> hold(mutex_);
    switchRebuilds_.push_back(processorKind);
}

std::vector<int32_t> FakeSectionNode::SwitchRebuilds()
{
    std::lock_guard<std::mutex> hold(mutex_);
    return switchRebuilds_;
}

}  // namespace SectionTest
