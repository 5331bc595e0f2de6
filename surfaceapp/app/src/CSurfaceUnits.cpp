/*
 * Carries out requests to add, remove and reorder the units in use, and takes discovered units
 * into use by itself. A request moves to worker queue 0, disengages the clutch and changes the
 * list; a composition in three stages then goes from the worker to queue 1 and back, and engages
 * the clutch again. Requests that arrive while the clutch is out wait in a deferred list, replayed
 * from its head. Units without a link are linked before their request is added, and requests
 * behind a linking one keep their turn. Link events come in through the hardware hooks.
 */
#include "surfaceapp/app/CSurfaceUnits.h"
#include "surfaceapp/app/CQV2User.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <mutex>
#include <utility>

#include "CUnitConnects.h"
#include "SurfaceOrderKey.h"
#include "platform/KyText.h"
#include "platform/KyThread.h"
#include "platform/QLSLog.h"
#include "surfaceapp/app/AppOutput.h"
#include "surfaceapp/app/CAppManager.h"
#include "surfaceapp/config/CDeravuSettings.h"
#include "surfaceapp/controls/CAutoRepeatThread.h"
#include "surfaceapp/hardware/HardwareAppHooks.h"
#include "surfaceapp/model/CQV2Surface.h"
#include "surfaceapp/node/CKyNodeManager.h"
#include "surfaceapp/node/CKyNodeQV2.h"
#include "surfaceapp/nodeinfo/CQV2NodeInfo.h"
#include "surfaceapp/runtime/KyAppLock.h"
#include "surfaceapp/units/UnitTypes.h"
#include "surfaceapp/units/base/SurfacePersonalityRegistry.h"
#include "surfaceapp/units/base/SurfaceSniffer.h"

namespace {

const uint8_t* const kTags = QLS::kTags<QLS::kInfo, 128>;
const uint8_t* const kErrorTags = QLS::kTags<QLS::kError, 128>;
// These numbers are stored in the deferred records and index the name table in Defer, so both must
// keep the same order.
constexpr int kAdd = 0;
constexpr int kRemove = 1;
constexpr int kReorder = 2;
constexpr int kReorderAll = 3;
constexpr const char16_t* kOrderSection = u"ORDR";
constexpr uint32_t kMixUnit = 2;
constexpr int32_t kAllGroups = -1;
constexpr int32_t kSurfaceComposed = 66;
// Node event: a unit reported its footswitch polarity (its place, the
// polarity).
constexpr int32_t kFootswitchReported = 77;

// Where a pointer is wider than unsigned the cast keeps only its low bits, so the value serves the
// log and cannot be turned back into a pointer.
unsigned Address(const void* object)
{
    return unsigned(reinterpret_cast<uintptr_t>(object));
}

int LimitOf(uint32_t type)
{
    return type == kMixUnit ? 4 : 1;
}

const char* StageName(int stage)
{
    static constexpr std::array<const char*, 3> kNames{"kCSS_AllocConnections", "kCSS_AllocGUIResources",
                                                       "kCSS_TieItAllTogether"};
    return kNames[size_t(stage)];
}

// Compares by hardware address, so two objects that stand for the same unit are equal here,
// whereas AppendUnique compares the pointers and would keep both. Neither argument may be null.
bool SameId(const std::shared_ptr<SurfaceInfo>& a, const std::shared_ptr<SurfaceInfo>& b)
{
    return a->GetMACAddress() == b->GetMACAddress();
}

// The text between "(" and ")" of a unit's name (its place), else the name.
std::string PlaceOf(const SurfaceInfo& unit)
{
    const std::string name = unit.GetName();
    const size_t open = name.find('(');
    // Without a "(" close also becomes npos, so the one test below covers either bracket missing.
    // "Mix (Left)" has open 4 and close 9 and gives the 4 characters from 5, "Left".
    const size_t close = open == std::string::npos ? open : name.find(')', open + 1);
    return close == std::string::npos ? name : name.substr(open + 1, close - open - 1);
}

void AppendUnique(CSurfaceUnits::Units& units, const std::shared_ptr<SurfaceInfo>& unit)
{
    if (std::find(units.begin(), units.end(), unit) == units.end())
        units.push_back(unit);
}

// Null units are dropped, so the result can be shorter than the list and its indexes do not match
// the list's.
std::vector<std::string> IdsOf(const CSurfaceUnits::Units& units)
{
    std::vector<std::string> ids;
    for (const auto& unit : units)
        if (unit)
            ids.push_back(unit->GetMACAddress());
    return ids;
}

// The stored unit order; empty without settings or entry.
CConfigEntries StoredOrder(const std::u16string& section)
{
    CConfigEntries entries;
    // The entries are copied out under the global lock, so callers go through their own copy after
    // it is released.
    KyScopedLock held(KyGlobalAppLock());
    if (CDeravuSettings* settings = CDeravuSettings::Current())
        settings->FindEntry(section, entries);
    return entries;
}

std::string ThisHostName()
{
    // The buffer is zeroed and its last byte is kept out of the call, so a name cut short is still
    // terminated. On failure the host name is empty.
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0)
        return {};
    return name;
}

// A link's end posts its unit's removal and stores the post's number under
// this lock, and the removal clears the mark under it: a removal that runs
// before the number was stored would otherwise leave the number behind, and
// the unit, taken into use again, would never be removed at its next end.
std::mutex& PendingRemovalLock()
{
    static std::mutex lock;
    return lock;
}

}  // namespace

// What the unit links ask of the application manager, handed to the units'
// part of it.
class CAppHardwareHooks final : public HardwareAppHooks {
public:
    CAppHardwareHooks(CSurfaceUnits& units, CSurfaceUnits::AlertFunction alert)
        : units_(units), alert_(std::move(alert))
    {}

