/*
 * Decides which strip each channel of the surface units shows and moves that window on bank keys,
 * selection changes and pins. Key handlers record a relative move or an offset in table_, and
 * SetBank turns it into assignments, for all channels together or unit by unit when one unit type
 * banks separately; AfterMove then refreshes units and strips. Step keys and pins reach SetBank
 * through worker commands that find the node again by its serial. The table is changed under the
 * global application lock, and pendingCommand_ tells whether a posted step still has to run.
 */
#include "surfaceapp/node/CNodeBanking.h"

#include <utility>

#include "surfaceapp/node/CKyNodeManager.h"
#include "surfaceapp/node/CStripAttention.h"
#include "surfaceapp/runtime/KyAppLock.h"
#include "surfaceapp/runtime/KyWorkQueue.h"
#include "surfaceapp/sections/CKySurfaceQV2System.h"

namespace {

// The kind of a move a step key posts: the strips refresh after it.
constexpr uint32_t kStepKind = CChannelTable::kKindRefreshStrips;
// The kind of a move that shows a strip or follows the attention.
constexpr uint32_t kShowKind = CChannelTable::kKindRefreshStrips | CChannelTable::kKindUpdateMode;

}  // namespace

CNodeBanking::CNodeBanking(CKyNodeQV2& node) : node_(node) {}

CUnitChannels* CNodeBanking::Units()
{
    return node_.Manager().Units();
}

// 0 means that no unit type banks separately, which is also the answer while there are no units. A
// result other than 0 therefore implies that Units() is not null.
uint32_t CNodeBanking::SeparateType()
{
    CUnitChannels* units = Units();
    return units != nullptr ? units->GetFirstMaskedUnitType() : 0;
}

// Set 1 belongs to the units of the separate type; other units, and all of them without such a
// type, share set 0.
int32_t CNodeBanking::SetOf(const CUnitPersonality& unit)
{
    const uint32_t separate = SeparateType();
    return separate != 0 && unit.UnitType() == separate ? 1 : 0;
}

std::vector<int32_t> CNodeBanking::AllChannels()
{
    std::vector<int32_t> channels(size_t(table_.ChannelCount()));
    for (size_t channel = 0; channel < channels.size(); ++channel)
        channels[channel] = int32_t(channel);
    return channels;
}

// Rebuilds the table for the present units and visible strips. The contexts have to be saved
// before SetupChannels and restored after the channels, strip slots and flags are set up, since
// the restored ones go into the new table. Without units the table gets 0 channels.
void CNodeBanking::ResetBanking(bool keepAssignment)
{
    KyScopedLock held(KyGlobalAppLock());
    CChannelTable::SavedContexts saved;
    if (keepAssignment)
        saved = table_.SaveContexts();
    CUnitChannels* units = Units();
    table_.SetupChannels(units != nullptr ? units->TotalChannels() : 0);
    table_.SetupStripSlots(int32_t(node_.VisibleStrips().size()), CChannelTable::kBankSize);
    table_.ResetChannelFlags();
    WriteStripCount();
    if (keepAssignment)
        table_.RestoreContexts(saved);
}

void CNodeBanking::SetNodeAndFirstStripAttribute(uint32_t key, int32_t value)
{
    node_.SetAttributeInt32Int32(key, value, 1);
    if (!node_.VisibleStrips().empty())
        node_.VisibleStrips().front()->section->Surface().SetAttributeInt32Int32(key, value, 2);
}

void CNodeBanking::WriteStripCount()
{
    SetNodeAndFirstStripAttribute(kAttrStripCount, table_.ChannelCount());
}

