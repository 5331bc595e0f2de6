/*
 * Keeps one node per application and decides which of them serves each surface group: the node the
 * group is locked to, or else the focused one. Events for nodes and strips reach listeners at once
 * while the clutch count is zero; otherwise they are held until the last EngageClutch has
 * activated the nodes again. The node table, focus and group entries are guarded by the global
 * lock, the clutch count by its own lock. Locks are taken in the order global, clutch, held
 * events.
 */
#include "surfaceapp/node/CKyNodeManager.h"

#include "surfaceapp/runtime/KyLinkSendScope.h"

#include <algorithm>
#include <utility>

#include "CInternalCommandNodes.h"
#include "CKySmartSwitchCommandAdapter.h"
#include "platform/KyStringBuilders.h"
#include "platform/KyText.h"
#include "platform/QLSLog.h"
#include "surfaceapp/commandsets/CCommandInternal.h"
#include "surfaceapp/commandsets/CRazevCommand.h"
#include "surfaceapp/model/CQV2Surface.h"
#include "surfaceapp/node/CKyNodeQV2.h"
#include "surfaceapp/node/CStripAttention.h"
#include "surfaceapp/node/CSurfaceLockTable.h"
#include "surfaceapp/runtime/KyAppLock.h"
#include "surfaceapp/sections/CKySurfaceQV2System.h"
#include "surfaceapp/service/include/ApplicationFileName.h"

namespace {

// Atomic so that Instance can read it without the global lock. Using the manager safely against
// its destruction still takes that lock, as in NotifyIfPresent.
std::atomic<CKyNodeManager*> g_manager{nullptr};

bool ValidGroup(int32_t group)
{
    // The upper bound is included on purpose: the entry at kGroupCount holds the node assigned
    // last.
    return group >= 0 && group <= CKyNodeManager::kGroupCount;
}

}  // namespace

void CHeldEvents::Hold(const CNodeEvent& event)
{
    KyScopedLock held(KyCheckOutsideLinkSend(lock_));
    pending_.push_back(event);
}

void CHeldEvents::Deliver()
{
    // Fired with the lock let go: a listener may raise an event of its own,
    // which takes the clutch lock before this one.
    std::vector<CNodeEvent> events;
    {
        KyScopedLock held(KyCheckOutsideLinkSend(lock_));
        // Leaves pending_ empty, so an event held during the delivery waits for the next Deliver
        // and is not added to the list being walked.
        events.swap(pending_);
    }
    for (const CNodeEvent& event : events)
        signal.Fire(event);
}

// The callbacks installed here capture this manager, so the destructor has to take each of them
// out again.
CKyNodeManager::CKyNodeManager(CNodeManagerSettings settings) : settings_(std::move(settings))
{
    KyScopedLock held(KyGlobalAppLock());
    g_manager.store(this);
    KyPublishGlobalAppLock(true);
    // The command sets trace actions as node events for all surface groups.
    CCommandInternal::SetEventSink([this](int32_t code, int32_t a, int32_t b) { Notify(-1, code, a, b); });
    // Internal commands act on the nodes.
    CCommandInternal::SetNodes(MakeInternalCommandNodes(*this));
    // Protocol commands read from command sets reach the smart keys.
    CRazevCommand::SetAdapterMaker(
        [](int32_t sectionType) { return std::make_unique<CKySmartSwitchCommandAdapter>(sectionType); });
    // Saved settings and activated system sections push the options to
    // every node's system switches.
    CDeravuSettings::InstallOptionsPush([this](const CDeravuSettings::OptionValues& values) { PushOptions(values); });
}

CKyNodeManager::~CKyNodeManager()
{
    // The retry thread posts under nothing of ours: stop it before the lock.
    retryTimer_.Stop();
    CDeravuSettings::InstallOptionsPush(nullptr);
    KyScopedLock held(KyGlobalAppLock());
    CCommandInternal::SetEventSink(nullptr);
    CCommandInternal::SetNodes(nullptr);
    CRazevCommand::SetAdapterMaker(nullptr);
    // Set before ClearAll, because DeleteEntry ends in ReleaseSurfaceLocks, which reads it.
    closing_ = true;
    ClearAll(true);
    KyPublishGlobalAppLock(false);
    // Cleared after the nodes are gone, so code that runs during their deletion can still reach
    // the manager through Instance.
    g_manager.store(nullptr);
}