    void ProcessInfoReplyFromSurface(const std::shared_ptr<LinkedUnit>& unit) override
    {
        if (auto surface = AsSurface(unit))
            units_.ProcessInfoReplyFromSurface(surface);
    }
    void ConnectionEnded(const std::shared_ptr<LinkedUnit>& unit) override
    {
        if (auto surface = AsSurface(unit))
            units_.ConnectionEnded(surface);
    }
    void MySurfacesChanged() override { units_.MySurfacesChanged(); }
    void HandleMACAddressMismatch(const std::shared_ptr<LinkedUnit>& unit) override
    {
        if (auto surface = AsSurface(unit))
            units_.HandleMACAddressMismatch(surface);
    }
    void ClutchDisengaged() override
    {
        // Without a node manager the event is dropped, not kept for later.
        if (CKyNodeManager* nodes = CKyNodeManager::Instance())
            nodes->DisengageClutch();
    }
    void ClutchEngaged() override
    {
        if (CKyNodeManager* nodes = CKyNodeManager::Instance())
            nodes->EngageClutch();
    }
    void QueueAllSurfaceListUpdate(bool newUnit) override { units_.QueueAllSurfaceListUpdate(newUnit); }
    void HandleNetworkServiceRemovalForSurface(const std::string& instanceName) override
    {
        units_.HandleNetworkServiceRemovalForSurface(instanceName);
    }
    void Alert(const std::string& title, const std::string& heading, const std::string& message,
               const std::string& button) override
    {
        alert_(title, heading, message, button);
    }

private:
    // Gives null for a null unit or one that is not a SurfaceInfo; the handlers above then ignore
    // the event.
    static std::shared_ptr<SurfaceInfo> AsSurface(const std::shared_ptr<LinkedUnit>& unit)
    {
        return std::dynamic_pointer_cast<SurfaceInfo>(unit);
    }

    CSurfaceUnits& units_;
    const CSurfaceUnits::AlertFunction alert_;
};

// The hooks take a copy of alert_, so alert_ has to be declared before hooks_ in the class:
// members are initialized in the order of their declaration, whatever the order written here.
CSurfaceUnits::CSurfaceUnits(AlertFunction alert)
    : alert_(std::move(alert)),
      hooks_(std::make_shared<CAppHardwareHooks>(*this, alert_)),
      connects_(std::make_unique<CUnitConnects>())
{
    mySurfaces_.SetRenumberOnChange(true);
    grab_ = allSurfaces_.ConnectUnitAdded([this] { ProcessSurfaceChange(); });
    shown_ = mySurfaces_.ConnectListChanged([this] { ShowMySurfaces(); }, 0);
    // The manager is looked up whenever the function is called and not once here, so it may come
    // into being later; until then the function gives null.
    firmware_ = CHeadlessFirmwareUpdate::MakeIfWanted([]() -> std::shared_ptr<CFirmwareUpdateManager> {
        CAppManager* manager = CAppManager::Instance();
        return manager != nullptr ? manager->GetFirmwareUpdateManager() : nullptr;
    });
    // Published last, when the lists and their handlers are in place, because link events can
    // reach this object from here on.
    PublishHardwareAppHooks(hooks_);
}

// The hooks are withdrawn and discovery stopped first, so that no new work comes from them.
// connects_ is then destroyed by hand, ahead of the other members, because its callbacks capture
// this object.
CSurfaceUnits::~CSurfaceUnits()
{
    PublishHardwareAppHooks(nullptr);
    StopDiscovery();
    connects_.reset();
}

void CSurfaceUnits::StartDiscovery()
{
    // The sniffer is made at the first start and kept by StopDiscovery, so a later start goes on
    // with the same object.
    if (!sniffer_)
        sniffer_ = std::make_unique<SurfaceSniffer>(allSurfaces_, SurfaceUnits::Create);
    sniffer_->Start();
}

void CSurfaceUnits::StopDiscovery()
{
    if (sniffer_)
        sniffer_->Stop();
}

// False also when queue 0 does not exist; the callers then try to post instead of running on a
// foreign thread.
bool CSurfaceUnits::OnWorker() const
{
    KyWorkQueue* worker = KyWorkQueue::GetQueue(0);
    return worker != nullptr && worker->IsOwnerThread();
}

// Returns the number the queue gave the command, or -1 when the post set none. ConnectionEnded
// depends on that difference.
int32_t CSurfaceUnits::PostToWorker(std::function<void()> call)
{
    int32_t seq = -1;
    KyWorkQueue::PostToQueue(std::make_shared<KyAutoWorkerCommand>(std::move(call)), &seq, 0);
    return seq;
}

