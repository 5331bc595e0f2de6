/*
 * Answers the views' requests by finding a node, then one of its sections, and passing the item on
 * to it. GetNode picks the node from the flags, GetNodeForSurface by surface group; for channel
 * items AdjustFlags and StripSection then settle which strip is meant. The manager pointer is read
 * again at each node lookup, so a request follows the manager that exists at that moment. Requests
 * that look up a node hold the global application lock until they are done with it, and the
 * helpers take it again inside, so the lock has to be re-entrant.
 */
#include "surfaceapp/nodeinfo/CQV2NodeInfo.h"

#include <limits>
#include <utility>

#include "client/KyClientText.h"
#include "surfaceapp/config/CDeravuSettings.h"
#include "surfaceapp/node/CKyNodeManager.h"
#include "surfaceapp/node/CKyNodeQV2.h"
#include "surfaceapp/node/CNodeBanking.h"
#include "surfaceapp/node/CNodeLayouts.h"
#include "surfaceapp/node/CStripAttention.h"
#include "surfaceapp/nodeinfo/CNodeInfoService.h"
#include "surfaceapp/runtime/KyAppLock.h"
#include "surfaceapp/sections/CKySurfaceQV2Monitor.h"
#include "surfaceapp/sections/CKySurfaceQV2Transport.h"

namespace {

// Surface groups: the entire surface, monitor and control room, transport.
constexpr int32_t kEntireSurface = 0;
constexpr int32_t kMonitorGroup = 1;
constexpr int32_t kTransportGroup = 2;

// Both ends belong to the range.
bool InRange(int32_t item, int32_t first, int32_t last)
{
    return item >= first && item <= last;
}

bool IsSystemMode(int32_t mode)
{
    return mode == CQV2NodeInfo::kSystemMode || mode == CQV2NodeInfo::kSystemModeAlternate;
}

}  // namespace

CQV2NodeInfo::CQV2NodeInfo(std::shared_ptr<CUnitPersonality> personality) : personality_(std::move(personality))
{
    Refresh();
}

void CQV2NodeInfo::Refresh()
{
    KyScopedLock held(KyGlobalAppLock());
    nodes_ = CKyNodeManager::Instance();
}

// The answer and nodes_ hold good only while the caller keeps the lock, because Refresh releases
// its own hold on return.
bool CQV2NodeInfo::HasNodeManager()
{
    // The manager read before may have gone since, and another taken its
    // place: the accessor follows the one that exists now.
    Refresh();
    return nodes_ != nullptr;
}

CKyNodeQV2* CQV2NodeInfo::GetNode(uint32_t flags)
{
    KyScopedLock held(KyGlobalAppLock());
    if (!HasNodeManager())
        return nullptr;
    // The focused flag wins over the others and has no fallback: neither the entire surface's node
    // nor the last assigned one is tried after it.
    if ((flags & kFocusedNode) != 0)
        return nodes_->GetFocusedNode();
    if (CKyNodeQV2* node = nodes_->GetNodeForSurface(kEntireSurface))
        return node;
    // The manager's slot after the groups holds the node assigned last.
    return (flags & kLastAssigned) != 0 ? nodes_->GetNodeForSurface(CKyNodeManager::kGroupCount) : nullptr;
}

CKyNodeQV2* CQV2NodeInfo::GetNodeForSurface(int32_t group)
{
    KyScopedLock held(KyGlobalAppLock());
    // Valid groups run from 0 to kGroupCount - 1. The slot at kGroupCount itself is refused here;
    // GetNode reads it straight from the manager.
    if (!HasNodeManager() || group < 0 || group >= CKyNodeManager::kGroupCount)
        return nullptr;
    return nodes_->GetNodeForSurface(group);
}

// Takes no lock: the caller needs to hold it already for the node reference to stay good.
CAppInfo CQV2NodeInfo::GetAppInfo(const CKyNodeQV2& node)
{
    return node.Identity();
}

int32_t CQV2NodeInfo::GetStripCount(uint32_t flags)
{
    KyScopedLock held(KyGlobalAppLock());
    CKyNodeQV2* node = GetNode(flags);
    return node != nullptr ? int32_t(node->VisibleStrips().size()) : 0;
}

