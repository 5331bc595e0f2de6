// The node's entry points from other threads, the node events carried to
// them, and its reactions to the unit list.
#include <algorithm>
#include <string>
#include <vector>

#include "client/KyCallbackArgForms.h"
#include "client/KyGroup.h"
#include "client/KyNodeBrowser.h"
#include "client/KyRelationshipManager.h"
#include "platform/QLSLog.h"
#include "surfaceapp/node/CBatchMeterControls.h"
#include "surfaceapp/node/CKyNodeManager.h"
#include "surfaceapp/node/CKyNodeQV2.h"

#include "surfaceapp/config/CDeravuSettings.h"
#include "surfaceapp/node/CNodeBanking.h"
#include "surfaceapp/node/CNodeLayouts.h"
#include "surfaceapp/node/CNodeWindowHook.h"
#include "surfaceapp/node/CStripAttention.h"
#include "surfaceapp/runtime/KyAppLock.h"

namespace {

// Node events carried to the entry points.
constexpr tEVT kProcessorSendingData = tEVT(20);
constexpr tEVT kProcessorRequestingData = tEVT(21);
constexpr tEVT kShowWindow = tEVT(49);
constexpr tEVT kBankRequest = tEVT(50);
constexpr tEVT kGroupEvent = tEVT(53);
constexpr tEVT kVisibilityChanged = tEVT(65);
// Group event kinds that name no group.
constexpr int32_t kGroupDestroyed = 4;
constexpr int32_t kAllGroupsDestroyed = 5;
constexpr int32_t kMembersChanged = 12;
// Node command 2: the update bracket (1 opens it, 0 closes it).
constexpr uint32_t kUpdateBracketCommand = 2;

// A number of an event: the callback hands it as the address of the
// library's integer (0 when absent).
int32_t IntAt(const void* value)
{
    return value != nullptr ? *static_cast<const int32_t*>(value) : 0;
}

}  // namespace

// The return value says whether the event was recognised. The status travels separately in result,
// which only the two layout transfers write; for the other events it keeps the value the caller
// gave it.
bool CKyNodeQV2::OnEntryEvent(tEVT event, void* first, void* second, void* third, int32_t& result)
{
    switch (event) {
        case kProcessorSendingData:
            result = OnLayoutsSent(static_cast<const KyDataTransferForm*>(first));
            return true;
        case kProcessorRequestingData: {
            auto* record = static_cast<KyDataTransferForm*>(first);
            // A null record and a failed export give the same refusal code, so the caller can't
            // tell them apart.
            result = record != nullptr && layouts_->ExportLayouts(*record) == 0 ? 0 : CNodeLayouts::kTransferRefused;
            return true;
        }
        case kShowWindow:
            ShowMainWindow(IntAt(first) != 0);
            return true;
        case kBankRequest: {
            const int32_t a = IntAt(first);
            const int32_t b = IntAt(second);
            // Both numbers are read out here and captured by value, so the posted call doesn't
            // depend on the event's pointers when it runs.
            calls_->Post([a, b](CKyNodeQV2& node) { node.banking_->SetBankTo(a, b); });
            return true;
        }
        case kGroupEvent: {
            // An event without a kind still counts as handled: there is nothing to act on, but it
            // must not fall through as unknown.
            if (second == nullptr)
                return true;
            const int32_t kind = IntAt(second);
            // The id stays empty when first is null, and also for kind 5, where first is not read
            // as a string at all.
            tString id;
            if (kind != kAllGroupsDestroyed && first != nullptr)
                id = *static_cast<const std::u16string*>(first);
            OnGroupEvent(kind, id);
            return true;
        }
        case kVisibilityChanged:
            CBatchMeterControls::ChangeVisibility(static_cast<const KyControlInfoList*>(first),
                                                  static_cast<const KyControlInfoList*>(second), IntAt(third));
            return true;
        default:
            return false;
    }
}