// Runs on the worker, posting itself there if needed. A request ends in one of four ways: deferred
// behind a running operation, kept in linkRequests_ until its links are known or its turn comes,
// dropped when no unit is left in it, or carried out at once by DoAddSurfaces.
void CSurfaceUnits::AddSurfaces(const Units& units, int flags)
{
    QLS::Log(kTags, "%s() num surfs: %d, flags: %0x", "AddSurfaces", int(units.size()), flags);
    if (!OnWorker()) {
        PostToWorker([this, units, flags] { AddSurfaces(units, flags); });
        return;
    }
    // Behind an operation under way a request waits its turn, joining an
    // add waiting there, before any of its units is linked.
    if (!bypassLinkQueue_) {
        KyScopedLock held(KyGlobalAppLock());
        if (clutch_.Count() != 0) {
            Defer(kAdd, units, flags);
            return;
        }
    }
    // A unit not linked yet is linked first, off the worker and with the
    // clutch engaged; the request is added, together, once the outcome of
    // each of its links is known. A unit whose link another request makes
    // is that request's.
    Units ready;
    Units waiting;
    for (const auto& unit : units) {
        // Only a unit that could really be taken is linked ahead: it has a serial, is unclaimed
        // and holds neither a link nor a prepared one. Null units fall through to ready, and
        // DoAddSurfaces skips them.
        if (unit && !unit->IsConnected() && !unit->HasPreparedConnection() &&
            unit->GetSerial() != SurfaceInfo::kNoSerial && !unit->IsClaimed())
            waiting.push_back(unit);
        else if (!unit || !connects_->IsConnecting(unit->GetMACAddress()))
            ready.push_back(unit);
    }
    if (!waiting.empty()) {
        // One more than the links: the last to arrive, this call included,
        // lets the request be added once those before it are.
        auto request = std::make_shared<LinkRequest>();
        request->flags = flags;
        // With two units to link the count starts at 3. Each link's outcome takes one and so does
        // this call's own arrive below; whoever finds 1 posts AddLinkedRequests.
        request->remaining.store(waiting.size() + 1);
        auto arrive = [this, request] {
            if (request->remaining.fetch_sub(1) == 1)
                PostToWorker([this] { AddLinkedRequests(); });
        };
        std::set<std::shared_ptr<SurfaceInfo>> started;
        for (const auto& unit : waiting) {
            // When Start refuses, no callback will come, so the arrival is counted here; otherwise
            // the count would never reach zero and the requests behind would be stuck. The refused
            // unit is left out of the request.
            if (connects_->Start(unit, [arrive](const std::shared_ptr<SurfaceInfo>&) { arrive(); }))
                started.insert(unit);
            else
                arrive();
        }
        // In the order asked.
        for (const auto& unit : units)
            if (started.count(unit) != 0 || std::find(ready.begin(), ready.end(), unit) != ready.end())
                request->units.push_back(unit);
        // Queued before this call's own arrival, so the count cannot reach zero while the request
        // is not yet in the list.
        linkRequests_.push_back(request);
        arrive();
        return;
    }
    if (!linkRequests_.empty() && !bypassLinkQueue_) {
        // Behind a request still linking: it waits its turn.
        auto request = std::make_shared<LinkRequest>();
        // This request has no links of its own to wait for and nothing counts it down, so it
        // relies on remaining being zero from the start.
        request->units = ready;
        request->flags = flags;
        linkRequests_.push_back(request);
        return;
    }
    if (ready.empty())
        return;
    KyScopedLock held(KyGlobalAppLock());
    // Tested again because the first test is passed over while bypassLinkQueue_ is set. When
    // AddLinkedRequests hands over two finished requests in a row, the first disengages the clutch
    // and the second is deferred here.
    if (clutch_.Count() != 0) {
        Defer(kAdd, ready, flags);
        return;
    }
    clutch_.Disengage();
    // The clutch is disengaged here and once more in DoAddSurfaces. kEngageTwice tells the end of
    // the operation to give back both, as the count must return to zero before another request can
    // run.
    DoAddSurfaces(ready, flags | kEngageTwice);
}

// Goes strictly from the front: a request whose links are done still waits while an earlier one
// has arrivals left, so units are added in the order the requests were made.
void CSurfaceUnits::AddLinkedRequests()
{
    while (!linkRequests_.empty() && linkRequests_.front()->remaining.load() == 0) {
        const std::shared_ptr<LinkRequest> request = linkRequests_.front();
        linkRequests_.pop_front();
        // Without this mark AddSurfaces would put the request back at the end of linkRequests_
        // whenever others are still waiting there.
        bypassLinkQueue_ = true;
        AddSurfaces(request->units, request->flags);
        bypassLinkQueue_ = false;
    }
}

bool CSurfaceUnits::Connecting() const
{
    return connects_->AnyConnecting();
}

// seq gets the number of the posted command, or -1 when the removal was done directly. A deferred
// request leaves seq untouched, so a caller who reads it must set it to -1 beforehand.
void CSurfaceUnits::RemoveSurfaces(const Units& units, int flags, int32_t& seq)
{
    if (!OnWorker()) {
        seq = PostToWorker([this, units, flags] {
            int32_t own = -1;
            RemoveSurfaces(units, flags | kOnWorker, own);
        });
        return;
    }
    KyScopedLock held(KyGlobalAppLock());
    if (clutch_.Count() != 0) {
        Defer(kRemove, units, flags);
        return;
    }
    clutch_.Disengage();
    flags |= kEngageTwice;
    if ((flags & kOnWorker) != 0) {
        seq = -1;
        DoRemoveSurfaces(units, flags);
    } else {
        // A caller on the worker without kOnWorker gets a posted removal, so its own command
        // finishes first. The clutch is already out, so a request that runs in between is deferred
        // and cannot change the list ahead of this one.
        seq = PostToWorker([this, units, flags] { DoRemoveSurfaces(units, flags); });
    }
}

void CSurfaceUnits::ReorderSurfaces(bool up, const Units& units, int flags)
{
    if (!OnWorker()) {
        PostToWorker([this, up, units, flags] { ReorderSurfaces(up, units, flags); });
        return;
    }
    // The composition started below takes the same lock again on this thread, so the global lock
    // has to allow nesting.
    KyScopedLock held(KyGlobalAppLock());
    if (clutch_.Count() != 0) {
        Defer(kReorder, units, flags, up);
        return;
    }
    // Disengaged once only, as DoReorder does not do it again; the flags therefore go on without
    // kEngageTwice and the single Engage at the end of the composition matches.
    clutch_.Disengage();
    DoReorder(up, units, flags);
}

void CSurfaceUnits::ReorderAllSurfaces(const Units& order, int flags)
{
    if (!OnWorker()) {
        PostToWorker([this, order, flags] { ReorderAllSurfaces(order, flags); });
        return;
    }
    KyScopedLock held(KyGlobalAppLock());
    if (clutch_.Count() != 0) {
        Defer(kReorderAll, order, flags);
        return;
    }
    clutch_.Disengage();
    DoReorderAll(order, flags);
}

void CSurfaceUnits::DoReorder(bool up, const Units& units, int flags)
{
    for (const std::string& id : IdsOf(units))
        mySurfaces_.MoveOnePlace(id, up);
    // The order in the list decides each unit's strip offset, so a move needs a full composition
    // although the units in use stay the same.
    ComposeLinkedSurface(flags);
}

void CSurfaceUnits::DoReorderAll(const Units& order, int flags)
{
    mySurfaces_.Reorder(IdsOf(order));
    ComposeLinkedSurface(flags);
}

