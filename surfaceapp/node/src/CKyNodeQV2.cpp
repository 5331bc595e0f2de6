/*
 * Mirrors one application on the control surface: fixed sections and channel strips are bound to
 * the processors the application reports, then ordered, banked and shown on the units. Attaching
 * walks the processors through AttachToProcessors, builds the visible strip list, and sets
 * banking, layouts and selection from it. Library events come in through OnCallback, which mostly
 * records atomic flags or posts work; after a thaw, Resync repeats the walk if asked and drops
 * strips that were not met again. Posted work finds the node again by serial or identity, since
 * the node may be gone by then. Strip, section and banking state is changed under the global
 * application lock.
 */
#include "surfaceapp/node/CKyNodeQV2.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <utility>

#include "client/KyNodeBrowser.h"
#include "client/KyProcessorBrowser.h"
#include "client/KyRelationshipManager.h"
#include "client/KySurface.h"
#include "client/RazevManager.h"
#include "platform/KyStringBuilders.h"
#include "platform/QLSLog.h"
#include "surfaceapp/config/CDeravuSettings.h"
#include "surfaceapp/node/CBatchMeterState.h"
#include "surfaceapp/node/CKyNodeManager.h"
#include "surfaceapp/node/CNodeBanking.h"
#include "surfaceapp/node/CNodeLayouts.h"
#include "surfaceapp/node/CStripAttention.h"
#include "surfaceapp/node/CUnitPersonalities.h"
#include "surfaceapp/runtime/KyAppLock.h"
#include "surfaceapp/sections/CKySurfaceQV2ChanStrip.h"
#include "surfaceapp/sections/CKySurfaceQV2System.h"

namespace {

// Node events of the application node.
constexpr tEVT kFreezeRequest = tEVT(4);
constexpr tEVT kThawed = tEVT(6);
constexpr tEVT kUnassigned = tEVT(8);
constexpr tEVT kResyncNeeded = tEVT(11);
constexpr tEVT kUnregistered = tEVT(13);
constexpr tEVT kProcessorUnregistered = tEVT(14);
// A soft-key processor of the application changed (its Simple Persistence
// ID): its part of the switch hierarchy is rebuilt.
constexpr tEVT kSoftKeyProcessorChanged = tEVT(51);
constexpr uint32_t kSoftKeyProcessorType = 3;
// Node command 2 around a batch of changes of the node's strips.
constexpr uint32_t kChangesCommand = 2;

// Processor attributes.
constexpr uint32_t kNameAttribute = 4;
constexpr uint32_t kKindAttribute = 17;
constexpr uint32_t kStripLabelAttribute = 44;
constexpr uint32_t kStripOrderAttribute = 47;
constexpr uint32_t kEditSideAttribute = 55;
constexpr uint32_t kHiddenAttribute = 76;
constexpr uint32_t kSoftKeysAttribute = 48;
// Surface attribute "Surface Is Visible", written with notification mode 2.
constexpr uint32_t kVisibleAttribute = 11;
constexpr uint32_t kNotifyMode = 2;
// The side of an edit controller whose attribute cannot be read.
constexpr int32_t kUnknownSide = 42;

constexpr const char* kStripSectionName = "FaderChannelStrip";
// The visible strips an application shows before its layouts are read.
constexpr size_t kStripsBeforeLayouts = 5;

// The fixed sections: map name, section name, kind and surface group.
struct FixedSection {
    // Key under which the section is kept in the node's section map; name is what the maker
    // receives. The two differ for the edit controllers and the marker section, so a lookup by
    // name would miss them.
    const char* key;
    const char* name;
    CSectionKind kind;
    // Decides which node serves the section in Activate and whether a group lock shields it in
    // Deactivate. Group 0 is also the group of the channel strips.
    int32_t group;
};
constexpr const char* kMarkerSectionKey = "Markers";

// Both edit controllers share one kind and differ by key. Those two keys are spelled out again in
// AttachToProcessors, so a change here must be made there too.
constexpr FixedSection kFixedSections[] = {
    {CSectionKeys::kTransport, "Transport", CSectionKind::Transport, 2},
    {CSectionKeys::kMonitor, "Monitor", CSectionKind::Monitor, 1},
    {"LeftEditControl", "Edit Controller", CSectionKind::EditControl, 2},
    {"RightEditControl", "Right Edit Controller", CSectionKind::EditControl, 2},
    {CSectionKeys::kSystem, "System", CSectionKind::System, 0},
    {kMarkerSectionKey, "Marker", CSectionKind::Marker, 0},
    {CSectionKeys::kAssignableKnob, "Assignable Knob", CSectionKind::AssignableKnob, 0},
    {CSectionKeys::kColorGrader, "ColorGrader", CSectionKind::ColorGrader, 0},
};

// The map name of the fixed section that takes a processor of this kind.
const char* FixedSectionKey(CSectionKind kind)
{
    for (const FixedSection& fixed : kFixedSections) {
        // Edit controllers are left out because two rows carry that kind and the first match would
        // always be the left one. AttachToProcessors chooses between them by side instead.
        if (fixed.kind == kind && kind != CSectionKind::EditControl)
            return fixed.key;
    }
    return nullptr;
}

void PostUnderAppLock(std::function<void()> call)
{
    // The call runs later, when the node that posted it may have been destroyed. Callers therefore
    // capture a serial or an identity, never the node's address.
    KyAutoWorkerCommand::Post([](const KyAutoWorkerCommand::Call& run) { RunUnderAppLock(run); }, call);
}

bool OffTheWorker()
{
    KyWorkQueue* worker = KyWorkQueue::GetQueue(0);
    // Without a worker queue the answer is false, so Activate goes on in the calling thread
    // instead of posting to nothing.
    return worker != nullptr && !worker->IsOwnerThread();
}

}  // namespace