void CKyNodeManager::PushOptions(const CDeravuSettings::OptionValues& values)
{
    KyScopedLock held(KyGlobalAppLock());
    for (CKyNodeQV2* node : Nodes()) {
        CKySurfaceQV2System* system = node->SystemSection();
        if (system == nullptr)
            continue;
        CDeravuSettings::ApplyToSystemSwitches(values, [system](int32_t switchIndex, int32_t value) {
            system->RequestSwitchState(switchIndex, uint16_t(value));
        });
    }
}

CKyNodeManager* CKyNodeManager::Instance()
{
    return g_manager.load();
}

void CKyNodeManager::NotifyIfPresent(int32_t group, int32_t code, int32_t a, int32_t b)
{
    // Taken before Instance is read. The destructor clears the pointer under the same lock, so the
    // manager can't go away between the test and the call.
    KyScopedLock held(KyGlobalAppLock());
    if (CKyNodeManager* manager = Instance())
        manager->Notify(group, code, a, b);
}

void CKyNodeManager::ClearAll(bool quiet)
{
    KyScopedLock held(KyGlobalAppLock());
    // Starts from begin() each time, since DeleteEntry erases the entry and makes iterators into
    // the table invalid.
    while (!nodes_.empty())
        DeleteEntry(nodes_.begin());
    if (!quiet)
        Notify(-1, kNodesChanged, 0, 0);
}

// An application that already has an entry keeps its node and serial, and the link passed in is
// then dropped unused. In both cases the node gets the focus and is attached. The previously
// focused node is not deactivated here; AssignFocusedLink does that first.
int32_t CKyNodeManager::AssignNode(std::unique_ptr<CAppNodeLink> link, const CAppInfo& identity, int32_t attachArgument)
{
    KyScopedLock held(KyGlobalAppLock());
    auto entry = std::find_if(nodes_.begin(), nodes_.end(),
                              [&](const NodeEntry& e) { return e.identity.SameApplication(identity); });
    if (entry == nodes_.end()) {
        auto node = std::make_unique<CKyNodeQV2>(*this, std::move(link), identity, nextSerial_++);
        nodes_.push_back({identity, std::move(node)});
        // Fetched anew because push_back may have moved the table.
        entry = std::prev(nodes_.end());
    }
    CKyNodeQV2* node = entry->node.get();
    // Set before attaching, so anything raised from there already finds this node as the focused
    // one.
    focused_ = node;
    groupNodes_[kGroupCount] = node;
    node->AttachToApplication(identity, attachArgument, 0);
    Notify(0, kNodesChanged, 0, 0);
    return 0;
}

void CKyNodeManager::ReattachAllNodes(bool keepAssignment)
{
    KyScopedLock held(KyGlobalAppLock());
    // Every node is attached again with its stored identity, but only the focused one is
    // activated, once its attachment is done.
    for (size_t i = 0; i < nodes_.size(); ++i) {
        CKyNodeQV2* node = nodes_[i].node.get();
        node->RebuildSmartKeyAreas();
        node->AttachToApplication(nodes_[i].identity, 0, keepAssignment ? 3 : 1);
        if (node == focused_)
            node->Activate();
    }
    Notify(0, kNodesChanged, 0, 0);
}

// Group entries are left alone, so a locked group keeps its node while the others have none until
// the next assignment.
void CKyNodeManager::DeactivateFocusedNode()
{
    KyScopedLock held(KyGlobalAppLock());
    if (focused_ == nullptr)
        return;
    focused_->Deactivate(false);
    focused_ = nullptr;
    Notify(0, kNodesChanged, 0, 0);
}

