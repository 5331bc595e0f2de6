// CChannelTable: a node's banking tables: one record per channel with the
// channel's own assignment, one strip slot per visible strip (rounded up to
// the bank size, the rest blank), the view of each channel (its own record
// or a slot) with its change signal, the channels that show each strip, the
// two bank sets' offsets and pending moves, and the bank move itself. Plain
// data: the node uses it on the worker thread under the global lock.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "client/KyText.h"
#include "surfaceapp/knobsets/CStripContext.h"
#include "surfaceapp/node/CNodeEventSignal.h"

class CChannelTable {
public:
    // Record flags.
    static constexpr uint32_t kOwnAssignment = 1;
    static constexpr uint32_t kBlank = 2;
    static constexpr uint32_t kLocked = 4;
    static constexpr uint32_t kFollowsAttention = 8;
    static constexpr uint32_t kAssignmentFlags = kOwnAssignment | kBlank | kLocked;
    // AssignStrip flags.
    static constexpr uint32_t kAssignBlank = 8;
    static constexpr uint32_t kAssignFollowsAttention = 16;
    // Bank move kind bits.
    static constexpr uint32_t kKindUpdateMode = 1;
    static constexpr uint32_t kKindRefreshStrips = 2;
    static constexpr uint32_t kKindAlign = 4;
    static constexpr uint32_t kKindWholeSpans = 8;
    static constexpr uint32_t kKindNoUnitRefresh = 32;
    static constexpr uint32_t kKindPage = 86;
    static constexpr int32_t kBankSize = 8;

    struct Half {
        int32_t strip = -1;
        uint16_t firstSpan = 0;
        uint16_t lastSpan = 0;
        std::shared_ptr<CStripContext> context;
        uint32_t flags = 0;
        tString name;
    };
    struct Record {
        Half a;
        Half b;
        // The strip key a blank assignment remembers.
        tString key;
    };
    // What a bank move covers: the global channels of the range in order,
    // the bank set, and the channel count of one unit (for spans and
    // alignment); alignStep is the step a move of kind bit 4 aligns to.
    struct Range {
        std::vector<int32_t> channels;
        int32_t set = 0;
        int32_t unitSize = 0;
        int32_t alignStep = 0;
    };
    // The strip contexts saved across a rebuild, by strip position.
    struct SavedContexts {
        std::map<int32_t, std::shared_ptr<CStripContext>> channels;
        std::map<int32_t, std::shared_ptr<CStripContext>> slots;
    };

    explicit CChannelTable(std::shared_ptr<CStripContext> defaultContext = std::make_shared<CStripContext>());

    // Sizes the records and views to `channels`; every channel gets a new
    // change signal; a record without a context gets the default one.
    void SetupChannels(int32_t channels);
    // One slot per strip, rounded up to a multiple of bankSize; clears the
    // align-off flag and every strip's channel list.
    void SetupStripSlots(int32_t strips, int32_t bankSize);
    // Both halves of every record: strip -1, flags 0, spans 0.
    void ResetChannelFlags();
    SavedContexts SaveContexts() const;
    void RestoreContexts(const SavedContexts& saved);

    // The channel's own assignment: strip (-1 with flag 8: blank), key,
    // flags (8 blank, 16 follows attention). False for a bad channel or a
    // strip that is neither -1 nor visible.
    bool AssignStrip(int32_t channel, int32_t strip, const tString& key, uint32_t flags);
    // Drops the channel's own assignment.
    void ClearAssignment(int32_t channel);
    // Drops the channel's own assignments of both halves.
    void ClearAssignments(int32_t channel);
    // The strip context of the channel's own record, or of a strip slot, to
    // change: one still sharing the default context gets a copy of its own
    // first, so that the change stays with it. Null for a bad index.
    std::shared_ptr<CStripContext> OwnContextToChange(int32_t channel);
    std::shared_ptr<CStripContext> SlotContextToChange(int32_t slot);

    // The move less one for every pinned, blank or locked channel of the
    // range while its magnitude is above 1 (each such step clears kind bit 2).
    int32_t ShortenMove(int32_t move, const std::vector<int32_t>& channels, uint32_t& kind) const;
    // Applies a move to the range: the set's new offset, then what each
    // channel of the range shows. False, changing nothing, for an empty range.
    bool AssignStripsToChannels(const Range& range, int32_t move, uint32_t kind, bool wrap);
    // Empties every strip's channel list.
    void ClearStripChannels();

    int32_t ChannelCount() const { return int32_t(records_.size()); }
    int32_t SlotCount() const { return int32_t(slots_.size()); }
    int32_t StripCount() const { return int32_t(stripChannels_.size()); }
    bool ValidChannel(int32_t channel) const { return channel >= 0 && channel < ChannelCount(); }
    // The strip position the channel shows, -1 when none or a bad channel.
    int32_t StripOnChannel(int32_t channel) const;
    // Half A / B the channel shows; null for a bad channel.
    const Half* ShownA(int32_t channel) const;
    const Half* ShownB(int32_t channel) const;
    const Record* Own(int32_t channel) const;
    const Half* Slot(int32_t slot) const;
    // The channels that show a visible strip; empty for a bad strip.
    const std::vector<int32_t>& StripChannels(int32_t strip) const;
    // The channel's change signal; null for a bad channel.
    std::shared_ptr<CNodeEventSignal> ChannelSignal(int32_t channel) const;

    int32_t Offset(int32_t set) const { return offsets_[SetIndex(set)]; }
    void SetOffset(int32_t set, int32_t offset) { offsets_[SetIndex(set)] = offset; }
    int32_t PendingMove(int32_t set) const { return pending_[SetIndex(set)]; }
    void SetPendingMove(int32_t set, int32_t move) { pending_[SetIndex(set)] = move; }
    void ClearPendingMoves() { pending_[0] = pending_[1] = 0; }
    bool AlignOff() const { return alignOff_; }
    void SetAlignOff(bool off) { alignOff_ = off; }
    const std::shared_ptr<CStripContext>& DefaultContext() const { return defaultContext_; }

private:
    struct View {
        // The slot the channel shows in half A; -1: its own record.
        int32_t slot = -1;
        std::shared_ptr<CNodeEventSignal> signal;
    };
    static size_t SetIndex(int32_t set) { return set == 1 ? 1 : 0; }
    std::shared_ptr<CStripContext> ContextOfItsOwn(Half& half);
    void AddToStrip(int32_t strip, int32_t channel);
    void RemoveFromStrip(int32_t strip, int32_t channel);

    const std::shared_ptr<CStripContext> defaultContext_;
    std::vector<Record> records_;
    std::vector<View> views_;
    std::vector<Half> slots_;
    std::vector<std::vector<int32_t>> stripChannels_;
    int32_t offsets_[2] = {0, 0};
    int32_t pending_[2] = {0, 0};
    bool alignOff_ = false;
};