CKyNodeQV2::CKyNodeQV2(CKyNodeManager& manager, std::unique_ptr<CAppNodeLink> link, const CAppInfo& identity,
                       uint64_t serial)
    : manager_(manager),
      link_(std::move(link)),
      identity_(identity),
      serial_(serial),
      banking_(std::make_unique<CNodeBanking>(*this)),
      attention_(std::make_unique<CStripAttention>(*this)),
      layouts_(std::make_unique<CNodeLayouts>(*this)),
      calls_(std::make_shared<CNodeWorkerCalls>(serial))
{
    if (Razev* razev = Razev::GetInstance())
        razev->RegisterNode(this, tString());
    KyScopedLock held(KyGlobalAppLock());
    for (const FixedSection& fixed : kFixedSections) {
        // A kind without a maker gets no entry in the map, which is why later lookups have to
        // allow for a missing section.
        const auto maker = manager_.Makers().find(fixed.kind);
        if (maker == manager_.Makers().end() || !maker->second)
            continue;
        // Fixed sections start without processor, name or label. They receive their processor when
        // a walk meets one of their kind.
        std::unique_ptr<CNodeSection> section =
            maker->second(*this, {fixed.name, fixed.kind, fixed.group, nullptr, {}, {}});
        if (section != nullptr)
            sections_.emplace(fixed.key, SectionEntry{std::move(section), fixed.kind, fixed.group});
    }
    for (auto& [key, entry] : sections_)
        RegisterSurface(&entry.section->Surface());
    RebuildSmartKeyAreas();
    banking_->ResetBanking(false);
    FollowUnitList();
}

CKyNodeQV2::~CKyNodeQV2()
{
    // Held for the whole teardown, so that work running under the application lock never sees a
    // half-dismantled node.
    KyScopedLock held(KyGlobalAppLock());
    listChanged_.reset();
    bankingChanged_.reset();
    // Calls posted through here take the node by reference, so they are cancelled before the
    // members they would use are torn down.
    calls_->CancelAll();
    switchProcessors_.clear();
    switchRoot_->Clear();
    // Skipped once the library itself has reported the node unassigned or unregistered, since
    // there is then no assignment left to give back.
    if (link_ != nullptr && !unregistered_.load())
        link_->UnassignFromNode(GetName());
    DropSmartKeyAreas();
    UnregisterAllSurfaces();
    if (Razev* razev = Razev::GetInstance())
        razev->UnregisterNode(this);
    // The attention logic must let go of the strips while they still exist, so this comes before
    // both lists are cleared.
    for (const auto& strip : strips_)
        attention_->Forget(*strip);
    // Both lists share ownership of the strips: a visible strip would outlive the clearing of one
    // list alone.
    visibleStrips_.clear();
    strips_.clear();
    sections_.clear();
    manager_.Notify(-1, CKyNodeManager::kNodesChanged, 0, 0);
}

void CKyNodeQV2::LogIdentity(const char* format)
{
    QLS::Log(QLS::kTags<QLS::kInfo>, format, identity_.hostName, identity_.application,
             static_cast<unsigned long long>(identity_.processId));
}

// Has three outcomes: an attached node is at most rebanked, a node waiting for its retry is left
// alone, and any other node starts to attach. The rebank and keep-assignment bits of the mode are
// looked at only in the first case.
void CKyNodeQV2::AttachToApplication(const CAppInfo& /*identity*/, int32_t showProgress, uint32_t mode)
{
    KyScopedLock held(KyGlobalAppLock());
    if (attached_) {
        if ((mode & kAttachRebank) != 0) {
            // The layout is assigned again after the banking reset, because it has to act on the
            // fresh banking. A current layout of -1 means that none is in use.
            banking_->ResetBanking((mode & kAttachKeepAssignment) != 0);
            if (layouts_->CurrentLayout() != -1)
                layouts_->AssignStrips(layouts_->CurrentLayout(), CNodeLayouts::kRecallNotifyApplication);
        }
        if (manager_.GetFocusedNode() == this)
            LogIdentity("KyNodeQV ALREADY ASSIGNED TO NODE %s %S %llu");
        // Run again for an attached node because the focus may have come to it since it attached,
        // and FinishAttach does nothing for a node without focus.
        FinishAttach();
        return;
    }
    // An attach that waits for the application goes on from its retry.
    if (attachPending_)
        return;
    LogIdentity("KyNodeQV2 ATTACHING TO RAZEV NODE %s %S %llu");
    TryAttach(showProgress, mode);
}

