// CNodeBanking: a protocol node's banking: which of its visible strips each
// channel of the units shows, the bank moves (step, page, home, end, to a
// strip, to the application's request), the moves that wait for the worker
// and the channel signals. It keeps the node's CChannelTable and asks the
// units through the manager's CUnitChannels. Worker thread, global lock;
// GetStripChannels, FireChannelSignal and ConnectChannelChanged take that
// lock themselves, since views and personalities call them too.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "client/KyText.h"
#include "surfaceapp/node/CChannelTable.h"
#include "surfaceapp/node/CKyNodeQV2.h"
#include "surfaceapp/node/CNodeEventSignal.h"
#include "surfaceapp/node/CUnitChannels.h"

class CNodeBanking {
public:
    using StripPtr = std::shared_ptr<CKyNodeQV2::CChanStripInfo>;
    // Node attributes the banking writes.
    static constexpr uint32_t kAttrStripCount = 69;
    static constexpr uint32_t kAttrSeparateBanking = 70;
    // Node events.
    static constexpr int32_t kEventBanked = 45;
    static constexpr int32_t kEventChannelCleared = 47;

    explicit CNodeBanking(CKyNodeQV2& node);

    // Rebuilds the tables for the units' channels and the visible strips;
    // with keepAssignment the strip contexts stay with their strips.
    void ResetBanking(bool keepAssignment);
    // Moves the bank (all channels, or each unit type's own set when one
    // type banks separately, which then applies the sets' pending moves).
    void SetBank(int32_t move, uint32_t kind);
    // The units' bank keys; a unit is named by its personality. While the
    // application models the bank keys as system switches (11 to 15), step,
    // page and home press and release those switches instead.
    void BankStep(CUnitPersonality& unit, bool up, bool pressed);
    void BankPage(CUnitPersonality& unit, bool up, bool pressed);
    void BankHome(CUnitPersonality& unit, bool pressed);
    void BankEnd(CUnitPersonality& unit, bool pressed);
    // The application's bank request: a for the main set, b for the other.
    void SetBankTo(int32_t a, int32_t b);
    // Banks the strip onto the units when no channel shows it, while the
    // setting asks for it; while the application models the bank keys, only
    // for a selected strip and with the node's auto-bank preference on.
    void BankToStrip(int32_t strip);
    // The foot switch: transport key 8, or keys 4 and 8 by turns (the
    // next one after each release), as the setting chooses.
    static constexpr int32_t kTransportKeyA = 4;
    static constexpr int32_t kTransportKeyB = 8;
    void TransportButtonsMode(bool pressed);
    // Both paired system switches off when both are on, else both on;
    // then the node's system-switch signal. Nothing without a system section.
    void ToggleSystemPair();
    // Posted to the worker: the channel's own assignment becomes the strip
    // (kind: AssignStrip's flags, 8 blank, 16 follows attention); the
    // strips are banked again and event 68 raised. A channel or strip out of
    // range, a node gone or frozen: nothing.
    static constexpr int32_t kEventAssignmentChanged = 68;
    void PinStrip(int32_t channel, int32_t strip, uint32_t kind);
    // Posted alike: the channel drops its own assignment and shows the bank
    // again.
    void UnpinStrip(int32_t channel);
    void ApplyPendingBank(int32_t set, uint32_t kind);
    // The channel's own assignment (flags: 8 blank, 16 follows attention).
    bool AssignStrip(int32_t channel, int32_t strip, const tString& key, uint32_t flags);

    // The strip shown on a channel: the selected strip when the personality
    // says the channel follows it (askPersonality) or flag is set.
    StripPtr GetStripForChannel(CUnitPersonality* unit, int32_t channel, bool askPersonality, int32_t flag);
    // Its position among the visible strips, -1 when none.
    int32_t GetStripNumber(int32_t channel, bool askPersonality = false, int32_t flag = 0);
    StripPtr GetChanStrip(int32_t position);
    // out becomes the channels that show a visible strip; left alone else.
    void GetStripChannels(int32_t strip, std::vector<int32_t>& out);
    // Every channel of the units is cleared.
    void ClearUnitChannels();

    // The record of a channel that the unit personalities keep on the
    // node: a flag word (kFaderTouched, kKnobTouched). A channel outside the
    // units' channels reads 0 and keeps nothing.
    static constexpr uint32_t kFaderTouched = 0x100;
    static constexpr uint32_t kKnobTouched = 0x200;
    uint32_t GetStripFlags(int32_t channel) const;
    void SetStripFlags(int32_t channel, uint32_t bits, bool on);

    // Fires the channel's signal (channel, a, b, c) while the clutch is
    // engaged; dropped while it is disengaged.
    void FireChannelSignal(int32_t channel, int32_t a, int32_t b, int32_t c);
    // Empty for a channel outside the units' channels.
    CNodeEventConnection ConnectChannelChanged(int32_t channel, CNodeEventSignal::Listener listener);

    // The page of a unit without a separate set (the smallest strip count).
    int32_t BankStepSize() const { return bankStep_; }
    void SetBankStepSize(int32_t step) { bankStep_ = step; }
    // The offset of the set of the unit type that banks on its own.
    void SetSecondBankOffset(int32_t strip) { table_.SetOffset(1, strip); }
    const CChannelTable& Table() const { return table_; }
    CChannelTable& Table() { return table_; }
    int32_t PendingCommand() const { return pendingCommand_; }

private:
    CUnitChannels* Units();
    uint32_t SeparateType();
    // Presses or releases system switch `key` when the application models
    // the bank keys; false (nothing done) otherwise.
    bool ForwardToSystem(int key, bool pressed);
    int32_t SetOf(const CUnitPersonality& unit);
    std::vector<int32_t> AllChannels();
    void BankAll(int32_t move, uint32_t kind);
    void BankUnit(CUnitPersonality& unit, uint32_t kind);
    void AfterMove(const std::vector<CUnitPersonality*>& told, uint32_t kind);
    void RefreshUnitChannels(CUnitPersonality& unit);
    void WriteStripCount();
    void SetNodeAndFirstStripAttribute(uint32_t key, int32_t value);
    void PostPendingBank(int32_t set);
    void ApplyPin(int32_t channel, int32_t strip, uint32_t kind);
    void ApplyUnpin(int32_t channel);
    // Runs change on the worker for this node while it is in the manager's
    // table.
    void PostToWorker(std::function<void(CNodeBanking&)> change);
    bool ShowsStrip(const std::vector<int32_t>& channels, int32_t strip) const;
    // True when the channel shows the selected strip rather than its own.
    static bool ShowsSelected(CUnitPersonality* unit, int32_t channel, bool askPersonality, int32_t flag);

    CKyNodeQV2& node_;
    CChannelTable table_;
    int32_t bankStep_ = CChannelTable::kBankSize;
    // The foot switch's key in mode 1 for its next press.
    int32_t nextTransportKey_ = kTransportKeyA;
    int32_t pendingCommand_ = -1;
    std::map<int32_t, uint32_t> stripFlags_;
};