// Deletes one node and everything that names it. The entry passed in and other iterators into the
// table are invalid afterwards. Callers hold the global lock.
void CKyNodeManager::DeleteEntry(std::vector<NodeEntry>::iterator entry)
{
    // Taken out of the table first: what the node's destructor raises sees
    // the table without it.
    std::unique_ptr<CKyNodeQV2> node = std::move(entry->node);
    nodes_.erase(entry);
    // Remembered here because focused_ is cleared before the command set is reloaded at the end.
    const bool wasFocused = focused_ == node.get();
    // The units go dark for an application that is gone: what its node lit
    // on them (the personalities' mode and page keys, its strips) would
    // otherwise stay until another node is activated.
    if (wasFocused && node != nullptr)
        node->Deactivate(false);
    if (wasFocused)
        focused_ = nullptr;
    // No slot may keep naming a deleted node, a locked group's included;
    // the lock table lets go of the locked groups too (their saved locks
    // stay for the application's return).
    std::vector<int32_t> lockedGroups;
    for (int32_t group = 0; group <= kGroupCount; ++group) {
        if (groupNodes_[group] != node.get())
            continue;
        groupNodes_[group] = nullptr;
        if (group < kGroupCount)
            lockedGroups.push_back(group);
    }
    // Destroyed only once the table, the focus and the group entries no longer name it, so no
    // lookup made by its destructor can return it.
    node.reset();
    ReleaseSurfaceLocks(lockedGroups);
    if (wasFocused && settings_.reloadCommandSet)
        settings_.reloadCommandSet();
}

void CKyNodeManager::RemoveNode(const CAppInfo& identity)
{
    KyScopedLock held(KyGlobalAppLock());
    const auto entry = std::find_if(nodes_.begin(), nodes_.end(),
                                    [&](const NodeEntry& e) { return e.identity.SameApplication(identity); });
    if (entry != nodes_.end())
        DeleteEntry(entry);
}

void CKyNodeManager::RemoveNodesNamed(const std::string& hostName)
{
    KyScopedLock held(KyGlobalAppLock());
    for (auto entry = nodes_.begin(); entry != nodes_.end();) {
        if (entry->identity.hostName == hostName) {
            // The position is kept as an index because the iterator doesn't survive the erase.
            // After entry 2 is deleted, the next one has moved to index 2 and is tested there.
            const size_t index = size_t(entry - nodes_.begin());
            DeleteEntry(entry);
            entry = nodes_.begin() + ptrdiff_t(index);
        } else {
            ++entry;
        }
    }
}

void CKyNodeManager::RemoveNodesOfHost(const tString& hostName)
{
    RemoveNodesNamed(KyNarrowFromWString(hostName));
}

// Locks the group to whichever node has the focus now. Without one it returns kNothingFound; a
// group out of range changes nothing and returns 0.
int32_t CKyNodeManager::LockSurfaceGroup(int32_t group)
{
    KyScopedLock held(KyGlobalAppLock());
    if (focused_ == nullptr)
        return kNothingFound;
    if (ValidGroup(group))
        groupNodes_[group] = focused_;
    return 0;
}

void CKyNodeManager::UnlockSurfaceGroup(int32_t group, bool noActivate)
{
    KyScopedLock held(KyGlobalAppLock());
    if (!ValidGroup(group))
        return;
    CKyNodeQV2* locked = groupNodes_[group];
    // If the locked node also has the focus, the group goes on being served by the same node and
    // nothing has to be switched. Otherwise the focused node is activated, unless noActivate is
    // set, and for group 0 the locked node first gives up its strips.
    if (locked != nullptr && locked != focused_) {
        if (group == 0)
            locked->DeactivateStrips(true);
        if (!noActivate && focused_ != nullptr)
            focused_->Activate();
    }
    groupNodes_[group] = nullptr;
}

bool CKyNodeManager::HasNodeForSurface(int32_t group)
{
    return GetNodeForSurface(group) != nullptr;
}

// A group that is out of range or not locked gets the focused node, so the result is null only if
// there is no focus either.
CKyNodeQV2* CKyNodeManager::GetNodeForSurface(int32_t group)
{
    KyScopedLock held(KyGlobalAppLock());
    if (ValidGroup(group) && groupNodes_[group] != nullptr)
        return groupNodes_[group];
    return focused_;
}

// An unknown unit gives false here, while GetNodeForUnit treats it as group 0. Callers that must
// tell the two apart ask this first.
bool CKyNodeManager::HasNodeForUnit(int32_t sectionIndex)
{
    KyScopedLock held(KyGlobalAppLock());
    CQV2Surface* root = CQV2Surface::Current();
    const auto section = root != nullptr ? root->GetSection(sectionIndex) : nullptr;
    return section != nullptr && HasNodeForSurface(section->GetSurfaceGroup());
}