// Ends in one of three ways: a frozen application leads to a timed retry, another error is logged,
// and success goes on to CompleteAttach. Each retry passes through here again, so an application
// that stays frozen is tried repeatedly.
void CKyNodeQV2::TryAttach(int32_t showProgress, uint32_t mode)
{
    if (link_ == nullptr)
        return;
    const std::string path = manager_.AppsetPath(identity_);
    const tERR status = link_->AttachAndGetAppset(*this, kAttachClass, kAttachType, KyWStringFromNarrow(path.c_str()));
    // Set from every result, so a retry that gets through also clears it. While it is set,
    // AttachToApplication starts no second attempt, and a posted retry that finds it cleared does
    // nothing.
    attachPending_ = status == kERR_AttachWhileFrozen;
    if (attachPending_) {
        // Tried again later from the worker queue; the node is looked up
        // afresh then, so a node that left is not tried, and a stopped
        // queue or a gone manager ends the retries.
        const uint64_t serial = serial_;
        // The timer does not touch the node: it posts to the worker queue, and the lookup by
        // serial takes place there under the application lock.
        manager_.RetryTimer().Schedule(
            std::chrono::milliseconds(CKyNodeManager::kAttachRetryMs), [serial, showProgress, mode] {
                PostUnderAppLock([serial, showProgress, mode] {
                    CKyNodeManager* manager = CKyNodeManager::Instance();
                    CKyNodeQV2* node = manager != nullptr ? manager->FindNodeBySerial(serial) : nullptr;
                    if (node != nullptr && node->attachPending_)
                        node->TryAttach(showProgress, mode);
                });
            });
        return;
    }
    if (status != 0) {
        QLS::Log(QLS::kTags<QLS::kError>, "KyNodeQV ERROR %d ATTACHING TO NODE %s %S %llu", status, identity_.hostName,
                 identity_.application, static_cast<unsigned long long>(identity_.processId));
        FinishAttach();
        return;
    }
    CompleteAttach(showProgress);
}

// The order matters: old strips go first, the walk makes new ones, and the visible list is built
// before selection, banking and layouts read it. With four visible strips the layouts are not read
// at the end; with five they are. A marker processor met in the walk reads them whatever the
// count.
void CKyNodeQV2::CompleteAttach(int32_t /*showProgress*/)
{
    LogIdentity("KyNodeQV ATTACHED TO RAZEV NODE %s %S %llu");
    tString kindText;
    if (link_->GetTextAttribute(kNameAttribute, kindText) != 0)
        kindText.clear();
    appKind_ = ClassifyApplication(kindText, identity_);
    // The surfaces are unregistered while the strips still own them; after the lists are cleared
    // there would be nothing left to name to the library.
    for (const auto& strip : strips_)
        UnregisterSurface(&strip->section->Surface());
    // Drops the attention's hold on an old strip before the lists are emptied.
    attention_->TakeAttachedSelection(nullptr);
    visibleStrips_.clear();
    strips_.clear();
    switchRoot_->Clear();
    switchProcessors_.clear();
    switchProcessorNames_.clear();
    // A failed walk has already scheduled the node's removal. The steps below still run on the
    // strips found so far, but the node is not marked attached.
    const tERR status = AttachToProcessors();
    if (status == 0) {
        KyRelationshipManager* relationships = nullptr;
        if (GetRelationshipManager(relationships) == 0 && relationships != nullptr)
            relationships->RequestToPushGroupsToSurface();
    }
    // Must come before the search for the selected strip, which looks through the visible strips
    // only.
    RebuildVisibleStrips();
    std::shared_ptr<CChanStripInfo> selected;
    if (status == 0) {
        attached_ = true;
        // The strip the application shows selected has the attention from
        // the start.
        selected = StripSelectedInApplication();
        attention_->TakeAttachedSelection(selected);
    }
    banking_->ResetBanking(false);
    // The layouts of the application's project, read once the application
    // shows its strips.
    if (attached_ && !layoutsLoaded_ && visibleStrips_.size() >= kStripsBeforeLayouts)
        layoutsLoaded_ = layouts_->LoadLayoutsFromApplication() == 0;
    // Nothing selected in the application: its first strip is, as a press
    // of that strip's select switch would select it.
    if (attached_ && selected == nullptr && !visibleStrips_.empty())
        visibleStrips_.front()->section->Select();
    RebindSmartKeyAreas();
    FinishAttach();
}

// Does its work only for an attached node that has the focus, so it can be called at the end of
// any attach path and again later.
void CKyNodeQV2::FinishAttach()
{
    if (!attached_ || manager_.GetFocusedNode() != this)
        return;
    manager_.Notify(-1, CKyNodeManager::kNodesChanged, 0, 0);
    // At meter level 3 the focused application batches its meters. The
    // application's own level becomes this node's peer level: the library
    // lets this node ask for batched meters only while it is above 2.
    int32_t meterLevel = 0;
    // Stays 0 if there is no application node or its level cannot be read, which rules out both
    // the peer level below and the second way to start batching.
    int32_t applicationLevel = 0;
    const std::shared_ptr<KyNodeBrowser> application = GetApplicationNode();
    if (application != nullptr &&
        application->GetAttributeUint32Int32(CBatchMeterState::kMeterLevelAttribute, applicationLevel, true, false) ==
            0 &&
        applicationLevel >= CBatchMeterState::kBatchingLevel)
        SetAttribute2Uint32Int32(CBatchMeterState::kPeerMeterLevelAttribute, applicationLevel, false);
    // Batching starts in one of two ways: this node's own level reaches kBatchingLevel, or the
    // application's does and the unit displays have been read. With the application at that level
    // and this node at 0, it therefore depends on unitDisplaysRead.
    if ((GetAttributeUint32Int32(CBatchMeterState::kMeterLevelAttribute, meterLevel) == 0 &&
         meterLevel >= CBatchMeterState::kBatchingLevel) ||
        (CBatchMeterState::Get().unitDisplaysRead.load() && applicationLevel >= CBatchMeterState::kBatchingLevel))
        CBatchMeterState::Get().Initialise(true);
}