// Refuses a missing block, a negative length, a length above kMaxLength, and a null address with a
// nonzero length. An empty block is accepted and imported as an empty string. The 0 returned means
// only that the bytes were copied and handed over; how the import turns out is not reported here.
int32_t CKyNodeQV2::OnLayoutsSent(const KyDataTransferForm* block)
{
    // The bytes live for the callback only: the copy goes to the worker.
    if (block == nullptr || block->second < 0 || size_t(block->second) > CMemBufferFormatXML::kMaxLength ||
        (block->value == 0 && block->second != 0))
        return CNodeLayouts::kTransferRefused;
    const auto* bytes = reinterpret_cast<const char*>(static_cast<uintptr_t>(block->value));
    layouts_->ImportLayouts(std::string(bytes, bytes + block->second));
    return 0;
}

void CKyNodeQV2::PostNotify(int32_t code, int32_t a, int32_t b)
{
    calls_->Run([code, a, b](CKyNodeQV2& node) { node.manager_.Notify(-1, code, a, b); });
}

// The update is captured by copy. The unregistered and frozen checks sit inside the closure, so
// they judge the node as it is when the call runs and not when it was requested; an update that
// meets an unregistered or frozen node is dropped.
void CKyNodeQV2::PostPersonalityStripUpdate(const CStripUpdate& update)
{
    calls_->Run([update](CKyNodeQV2& node) {
        if (node.unregistered_.load() || node.IsFrozen())
            return;
        for (const auto& personality : CUnitPersonalities::All())
            personality->OnStripUpdate(update);
    });
}

void CKyNodeQV2::PostPersonalityNotice(const CPersonalityNotice& notice)
{
    // Gated like the strip updates: the node's state is tested when the call runs, and the notice
    // is dropped if the node is unregistered or frozen.
    calls_->Run([notice](CKyNodeQV2& node) {
        if (node.unregistered_.load() || node.IsFrozen())
            return;
        for (const auto& personality : CUnitPersonalities::All())
            personality->OnNotice(notice);
    });
}

void CKyNodeQV2::PostMeterLevel(int32_t strip, int32_t meter, int32_t level)
{
    // Out-of-range numbers are dropped here because the key below has no room for them: a negative
    // number or a meter beyond eight bits would spill into the bits of another strip.
    if (strip < 0 || strip > kMaxMeterStrip || meter < 0 || meter > kMaxMeterIndex)
        return;
    // Strip and meter are packed into one key, the meter in the low eight bits. Strip 3 with meter
    // 5 gives 0x305, which the closure takes apart again: 0x305 >> 8 is 3 and 0x305 & 0xFF is 5.
    const uint32_t key = (uint32_t(strip) << 8) | uint32_t(meter);
    // The closure captures nothing. Strip and meter come back out of the key and the level arrives
    // as an argument, so the values used are those handed over when the call runs.
    calls_->PostLatest(key, level, [](CKyNodeQV2& node, uint32_t meterKey, int32_t latest) {
        if (node.unregistered_.load() || node.IsFrozen())
            return;
        const auto strip = int32_t(meterKey >> 8);
        const auto meter = int32_t(meterKey & 0xFF);
        const CStripUpdate update{strip, kMeterLevelItem, meter, latest, 0, 0, 0};
        for (const auto& personality : CUnitPersonalities::All())
            personality->OnStripUpdate(update);
        // The channels' listeners hear the two rows of levels as strip items
        // 7 and 9, numbered within the row.
        if (meter < 2 * kMeterRowLength) {
            // With rows of n meters, meter n + 2 goes out as the second row's item with index 2.
            // Meters from 2n upwards reach the personalities above but no channel listener.
            const int32_t item = meter < kMeterRowLength ? kFirstMeterRowItem : kSecondMeterRowItem;
            // A strip can stand for several channels, and each of them gets its own signal.
            for (const int32_t channel : node.GetChanStripIds(strip))
                node.FireChannelSignal(channel, item, meter % kMeterRowLength, latest);
        }
    });
}

