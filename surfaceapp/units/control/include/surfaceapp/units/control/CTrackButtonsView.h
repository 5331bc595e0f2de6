// CTrackButtonsView: the track screen's grid of 32 tiles, four rows of
// eight, for a window of the application's strips from its first strip; it
// scrolls the window by a row or a page, hands strip-item changes to the
// tile that shows the strip, and performs the current operation on the
// strip of a pressed tile.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

#include "platform/KyLock.h"
#include "platform/KyThreadSafety.h"
#include "surfaceapp/draw/CQDView.h"
#include "surfaceapp/nodeinfo/CQV2NodeInfo.h"

class CTrackButtonView;
class CUnitPersonality;

class CTrackButtonsView : public CQDView {
public:
    static constexpr int32_t kTileCount = 32;
    static constexpr int32_t kRowLength = 8;
    // The operations, by the id of the column's button that chose them.
    enum Operation : int32_t { kSolo = 0, kRecord = 1, kMute = 2, kSelect = 3, kBank = 4 };
    // The node selection of a tile's action: the strip by its position, as
    // a key press.
    static constexpr uint32_t kActionFlags = 21;

    explicit CTrackButtonsView(std::shared_ptr<CUnitPersonality> personality);
    ~CTrackButtonsView() override;
    CTrackButtonsView(const CTrackButtonsView&) = delete;
    CTrackButtonsView& operator=(const CTrackButtonsView&) = delete;

    void Create(const tDrawRect& frame, CQDView& parent, uint32_t flags);
    bool AreTilesCreated() const { return created_.load(); }

    // Tile i shows strip first + i, read again.
    void RefreshTiles();
    // Moves the window by a page or a row, then refreshes the tiles.
    void Scroll(bool forward, bool page);
    // The first strip after such a move from first with count strips.
    static int16_t ScrolledFirst(int16_t first, int32_t count, bool forward, bool page);
    int16_t GetFirstStrip() const { return first_.load(); }
    int32_t GetStripCount() { return nodeInfo_.GetStripCount(0); }

    // The node's strip-item signal (any thread): the tile showing strip
    // reads the item again.
    void OnStripItem(int32_t strip, int32_t item, int32_t value);
    // A tile's event: a press performs the operation on its strip.
    void OnTileEvent(CQDView* sender, CQDEventInfo* info, tQDEvent event);
    void SetOperation(int32_t operation) { operation_.store(operation); }
    int32_t GetOperation() const { return operation_.load(); }
    // The strip item an operation acts on.
    static int32_t ItemOfOperation(int32_t operation);

    CTrackButtonView* Tile(int32_t index);
    // Drops the strip-item subscription.
    void Disconnect();

private:
    std::array<std::unique_ptr<CTrackButtonView>, kTileCount> tiles_;
    std::atomic<int16_t> first_{0};
    std::atomic<bool> created_{false};
    CQV2NodeInfo nodeInfo_;
    KyLock lock_{"track grid"};  // the subscription
    CQV2NodeInfo::SigConnection stripItems_ KY_GUARDED_BY(lock_);
    std::atomic<int32_t> operation_{kSelect};
    std::shared_ptr<CUnitPersonality> personality_;
};