// Binds the application's processors to sections and strips, at the first attach and again at a
// resync. A fixed section takes the first processor of its kind and its attached flag turns later
// ones away; strips are matched by processor name. The first error ends the walk and schedules the
// node's removal.
tERR CKyNodeQV2::AttachToProcessors()
{
    int32_t count = 0;
    tERR status = link_->GetProcessorCount(count);
    // The processors that contain soft keys, with their kinds.
    std::vector<std::pair<CProcessorPtr, int32_t>> softKeyProcessors;
    bool markerMet = false;
    for (int32_t index = 0; status == 0 && index < count; ++index) {
        CProcessorPtr processor;
        status = link_->GetProcessor(index, processor);
        if (status != 0)
            break;
        int32_t kind = 0;
        // A processor without a readable kind is passed over, whereas an unreadable name further
        // down ends the whole walk with an error.
        if (processor->GetAttributeUint32Int32(kKindAttribute, kind, false, false) != 0)
            continue;
        tString name;
        status = processor->GetAttributeUint32String(kNameAttribute, name, false, false);
        if (status != 0)
            break;
        int32_t softKeys = 0;
        // Collected before the kind is looked at, so a processor that fits no section still
        // contributes its soft keys.
        if (processor->GetAttributeUint32Int32(kSoftKeysAttribute, softKeys, false, false) == 0 && softKeys != 0)
            softKeyProcessors.emplace_back(processor, kind);
        const auto sectionKind = static_cast<CSectionKind>(kind);
        if (sectionKind == CSectionKind::ChannelStrip) {
            // A strip marked for replacement does not match its own name. The processor then gets
            // a new strip, while the old one stays unseen and is removed by Resync.
            const auto known = std::find_if(strips_.begin(), strips_.end(),
                                            [&](const auto& strip) { return strip->name == name && !strip->replace; });
            if (known != strips_.end()) {
                (*known)->seen = true;
                (*known)->order = 0;
                // The order was set to 0 just before, so an attribute that cannot be read leaves 0
                // and not the place from an earlier walk.
                processor->GetAttributeUint32Int32(kStripOrderAttribute, (*known)->order, false, false);
            } else {
                status = AddChannelStrip(processor, name);
            }
        } else if (sectionKind == CSectionKind::EditControl) {
            int32_t side = kUnknownSide;
            if (processor->GetAttributeUint32Int32(kEditSideAttribute, side, false, false) != 0)
                side = kUnknownSide;
            const auto left = sections_.find("LeftEditControl");
            const auto right = sections_.find("RightEditControl");
            // Side 0 fits only the left controller and side 1 only the right. With the unknown
            // side 42 the left is taken if free, otherwise the right. A second processor of side 0
            // finds the left taken and is ignored.
            if (left != sections_.end() && !left->second.attached && side != 1) {
                left->second.attached = true;
                status = left->second.section->AttachProcessor(processor);
            } else if (right != sections_.end() && !right->second.attached && side != 0) {
                right->second.attached = true;
                status = right->second.section->AttachProcessor(processor);
            }
        } else if (const char* key = FixedSectionKey(sectionKind)) {
            // Counts a marker processor even when its section is already attached; otherwise each
            // repeated walk would take the markers for gone.
            markerMet = markerMet || sectionKind == CSectionKind::Marker;
            const auto entry = sections_.find(key);
            if (entry != sections_.end() && !entry->second.attached) {
                // Only the assignable knob's processor is assigned to the section's surface here,
                // before the section itself attaches to it.
                if (sectionKind == CSectionKind::AssignableKnob)
                    processor->AssignToSurface(entry->second.section->Surface(), 0);
                entry->second.attached = true;
                status = entry->second.section->AttachProcessor(processor);
                if (sectionKind == CSectionKind::System)
                    systemAttachedInWalk_ = true;
                // A marker processor comes with the application's project:
                // read the layouts the project keeps again.
                if (sectionKind == CSectionKind::Marker) {
                    hasMarkerProcessor_ = true;
                    layouts_->LoadLayoutsFromApplication();
                }
            }
        }
    }
    if (status == 0 && !markerMet) {
        // The application shows no marker processor (any more): the next
        // walk that meets one hands it to the marker section again.
        const auto marker = sections_.find(kMarkerSectionKey);
        if (marker != sections_.end())
            marker->second.attached = false;
    }
    // Rebuilt only after a complete walk, since a list cut short by an error would lose the soft
    // keys of the processors not reached.
    if (status == 0)
        RebuildSwitchHierarchy(softKeyProcessors);
    if (status != 0) {
        QLS::Log(QLS::kTags<QLS::kError>, "KyNodeQV ERROR %d during AttachToProcessors  %s %S %llu", status,
                 identity_.hostName, identity_.application, static_cast<unsigned long long>(identity_.processId));
        // Removal is posted and not done here, because the callers go on using this node after the
        // walk returns.
        ScheduleRemoval();
    }
    // The project that showed markers is gone: its channel assignments go too.
    const auto marker = sections_.find(kMarkerSectionKey);
    if (hasMarkerProcessor_ && marker != sections_.end() && !marker->second.attached)
        layouts_->ClearStripAssignments(false);
    return status;
}