void CKyNodeQV2::FollowUnitList()
{
    CUnitChannels* units = manager_.Units();
    if (units != nullptr) {
        // The handlers hold the worker calls weakly and don't capture the node. A signal raised
        // after the calls object is gone finds lock() empty and does nothing, and a connection
        // left open doesn't keep that object alive.
        const std::weak_ptr<CNodeWorkerCalls> calls = calls_;
        listChanged_ = units->ConnectListChanged([calls] {
            if (auto live = calls.lock())
                PostUnitListChanged(*live);
        });
        bankingChanged_ = units->ConnectBankingModeChanged([calls](bool unified) {
            if (auto live = calls.lock())
                PostUnifiedBankingChanged(*live, unified);
        });
    }
    // Run directly once the signals are connected, so the step fits a list that was filled earlier
    // without waiting for its next change. Without a unit list this sets the step to 0.
    UpdateBankStep();
    if (units != nullptr && units->GetFirstMaskedUnitType() != 0)
        UpdateSecondBankOffset();
}

// The list raises its signals holding its own lock: the reactions only
// post, so the global application lock is never taken under the list's.
void CKyNodeQV2::OnUnitListChanged()
{
    PostUnitListChanged(*calls_);
}

void CKyNodeQV2::OnUnifiedBankingChanged(bool unified)
{
    PostUnifiedBankingChanged(*calls_, unified);
}

// Takes the calls object and not the node, because the connected handlers hold nothing but a weak
// pointer to it. OnUnitListChanged shares this path.
void CKyNodeQV2::PostUnitListChanged(CNodeWorkerCalls& calls)
{
    calls.Post([](CKyNodeQV2& node) { node.UpdateBankStep(); });
}

void CKyNodeQV2::PostUnifiedBankingChanged(CNodeWorkerCalls& calls, bool unified)
{
    // Only leaving unified banking needs a new second offset; entering it posts nothing.
    if (!unified)
        calls.Post([](CKyNodeQV2& node) { node.UpdateSecondBankOffset(); });
}

int32_t CKyNodeQV2::BankStep() const
{
    return banking_->BankStepSize();
}

int32_t CKyNodeQV2::SecondBankOffset() const
{
    return banking_->Table().Offset(1);
}

bool CKyNodeQV2::BanksToSelectedTrack() const
{
    CUnitChannels* units = manager_.Units();
    return units != nullptr && units->BankToSelectedStrip();
}

// The bank step is the smallest of the total channel count and the knob counts of the unit types
// present, so one step doesn't skip past what the type with the fewest knobs can show. With 24
// channels and personalities of 16 and 8 knobs the step is 8. A type without a personality sets no
// limit.
void CKyNodeQV2::UpdateBankStep()
{
    CUnitChannels* units = manager_.Units();
    if (units == nullptr) {
        banking_->SetBankStepSize(0);
        return;
    }
    int32_t step = units->TotalChannels();
    for (const uint32_t type : units->UnitTypes()) {
        if (std::shared_ptr<CUnitPersonality> personality = CUnitPersonalities::ForType(type))
            step = std::min(step, personality->GetKnobCount());
    }
    // A negative count from the list or a personality is raised to 0, the same step that a missing
    // unit list gives.
    banking_->SetBankStepSize(std::max(step, 0));
}

// Places the second bank by the channels of the first masked unit type. Without a unit list, such
// a type or a personality for it, the offset keeps its earlier value.
void CKyNodeQV2::UpdateSecondBankOffset()
{
    CUnitChannels* units = manager_.Units();
    if (units == nullptr)
        return;
    const uint32_t type = units->GetFirstMaskedUnitType();
    if (type == 0 || CUnitPersonalities::ForType(type) == nullptr)
        return;
    // Up to the first channel that neither shows an assignment nor follows
    // attention, or to the type's last.
    const CChannelTable& table = banking_->Table();
    // Stays -1 if the type has no channels or its first channel has no record.
    int32_t strip = -1;
    for (const int32_t channel : units->ChannelsOfType(type)) {
        // A channel without a record ends the walk, and the strip of the channel before it counts.
        const CChannelTable::Record* own = table.Own(channel);
        if (own == nullptr)
            break;
        // Taken before the flags are tested, so the channel that ends the walk supplies the strip.
        // If channel 8 shows an assignment, 9 follows attention and 10 does neither, the offset
        // becomes the strip on channel 10. If 10 were occupied too and the last of its type, the
        // result would be the same.
        strip = table.StripOnChannel(channel);
        if ((own->a.flags & CChannelTable::kOwnAssignment) == 0 &&
            (own->a.flags & CChannelTable::kFollowsAttention) == 0)
            break;
    }
    // A negative strip means the walk found no usable place, and the offset set earlier stays.
    if (strip >= 0)
        banking_->SetSecondBankOffset(strip);
}

