// COLedView: one page of a unit's small OLED displays, a view of its
// window's picture: where it lies, the display type that selects its pixel
// packing, and the area changed since the changes were last latched for
// sending. A derived page builds its items and gives the page size.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "platform/KyLock.h"
#include "platform/KyThreadSafety.h"
#include "surfaceapp/draw/CQDView.h"
#include "surfaceapp/units/base/CFaderUnitStripPage.h"

class CQV2ViewlessBase;

class COLedView : public CQDView {
public:
    // The view flag pages are created with.
    static constexpr uint32_t kPageFlags = 1;

    COLedView() = default;
    ~COLedView() override;
    COLedView(const COLedView&) = delete;
    COLedView& operator=(const COLedView&) = delete;

    virtual float GetPageWidth() const = 0;
    virtual float GetPageHeight() const = 0;

    // Lays the page out at (x, y) of parent (its window's root view),
    // marks the whole page changed, lets the derived page build its items;
    // then it is created.
    void Create(CQDView& parent, float x, float y);
    bool IsCreated();

    // Reads the page size again and marks the whole page for sending,
    // every item with it.
    void ResetChannelItems();
    // Adds rect (page coordinates) to the area the next flush sends.
    void MarkChanged(const tDrawRect& rect);
    // Adds the item's dirty area to the area the next flush sends.
    void MarkItemChanged(const CQV2ViewlessBase& item);
    // The item is drawn by the next flush wherever it lies.
    void AddPendingItem(CQDViewless* item);
    // The changed area, the changed flag cleared: what the next flush
    // sends; empty when nothing changed. It becomes the flush area, and
    // the items it draws (the pending ones, then every item that meets
    // it, each once) the draw list.
    std::optional<tDrawRect> LatchChanges();
    // The area and the items of the flush under way; empty between
    // flushes.
    tDrawRect GetFlushRect();
    std::vector<CQDViewless*> GetDrawList();
    // The flush is over: its area and draw list are cleared.
    void EndFlush();
    // A channel's item changed: the base page writes a console line.
    virtual void ChannelDetailedChangeOccurred(int32_t track, int32_t item, int32_t subitem, int32_t value);
    // Destroys every timer the page owns; its window calls it before it
    // lets the page go.
    virtual void StopTimers() {}

    // 0 pixel rows, 1 pixel columns (the default), as its window says.
    void SetDisplayType(int32_t type);
    int32_t GetDisplayType();

    // Whether it follows its unit; a detached page stays as it is.
    void Detach();
    bool IsAttached();

    // The sub-views the page draws, in order, replaced as a whole (the
    // page's owner keeps them alive).
    void SetItems(std::vector<CQDViewless*> items);
    std::vector<CQDViewless*> GetItems();
    // The next drawing fills the page black before its items.
    void ClearAtNextDraw();

protected:
    // The derived page makes its items (called once, by Create).
    virtual void BuildItems() {}
    // During a flush the draw list, else every item (a repaint).
    void OnDraw(CQDGraphicsContext& gc, const tDrawRect& clip) override;
    // The page's own lock, for a derived page that updates items and its
    // changed area in one step.
    KyLock& PageLock() KY_RETURN_CAPABILITY(lock_) { return lock_; }
    void MarkChangedLocked(const tDrawRect& rect) KY_REQUIRES(lock_);

private:
    KyLock lock_{"COLedView"};  // every field below; a leaf
    tDrawRect pending_ KY_GUARDED_BY(lock_);
    bool changed_ KY_GUARDED_BY(lock_) = true;
    bool created_ KY_GUARDED_BY(lock_) = false;
    int32_t displayType_ KY_GUARDED_BY(lock_) = 1;
    bool attached_ KY_GUARDED_BY(lock_) = true;
    std::vector<CQDViewless*> items_ KY_GUARDED_BY(lock_);
    std::vector<CQDViewless*> pendingItems_ KY_GUARDED_BY(lock_);
    tDrawRect flushRect_ KY_GUARDED_BY(lock_);
    std::vector<CQDViewless*> drawList_ KY_GUARDED_BY(lock_);
    bool flushing_ KY_GUARDED_BY(lock_) = false;
    bool clearAtNextDraw_ KY_GUARDED_BY(lock_) = false;
};