// Returns 0 also when no strip is made, for want of a maker, a label or a section, because any
// other value would end the walk and remove the node.
tERR CKyNodeQV2::AddChannelStrip(const CProcessorPtr& processor, const tString& name)
{
    const auto maker = manager_.Makers().find(CSectionKind::ChannelStrip);
    if (maker == manager_.Makers().end() || !maker->second)
        return 0;
    // A processor without a strip label is no strip: ignored, the walk goes on.
    tString label;
    if (processor->GetAttributeUint32String(kStripLabelAttribute, label, false, false) != 0 || label.empty())
        return 0;
    std::unique_ptr<CNodeSection> section =
        maker->second(*this, {kStripSectionName, CSectionKind::ChannelStrip, 0, processor, name, label});
    if (section == nullptr)
        return 0;
    // The maker has registered the strip with this node.
    auto strip = std::make_shared<CChanStripInfo>();
    section->AttachProcessor(processor);
    // The application models the strip's first strip switch: the strip's
    // page keys are its own.
    if (CKySurfaceQV2ChanStrip* channel = section->ChannelStrip())
        strip->ownPageControls = channel->IsFirstSwitchModelled();
    // The local pointer is empty from here on, so attaching the processor and asking about the
    // first switch have to come before this line.
    strip->section = std::move(section);
    strip->processor = processor;
    strip->name = name;
    strip->seen = true;
    processor->GetAttributeUint32Int32(kStripOrderAttribute, strip->order, false, false);
    // The strip's meters take the next numbers of the process's count, which
    // then skips one more per strip.
    static std::atomic<int32_t> meterCount{0};
    // The count is shared by all nodes of the process. Reading and storing it are separate steps,
    // so two strips get different numbers only because strips are added under the application
    // lock.
    int32_t next = meterCount.load();
    strip->section->NumberMeters(next);
    meterCount.store(next + 1);
    strips_.push_back(std::move(strip));
    return 0;
}

// Derives the visible list from the full one and must run after strips, orders or hidden states
// change. Positions in this list differ from indexes in strips_ as soon as a strip is hidden or
// reordered.
void CKyNodeQV2::RebuildVisibleStrips()
{
    visibleStrips_.clear();
    for (const auto& strip : strips_) {
        int32_t hidden = 0;
        // A strip whose hidden attribute cannot be read counts as visible.
        if (strip->processor->GetAttributeUint32Int32(kHiddenAttribute, hidden, false, false) == 0 && hidden != 0)
            continue;
        visibleStrips_.push_back(strip);
    }
    // Stable, so strips of equal order keep the sequence in which they were added: A, B and C with
    // orders 3, 1 and 1 become B, C, A.
    std::stable_sort(visibleStrips_.begin(), visibleStrips_.end(),
                     [](const auto& a, const auto& b) { return a->order < b->order; });
    for (size_t position = 0; position < visibleStrips_.size(); ++position)
        visibleStrips_[position]->section->SetStripPosition(int32_t(position));
    // Done after the new list is complete, so that a strip which has just become hidden loses the
    // attention.
    for (const auto& strip : strips_) {
        if (VisiblePosition(*strip) < 0)
            attention_->Forget(*strip);
    }
}

std::shared_ptr<CKyNodeQV2::CChanStripInfo> CKyNodeQV2::StripSelectedInApplication() const
{
    // If several strips report themselves selected, the first in visible order is taken.
    const auto reported = std::find_if(visibleStrips_.begin(), visibleStrips_.end(),
                                       [](const auto& strip) { return strip->section->ReportsSelected(); });
    return reported != visibleStrips_.end() ? *reported : nullptr;
}

void CKyNodeQV2::TakeSelectionAfterResync()
{
    // After a refused freeze the selection is left as it is; the flag stays set until a later
    // freeze request is answered with ready.
    if (manager_.GetFocusedNode() != this || freezeRefused_.load() || visibleStrips_.empty())
        return;
    const std::shared_ptr<CChanStripInfo> selected = StripSelectedInApplication();
    // With nothing reported selected, the present attention is kept, not cleared.
    if (selected == nullptr)
        return;
    attention_->SetSurfaceSelectedStrip(selected);
    // Not kFromApplication: P selected the strip itself, and a press of its
    // select switch would only take that back.
    if (attention_->GetAttentionStrip() != selected)
        attention_->SetAttentionStrip(VisiblePosition(*selected), 0);
}

int32_t CKyNodeQV2::VisiblePosition(const CChanStripInfo& strip) const
{
    // Compares addresses, not names, because a stale strip and its replacement can carry the same
    // name for a while. A hidden strip gives -1.
    for (size_t position = 0; position < visibleStrips_.size(); ++position) {
        if (visibleStrips_[position].get() == &strip)
            return int32_t(position);
    }
    return -1;
}

bool CKyNodeQV2::ServesGroup(int32_t group)
{
    // The manager decides per surface group, so one node can serve some groups while another node
    // serves the rest.
    return manager_.GetNodeForSurface(group) == this;
}