CKyNodeQV2* CKyNodeManager::GetNodeForUnit(int32_t sectionIndex)
{
    KyScopedLock held(KyGlobalAppLock());
    CQV2Surface* root = CQV2Surface::Current();
    const auto section = root != nullptr ? root->GetSection(sectionIndex) : nullptr;
    return GetNodeForSurface(section != nullptr ? section->GetSurfaceGroup() : 0);
}

CKyNodeQV2* CKyNodeManager::GetFocusedNode()
{
    KyScopedLock held(KyGlobalAppLock());
    return focused_;
}

bool CKyNodeManager::IsGroupLocked(int32_t group)
{
    KyScopedLock held(KyGlobalAppLock());
    // The entry at kGroupCount is left out: AssignNode fills it with the latest node, which is no
    // lock.
    return group >= 0 && group < kGroupCount && groupNodes_[group] != nullptr;
}

// Serials are counted up and given to new nodes only, so a caller can keep one in place of a
// pointer and gets null once the node is deleted.
CKyNodeQV2* CKyNodeManager::FindNodeBySerial(uint64_t serial)
{
    KyScopedLock held(KyGlobalAppLock());
    for (const NodeEntry& entry : nodes_) {
        if (entry.node->Serial() == serial)
            return entry.node.get();
    }
    return nullptr;
}

size_t CKyNodeManager::NodeCount()
{
    KyScopedLock held(KyGlobalAppLock());
    return nodes_.size();
}

// The list is a copy, so it can be walked while the table changes, but its pointers are not owned.
// Hold the global lock around the call and the walk to keep the nodes alive.
std::vector<CKyNodeQV2*> CKyNodeManager::Nodes()
{
    KyScopedLock held(KyGlobalAppLock());
    std::vector<CKyNodeQV2*> nodes;
    for (const NodeEntry& entry : nodes_)
        nodes.push_back(entry.node.get());
    return nodes;
}

void CKyNodeManager::Notify(int32_t group, int32_t code, int32_t a, int32_t b)
{
    KyScopedLock held(KyGlobalAppLock());
    Raise(group, code, a, b, nodeEvents_);
}

// Unlike Notify, this takes no global lock; the clutch lock in Raise is enough to choose between
// firing and holding.
void CKyNodeManager::NotifyStrip(int32_t strip, int32_t code, int32_t a, int32_t b)
{
    Raise(strip, code, a, b, stripEvents_);
}

void CKyNodeManager::Raise(int32_t first, int32_t code, int32_t a, int32_t b, CHeldEvents& events)
{
    // Held over both the test and the outcome, so the clutch can't change in between and leave an
    // event held after the delivery. Listeners fired directly therefore run under this lock.
    KyScopedLock clutch(KyCheckOutsideLinkSend(clutchLock_));
    if (clutchCount_ == 0)
        events.signal.Fire({first, code, a, b});
    else
        events.Hold({first, code, a, b});
}

CNodeEventConnection CKyNodeManager::ConnectNodeEvents(CNodeEventSignal::Listener listener)
{
    return nodeEvents_.signal.Connect(std::move(listener));
}

CNodeEventConnection CKyNodeManager::ConnectStripEvents(CNodeEventSignal::Listener listener)
{
    return stripEvents_.signal.Connect(std::move(listener));
}

// Calls nest, and only the step from 0 to 1 deactivates the nodes. The count is raised first, so
// events raised by the deactivation are already held.
void CKyNodeManager::DisengageClutch()
{
    KyScopedLock held(KyGlobalAppLock());
    bool first = false;
    {
        KyScopedLock clutch(KyCheckOutsideLinkSend(clutchLock_));
        first = clutchCount_++ == 0;
    }
    if (first)
        OnClutchDisengaged();
}

