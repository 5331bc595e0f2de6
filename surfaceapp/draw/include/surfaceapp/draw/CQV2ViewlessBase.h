// CQV2ViewlessBase: a sub-view that tracks its own changes: the dirty mark
// its setters raise and its drawing clears, a frame anchored at its top or
// bottom edge, and the text box inside the frame, with the lock that
// guards what other threads set.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/KyLock.h"
#include "surfaceapp/draw/CQDViewless.h"

class CQV2ViewlessBase : public CQDViewless {
public:
    explicit CQV2ViewlessBase(CQDView* owner = nullptr) : owner_(owner) {}

    // Stores the frame; the first with the text box height still 0 gives
    // the box the frame's height.
    void SetFrame(const tDrawRect& frame) override;
    // The frame copied, as GetFrame gives it.
    tDrawRect GetFrameCopy() const { return GetFrame(); }
    // The area it covers: with the bottom anchor the frame's y is its
    // bottom edge.
    tDrawRect GetArea() const;
    // When dirty, the area to draw again; false (rect unchanged) otherwise.
    virtual bool GetDirtyFrame(tDrawRect& rect) const;
    // Adds the dirty area, if any, to rect.
    void AddBoundsTo(tDrawRect& rect) const;
    // Whether the area meets rect in more than an edge.
    virtual bool Intersects(const tDrawRect& rect) const;
    virtual void SetVisible(bool visible) { Show(visible); }
    virtual bool IsVisible() const { return IsShown(); }

    bool IsDirty() const { return dirty_.load(std::memory_order_acquire); }
    void SetDirty(bool dirty) { dirty_.store(dirty, std::memory_order_release); }
    bool IsBottomAnchored() const { return bottomAnchored_; }
    void SetBottomAnchored(bool on) { bottomAnchored_ = on; }

    // The text box: offset below the frame's top, and height.
    virtual void SetTextOffset(float offset);
    virtual void SetTextHeight(float height);
    float GetTextOffset() const { return textOffset_; }
    float GetTextHeight() const { return textHeight_; }
    virtual tDrawRect GetTextRect() const;
    virtual tDrawPoint GetTextOrigin() const;

    CQDView* GetOwner() const { return owner_; }

    // The text display's trims (left-aligned text 3 to the left, the box 1
    // up) and its drawing aids (the text box in yellow, the frame in red).
    bool leftTrim = true;
    bool topTrim = true;
    bool outlineTextBox = false;
    bool outlineFrame = false;

protected:
    KyLock lock_{"viewless"};

private:
    std::atomic<bool> dirty_{false};
    bool bottomAnchored_ = false;
    float textOffset_ = 0;
    float textHeight_ = 0;
    CQDView* owner_ = nullptr;
};