void CKyNodeQV2::Activate()
{
    // Off the worker thread the activation is only posted, so the caller must not expect the
    // sections to be enabled on return.
    if (OffTheWorker()) {
        const uint64_t serial = serial_;
        PostUnderAppLock([serial] {
            if (CKyNodeManager* manager = CKyNodeManager::Instance()) {
                if (CKyNodeQV2* node = manager->FindNodeBySerial(serial))
                    node->Activate();
            }
        });
        return;
    }
    KyScopedLock held(KyGlobalAppLock());
    if (CKyNodeManager::Instance() == nullptr)
        return;
    bool stripsActivated = false;
    for (auto& [key, entry] : sections_) {
        // A section whose group is served by another node is left untouched.
        if (!ServesGroup(entry.group))
            continue;
        entry.section->SetEnabled(true);
        entry.section->Surface().SetAttributeInt32Int32(kVisibleAttribute, 1, kNotifyMode);
        entry.section->Refresh();
        entry.section->RefreshKeyLeds();
        // The strips are shown after the first served section of group 0 or 1. ActivateStrips
        // checks group 0 itself, so a section of group 1 does not bring up strips that another
        // node serves.
        if (entry.group <= 1 && !stripsActivated) {
            ActivateStrips();
            stripsActivated = true;
        }
    }
    // A node without a section of the first groups still shows its strips;
    // one with such a section has shown them already, before the sections
    // after it were refreshed.
    if (!stripsActivated)
        ActivateStrips();
    EnableSmartKeyAreas(true, false);
    if (CKySurfaceQV2System* system = SystemSection())
        system->Activate();
}

void CKyNodeQV2::RefreshStrips()
{
    // Goes through the full list, hidden strips included, since the index passed on is one into
    // strips_ and not a visible position.
    for (size_t strip = 0; strip < strips_.size(); ++strip)
        attention_->RefreshStripChannels(int32_t(strip));
}

std::vector<int32_t> CKyNodeQV2::GetChanStripIds(int32_t q)
{
    std::vector<int32_t> channels;
    // The index counts in strips_; one out of range gives an empty list, so callers can loop over
    // the result without a check.
    if (q >= 0 && size_t(q) < strips_.size())
        banking_->GetStripChannels(q, channels);
    return channels;
}

void CKyNodeQV2::ActivateStrips()
{
    KyScopedLock held(KyGlobalAppLock());
    // Group 0 may be served by another node, whose strips must then stay on the units.
    if (!ServesGroup(0))
        return;
    // Shown on the units from now on: the application starts sending the
    // strip's values, which the adapter holds back from hidden strips.
    for (const auto& strip : visibleStrips_) {
        strip->section->Surface().SetAttributeInt32Int32(kVisibleAttribute, 1, kNotifyMode);
        strip->section->SetEnabled(true);
    }
    // Comes after the strips are enabled and visible, so the refresh it asks for reaches strips
    // that already receive values.
    banking_->SetBank(0, CChannelTable::kKindRefreshStrips | CChannelTable::kKindUpdateMode);
    // An attention that already exists is kept, so activating again does not move it to the first
    // strip.
    if (attention_->GetAttentionStrip() == nullptr)
        attention_->AttendFirstChannelStrip();
}

// A locked group is passed over unless forced. If forced, its sections are disabled but their
// controls are not released; an unlocked group gets both.
void CKyNodeQV2::Deactivate(bool force)
{
    KyScopedLock held(KyGlobalAppLock());
    if (CKyNodeManager::Instance() == nullptr)
        return;
    QLS::Log(QLS::kTags<QLS::kInfo>, "void CKyNodeQV2::Deactivate(bool) 0x%X, force: %d",
             unsigned(reinterpret_cast<uintptr_t>(this)), int(force));
    for (const std::shared_ptr<CUnitPersonality>& personality : CUnitPersonalities::All())
        personality->OnNodeDeactivated();
    bool stripsDeactivated = false;
    for (auto& [key, entry] : sections_) {
        const bool locked = manager_.IsGroupLocked(entry.group);
        if (locked && !force)
            continue;
        entry.section->SetEnabled(false);
        // An attached section stays marked visible although it is disabled; only sections without
        // a processor are reported hidden.
        if (!entry.attached)
            entry.section->Surface().SetAttributeInt32Int32(kVisibleAttribute, 0, kNotifyMode);
        if (!locked)
            entry.section->ReleaseControls();
        if (entry.group == 0 && !locked && !stripsDeactivated) {
            DeactivateStrips(false);
            stripsDeactivated = true;
        }
    }
    // The strips' controls are those of group 0.
    if (!manager_.IsGroupLocked(0))
        for (const auto& strip : strips_)
            strip->section->ReleaseControls();
    // Repeats the earlier call if an unlocked section of group 0 was met. It is needed when there
    // was none, and when force has to reach strips of a locked group.
    DeactivateStrips(force);
    EnableSmartKeyAreas(false, force);
}

void CKyNodeQV2::DeactivateStrips(bool force)
{
    KyScopedLock held(KyGlobalAppLock());
    if (!force && manager_.IsGroupLocked(0))
        return;
    // Takes the full list and not the visible one, so a strip hidden since its activation is
    // switched off too.
    for (const auto& strip : strips_) {
        strip->section->SetEnabled(false);
        strip->section->Surface().SetAttributeInt32Int32(kVisibleAttribute, 0, kNotifyMode);
    }
    banking_->ClearUnitChannels();
}

CNodeSection* CKyNodeQV2::FindSection(const std::string& name) const
{
    const auto entry = sections_.find(name);
    // The section map keeps ownership: the pointer holds only as long as the entry, and is null
    // for a key without a section.
    return entry != sections_.end() ? entry->second.section.get() : nullptr;
}