void CSurfaceUnits::DoAddSurfaces(const Units& units, int flags)
{
    QLS::Log(kTags, "%s() num surfs: %d, flags: %0x", "DoAddSurfaces", int(units.size()), flags);
    clutch_.Disengage();
    // One unit with a doubled network address turns down the whole request, before the list is
    // touched. Both disengagements are given back here because no composition will do it.
    if (ShowNetworkProblemAlert(units)) {
        networkProblem_.store(true);
        clutch_.Engage();
        if ((flags & kEngageTwice) != 0)
            clutch_.Engage();
        // No composition follows to replay what waits.
        ProcessDeferredSurfOpers();
        return;
    }
    std::array<int, 5> counts{};
    Units mine;
    mySurfaces_.CopyUnderLock(mine);
    // Types beyond the table are not counted, and the loop below sets no limit for them.
    for (const auto& unit : mine)
        if (unit->GetType() < counts.size())
            ++counts[unit->GetType()];
    uint32_t limitReached = 0;
    for (const auto& unit : units) {
        if (!unit || unit->GetSerial() == SurfaceInfo::kNoSerial || unit->IsClaimed())
            continue;
        const uint32_t type = unit->GetType();
        if (type < counts.size()) {
            // With three mix units in use, the first of two more brings the count to 4 and is
            // taken; the second would make 5, over the limit of 4. The loop ends there, so units
            // later in the request are not taken either, whatever their type.
            if (counts[type] + 1 > LimitOf(type)) {
                limitReached = type;
                break;
            }
            ++counts[type];
        }
        DoAddSurfaceToMyList(unit);
    }
    // A link made ahead for a unit that was not taken goes.
    for (const auto& unit : units)
        if (unit && mySurfaces_.GetSurfaceByID(unit->GetMACAddress()) != unit)
            unit->DropPreparedConnection();
    RestoreSurfaceOrder();
    ComposeLinkedSurface(flags);
    QLS::Log(kTags, "AddSurfaces: after adding surface(s), count: %d", mySurfaces_.Count());
    // Shown after the composition has been started, so the units taken before the limit was met
    // still come into use.
    if (limitReached != 0)
        ShowUnitLimitAlert(limitReached);
}

// Takes the units out of the list, closes up the strips of those left and starts a composition.
// With kKeepAssignment, which ConnectionEnded passes, it also arranges for the units to be taken
// again, either at once or after a delay.
void CSurfaceUnits::DoRemoveSurfaces(const Units& units, int flags)
{
    QLS::Log(kTags, "%s() num: %d, flags: %0x", "DoRemoveSurfaces", int(units.size()), flags);
    KyScopedLock held(KyGlobalAppLock());
    clutch_.Disengage();
    std::vector<bool> released;
    Units ended;
    for (const auto& unit : units) {
        if (!unit || unit->GetSerial() == SurfaceInfo::kNoSerial)
            continue;
        // Read before DoRemoveSurfaceFromMyList, which erases the entry. The stored number is the
        // release count when the unit was taken: if that was 3 and it is now 4, and nobody claims
        // the unit, it was released while in use.
        const auto inUse = releasesInUse_.find(unit->GetMACAddress());
        released.push_back(inUse != releasesInUse_.end() && inUse->second != unit->GetReleaseCount() &&
                           !unit->IsClaimed());
        if (!released.back())
            ended.push_back(unit);
        DoRemoveSurfaceFromMyList(unit);
    }
    // The remaining units get their new strip offsets before the nodes are attached to them again.
    UpdateStripOffsets();
    if (CKyNodeManager* nodes = CKyNodeManager::Instance())
        nodes->ReattachAllNodes((flags & kKeepAssignment) != 0);
    ComposeLinkedSurface(flags);
    QLS::Log(kTags, "RemoveSurfaces: after removing surface(s), count: %d", mySurfaces_.Count());
    // A unit whose link ended is taken again once discovery shows it
    // released (SurfaceSniffer); when that showed while the unit was still
    // in use, here. A unit that ends its links without ever claiming itself
    // is not taken again and again.
    if ((flags & kKeepAssignment) != 0 && std::any_of(released.begin(), released.end(), [](bool r) { return r; }))
        ProcessSurfaceChange();
    // One whose announcement shows nothing new is taken again after a
    // while, a few times.
    if ((flags & kKeepAssignment) != 0)
        for (const auto& unit : ended)
            ScheduleRelink(unit);
}

// Counts the tries for each hardware address and waits twice as long at each: one, two, then four
// times kFirstRelinkDelay, up to kRelinkAttempts tries. The count starts afresh once the last
// scheduled try is longer ago than kRelinksForgotten.
void CSurfaceUnits::ScheduleRelink(const std::shared_ptr<SurfaceInfo>& unit)
{
    Relink& relink = relinks_[unit->GetMACAddress()];
    const auto now = std::chrono::steady_clock::now();
    if (now - relink.last > kRelinksForgotten)
        relink.attempts = 0;
    if (relink.attempts >= kRelinkAttempts) {
        QLS::Log(kErrorTags, "Unit %s: its link ended %d times; taken again once its announcement changes",
                 unit->GetMACAddress().c_str(), relink.attempts + 1);
        return;
    }
    const std::chrono::milliseconds delay = kFirstRelinkDelay * (1 << relink.attempts);
    ++relink.attempts;
    relink.last = now;
    QLS::Log(kTags, "Unit %s: its link ended; taken again in %d ms", unit->GetMACAddress().c_str(), int(delay.count()));
    // The timer does not take this unit directly. It has the whole list looked at again, so the
    // unit must still have room for its type, be free of another host's claim and be wanted.
    connects_->After(delay, [this] { ProcessSurfaceChange(); });
}

void CSurfaceUnits::DoAddSurfaceToMyList(const std::shared_ptr<SurfaceInfo>& unit)
{
    QLS::Log(kTags, "%s() +++ adding surface 0x%x (%s, %s) with mac:%s, type:%d", "doAddSurfaceToMyList",
             Address(unit.get()), unit->GetName().c_str(), unit->GetAddressText(true).c_str(),
             unit->GetMACAddress().c_str(), int(unit->GetType()));
    unit->UpdateHeartbeat();
    if (!unit->IsClaimed()) {
        mySurfaces_.Add(unit);
        // Remembered so that DoRemoveSurfaces can tell a release that happened during use from one
        // before it.
        releasesInUse_[unit->GetMACAddress()] = unit->GetReleaseCount();
    }
}