// The lock taken by GetNodeForSurface ends when it returns, so the caller must hold it for as long
// as it uses the section.
CNodeSection* CQV2NodeInfo::GroupSection(int32_t group, const char* key)
{
    CKyNodeQV2* node = GetNodeForSurface(group);
    return node != nullptr ? node->FindSection(key) : nullptr;
}

CNodeSection* CQV2NodeInfo::ChosenSection(uint32_t flags, const char* key)
{
    CKyNodeQV2* node = GetNode(flags);
    return node != nullptr ? node->FindSection(key) : nullptr;
}

// Unlike the public GetModeFlag1, this does not require a node on the entire surface.
bool CQV2NodeInfo::PersonalityModeFlag1()
{
    return personality_ != nullptr && personality_->GetModeFlag1();
}

// Only ever adds kChannelFollows. That bit also completes the selected-strip pair StripSection
// tests: item 25 with flags 0x0004 becomes 0x0006 outside the first mode, and so reads the
// selected strip instead of the strip argument. In the first mode item 25 keeps 0x0004 and items 4
// and 6 gain the bit.
uint32_t CQV2NodeInfo::AdjustFlags(tItemID item, uint32_t flags)
{
    // A personality in its first mode shows the selected strip's name and
    // fader text; otherwise the knob items follow the channel lookup.
    if (PersonalityModeFlag1()) {
        if (item == 4 || item == 6)
            flags |= kChannelFollows;
    } else if (InRange(item, 20, 30)) {
        flags |= kChannelFollows;
    }
    return flags;
}

// Expects flags that have been through AdjustFlags, and a caller that holds the lock while it uses
// the plain pointer returned.
CNodeSection* CQV2NodeInfo::StripSection(CKyNodeQV2& node, int32_t strip, uint32_t flags, int32_t mode)
{
    std::shared_ptr<CKyNodeQV2::CChanStripInfo> info;
    // Both bits are needed, and together they win over kStripByPosition and ignore the strip
    // argument. kSelectedStrip alone changes nothing here: the strip is then read as a position or
    // a channel as usual.
    if ((flags & (kChannelFollows | kSelectedStrip)) == (kChannelFollows | kSelectedStrip))
        info = node.Attention().GetSurfaceSelectedStrip();
    else if ((flags & kStripByPosition) != 0)
        info = node.Banking().GetChanStrip(strip);
    else
        info = node.Banking().GetStripForChannel(personality_.get(), strip, (flags & kChannelFollows) != 0, mode);
    return info != nullptr ? info->section.get() : nullptr;
}

int32_t CQV2NodeInfo::GetItemValue(int32_t strip, tItemID item, int32_t argument, uint32_t flags, int32_t mode)
{
    KyScopedLock held(KyGlobalAppLock());
    CSectionPersonality* asked = personality_ != nullptr ? personality_->SectionPersonality() : nullptr;
    // Tested before the item ranges, so strip -3 reaches the grader whatever the item number is,
    // and the item is passed on unshifted.
    if (strip == kColorGraderStrip) {
        CNodeSection* grader = ChosenSection(flags, CSectionKeys::kColorGrader);
        return grader != nullptr ? grader->GetItemValue(item, argument, flags, asked, mode) : 0;
    }
    // The monitor section counts its items from 0: item 37 is asked for as 37 - 35 = 2. The flags
    // play no part in choosing the node, which is the monitor group's.
    if (InRange(item, kFirstMonitorItem, kLastMonitorItem)) {
        CNodeSection* monitor = GroupSection(kMonitorGroup, CSectionKeys::kMonitor);
        return monitor != nullptr ? monitor->GetItemValue(item - kFirstMonitorItem, argument, flags, asked, mode) : 0;
    }
    if (item == kAssignableKnobItem) {
        CNodeSection* knob = GroupSection(kTransportGroup, CSectionKeys::kAssignableKnob);
        return knob != nullptr ? knob->GetItemValue(0, argument, flags, asked, mode) : 0;
    }
    CKyNodeQV2* node = GetNode(flags);
    if (node == nullptr)
        return 0;
    // The system section takes the place of the strip lookup, so the strip argument is not used
    // and the flags go on as the caller gave them.
    if (IsSystemMode(mode)) {
        CNodeSection* system = node->FindSection(CSectionKeys::kSystem);
        return system != nullptr ? system->GetItemValue(item, argument, flags, asked, mode) : 0;
    }
    flags = AdjustFlags(item, flags);
    // Transport items 31 to 34 have no route of their own in this method and come through here
    // like strip items, unlike in GetItemText.
    if (CNodeSection* section = StripSection(*node, strip, flags, mode))
        return section->GetItemValue(item, argument, flags, asked, mode);
    // What a strip display shows with no strip behind it.
    if (item == 0)
        return kNoStripDefaultItem0;
    return item == 23 ? kNoStripDefaultItem23 : 0;
}