// The move counts only when all channels bank together; with a separate type, each unit takes the
// pending move of its own set. Pending moves are therefore cleared after the loop and not before
// it. The strip-to-channel lists are emptied first because the assignment below fills them anew.
void CNodeBanking::SetBank(int32_t move, uint32_t kind)
{
    KyScopedLock held(KyGlobalAppLock());
    table_.ClearStripChannels();
    const bool separate = SeparateType() != 0;
    if (separate) {
        for (const auto& unit : CUnitPersonalities::All()) {
            if (unit != nullptr)
                BankUnit(*unit, kind);
        }
    } else {
        BankAll(move, kind);
    }
    table_.ClearPendingMoves();
    SetNodeAndFirstStripAttribute(kAttrSeparateBanking, separate ? 1 : 0);
}

void CNodeBanking::BankAll(int32_t move, uint32_t kind)
{
    const std::vector<int32_t> channels = AllChannels();
    // The table may shorten the move before it is applied, so a key can ask for more than there is
    // room for.
    move = table_.ShortenMove(move, channels, kind);
    const int32_t n = int32_t(channels.size());
    CUnitChannels* units = Units();
    if (table_.AssignStripsToChannels({channels, 0, n, bankStep_}, move, kind, units != nullptr && units->WrapAround()))
        node_.Manager().Notify(0, kEventBanked, 0, 0);
    // The personalities vector holds the shared pointers until the method returns, which keeps the
    // plain pointers in this list valid during AfterMove.
    std::vector<CUnitPersonality*> told;
    const auto personalities = units != nullptr ? CUnitPersonalities::All() : decltype(CUnitPersonalities::All()){};
    for (const auto& unit : personalities)
        told.push_back(unit.get());
    AfterMove(told, kind);
}

// Banks the channels of one unit type by that unit's own BankSize instead of bankStep_. SetBank
// calls it only with a separate type present, so units is not null here. A unit without channels
// is passed over and not told of a move.
void CNodeBanking::BankUnit(CUnitPersonality& unit, uint32_t kind)
{
    CUnitChannels* units = Units();
    const std::vector<int32_t> channels = units->ChannelsOfType(unit.UnitType());
    if (channels.empty())
        return;
    const int32_t set = SetOf(unit);
    const int32_t move = table_.ShortenMove(table_.PendingMove(set), channels, kind);
    if (table_.AssignStripsToChannels({channels, set, int32_t(channels.size()), unit.BankSize()}, move, kind,
                                      units->WrapAround()))
        node_.Manager().Notify(0, kEventBanked, 0, 0);
    AfterMove({&unit}, kind);
}

// The units redraw their channels first, then the strip sections refresh, and OnBankMoved comes
// last, when both already show the new assignment. The kind can suppress the first step and has to
// ask for the second.
void CNodeBanking::AfterMove(const std::vector<CUnitPersonality*>& told, uint32_t kind)
{
    if ((kind & CChannelTable::kKindNoUnitRefresh) == 0) {
        for (CUnitPersonality* unit : told) {
            if (unit != nullptr)
                RefreshUnitChannels(*unit);
        }
    }
    if ((kind & CChannelTable::kKindRefreshStrips) != 0) {
        for (const auto& strip : node_.VisibleStrips())
            strip->section->Refresh();
    }
    for (CUnitPersonality* unit : told) {
        if (unit != nullptr)
            unit->OnBankMoved(kind);
    }
}

void CNodeBanking::RefreshUnitChannels(CUnitPersonality& unit)
{
    CUnitChannels* units = Units();
    if (units == nullptr)
        return;
    for (const int32_t channel : units->ChannelsOfType(unit.UnitType())) {
        // A negative strip means the channel lies outside the strips shown or was left blank; it
        // is cleared and reported, so that nothing of the previous strip stays on it.
        if (table_.StripOnChannel(channel) < 0) {
            unit.ClearChannel(channel);
            node_.Manager().Notify(-1, kEventChannelCleared, channel, 0);
        } else {
            unit.RefreshChannel(channel);
        }
    }
}

