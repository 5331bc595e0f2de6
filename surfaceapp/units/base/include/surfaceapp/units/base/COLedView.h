// COLedView: one 128x64 page of a unit's small OLED displays: where it lies
// in its window's picture, the display type that selects its pixel packing,
// and the area changed since the changes were last latched for sending.
// A derived page builds its items and gives the page size. It draws
// nothing yet.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>

#include "platform/KyLock.h"
#include "platform/KyThreadSafety.h"
#include "surfaceapp/units/base/CFaderUnitStripPage.h"

class COLedView {
public:
    COLedView() = default;
    virtual ~COLedView();
    COLedView(const COLedView&) = delete;
    COLedView& operator=(const COLedView&) = delete;

    virtual float GetPageWidth() const = 0;
    virtual float GetPageHeight() const = 0;

    // Marks the whole page changed, lays it out at (x, y) of the window's
    // picture, lets the derived page build its items; then it is created.
    void Create(float x, float y);
    bool IsCreated();
    tDrawRect GetFrame();

    // Reads the page size again and marks the whole page for sending.
    void ResetChannelItems();
    // The changed area, the changed flag cleared: what the next flush
    // sends; empty when nothing changed.
    std::optional<tDrawRect> LatchChanges();

    // 0 pixel rows, 1 pixel columns (the default), as its window says.
    void SetDisplayType(int32_t type);
    int32_t GetDisplayType();

    // Whether it follows its unit; a detached page stays as it is.
    void Detach();
    bool IsAttached();

protected:
    // The derived page makes its items (called once, by Create).
    virtual void BuildItems() {}

private:
    KyLock lock_{"COLedView"};  // every field below; a leaf
    tDrawRect frame_ KY_GUARDED_BY(lock_);
    tDrawRect pending_ KY_GUARDED_BY(lock_);
    bool changed_ KY_GUARDED_BY(lock_) = true;
    bool created_ KY_GUARDED_BY(lock_) = false;
    int32_t displayType_ KY_GUARDED_BY(lock_) = 1;
    bool attached_ KY_GUARDED_BY(lock_) = true;
};