void CKyNodeQV2::OnGroupEvent(int32_t kind, const tString& groupId)
{
    KyRelationshipManager* relationships = nullptr;
    if (GetRelationshipManager(relationships) != 0 || relationships == nullptr)
        return;
    if (kind == kGroupDestroyed || kind == kAllGroupsDestroyed)
        return;
    KyRefPtr<KyGroup> group;
    if (relationships->GetGroupByPersistenceID(groupId, group) != 0 || !group)
        return;
    tString name;
    group->GetGroupName(name);
    if (kind != kMembersChanged)
        return;
    std::vector<KyCommon*> members;
    group->GetChannelStripMembers(members);
    for (KyCommon* member : members) {
        int32_t value = 0;
        if (member != nullptr) {
            member->GetAttributeUint32Int32(1, value);
            member->GetAttributeUint32Int32(5, value);
        }
    }
}

tERR CKyNodeQV2::EndNodeUpdate()
{
    uint32_t unused = 0;
    return KyNodeCommand(kUpdateBracketCommand, 0, 0, unused, nullptr, nullptr);
}

// ---- What the strips' knob-set managers ask of the node ----

bool CKyNodeQV2::IsAttentionStrip(const KySurface& strip)
{
    const CStripAttention::StripPtr attention = attention_->GetAttentionStrip();
    // Strips are compared by address: the argument must be the very surface object of the
    // attention strip's section. With no attention strip, or one without a section, the answer is
    // false.
    return attention != nullptr && attention->section != nullptr && &attention->section->Surface() == &strip;
}

void CKyNodeQV2::SelectKnobPage(const KySurface& strip, int32_t page)
{
    // A page chosen on a strip other than the attention strip is ignored; one from the attention
    // strip goes to all personalities, not just to one unit type.
    if (!IsAttentionStrip(strip))
        return;
    for (const std::shared_ptr<CUnitPersonality>& personality : CUnitPersonalities::All())
        personality->OnAppKnobModeSelected(page);
}

void CKyNodeQV2::GetStripChannels(int32_t stripIndex, std::vector<int32_t>& out)
{
    banking_->GetStripChannels(stripIndex, out);
}

// Without a unit list the request is dropped silently. The switch mode and channel LED calls below
// behave the same way.
void CKyNodeQV2::SetChannelSwitchLed(int32_t channel, int32_t switchId, bool on)
{
    if (CUnitChannels* units = manager_.Units())
        units->SetChannelSwitchLed(channel, switchId, on);
}

void CKyNodeQV2::SetChannelSwitchMode(int32_t channel, int32_t switchId, int32_t mode)
{
    if (CUnitChannels* units = manager_.Units())
        units->SetChannelSwitchMode(channel, switchId, mode);
}

void CKyNodeQV2::SetChannelLed(int32_t channel, int32_t ledId, bool on)
{
    if (CUnitChannels* units = manager_.Units())
        units->SetChannelLed(channel, ledId, on);
}

bool CKyNodeQV2::IsSelectedStrip(const KySurface& strip)
{
    const CStripAttention::StripPtr selected = attention_->GetSurfaceSelectedStrip();
    return selected != nullptr && selected->section != nullptr && &selected->section->Surface() == &strip;
}

CKySurfaceQV2ChanStrip* CKyNodeQV2::GetSurfaceSelectedStrip()
{
    const CStripAttention::StripPtr selected = attention_->GetSurfaceSelectedStrip();
    return selected != nullptr && selected->section != nullptr ? selected->section->ChannelStrip() : nullptr;
}