// Clears the channels on the units but leaves the table alone, so a later refresh can bring the
// same strips back.
void CNodeBanking::ClearUnitChannels()
{
    KyScopedLock held(KyGlobalAppLock());
    CUnitChannels* units = Units();
    if (units == nullptr)
        return;
    for (const auto& unit : CUnitPersonalities::All()) {
        if (unit == nullptr)
            continue;
        for (const int32_t channel : units->ChannelsOfType(unit->UnitType()))
            unit->ClearChannel(channel);
    }
}

void CNodeBanking::PostPendingBank(int32_t set)
{
    KyWorkQueue* worker = KyWorkQueue::GetQueue(0);
    if (worker == nullptr)
        return;
    // The command keeps the serial and not the node, which may be gone by the time the worker runs
    // it; an unknown serial then makes it do nothing.
    const uint64_t serial = node_.Serial();
    KyWorkQueue::CommandPtr command = std::make_shared<KyAutoWorkerCommand>([serial, set] {
        RunUnderAppLock([serial, set] {
            CKyNodeManager* manager = CKyNodeManager::Instance();
            if (CKyNodeQV2* node = manager != nullptr ? manager->FindNodeBySerial(serial) : nullptr)
                node->Banking().ApplyPendingBank(set, kStepKind);
        });
    });
    // BankStep calls this with the application lock held, and ApplyPendingBank needs that lock, so
    // the sequence is stored before the command can reset it to -1. If posting fails it stays -1
    // and the next step key tries again.
    int32_t sequence = -1;
    if (worker->PostCommand(command, &sequence, false) == 0)
        pendingCommand_ = sequence;
}

// True means the system section took the key, press or release, and the caller must not bank as
// well.
bool CNodeBanking::ForwardToSystem(int key, bool pressed)
{
    CKySurfaceQV2System* system = node_.SystemSection();
    if (system == nullptr || !system->BankingKeysModelled())
        return false;
    system->PressSwitch(key, pressed);
    return true;
}

void CNodeBanking::BankStep(CUnitPersonality& unit, bool up, bool pressed)
{
    KyScopedLock held(KyGlobalAppLock());
    if (ForwardToSystem(up ? CKySurfaceQV2System::kStepUpSwitch : CKySurfaceQV2System::kStepDownSwitch, pressed))
        return;
    if (!pressed)
        return;
    const int32_t set = SetOf(unit);
    // Steps add up while a command waits: three quick presses upward leave a pending move of 3 and
    // one command, which banks by 3 at once instead of redrawing three times.
    table_.SetPendingMove(set, table_.PendingMove(set) + (up ? 1 : -1));
    if (pendingCommand_ == -1)
        PostPendingBank(set);
}

void CNodeBanking::BankPage(CUnitPersonality& unit, bool up, bool pressed)
{
    KyScopedLock held(KyGlobalAppLock());
    if (ForwardToSystem(up ? CKySurfaceQV2System::kPageUpSwitch : CKySurfaceQV2System::kPageDownSwitch, pressed))
        return;
    if (!pressed)
        return;
    const int32_t set = SetOf(unit);
    // A page is the unit's own bank size with separate banking, otherwise the common step.
    const int32_t page = SeparateType() != 0 ? unit.BankSize() : bankStep_;
    table_.SetPendingMove(set, table_.PendingMove(set) + (up ? page : -page));
    // A page key banks at once unless a step command is waiting. In that case its move is added to
    // the steps, for example 1 + 8 = 9, and the command applies the sum.
    if (pendingCommand_ == -1)
        ApplyPendingBank(set, CChannelTable::kKindPage);
}

void CNodeBanking::BankHome(CUnitPersonality& unit, bool pressed)
{
    KyScopedLock held(KyGlobalAppLock());
    if (ForwardToSystem(CKySurfaceQV2System::kHomeSwitch, pressed))
        return;
    if (!pressed)
        return;
    // The offset is set outright, so SetBank gets a move of 0 and only assigns again from there.
    table_.SetOffset(SetOf(unit), 0);
    SetBank(0, CChannelTable::kKindRefreshStrips);
}

