/*
 * Shows a window of consecutive strips, starting at first_, on a fixed grid of tiles. Scrolling
 * moves first_ and reloads the tiles; the tiles themselves never move. Node changes arrive through
 * OnStripItem and go to the tile showing that strip, if there is one. A tile press travels the
 * other way: OnTileEvent turns it into an action on the node, chosen by the current operation.
 */
#include "surfaceapp/units/control/CTrackButtonsView.h"

#include <algorithm>
#include <utility>

#include "surfaceapp/units/control/CTrackButtonView.h"

// nodeInfo_ needs its copy of the pointer before personality_ moves from the parameter. Member
// declaration order decides that, not the order written here.
CTrackButtonsView::CTrackButtonsView(std::shared_ptr<CUnitPersonality> personality)
    : nodeInfo_(personality), personality_(std::move(personality))
{
    CQV2NodeInfo::SigConnection connection = nodeInfo_.ConnectStripItems(
        [this](int32_t strip, int32_t item, int32_t value) { OnStripItem(strip, item, value); });
    KyScopedLock held(lock_);
    stripItems_ = std::move(connection);
}

CTrackButtonsView::~CTrackButtonsView()
{
    // The connected callback captures this, so it has to be dropped before the members go.
    Disconnect();
}

void CTrackButtonsView::Disconnect()
{
    CQV2NodeInfo::SigConnection dropped;
    {
        KyScopedLock held(lock_);
        dropped = std::move(stripItems_);
    }
    // Let go outside the lock: a change being delivered finishes first.
    dropped.reset();
}

void CTrackButtonsView::Create(const tDrawRect& frame, CQDView& parent, uint32_t flags)
{
    CreateIn(parent, frame, flags | 1u);
    bool all = true;
    for (int32_t i = 0; i < kTileCount; ++i) {
        auto tile = std::make_unique<CTrackButtonView>(personality_);
        tile->Create({CTrackButtonView::kSize * float(i % kRowLength), CTrackButtonView::kSize * float(i / kRowLength)},
                     *this, 0);
        tile->SetIndex(uint16_t(i));
        tile->SetOwner(this);
        tile->SetStripNumber(int16_t(i));
        // The id is the tile's place in the grid, not its strip; OnTileEvent adds first_ to it.
        tile->SetID(uint32_t(i));
        tile->SetHasContent(false);
        tile->ConnectEvent(
            [this](CQDView* sender, CQDEventInfo* info, tQDEvent event) { OnTileEvent(sender, info, event); });
        all = all && tile->IsCreated();
        tiles_[size_t(i)] = std::move(tile);
    }
    // Set last, because OnStripItem ignores changes until this flag says the tiles are in place.
    created_.store(all);
}

CTrackButtonView* CTrackButtonsView::Tile(int32_t index)
{
    return index >= 0 && index < kTileCount ? tiles_[size_t(index)].get() : nullptr;
}

void CTrackButtonsView::RefreshTiles()
{
    const int16_t first = first_.load();
    for (int32_t i = 0; i < kTileCount; ++i) {
        if (CTrackButtonView* tile = tiles_[size_t(i)].get()) {
            // The strip number goes first, since Update reads it to know what to load.
            tile->SetStripNumber(int16_t(first + i));
            tile->Update();
        }
    }
}

// Take rows of 8, 32 tiles and 50 strips. A page forward from 0 gives 32, which overshoots (64 >
// 50), becomes 42 and is then cut to last = 50 - 2 - 24 = 24, so strips 48 and 49 open the bottom
// row. A row forward moves only while strips remain past the window. Going back just subtracts,
// and a negative result ends at 0.
int16_t CTrackButtonsView::ScrolledFirst(int16_t first, int32_t count, bool forward, bool page)
{
    const int32_t step = page ? kTileCount : kRowLength;
    int32_t moved = first;
    if (forward && page) {
        const int32_t last = std::max(count - count % kRowLength - (kTileCount - kRowLength), 0);
        moved += kTileCount;
        if (moved + kTileCount > count)
            moved = count - kRowLength;
        if (moved > last)
            moved = last;
    } else if (forward) {
        if (moved + kTileCount < count)
            moved += kRowLength;
    } else {
        moved -= step;
    }
    // Fewer strips than a row leave the window at the first strip.
    return int16_t(std::max(moved, 0));
}

void CTrackButtonsView::Scroll(bool forward, bool page)
{
    first_.store(ScrolledFirst(first_.load(), GetStripCount(), forward, page));
    RefreshTiles();
}

void CTrackButtonsView::OnStripItem(int32_t strip, int32_t item, int32_t value)
{
    // The tiles are there once created.
    if (!created_.load())
        return;
    // first_ is read once, so the range test and the index agree even if a scroll happens
    // meanwhile. With first 16, strip 20 goes to tile 4.
    const int32_t first = first_.load();
    if (strip < first || strip > first + kTileCount - 1)
        return;
    CTrackButtonView* tile = tiles_[size_t(strip - first)].get();
    if (tile != nullptr && tile->IsCreated())
        tile->OnItemChanged(item, value);
}

int32_t CTrackButtonsView::ItemOfOperation(int32_t operation)
{
    switch (operation) {
        case kSolo:
            return CTrackButtonView::kSoloedItem;
        case kRecord:
            return CTrackButtonView::kRecordItem;
        case kSelect:
            return CTrackButtonView::kSelectedItem;
        // Any other operation, unknown values included, acts on the muted item.
        default:
            return CTrackButtonView::kMutedItem;
    }
}

void CTrackButtonsView::OnTileEvent(CQDView* sender, CQDEventInfo*, tQDEvent event)
{
    if (event != kQDEventPressed || sender == nullptr)
        return;
    const int32_t strip = first_.load() + int32_t(sender->GetID());
    const int32_t item = ItemOfOperation(operation_.load());
    // Both halves of the action, 1 and then 0, are sent on the press; other events send nothing.
    // The tile's look is not touched here.
    nodeInfo_.DoItemAction(strip, item, 0, kActionFlags, 1);
    nodeInfo_.DoItemAction(strip, item, 0, kActionFlags, 0);
}