// Items without a section of their own keep 0 to 255, and so does a monitor item while there is no
// monitor section.
void CQV2NodeInfo::GetItemRange(tItemID item, uint32_t& low, uint32_t& high)
{
    KyScopedLock held(KyGlobalAppLock());
    low = 0;
    high = 255;
    if (InRange(item, kFirstMonitorItem, kLastMonitorItem)) {
        if (CNodeSection* monitor = GroupSection(kMonitorGroup, CSectionKeys::kMonitor))
            monitor->GetItemRange(item - kFirstMonitorItem, low, high);
    } else if (item == kAssignableKnobItem && GetNodeForSurface(kTransportGroup) != nullptr) {
        // With a transport node the range starts as 0 to 0, which is what remains if that node has
        // no knob section. Without a transport node 0 to 255 stands.
        low = 0;
        high = 0;
        if (CNodeSection* knob = GroupSection(kTransportGroup, CSectionKeys::kAssignableKnob))
            knob->GetItemRange(0, low, high);
    }
}

void CQV2NodeInfo::GetItemText(tString& out, int32_t strip, tItemID item, int32_t argument, uint32_t flags,
                               int32_t mode)
{
    KyScopedLock held(KyGlobalAppLock());
    // Cleared first, so a route that ends without a node or section leaves an empty text and not
    // the caller's old one.
    out.clear();
    CSectionPersonality* asked = personality_ != nullptr ? personality_->SectionPersonality() : nullptr;
    CNodeSection* routed = nullptr;
    int32_t routedItem = item;
    // The strip goes in the argument's place and the caller's own argument is dropped. The item
    // number is not shifted, unlike the transport and monitor items below.
    if (InRange(item, kFirstColorGraderItem, kLastColorGraderItem)) {
        // The grader's texts name their knob or column by the strip argument.
        if (CNodeSection* grader = ChosenSection(flags, CSectionKeys::kColorGrader))
            out = grader->GetItemText(item, strip, flags, asked, mode);
        return;
    }
    // From here each branch sets a section and the item number that section knows, and the call at
    // the end is shared. Transport item 33, for example, becomes item 2 of the transport section.
    if (InRange(item, kFirstTransportItem, kLastTransportItem)) {
        routed = GroupSection(kTransportGroup, CSectionKeys::kTransport);
        routedItem = item - kFirstTransportItem;
    } else if (InRange(item, kFirstMonitorItem, kLastMonitorItem)) {
        routed = GroupSection(kMonitorGroup, CSectionKeys::kMonitor);
        routedItem = item - kFirstMonitorItem;
    } else if (item == kAssignableKnobItem) {
        routed = GroupSection(kTransportGroup, CSectionKeys::kAssignableKnob);
        routedItem = 0;
    } else {
        CKyNodeQV2* node = GetNode(flags);
        if (node == nullptr)
            return;
        flags = AdjustFlags(item, flags);
        // With kStripByPosition the strip argument is no channel, so it cannot be used to look up
        // a touch state. The banking's own touch bits are translated into this class's flags,
        // which the section then receives.
        if ((flags & kStripByPosition) == 0) {
            // The channel's touch state; a channel outside the units' reads 0.
            const uint32_t touched = node->Banking().GetStripFlags(strip);
            if ((touched & CNodeBanking::kKnobTouched) != 0)
                flags |= kKnobTouched;
            if ((touched & CNodeBanking::kFaderTouched) != 0)
                flags |= kFaderTouched;
        }
        routed =
            IsSystemMode(mode) ? node->FindSection(CSectionKeys::kSystem) : StripSection(*node, strip, flags, mode);
    }
    if (routed != nullptr)
        out = routed->GetItemText(routedItem, argument, flags, asked, mode);
}