void CSurfaceUnits::DoRemoveSurfaceFromMyList(const std::shared_ptr<SurfaceInfo>& unit)
{
    QLS::Log(kTags, "%s() --- removing surface 0x%x (%s, %s) with mac:%s, type:%d", "doRemoveSurfaceFromMyList",
             Address(unit.get()), unit->GetName().c_str(), unit->GetAddressText(true).c_str(),
             unit->GetMACAddress().c_str(), int(unit->GetType()));
    mySurfaces_.Remove(unit, true);
    releasesInUse_.erase(unit->GetMACAddress());
    unit->DestroySurfaceResourcesPart1Worker();
    // Off the main thread this moves itself there, so that the link's
    // threads are never joined on the worker.
    SurfaceInfo::DestroySurfaceResourcesPart2Main(unit);
    {
        std::lock_guard<std::mutex> held(PendingRemovalLock());
        unit->ClearPendingRemoval();
    }
    // erase gives 1 when the unit's service went away while the unit was in use. Its removal from
    // the list of known units was put off until now, see DoHandleNetworkServiceRemovalForSurface.
    if (goneServices_.erase(unit->GetName()) != 0)
        allSurfaces_.Remove(unit, true);
    AppNote("Unit removed: " + unit->GetMACAddress());
}

void CSurfaceUnits::Defer(int kind, const Units& units, int flags, bool up)
{
    static constexpr std::array<const char*, 4> kNames{"deferAdd", "deferRemove", "deferReorder", "deferReorderAll"};
    const char* const name = kNames[size_t(kind)];
    auto combine = [&](Deferred& record, const char* where) {
        for (const auto& unit : units)
            AppendUnique(record.units, unit);
        QLS::Log(kTags, "%s combining to %s!", name, where);
    };
    // Adds and removes with equal flags join one record; moves never do.
    const bool joins = kind == kAdd || kind == kRemove;
    // Head and tail are the only records tried. With an add and then a remove waiting, another add
    // with the same flags joins the one at the head and so runs before the remove.
    if (joins && !deferred_.empty() && deferred_.front().kind == kind && deferred_.front().flags == flags)
        return combine(deferred_.front(), "head");
    if (joins && !deferred_.empty() && deferred_.back().kind == kind && deferred_.back().flags == flags)
        return combine(deferred_.back(), "tail");
    deferred_.push_back(Deferred{kind, units, flags, up});
    QLS::Log(kTags, "%s adding new record.", name);
}

// Starts the record at the head and no other. A composition that follows from it ends by calling
// this again, which brings up the next record.
void CSurfaceUnits::ProcessDeferredSurfOpers()
{
    if (clutch_.Count() != 0) {
        QLS::Log(kErrorTags, "%s ERROR clutch not engaged!!!", "processDeferredSurfOpers");
        return;
    }
    if (deferred_.empty())
        return;
    Deferred record = std::move(deferred_.front());
    deferred_.pop_front();
    int32_t seq = -1;
    switch (record.kind) {
        case kAdd:
            QLS::Log(kTags, "%s deferred add.  Queuing...", "processDeferredSurfOpers");
            // The record has already waited its turn, so it must not be queued again behind
            // requests that are still linking.
            bypassLinkQueue_ = true;
            AddSurfaces(record.units, record.flags);
            bypassLinkQueue_ = false;
            break;
        case kRemove:
            QLS::Log(kTags, "%s deferred remove.  Queuing...", "processDeferredSurfOpers");
            RemoveSurfaces(record.units, record.flags, seq);
            break;
        case kReorder:
            QLS::Log(kTags, "%s deferred reorder.  Queuing...", "processDeferredSurfOpers");
            ReorderSurfaces(record.up, record.units, record.flags);
            break;
        case kReorderAll:
            QLS::Log(kTags, "%s deferred reorder all.  Queuing...", "processDeferredSurfOpers");
            ReorderAllSurfaces(record.units, record.flags);
            break;
        default:
            break;
    }
}

void CSurfaceUnits::ProcessSurfaceChange()
{
    QLS::Log(kTags, "CAppManager::ProcessSurfaceChange()");
    PostToWorker([this] { DoProcessSurfaceChange(); });
}

void CSurfaceUnits::DoProcessSurfaceChange()
{
    QLS::Log(kTags, "CAppManager::DoProcessSurfaceChange()");
    Units all;
    Units mine;
    allSurfaces_.CopyUnderLock(all);
    mySurfaces_.CopyUnderLock(mine);
    const std::string host = ThisHostName();
    const bool autoGrab = CDeravuSettings::CurrentBool(CDeravuSettings::kAutoGrabSurfaces);
    Units taken;
    for (const auto& unit : all) {
        const bool inUse =
            std::any_of(mine.begin(), mine.end(), [&](const auto& other) { return SameId(unit, other); });
        // A unit in use is recognized by its hardware address, so a second object for the same
        // unit is not taken. One claimed under a host name other than this computer's is left
        // alone.
        if (inUse || (unit->IsClaimed() && unit->GetClaimedBy() != host))
            continue;
        // Room is judged by the list as it stands, without the units already in taken. Two free
        // units of type 1 can both pass when none is in use; DoAddSurfaces counts as it adds,
        // takes the first and stops at the second.
        if (HasRoomForType(unit->GetType()) && (autoGrab || IsListedInOrder(*unit, kOrderSection)))
            taken.push_back(unit);
    }
    if (!taken.empty())
        AddSurfaces(taken, kRenumber);
}

bool CSurfaceUnits::HasRoomForType(uint32_t type)
{
    KyScopedLock held(KyGlobalAppLock());
    return mySurfaces_.CountOfType(type) < LimitOf(type);
}

void CSurfaceUnits::QueueAllSurfaceListUpdate(bool newUnit)
{
    QLS::Log(kTags, "%s() new surf: %d", "QueueAllSurfaceListUpdate", int(newUnit));
    PostToWorker([this, newUnit] { DoAllSurfaceListUpdate(newUnit); });
}

void CSurfaceUnits::DoAllSurfaceListUpdate(bool newUnit)
{
    QLS::Log(kTags, "%s() new surf: %d", "DoAllSurfaceListUpdate", int(newUnit));
    // RaiseUnitAdded sets off the handler connected in the constructor and with it
    // ProcessSurfaceChange. Without a new unit only the change of the list is announced.
    if (newUnit)
        allSurfaces_.RaiseUnitAdded();
    allSurfaces_.Changed();
}