void CKyNodeQV2::SetSurfaceSelectedStrip(const KySurface& strip)
{
    // Held over both the search and the selection, so the visible strips and the strip chosen from
    // them belong together.
    KyScopedLock held(KyGlobalAppLock());
    for (const auto& shown : visibleStrips_) {
        if (shown->section != nullptr && &shown->section->Surface() == &strip) {
            attention_->SetSurfaceSelectedStrip(shown);
            return;
        }
    }
    // A surface that is not among the visible strips clears the selection; the earlier one does
    // not stay.
    attention_->SetSurfaceSelectedStrip(nullptr);
}

void CKyNodeQV2::PostSetAttentionStrip(int32_t stripIndex)
{
    attention_->PostSetAttentionStrip(stripIndex);
}

void CKyNodeQV2::BankToStrip(int32_t stripIndex)
{
    banking_->BankToStrip(stripIndex);
}

bool CKyNodeQV2::AttentionWhenSelect()
{
    CUnitChannels* units = manager_.Units();
    return units != nullptr && units->AttentionWhenSelect();
}

bool CKyNodeQV2::SelectViaTouch()
{
    return CDeravuSettings::CurrentBool(CDeravuSettings::kSelectViaTouch);
}

void CKyNodeQV2::SetFocusStrip(int32_t stripIndex, bool apply)
{
    attention_->SetFocusStrip(stripIndex, apply);
}

void CKyNodeQV2::GetKnobSetContexts(std::vector<CStripContext*>& out)
{
    // Whatever the caller's vector held is discarded, and personalities without a strip context
    // are skipped, so the result holds no null pointers.
    out.clear();
    for (const auto& personality : CUnitPersonalities::All())
        if (CStripContext* context = personality->GetStripContext())
            out.push_back(context);
}

std::shared_ptr<KyNodeBrowser> CKyNodeQV2::GetApplicationNode()
{
    KyNodeBrowser* browser = link_ != nullptr ? link_->NodeBrowser() : nullptr;
    if (browser == nullptr)
        return nullptr;
    // The link owns the browser and outlives every caller on the worker thread.
    return std::shared_ptr<KyNodeBrowser>(browser, [](KyNodeBrowser*) {});
}

CKnobSetNode* CKyNodeQV2::GetKnobSetNode()
{
    KyScopedLock held(KyGlobalAppLock());
    // The node offers itself only while a manager instance exists, which is tested under the
    // global lock.
    return CKyNodeManager::Instance() != nullptr ? static_cast<CKnobSetNode*>(this) : nullptr;
}

bool CKyNodeQV2::IsNodeLive()
{
    KyScopedLock held(KyGlobalAppLock());
    // Two things must hold: this node's manager is the current instance, and its serial still
    // leads to this very object. The first is tested first, so a manager that is no longer current
    // isn't asked for the node.
    return CKyNodeManager::Instance() == &manager_ && manager_.FindNodeBySerial(serial_) == this;
}

bool CKyNodeQV2::IsFocusedNode()
{
    KyScopedLock held(KyGlobalAppLock());
    return manager_.GetFocusedNode() == this;
}

int32_t CKyNodeQV2::SendNodeCommand(int32_t command, int32_t value)
{
    uint32_t unused = 0;
    // Command and value are passed on as unsigned, so a value of -1 arrives as 0xFFFFFFFF. The
    // reply number is discarded; the caller gets only the status.
    return KyNodeCommand(static_cast<uint32_t>(command), static_cast<uint32_t>(value), 0, unused, nullptr, nullptr);
}

void CKyNodeQV2::ForEachConnectedUnit(uint32_t unitType, const std::function<void(CSectionUnitOutput&)>& send)
{
    if (CUnitChannels* units = manager_.Units())
        units->ForEachConnectedUnit(unitType, send);
}

void CKyNodeQV2::RebuildSwitchesOfKind(int32_t processorKind)
{
    // A negative kind is dropped before the conversion to unsigned, which would turn -1 into type
    // 4294967295. No ID is given, so the type alone selects the processors.
    if (processorKind >= 0)
        RefreshSoftKeyProcessor(uint32_t(processorKind));
}

void CKyNodeQV2::NotifyAssignableKnobChanged()
{
    for (const auto& personality : CUnitPersonalities::All())
        personality->OnAssignableKnobChanged(*this);
}