// Only the monitor items are routed away here. Any other item, the assignable knob's included,
// acts on a channel strip.
void CQV2NodeInfo::DoItemAction(int32_t strip, tItemID item, int32_t argument, uint32_t flags, int32_t value)
{
    KyScopedLock held(KyGlobalAppLock());
    CSectionPersonality* asked = personality_ != nullptr ? personality_->SectionPersonality() : nullptr;
    if (InRange(item, kFirstMonitorItem, kLastMonitorItem)) {
        if (CNodeSection* monitor = GroupSection(kMonitorGroup, CSectionKeys::kMonitor))
            monitor->DoItemAction(item - kFirstMonitorItem, argument, flags, asked, value);
        return;
    }
    CKyNodeQV2* node = GetNode(flags);
    if (node == nullptr)
        return;
    flags = AdjustFlags(item, flags);
    // Mode 0 is neither of the system modes, so an action does not reach the system section by way
    // of a mode.
    if (CNodeSection* section = StripSection(*node, strip, flags, 0))
        section->DoItemAction(item, argument, flags, asked, value);
}

void CQV2NodeInfo::SetMonitorValue(uint32_t selector, uint32_t position)
{
    KyScopedLock held(KyGlobalAppLock());
    CNodeSection* section = GroupSection(kMonitorGroup, CSectionKeys::kMonitor);
    CKySurfaceQV2Monitor* monitor = section != nullptr ? section->MonitorSection() : nullptr;
    // A selector above 2147483647 would turn negative in the cast below, so it is dropped.
    if (monitor != nullptr && selector <= uint32_t(std::numeric_limits<int32_t>::max()))
        monitor->PressArrayMember(int32_t(selector), position);
}

CAppInfo CQV2NodeInfo::FocusedApp()
{
    CAppInfo app;
    // The shared pointer keeps the service alive through the call even if it is withdrawn
    // meanwhile. With none published the answer is a default record.
    if (const std::shared_ptr<CNodeInfoService> service = CNodeInfoService::Current())
        service->GetFocusedAppInfo(app);
    return app;
}

void CQV2NodeInfo::GetNodeName(tString& out, uint32_t flags)
{
    KyScopedLock held(KyGlobalAppLock());
    CKyNodeQV2* node = GetNode(flags);
    // The fallback covers a missing node only: a node whose application name is empty still
    // answers with that empty name.
    out = node != nullptr ? node->Identity().application : FocusedApp().application;
}

void CQV2NodeInfo::GetNodeWorkstationName(tString& out, uint32_t flags)
{
    KyScopedLock held(KyGlobalAppLock());
    CKyNodeQV2* node = GetNode(flags);
    out = WideFromUtf8((node != nullptr ? node->Identity().hostName : FocusedApp().hostName).c_str());
}

void CQV2NodeInfo::GetNodeAppName(tString& out, uint32_t flags)
{
    KyScopedLock held(KyGlobalAppLock());
    // Without kLastAssigned no node is looked up at all, even if other flags such as kFocusedNode
    // are set.
    if ((flags & kLastAssigned) == 0) {
        out = FocusedApp().application;
        return;
    }
    CKyNodeQV2* node = GetNode(flags);
    out = node != nullptr ? node->Identity().application : tString();
}

// The running service is told first, then the strips are banked again, and the entry is stored
// last. Without a service the entry is still stored, and without settings the service is still
// told.
void CQV2NodeInfo::SetPreference(int32_t index, bool value, bool /*saveAsSettings*/)
{
    KyScopedLock held(KyGlobalAppLock());
    const std::shared_ptr<CNodeInfoService> service = CNodeInfoService::Current();
    if (index == CDeravuSettings::kSelectViaTouch && service != nullptr)
        service->SetSelectViaTouch(value);
    if (index == CDeravuSettings::kUnifiedBanking) {
        if (service != nullptr)
            service->SetUnifiedBanking(value);
        // Banking is handed to the node's worker calls and not done directly here. The lambda
        // works on the node it is given and captures nothing, so it does not depend on this
        // accessor.
        if (CKyNodeQV2* node = GetNode(0))
            node->WorkerCalls().Run([](CKyNodeQV2& banked) { banked.Banking().SetBank(0, 3); });
    }
    // The settings and the configuration file are one file here: either
    // way the entry is written out.
    if (CDeravuSettings* settings = CDeravuSettings::Current()) {
        settings->SetBool(index, value);
        // The qualified name picks the base class's Save even if CDeravuSettings has one of its
        // own.
        settings->CConfigFile::Save();
    }
}