void CSurfaceUnits::HandleNetworkServiceRemovalForSurface(const std::string& name)
{
    QLS::Log(kTags, "%s() surf: %s", "HandleNetworkServiceRemovalForSurface", name.c_str());
    PostToWorker([this, name] { DoHandleNetworkServiceRemovalForSurface(name); });
}

void CSurfaceUnits::DoHandleNetworkServiceRemovalForSurface(const std::string& name)
{
    QLS::Log(kTags, "%s() surf: %s", "doHandleNetworkServiceRemovalForSurface", name.c_str());
    AppNote("Unit service gone: " + name);
    Units mine;
    mySurfaces_.CopyUnderLock(mine);
    if (std::any_of(mine.begin(), mine.end(), [&](const auto& unit) { return unit->GetName() == name; })) {
        // Kept while in use; it leaves "All Surfaces" when it leaves use, so
        // that the unit announced anew (at another address) is a new unit.
        goneServices_.insert(name);
        return;
    }
    Units all;
    allSurfaces_.CopyUnderLock(all);
    // The loop goes over a copy, so removing from the list does not disturb it.
    for (const auto& unit : all)
        if (unit->GetName() == name)
            allSurfaces_.Remove(unit, false);
    allSurfaces_.Changed();
}

void CSurfaceUnits::HandleMACAddressMismatch(const std::shared_ptr<SurfaceInfo>& unit)
{
    QLS::Log(kTags, "%s Surf: %s", "HandleMACAddressMismatch", unit->GetName().c_str());
    AppNote("Unit address mismatch: " + unit->GetMACAddress());
    int32_t seq = -1;
    // Without kKeepAssignment the removal neither schedules a new link nor looks for units to
    // take, unlike the one after an ended connection.
    RemoveSurfaces({unit}, kRenumber, seq);
}

void CSurfaceUnits::ConnectionEnded(const std::shared_ptr<SurfaceInfo>& unit)
{
    QLS::Log(kTags, "%s()", "ConnectionEnded");
    // BeginPendingRemoval lets one end through for each mark, so repeated reports of the same lost
    // link do not post further removals.
    if (!unit->IsConnected() || !unit->BeginPendingRemoval())
        return;
    std::lock_guard<std::mutex> held(PendingRemovalLock());
    int32_t seq = -1;
    RemoveSurfaces({unit}, kRenumber | kKeepAssignment, seq);
    // A negative number means that nothing was posted, for instance because the removal was
    // deferred. The mark is cleared so that a later end of the link can ask again.
    if (seq < 0)
        unit->ClearPendingRemoval();
    else
        unit->SetPendingRemovalId(seq);
}

void CSurfaceUnits::ProcessInfoReplyFromSurface(const std::shared_ptr<SurfaceInfo>& unit)
{
    QLS::Log(kTags, "ProcessInfoReplyFromSurface, surface:%s", unit->GetName().c_str());
    networkProblem_.store(false);
    if (std::shared_ptr<DeravuHWConnection> connection = unit->GetConnection()) {
        const uint32_t state = connection->GetUpdateState();
        // The unit has answered, so a link that was updating its firmware or waiting for this
        // reply goes back to normal; other states are left as they are.
        if (state == QV2HardwareConnection::kUpdatingFirmware || state == QV2HardwareConnection::kAwaitingInfo)
            connection->SetUpdateState(QV2HardwareConnection::kNormal);
    }
    if (firmware_) {
        Units mine;
        mySurfaces_.CopyUnderLock(mine);
        firmware_->UnitsReported(mine);
    }
    KyScopedLock held(KyGlobalAppLock());
    if (CKyNodeManager* nodes = CKyNodeManager::Instance())
        if (CKyNodeQV2* focused = nodes->GetFocusedNode())
            focused->Activate();
    // The unit's footswitch becomes the one the screens show, and the unit
    // shows the banks the sections are on.
    const int32_t polarity = unit->GetUnitInfo().b;
    mySurfaces_.SetFootswitchPolarity(polarity);
    CKyNodeManager::NotifyIfPresent(kAllGroups, kFootswitchReported, unit->GetPosition(), polarity);
    // Posted because the controls are used on the worker by the units' input and the nodes.
    PostToWorker([] { ReapplySectionBanks(false); });
}

// Writes each section's bank back to itself: the choice stays the same, but setting it anew brings
// it to the units. kSelectNotify is added only on a refresh.
void CSurfaceUnits::ReapplySectionBanks(bool refresh)
{
    CQV2NodeInfo banks;
    for (int32_t index = 0; index < CQV2NodeInfo::kBankSectionCount; ++index)
        banks.SetSectionBank(index, banks.GetSectionBank(index), refresh ? CQV2SurfaceSection::kSelectNotify : 0);
}

void CSurfaceUnits::MySurfacesChanged()
{
    mySurfaces_.Changed();
}

// Callers must have disengaged the clutch, since the last stage engages it without asking who took
// it out.
void CSurfaceUnits::ComposeLinkedSurface(int flags)
{
    QLS::Log(kTags, "%s() flags: %0x", "ComposeLinkedSurface", flags);
    if (!OnWorker()) {
        PostToWorker([this, flags] { ComposeLinkedSurface(flags); });
        return;
    }
    KyScopedLock held(KyGlobalAppLock());
    // Repeats posted for the units as they were are cancelled.
    if (CAutoRepeatThread* repeats = CAutoRepeatThread::Instance())
        repeats->AttachWorkQueue();
    // Posted even though this is the worker already, so the first stage starts after the caller's
    // command has ended and its global lock is released.
    PostToWorker([this, flags] { Compose(flags, Stage::AllocConnections, {}, {}); });
}

void CSurfaceUnits::PostStage(int32_t queue, int flags, Stage stage, Units good, Units bad)
{
    KyAutoWorkerCommand::Call next = [this, flags, stage, good = std::move(good), bad = std::move(bad)] {
        Compose(flags, stage, good, bad);
    };
    // In a composition the running command is given the next stage and sent on to the other queue,
    // so the stages travel as one command. Outside such a command the cast gives null and a new
    // one is made.
    auto* command = dynamic_cast<KyAutoWorkerCommand*>(KyWorkQueue::CurrentCommand());
    if (command == nullptr) {
        KyWorkQueue::RunOnQueue(std::make_shared<KyAutoWorkerCommand>(std::move(next)), queue);
        return;
    }
    command->SetCall(std::move(next));
    KyWorkQueue::RunOnQueue(command->shared_from_this(), queue);
}

