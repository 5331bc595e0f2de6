// CQDView: a rectangle of a window's picture that draws its own content,
// then its sub-views, then its child views; it marks what changed on its
// window, and routes mouse presses to the child view or sub-view under the
// pointer. The root view of a window lies at the window's origin; a child
// view's frame is in its parent's coordinates. All on the user-interface
// thread but invalidation, which any thread may ask for.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "surfaceapp/draw/CQDRect.h"

class CQDGraphicsContext;
class CQDTimer;
class CQDView;
class CQDWindow;
class CQV2ViewlessBase;

// The codes of the events a view fires.
enum tQDEvent : int32_t { kQDEventReleased = 1, kQDEventPressed = 2, kQDEventDoubleClicked = 3 };

// What an event tells besides its code: a word that is 0, and the Shift
// bit of the mouse action's keys word.
struct CQDEventInfo {
    uint32_t first = 0;
    uint32_t shift = 0;
};

// The signal of a view's events; callbacks run in connection order.
using tQDEventCallback = std::function<void(CQDView* sender, CQDEventInfo* info, tQDEvent code)>;
using tQDEventSignal = std::vector<tQDEventCallback>;

class CQDView {
public:
    static constexpr uint32_t kKind = 0;
    // View flag: what the view paints outside its window's draw stays out
    // of the unit flush.
    static constexpr uint32_t kFlagNoFlush = 0x80000000u;
    // Keys word of the mouse: Shift, Control, Alt, the system key.
    static constexpr uint32_t kKeyShift = 1;
    static constexpr uint32_t kKeyControl = 2;
    static constexpr uint32_t kKeyAlt = 4;
    static constexpr uint32_t kKeySystem = 8;

    // Connects callback to signal and answers its connection number (an
    // empty one is not connected: -1). Connections last as long as the
    // signal.
    static int32_t ConnectEvent(tQDEventSignal& signal, tQDEventCallback callback);
    // Calls every callback of signal in connection order.
    static void FireEvent(const tQDEventSignal& signal, CQDView* sender, CQDEventInfo* info, tQDEvent code);

    CQDView();
    // Leaves its parent's (or window's) lists; its child views are left
    // without a parent.
    virtual ~CQDView();
    CQDView(const CQDView&) = delete;
    CQDView& operator=(const CQDView&) = delete;

    uint32_t GetKind() const { return kKind; }

    // The root view of window, at frame (in the window's picture).
    void AttachToWindow(CQDWindow& window, const tDrawRect& frame, uint32_t flags = 0);
    // Forgets its window (which goes first).
    void DetachFromWindow() { window_ = nullptr; }
    // A child view of parent, at frame in the parent's coordinates.
    void CreateIn(CQDView& parent, const tDrawRect& frame, uint32_t flags = 0);
    // A root view placed at frame of an ordinary window of the desktop,
    // not a kit window: its window is a proxy it owns (GetQDWindow).
    void PlaceInOrdinaryWindow(const tDrawRect& frame, uint32_t flags = 0);
    uint32_t GetViewFlags() const { return flags_; }

    tDrawRect GetFrame() const { return frame_; }
    // (0, 0, width, height).
    tDrawRect GetBounds() const { return {0, 0, frame_.width, frame_.height}; }
    bool IsShown() const { return shown_.load(); }
    void Show(bool shown);
    // The window of the view's root: its kit window, or for a root in an
    // ordinary window its proxy, made once, from any thread; null for a
    // view on neither.
    CQDWindow* GetQDWindow() const;

    void Invalidate(int32_t display = 0);
    // Marks rect (view coordinates) for the window's next draw, for unit
    // display display (0: the whole window) and of the kind given
    // (CQDDirtyRect); nothing while the view or one of its parents is
    // hidden, nor for an area without width or height in the window.
    void InvalidateRect(const tDrawRect& rect, int32_t display = 0, int32_t kind = 1);
    // Adds rect (view coordinates) painted outside the window's draw to the
    // flush list of a window with the hardware-flush style.
    void MarkForFlush(const tDrawRect& rect, int32_t kind);

    // Adds a sub-view its owner keeps alive; it is drawn in order of adding.
    void AddChild(CQV2ViewlessBase& child);

    // Draws clip (view coordinates): content, sub-views, child views.
    void Draw(CQDGraphicsContext& gc, const tDrawRect& clip);

    // A press and a release at point (view coordinates): a child view
    // under the point takes it first, then a sub-view, then the view; the
    // one that took the press hears the release wherever it is.
    void HandleMouseDown(tDrawPoint point, uint32_t keys = 0);
    void HandleMouseUp(tDrawPoint point, uint32_t keys = 0);
    // A double click: routed as a press, but nothing is captured.
    void HandleDoubleClick(tDrawPoint point, uint32_t keys = 0);
    // The pointer moved to point: enters and leaves for the view and the
    // sub-views and child views it crosses, then moves.
    void HandleMouseMove(tDrawPoint point, uint32_t keys = 0);
    // The pointer left the view: every sub-view and child view inside
    // leaves, then the view.
    void HandleMouseLeave();
    bool IsMouseInside() const { return mouseInside_; }

    // A timer of the view fired (CQDTimer::CreateForView).
    void FireTimer(CQDTimer& timer) { OnTimer(timer); }

protected:
    virtual void OnDraw(CQDGraphicsContext&, const tDrawRect&) {}
    // Draws the shown sub-views that meet clip.
    virtual void DrawChildren(CQDGraphicsContext& gc, const tDrawRect& clip);
    // The keys word: kKeyShift, kKeyControl, kKeyAlt, kKeySystem.
    virtual void OnMouseDown(tDrawPoint, uint32_t /*keys*/) {}
    virtual void OnMouseUp(tDrawPoint, uint32_t /*keys*/) {}
    virtual void OnDoubleClick(tDrawPoint, uint32_t /*keys*/) {}
    virtual void OnMouseMove(tDrawPoint, uint32_t /*keys*/) {}
    virtual void OnMouseEnter(tDrawPoint, uint32_t /*keys*/) {}
    virtual void OnMouseLeave() {}
    // A view that wants a single tick destroys its timer here.
    virtual void OnTimer(CQDTimer&) {}

    const std::vector<CQV2ViewlessBase*>& Children() const { return children_; }

private:
    bool IsHidden() const;
    // Origin of the view in its window's picture.
    tDrawPoint WindowOrigin() const;

    CQDWindow* window_ = nullptr;
    CQDView* parent_ = nullptr;
    // A root in an ordinary window, and the proxy it owns once asked.
    bool ordinaryWindow_ = false;
    mutable std::once_flag proxyMade_;
    mutable std::unique_ptr<CQDWindow> proxy_;
    uint32_t flags_ = 0;
    bool mouseInside_ = false;
    tDrawRect frame_;
    // Read by invalidation on any thread.
    std::atomic<bool> shown_{true};
    std::vector<CQV2ViewlessBase*> children_;
    std::vector<CQDView*> views_;
    // The child view or the sub-view that took the last press.
    CQDView* captured_ = nullptr;
    CQV2ViewlessBase* capturedChild_ = nullptr;
};