// The personality's flag counts only while a node serves the entire surface; without one the
// answer is false, even if the personality has its mode set. The two methods below follow the same
// rule.
bool CQV2NodeInfo::GetModeFlag1()
{
    KyScopedLock held(KyGlobalAppLock());
    return personality_ != nullptr && GetNodeForSurface(kEntireSurface) != nullptr && personality_->GetModeFlag1();
}

bool CQV2NodeInfo::GetModeFlag2()
{
    KyScopedLock held(KyGlobalAppLock());
    return personality_ != nullptr && GetNodeForSurface(kEntireSurface) != nullptr && personality_->GetModeFlag2();
}

bool CQV2NodeInfo::GetModeFlag3()
{
    KyScopedLock held(KyGlobalAppLock());
    return personality_ != nullptr && GetNodeForSurface(kEntireSurface) != nullptr && personality_->GetModeFlag3();
}

// The plural flags only choose the node; the single flag is passed through to the banking.
int32_t CQV2NodeInfo::GetStripNumber(int32_t channel, bool askPersonality, uint32_t flags, int32_t flag)
{
    KyScopedLock held(KyGlobalAppLock());
    CKyNodeQV2* node = GetNode(flags);
    return node != nullptr ? node->Banking().GetStripNumber(channel, askPersonality, flag) : -1;
}

int32_t CQV2NodeInfo::GetSelectedStripNumber()
{
    KyScopedLock held(KyGlobalAppLock());
    CKyNodeQV2* node = GetNodeForSurface(kEntireSurface);
    if (node == nullptr)
        return -1;
    const std::shared_ptr<CKyNodeQV2::CChanStripInfo> attention = node->Attention().GetAttentionStrip();
    // The answer is a position among the node's strips, not a channel number.
    return attention != nullptr ? node->VisiblePosition(*attention) : -1;
}

void CQV2NodeInfo::GetLayoutNames(std::vector<tString>& names)
{
    KyScopedLock held(KyGlobalAppLock());
    names.clear();
    CKyNodeQV2* node = GetNode(kLastAssigned);
    if (node == nullptr)
        return;
    // One entry is added per slot, used or not, so an index into the list is also the slot number.
    for (int32_t slot = 0; slot < CNodeLayouts::kSlotCount; ++slot) {
        tString name;
        // An empty slot reads as the empty name: it is shown as unused.
        if (!node->Layouts().GetLayout(slot, name))
            name = kUnusedLayout;
        names.push_back(std::move(name));
    }
}

void CQV2NodeInfo::GetLayoutName(tString& out, int32_t slot)
{
    KyScopedLock held(KyGlobalAppLock());
    out.clear();
    // The result is ignored, so an empty slot does not get the kUnusedLayout text that
    // GetLayoutNames puts in.
    if (CKyNodeQV2* node = GetNode(kLastAssigned))
        node->Layouts().GetLayout(slot, out);
}

void CQV2NodeInfo::NotifyStripAssignmentChanged()
{
    KyScopedLock held(KyGlobalAppLock());
    // Posted through the entire surface's node alone; without that node nothing is sent.
    if (CKyNodeQV2* node = GetNodeForSurface(kEntireSurface))
        node->PostNotify(kStripsAssignedEvent, 0, 0);
}

bool CQV2NodeInfo::IsTimeDisplayAssigned()
{
    KyScopedLock held(KyGlobalAppLock());
    CNodeSection* transport = GroupSection(kTransportGroup, CSectionKeys::kTransport);
    CKySurfaceQV2Transport* section = transport != nullptr ? transport->TransportSection() : nullptr;
    // A missing node, section or transport part reads as not assigned.
    return section != nullptr && section->IsTimeDisplayAssigned();
}

uint8_t CQV2NodeInfo::GetNodeFlag()
{
    KyScopedLock held(KyGlobalAppLock());
    CKyNodeQV2* node = GetNodeForSurface(kEntireSurface);
    // The conditional applies to the whole test, so a missing node gives 0.
    return node != nullptr && node->IsLumenarApplication() ? 1 : 0;
}