// One call runs one stage and hands good and bad on to the next: links on the worker, the units'
// display resources on queue 1, then strips, nodes and command sets on the worker again. Requests
// made in between are deferred, as the clutch stays out until the last stage.
void CSurfaceUnits::Compose(int flags, Stage stage, Units good, Units bad)
{
    QLS::Log(kTags, "%s(state: %s) num good: %d  bad: %d  flags:%0x", "composeLinkedSurface", StageName(int(stage)),
             int(good.size()), int(bad.size()), flags);
    // Joins the failed links' threads: before the global lock is taken.
    if (stage == Stage::AllocGUIResources)
        for (const auto& unit : bad)
            SurfaceInfo::DestroySurfaceResourcesPart2Main(unit);
    KyScopedLock held(KyGlobalAppLock());
    if (CKyNodeManager::Instance() == nullptr)
        return;
    switch (stage) {
        case Stage::AllocConnections: {
            if ((flags & kRenumber) != 0)
                mySurfaces_.Renumber();
            AllocSurfaceConnections(good, bad);
            // The failed units leave the list before the personalities are updated from it, so
            // those are worked out for linked units only.
            HandleFailedConnections(bad);
            // The control tree starts again from its root's own sections, so
            // the strips of the units built before do not stay in the fader
            // section; the units in use then build their controls anew,
            // addressing the links just made. Here on the worker, where the
            // units' input and the nodes use the controls.
            if (CQV2Surface* root = CQV2Surface::Current())
                root->Reset();
            if (SurfacePersonalityRegistry* personalities = SurfacePersonalityRegistry::IfPresent())
                personalities->Update(allSurfaces_, mySurfaces_);
            PostStage(1, flags, Stage::AllocGUIResources, good, bad);
            break;
        }
        case Stage::AllocGUIResources:
            // What was kept of the units as they were goes with them.
            if (CQV2User* user = CQV2UserList::Current())
                user->DropUnitState();
            for (const auto& unit : good)
                unit->AllocGUIResources();
            PostStage(0, flags, Stage::TieItAllTogether, good, bad);
            break;
        case Stage::TieItAllTogether:
            // A negative setting is raised to 0, because the cast to unsigned would turn -1 into
            // 4294967295.
            mySurfaces_.SetDimTime(uint32_t(std::max(CDeravuSettings::CurrentInt(CDeravuSettings::kDimTime), 0)));
            // The strips are numbered before the nodes are attached, and the nodes attached before
            // the command sets are applied, as each step works on what the one before set up.
            UpdateStripOffsets();
            if (CKyNodeManager* nodes = CKyNodeManager::Instance()) {
                nodes->ReattachAllNodes((flags & kKeepAssignment) != 0);
                // The units' sections were built anew: the current command
                // set goes onto them again.
                if (CQV2User* user = CQV2UserList::Current())
                    user->ReapplyAppSets();
                nodes->Notify(kAllGroups, kSurfaceComposed, 0, 0);
            }
            if ((flags & kRenumber) != 0)
                mySurfaces_.Changed();
            if ((flags & kSaveOrder) != 0)
                SaveSurfaceOrder();
            clutch_.Engage();
            if ((flags & kEngageTwice) != 0)
                clutch_.Engage();
            // Comes after the clutch is given back: it refuses to run, and only logs, while the
            // count is not zero.
            ProcessDeferredSurfOpers();
            break;
    }
}

void CSurfaceUnits::AllocSurfaceConnections(Units& good, Units& bad)
{
    QLS::Log(kTags, "%s", "allocSurfaceConnections");
    Units mine;
    mySurfaces_.CopyUnderLock(mine);
    int offset = 0;
    for (const auto& unit : mine) {
        if (unit->AllocConnection(unit, offset) == kSurfaceConnected) {
            good.push_back(unit);
            // The offset moves on for linked units only, so a failed one leaves no gap. With three
            // units of 8 strips of which the second fails, the linked ones get 0 and 8.
            offset += unit->GetStripCount();
        } else {
            bad.push_back(unit);
        }
    }
}

void CSurfaceUnits::HandleFailedConnections(const Units& bad)
{
    if (bad.empty())
        return;
    // Only the worker's part of the clean-up is done here. Ending the links can join threads, so
    // it is left to the next stage, which receives the same units in bad.
    for (const auto& unit : bad)
        mySurfaces_.Remove(unit, false);
    mySurfaces_.Changed();
    for (const auto& unit : bad)
        unit->DestroySurfaceResourcesPart1Worker();
    networkProblem_.store(true);
    // Says something only if a failed unit shares its network address with another;
    // networkProblem_ is set for other failures too.
    ShowNetworkProblemAlert(bad);
}

// Gives each unit the sum of the strip counts before it: units with 8, 0 and 8 strips start at 0,
// 8 and 8. A unit without a link still gets its first strip number, and its link, if there is one,
// is told the same offset.
void CSurfaceUnits::UpdateStripOffsets()
{
    Units mine;
    mySurfaces_.CopyUnderLock(mine);
    int offset = 0;
    for (const auto& unit : mine) {
        unit->RegisterWheels();
        unit->SetFirstStripNumber(int16_t(offset));
        if (std::shared_ptr<DeravuHWConnection> connection = unit->GetConnection())
            connection->SetStripOffset(offset);
        offset += unit->GetStripCount();
    }
}

void CSurfaceUnits::ShowUnitLimitAlert(uint32_t type)
{
    static constexpr std::array<const char*, 5> kModels{"Uknown", "Control", "Mix", "Color", "Transport"};
    // The type is the index, so the names must stay in the order of the type numbers: 2 gives
    // "Mix" and, through LimitOf, a maximum of 4. A type beyond the table uses the first name.
    const std::string model = type < kModels.size() ? kModels[type] : kModels[0];
    const std::string title = model + " Unit Limit Exceeded";
    alert_(title, title,
           "This operation can not be completed because the maximum number of " + model +
               " units that can be added to the \"My Surfaces\" list is " + std::to_string(LimitOf(type)) + ".",
           "OK");
}