// A freeze request is the one event here whose result is set at once. Resync events are only noted
// as flags, which OnThawed collects, and removals are posted.
void CKyNodeQV2::OnCallback(tEVT event, void* first, void* second, void* third, int32_t& result)
{
    if (event == kFreezeRequest) {
        OnFreezeRequest(result);
    } else if (event == kThawed) {
        OnThawed();
    } else if (event == kResyncNeeded || event == kProcessorUnregistered) {
        AddResyncFlags(kResyncWalk);
    } else if (event == kSoftKeyProcessorChanged) {
        // The text lives for the callback only: the copy goes to the worker.
        if (first != nullptr) {
            const tString id = *static_cast<const tString*>(first);
            calls_->Post([id](CKyNodeQV2& node) { node.RefreshSoftKeyProcessor(kSoftKeyProcessorType, id); });
        }
    } else if (event == kUnassigned) {
        LogIdentity("KyNodeQV2: Node UNASSIGNED   %s %S %llu");
        // Set before the removal is posted, so that a resync still queued returns early and the
        // destructor does not unassign the node a second time.
        unregistered_.store(true);
        ScheduleRemoval();
    } else if (event == kUnregistered) {
        LogIdentity("KyNodeQV2: Node UNREGISTERED   %s %S %llu");
        unregistered_.store(true);
        ScheduleRemoval();
    } else {
        OnEntryEvent(event, first, second, third, result);
    }
}

void CKyNodeQV2::ScheduleRemoval()
{
    // Several events can ask for removal, such as a failed walk followed by an unregistration; the
    // exchange lets only the first one post it.
    if (removalPosted_.exchange(true))
        return;
    const CAppInfo identity = identity_;
    PostUnderAppLock([identity] {
        if (CKyNodeManager* manager = CKyNodeManager::Instance())
            manager->RemoveNode(identity);
    });
}

void CKyNodeQV2::OnFreezeRequest(int32_t& result)
{
    // Only tried, never waited for: the library thread must not stand
    // behind the worker. The node's flags are atomic; the lock shows only
    // that no application logic runs now.
    KyLock& lock = KyGlobalAppLock();
    bool locked = false;
    if (lock.TryLock()) {
        locked = true;
        lock.Unlock();
    }
    // Set even when the answer is not ready. Either a thaw without pending flags or the end of a
    // resync clears it.
    frozen_.store(true);
    AddResyncFlags(kResyncFrozen);
    // Ready takes both a free lock and no resync still queued. A free lock alone is not enough, as
    // the queued resync may not have started yet.
    const bool ready = locked && !resyncQueued_.load();
    result = ready ? 1 : 0;
    bool suspension = false;
    // A refusal is remembered until the next ready answer, which clears it. Not ready, ready,
    // ready thus logs suspension as NO, NO, YES.
    if (!ready)
        freezeRefused_.store(true);
    else
        suspension = !freezeRefused_.exchange(false);
    QLS::Log(QLS::kTags<QLS::kInfo>, "KyNodeQV: Node FREEZE request, returning %s (lock:%d, susp:%s) %s %S",
             ready ? "ready" : "NOT ready", int(locked), suspension ? "YES" : "NO", identity_.hostName,
             identity_.application);
}

void CKyNodeQV2::OnThawed()
{
    // Taken and cleared in one step, so a flag added meanwhile is neither lost nor handled twice
    // but waits for the next thaw.
    const uint32_t flags = resyncFlags_.exchange(0);
    if (flags != 0) {
        // Set before the post, so that a freeze request arriving before the resync has run is
        // answered with not ready.
        resyncQueued_.store(true);
        resyncsQueued_.fetch_add(1);
        const uint64_t serial = serial_;
        PostUnderAppLock([serial, flags] {
            if (CKyNodeManager* manager = CKyNodeManager::Instance()) {
                if (CKyNodeQV2* node = manager->FindNodeBySerial(serial))
                    node->Resync(flags);
            }
        });
    } else {
        // With no resync to wait for, the node is unfrozen here and a layout held back can be
        // recalled at once.
        frozen_.store(false);
        layouts_->RecallPendingLayout();
    }
    QLS::Log(QLS::kTags<QLS::kInfo>, "KyNodeQV: Node THAWED, queued resync: %s,   %s %S %llu",
             flags != 0 ? "yes" : "no", identity_.hostName, identity_.application,
             static_cast<unsigned long long>(identity_.processId));
}