// The move is chosen so that the last strip lands on the last channel: with 40 strips, offset 8
// and 8 channels it is 40 - 8 - 8 = 24, which leads to offset 32 and strips 32 to 39.
void CNodeBanking::BankEnd(CUnitPersonality& unit, bool pressed)
{
    KyScopedLock held(KyGlobalAppLock());
    if (!pressed)
        return;
    const int32_t set = SetOf(unit);
    const int32_t strips = int32_t(node_.VisibleStrips().size());
    if (set == 0) {
        // With a separate set the main set applies its pending move.
        const int32_t move = strips - table_.Offset(0) - table_.ChannelCount();
        table_.SetPendingMove(0, move);
        SetBank(move, CChannelTable::kKindRefreshStrips);
    } else {
        // Set 1 exists only with a separate type, so Units() is not null. SetBank gets 0 because
        // the units read the pending move themselves.
        const int32_t channels = int32_t(Units()->ChannelsOfType(unit.UnitType()).size());
        table_.SetPendingMove(1, strips - table_.Offset(1) - channels);
        SetBank(0, CChannelTable::kKindRefreshStrips);
    }
}

void CNodeBanking::SetBankTo(int32_t a, int32_t b)
{
    KyScopedLock held(KyGlobalAppLock());
    const uint32_t separate = SeparateType();
    if (separate == 0) {
        // The target is absolute while the table works with moves: from offset 4 to 16 the pending
        // move is 12.
        table_.SetPendingMove(0, a - table_.Offset(0));
        ApplyPendingBank(0, CChannelTable::kKindRefreshStrips);
        return;
    }
    const int32_t set = b != -1 && separate == 1 ? 1 : 0;
    if (b != -1)
        table_.SetPendingMove(set, b - table_.Offset(set));
    if (a != -1)
        table_.SetPendingMove(set, a - table_.Offset(set));
    ApplyPendingBank(set, CChannelTable::kKindRefreshStrips);
}

bool CNodeBanking::ShowsStrip(const std::vector<int32_t>& channels, int32_t strip) const
{
    for (const int32_t channel : channels) {
        if (table_.StripOnChannel(channel) == strip)
            return true;
    }
    return false;
}

// Follows the selection only as far as needed: a strip that a channel already shows causes no
// move. With channels on strips 8 to 15, strip 10 changes nothing, while strip 20 sets the offset
// to 20.
void CNodeBanking::BankToStrip(int32_t strip)
{
    KyScopedLock held(KyGlobalAppLock());
    CUnitChannels* units = Units();
    if (units == nullptr || !units->AutoBankToSelectedStrip() || strip < 0 || strip >= table_.StripCount())
        return;
    CKySurfaceQV2System* system = node_.SystemSection();
    // When the system section handles the banking keys, following also requires a visible selected
    // strip and the units' BankToSelectedStrip setting.
    if (system != nullptr && system->BankingKeysModelled()) {
        const StripPtr selected = node_.Attention().GetSurfaceSelectedStrip();
        if (selected == nullptr || node_.VisiblePosition(*selected) < 0 || !units->BankToSelectedStrip())
            return;
    }
    if (SeparateType() == 0) {
        if (ShowsStrip(AllChannels(), strip))
            return;
        table_.SetOffset(0, strip);
        SetBank(0, kShowKind);
        return;
    }
    // Units that already show the strip keep their offset. SetBank runs once after the loop, since
    // it banks all units anyway.
    bool moved = false;
    for (const auto& unit : CUnitPersonalities::All()) {
        if (unit == nullptr)
            continue;
        const std::vector<int32_t> channels = units->ChannelsOfType(unit->UnitType());
        if (channels.empty() || ShowsStrip(channels, strip))
            continue;
        table_.SetOffset(SetOf(*unit), strip);
        moved = true;
    }
    if (moved)
        SetBank(0, kShowKind);
}