void CSurfaceUnits::DestroyAllSurfaces()
{
    // The links still being made end first, while the queues their
    // handlers post to exist.
    connects_->EndAll();
    Units mine;
    mySurfaces_.CopyUnderLock(mine);
    for (const auto& unit : mine) {
        {
            // The lock covers only the first part. The second can join a link's threads and must
            // run without it, since such a thread may itself be waiting for the lock.
            KyScopedLock held(KyGlobalAppLock());
            unit->DestroySurfaceResourcesPart1Worker();
        }
        SurfaceInfo::DestroySurfaceResourcesPart2Main(unit);
    }
    // A unit taken out of use earlier may still hold its ended link.
    Units all;
    allSurfaces_.CopyUnderLock(all);
    for (const auto& unit : all) {
        unit->DropPreparedConnection();
        SurfaceInfo::DestroySurfaceResourcesPart2Main(unit);
    }
    // The controls leave the model root while it exists: a section the units
    // share (the mix units' knob cells) is not left for the program's exit.
    KyScopedLock held(KyGlobalAppLock());
    for (const auto& unit : all)
        unit->RemoveControls();
}

void CSurfaceUnits::ShowMySurfaces()
{
    Units mine;
    mySurfaces_.CopyUnderLock(mine);
    std::string line = "My Surfaces:";
    for (const auto& unit : mine)
        line += " \"" + unit->GetLabel() + "\" " + unit->GetMACAddress() + (unit->IsConnected() ? " linked" : "");
    AppNote(line);
}

void CSurfaceUnits::SaveSurfaceOrder()
{
    Units mine;
    mySurfaces_.CopyUnderLock(mine);
    // The stable sort keeps units with equal positions in the order of the list.
    std::stable_sort(mine.begin(), mine.end(),
                     [](const auto& a, const auto& b) { return a->GetPosition() < b->GetPosition(); });
    CConfigEntries order;
    for (const auto& unit : mine)
        order.emplace_back(SurfaceOrderKey(unit->GetMACAddress()), KyWideString(unit->GetName()));
    KyScopedLock held(KyGlobalAppLock());
    if (CDeravuSettings* settings = CDeravuSettings::Current()) {
        // The whole section is replaced, so a unit not in use now loses its entry. IsListedInOrder
        // then no longer finds it, and it is taken automatically only if kAutoGrabSurfaces is on.
        settings->ReplaceEntries(kOrderSection, order);
        // The qualified name calls CConfigFile's own Save, even if the settings class overrides
        // it.
        settings->CConfigFile::Save();
    }
}

void CSurfaceUnits::RestoreSurfaceOrder()
{
    const CConfigEntries order = StoredOrder(kOrderSection);
    if (order.empty()) {
        QLS::Log(kTags, "ORDR tag not found in config file");
        return;
    }
    // A unit the order does not name keeps its place in the list.
    mySurfaces_.Renumber();
    // A unit's position is its index in the stored order, counting entries that are skipped. If A,
    // B and C are stored and B is not in use, A gets 0 and C gets 2; the sort below needs only the
    // order, not numbers without gaps.
    for (size_t i = 0; i < order.size(); ++i) {
        const std::optional<std::string> id = SurfaceIdOfOrderKey(order[i].first);
        if (!id)
            continue;
        const std::shared_ptr<SurfaceInfo> unit = mySurfaces_.GetSurfaceByID(*id);
        // A stored unit that is not in the list is told by its missing serial, not by a null
        // pointer.
        if (unit->GetSerial() == SurfaceInfo::kNoSerial)
            continue;
        QLS::Log(kTags, ">>>>>>>>> setting surface %s %s order to %d", unit->GetName().c_str(),
                 unit->GetMACAddress().c_str(), int(i));
        unit->SetPosition(int32_t(i));
    }
    mySurfaces_.SortByPosition();
}

bool CSurfaceUnits::IsListedInOrder(const SurfaceInfo& unit, const std::u16string& section)
{
    const std::string id = unit.GetMACAddress();
    const CConfigEntries order = StoredOrder(section);
    // A key that cannot be turned back into an address gives an empty optional, which never equals
    // the unit's address.
    return std::any_of(order.begin(), order.end(),
                       [&](const CConfigEntry& entry) { return SurfaceIdOfOrderKey(entry.first) == id; });
}

// Looks through the known units, not just those in use, for others at the same network address.
// Two simulated units may share one. The unit itself joins found only when another was met, and
// true means that this happened.
bool CSurfaceUnits::CollectSurfsWithDupIPAddress(const std::shared_ptr<SurfaceInfo>& unit, Units& found)
{
    QLS::Log(kTags, "%s", "collectSurfsWithDupIPAddress");
    const std::string address = unit->GetAddressText(false);
    Units all;
    allSurfaces_.CopyUnderLock(all);
    bool any = false;
    for (const auto& other : all) {
        if (other == unit || other->GetAddressText(false) != address || (unit->IsSimulated() && other->IsSimulated()))
            continue;
        AppendUnique(found, other);
        any = true;
    }
    if (any)
        AppendUnique(found, unit);
    return any;
}

bool CSurfaceUnits::ShowNetworkProblemAlert(const Units& units)
{
    Units found;
    // found gathers over the calls without repeats: if A and B share an address and both are asked
    // for, the call for A enters B and A, and the call for B adds nothing.
    for (const auto& unit : units)
        if (unit && unit->GetSerial() != SurfaceInfo::kNoSerial)
            CollectSurfsWithDupIPAddress(unit, found);
    // False means that no address is shared and nothing was shown; DoAddSurfaces goes on only
    // then.
    if (found.empty())
        return false;
    std::string text =
        "A network problem was detected with some surface units.  To fix the problem, please power off the "
        "following units, then power them on one at a time waiting at least two seconds between each unit:\n\n";
    for (const auto& unit : found)
        text += "   " + PlaceOf(*unit) + "\n";
    text +=
        "\nIf that does not fix the problem, make sure the units are not using the same static IP address.  See "
        "Appendix A of your User Guide for details on configuring network settings.";
    alert_("Network Alert", "Duplicate surface unit addresses detected", text, "OK");
    return true;
}