// Brings the strips back in line with the application after a thaw. Without the walk flag only the
// strip orders are read again. The frozen and queued flags are cleared at the end even if the node
// is not attached, but not if it is unregistered.
bool CKyNodeQV2::Resync(uint32_t flags)
{
    KyScopedLock held(KyGlobalAppLock());
    if (unregistered_.load())
        return false;
    tERR status = 0;
    if (resyncQueued_.load() && attached_) {
        // The manual assignments by strip key, put back on the strips that
        // are still there.
        const std::vector<CNodeLayouts::AssignmentSnapshot> assignments = layouts_->SnapshotAssignments();
        if ((flags & kResyncWalk) != 0) {
            // The walk marks again each strip it meets, so whatever remains unmarked has left the
            // application or been replaced.
            for (const auto& strip : strips_)
                strip->seen = false;
            // Cleared so that the system section is activated only if this very walk attached it.
            systemAttachedInWalk_ = false;
            status = AttachToProcessors();
            if (status == 0 && systemAttachedInWalk_) {
                if (CKySurfaceQV2System* system = SystemSection())
                    system->Activate();
            }
        }
        // The index moves on only past a strip that stays: with A, B, C and B unseen, removing
        // index 1 brings C to index 1. After a failed walk nothing is removed, because strips not
        // reached would look as if they were gone.
        for (size_t index = 0; status == 0 && index < strips_.size();) {
            CChanStripInfo& strip = *strips_[index];
            if (strip.seen) {
                if ((flags & kResyncWalk) == 0)
                    strip.processor->GetAttributeUint32Int32(kStripOrderAttribute, strip.order, false, false);
                ++index;
            } else {
                RemoveChannelStrip(index);
            }
        }
        // Visible order comes first, then the banking built on it, then the manual assignments
        // that the banking reset would otherwise wipe out.
        RebuildVisibleStrips();
        banking_->ResetBanking(false);
        layouts_->RestoreAssignments(assignments);
        // A node without the focus sets its bank without asking for a strip refresh or a mode
        // update.
        banking_->SetBank(0, manager_.GetFocusedNode() == this
                                 ? CChannelTable::kKindRefreshStrips | CChannelTable::kKindUpdateMode
                                 : 0);
        TakeSelectionAfterResync();
        ActivateStrips();
    }
    // Cleared before the pending layout is recalled, so the recall finds the node no longer
    // frozen.
    frozen_.store(false);
    resyncQueued_.store(false);
    layouts_->RecallPendingLayout();
    if (!freezeRefused_.load())
        manager_.Notify(-1, CKyNodeManager::kNodesChanged, 0, 0);
    return true;
}

// Expects an index within strips_. The erase moves later strips down by one, so indexes held by a
// caller change; the visible list must be rebuilt for new positions.
tERR CKyNodeQV2::RemoveChannelStrip(size_t index)
{
    uint32_t unused = 0;
    KyNodeCommand(kChangesCommand, 1, 0, unused, nullptr, nullptr);
    // This copy keeps the strip alive while it is taken out of both lists; a reference into
    // strips_ would not last past the erase.
    const std::shared_ptr<CChanStripInfo> strip = strips_[index];
    attention_->Forget(*strip);
    UnregisterSurface(&strip->section->Surface());
    std::erase(visibleStrips_, strip);
    strips_.erase(strips_.begin() + ptrdiff_t(index));
    return EndNodeUpdate();
}

// Only marks the strip. The next walk makes a new one for the same processor and Resync then
// removes this one, so it stays usable until that time.
void CKyNodeQV2::MarkStripStale(const tString& processorId)
{
    KyScopedLock held(KyGlobalAppLock());
    // Does nothing once the manager no longer finds this node under its serial.
    if (manager_.FindNodeBySerial(serial_) != this)
        return;
    for (const auto& strip : strips_) {
        if (strip->name == processorId)
            strip->replace = true;
    }
}

tERR CKyNodeQV2::GetApplicationSurfaceData(std::string& bytes)
{
    // Emptied first, so without a link the caller gets an error and no leftover bytes.
    bytes.clear();
    return link_ != nullptr ? link_->GetSurfaceData(bytes) : kERR_NotFound;
}

CKySurfaceQV2System* CKyNodeQV2::SystemSection() const
{
    CNodeSection* section = FindSection(CSectionKeys::kSystem);
    // Null if no system section was made, so callers check before they activate it.
    return section != nullptr ? section->SystemSection() : nullptr;
}

void CKyNodeQV2::Notify(int32_t group, int32_t code, int32_t a, int32_t b)
{
    manager_.Notify(group, code, a, b);
}

void CKyNodeQV2::WithClutchCount(const std::function<void(uint32_t)>& step)
{
    manager_.WithClutchCount(step);
}

void CKyNodeQV2::PostPersonalityNotice(int32_t a, int32_t b, int32_t c, int32_t d, bool flag, int32_t e, uint32_t f,
                                       int32_t g)
{
    // The eight values fill the notice in the order of the parameters, so a change to the order of
    // its fields has to be followed here.
    PostPersonalityNotice(CPersonalityNotice{a, b, c, d, flag, e, f, g});
}

int32_t CKyNodeQV2::GlobalToLocalStrip(int32_t strip, uint32_t unitType)
{
    CUnitChannels* units = manager_.Units();
    if (units == nullptr)
        return -1;
    // The local number is the place within the channels of that unit type: with channels 8, 9 and
    // 10, strip 9 gives 1 and strip 3 gives -1.
    const std::vector<int32_t> channels = units->ChannelsOfType(unitType);
    const auto found = std::find(channels.begin(), channels.end(), strip);
    return found != channels.end() ? int32_t(found - channels.begin()) : -1;
}

void CKyNodeQV2::NotifyStrip(int32_t stripIndex, int32_t item, int32_t a, int32_t b)
{
    manager_.NotifyStrip(stripIndex, item, a, b);
}

void CKyNodeQV2::FireChannelSignal(int32_t channel, int32_t item, int32_t a, int32_t b)
{
    banking_->FireChannelSignal(channel, item, a, b);
}

void CKyNodeQV2::RefreshStripDisplays(int32_t stripIndex, int32_t channel)
{
    // A negative channel stands for every channel that shows the strip. For a strip index out of
    // range that list is empty and no fader is told.
    const std::vector<int32_t> channels = channel < 0 ? GetChanStripIds(stripIndex) : std::vector<int32_t>{channel};
    // The motor faders that show the strip follow the application.
    for (const std::shared_ptr<CUnitPersonality>& personality : CUnitPersonalities::All())
        for (const int32_t shown : channels)
            personality->OnApplicationFader(*this, stripIndex, shown);
}