void CNodeBanking::TransportButtonsMode(bool pressed)
{
    KyScopedLock held(KyGlobalAppLock());
    CUnitChannels* units = Units();
    CNodeSection* transport = node_.FindSection("Transport");
    if (units == nullptr || transport == nullptr)
        return;
    switch (units->TransportKeyMode()) {
        case 0:
            transport->OnTransportKey(kTransportKeyB, pressed);
            break;
        case 1:
            transport->OnTransportKey(nextTransportKey_, pressed);
            // The key alternates on release, not on press, so that press and release of one stroke
            // reach the same transport key.
            if (!pressed)
                nextTransportKey_ = nextTransportKey_ == kTransportKeyA ? kTransportKeyB : kTransportKeyA;
            break;
        default:
            break;
    }
}

void CNodeBanking::ToggleSystemPair()
{
    KyScopedLock held(KyGlobalAppLock());
    CKySurfaceQV2System* system = node_.SystemSection();
    if (system == nullptr)
        return;
    // Worked out once before the requests, so both switches get the same state even if the first
    // request changes what IsReadWriteAllOn reports.
    const uint16_t next = node_.IsReadWriteAllOn() ? 0 : 1;
    system->RequestSwitchState(CKySurfaceQV2System::kPairFirstSwitch, next);
    system->RequestSwitchState(CKySurfaceQV2System::kPairSecondSwitch, next);
    node_.Attention().FireSystemSwitchChanged();
}

// Runs a change later under the application lock, on the node that then has this serial; if there
// is none, the change is dropped.
void CNodeBanking::PostToWorker(std::function<void(CNodeBanking&)> change)
{
    const uint64_t serial = node_.Serial();
    KyAutoWorkerCommand::Post(
        [](const KyAutoWorkerCommand::Call& run) { RunUnderAppLock(run); },
        [serial, change = std::move(change)] {
            CKyNodeManager* manager = CKyNodeManager::Instance();
            if (CKyNodeQV2* node = manager != nullptr ? manager->FindNodeBySerial(serial) : nullptr)
                change(node->Banking());
        });
}

void CNodeBanking::PinStrip(int32_t channel, int32_t strip, uint32_t kind)
{
    PostToWorker([channel, strip, kind](CNodeBanking& banking) { banking.ApplyPin(channel, strip, kind); });
}

void CNodeBanking::UnpinStrip(int32_t channel)
{
    PostToWorker([channel](CNodeBanking& banking) { banking.ApplyUnpin(channel); });
}

void CNodeBanking::ApplyUnpin(int32_t channel)
{
    KyScopedLock held(KyGlobalAppLock());
    if (node_.IsFrozen() || !table_.ValidChannel(channel))
        return;
    // The rebank with a move of 0 gives the freed channel a strip again from the current offset.
    table_.ClearAssignments(channel);
    SetBank(0, kShowKind);
    node_.Manager().Notify(-1, kEventAssignmentChanged, 0, 0);
}

void CNodeBanking::ApplyPin(int32_t channel, int32_t strip, uint32_t kind)
{
    KyScopedLock held(KyGlobalAppLock());
    // A pin the table refuses causes neither a rebank nor a notification.
    if (node_.IsFrozen() || !table_.AssignStrip(channel, strip, tString(), kind))
        return;
    SetBank(0, kShowKind);
    node_.Manager().Notify(-1, kEventAssignmentChanged, 0, 0);
}

// A frozen or unregistered node does not bank, but its move stays in the table for a later call.
// pendingCommand_ is reset in either case; otherwise BankStep would believe a command was still
// waiting and post no more.
void CNodeBanking::ApplyPendingBank(int32_t set, uint32_t kind)
{
    KyScopedLock held(KyGlobalAppLock());
    if (node_.Manager().FindNodeBySerial(node_.Serial()) == &node_ && !node_.IsFrozen())
        SetBank(table_.PendingMove(set), kind);
    pendingCommand_ = -1;
}

bool CNodeBanking::AssignStrip(int32_t channel, int32_t strip, const tString& key, uint32_t flags)
{
    KyScopedLock held(KyGlobalAppLock());
    return table_.AssignStrip(channel, strip, key, flags);
}