void CKyNodeManager::EngageClutch()
{
    KyScopedLock held(KyGlobalAppLock());
    bool last = false;
    {
        KyScopedLock clutch(KyCheckOutsideLinkSend(clutchLock_));
        // An engage without a matching disengage is ignored; otherwise the count would go below
        // zero.
        if (clutchCount_ == 0)
            return;
        // With two disengages outstanding, the first engage leaves 1 and does nothing more; the
        // second reaches 0 and brings the nodes back. The clutch lock is released before that work
        // starts.
        last = --clutchCount_ == 0;
    }
    if (last)
        OnClutchEngaged();
}

uint32_t CKyNodeManager::ClutchCount()
{
    KyScopedLock clutch(KyCheckOutsideLinkSend(clutchLock_));
    return clutchCount_;
}

// The count can't change while step runs. The step must not wait for the global lock, since
// DisengageClutch and EngageClutch take that one before the clutch lock.
void CKyNodeManager::WithClutchCount(const std::function<void(uint32_t)>& step)
{
    KyScopedLock clutch(KyCheckOutsideLinkSend(clutchLock_));
    step(clutchCount_);
}

// A node that serves several groups appears once, so it is activated or deactivated once. Callers
// hold the global lock to keep the groups steady between the lookups.
std::vector<CKyNodeQV2*> CKyNodeManager::DistinctGroupNodes()
{
    std::vector<CKyNodeQV2*> nodes;
    for (int32_t group = 0; group < kGroupCount; ++group) {
        CKyNodeQV2* node = GetNodeForSurface(group);
        if (node != nullptr && std::find(nodes.begin(), nodes.end(), node) == nodes.end())
            nodes.push_back(node);
    }
    return nodes;
}

void CKyNodeManager::OnClutchDisengaged()
{
    for (CKyNodeQV2* node : DistinctGroupNodes())
        node->Deactivate(true);
}

// The nodes are live before listeners hear the held events, node events before strip events. The
// count is already 0 here, so what activation raises is fired directly, ahead of the held ones.
void CKyNodeManager::OnClutchEngaged()
{
    for (CKyNodeQV2* node : DistinctGroupNodes())
        node->Activate();
    nodeEvents_.Deliver();
    stripEvents_.Deliver();
    // Looked up again, because a listener may have changed which nodes serve the groups.
    for (CKyNodeQV2* node : DistinctGroupNodes())
        node->Attention().FlushHeldStripUpdates();
}

// If the application's node isn't found, it returns false with the present focus untouched; only
// AssignFocusedLink deactivates the old node.
bool CKyNodeManager::AssignFocusedNode(const CAppInfo& identity, const std::string& nodeKey)
{
    KyScopedLock held(KyGlobalAppLock());
    tERR status = 0;
    std::unique_ptr<CAppNodeLink> link = FindApplicationNode(nodeKey, status);
    if (link == nullptr) {
        QLS::Log(QLS::kTags<QLS::kInfo>, "KyNodeManager: no node %s (%d)", nodeKey, status);
        return false;
    }
    AssignFocusedLink(std::move(link), identity);
    return true;
}

void CKyNodeManager::AssignFocusedLink(std::unique_ptr<CAppNodeLink> link, const CAppInfo& identity)
{
    KyScopedLock held(KyGlobalAppLock());
    // Must come before AssignNode, which moves the focus and would leave the old node active on
    // the units.
    if (focused_ != nullptr)
        focused_->Deactivate(false);
    AssignNode(std::move(link), identity, 0);
    // The focused application's command set goes onto the units with its
    // node live: the units' sections and channels serve it from now on, not
    // only from the next engage of the clutch.
    if (focused_ != nullptr)
        focused_->Activate();
}

std::string CKyNodeManager::AppsetPath(const CAppInfo& identity) const
{
    const std::string file = ApplicationFileName(KyNarrowString(identity.application), ".xml");
    if (settings_.commandSetFolder.empty())
        return file;
    return settings_.commandSetFolder + "/" + file;
}

// Called once the group entries are cleared, so the lock table lets go of groups that no longer
// name the node.
void CKyNodeManager::ReleaseSurfaceLocks(const std::vector<int32_t>& groups)
{
    // The manager's end deletes its nodes without an event: the table is
    // not told either (the locks end with the process).
    CSurfaceLockTable* table = CSurfaceLockTable::Existing();
    if (table == nullptr || closing_)
        return;
    for (const int32_t group : groups)
        table->Unlock(group, 0);
}