CNodeBanking::StripPtr CNodeBanking::GetStripForChannel(CUnitPersonality* unit, int32_t channel, bool askPersonality,
                                                        int32_t flag)
{
    KyScopedLock held(KyGlobalAppLock());
    if (ShowsSelected(unit, channel, askPersonality, flag))
        return node_.Attention().GetSurfaceSelectedStrip();
    return GetChanStrip(table_.StripOnChannel(channel));
}

bool CNodeBanking::ShowsSelected(CUnitPersonality* unit, int32_t channel, bool askPersonality, int32_t flag)
{
    return flag != 0 || (askPersonality && unit != nullptr && unit->FollowsSelectedStrip(channel));
}

// The position among the visible strips, or -1 for an invalid channel, a channel without a strip
// or a selected strip that is hidden. As no unit is passed in, the first personality is asked
// whether the channel follows the selection.
int32_t CNodeBanking::GetStripNumber(int32_t channel, bool askPersonality, int32_t flag)
{
    KyScopedLock held(KyGlobalAppLock());
    if (!table_.ValidChannel(channel))
        return -1;
    CUnitChannels* units = Units();
    std::shared_ptr<CUnitPersonality> first;
    if (askPersonality && units != nullptr) {
        const auto personalities = CUnitPersonalities::All();
        if (!personalities.empty())
            first = personalities.front();
    }
    if (ShowsSelected(first.get(), channel, askPersonality, flag)) {
        const StripPtr selected = node_.Attention().GetSurfaceSelectedStrip();
        return selected != nullptr ? node_.VisiblePosition(*selected) : -1;
    }
    return table_.StripOnChannel(channel);
}

// Accepts the -1 of a channel without a strip and returns null for it.
CNodeBanking::StripPtr CNodeBanking::GetChanStrip(int32_t position)
{
    KyScopedLock held(KyGlobalAppLock());
    const auto& strips = node_.VisibleStrips();
    return position >= 0 && size_t(position) < strips.size() ? strips[size_t(position)] : nullptr;
}

// For a strip outside the table, out keeps what the caller had in it.
void CNodeBanking::GetStripChannels(int32_t strip, std::vector<int32_t>& out)
{
    KyScopedLock held(KyGlobalAppLock());
    if (strip >= 0 && strip < table_.StripCount())
        out = table_.StripChannels(strip);
}

void CNodeBanking::FireChannelSignal(int32_t channel, int32_t a, int32_t b, int32_t c)
{
    KyScopedLock held(KyGlobalAppLock());
    const std::shared_ptr<CNodeEventSignal> signal = table_.ChannelSignal(channel);
    // While the manager's clutch count is not 0 the event is dropped, not kept for later.
    if (signal != nullptr && node_.Manager().ClutchCount() == 0)
        signal->Fire({channel, a, b, c});
}

CNodeEventConnection CNodeBanking::ConnectChannelChanged(int32_t channel, CNodeEventSignal::Listener listener)
{
    KyScopedLock held(KyGlobalAppLock());
    const std::shared_ptr<CNodeEventSignal> signal = table_.ChannelSignal(channel);
    return signal != nullptr ? signal->Connect(std::move(listener)) : CNodeEventConnection();
}

// Flags are kept apart from the table and survive ResetBanking. A channel that no longer exists
// reads as 0, and its old flags show again if it returns.
uint32_t CNodeBanking::GetStripFlags(int32_t channel) const
{
    const auto found = stripFlags_.find(channel);
    return found != stripFlags_.end() && table_.ValidChannel(channel) ? found->second : 0;
}

void CNodeBanking::SetStripFlags(int32_t channel, uint32_t bits, bool on)
{
    if (!table_.ValidChannel(channel))
        return;
    uint32_t& flags = stripFlags_[channel];
    flags = on ? (flags | bits) : (flags & ~bits);
}
