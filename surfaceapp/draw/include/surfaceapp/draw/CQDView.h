// CQDView: a rectangle of a window's picture that draws its back sub-views,
// its own content, its front sub-views, then its child views; it marks what
// changed on its window, and routes mouse presses to the child view or
// sub-view under the pointer. The root view of a window lies at the window's origin; a child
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
#include "surfaceapp/draw/CQD_GUIObj.h"

class CQDGraphicsContext;
class CQDTimer;
class CQDView;
class CQDWindow;
class CQDViewless;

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

class CQDView : public CQD_GUIObj {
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
    // Leaves its parent's (or window's) lists, marking its frame on the
    // parent; its child views are left without a parent, and the sub-views
    // it owns are deleted.
    ~CQDView() override;

    uint32_t GetKind() const override { return kKind; }
    uint32_t GetID() const override { return id_; }
    void SetID(uint32_t id) override { id_ = id; }

    // The root view of window, at frame (in the window's picture), in place
    // of its previous root, which is left without a window.
    void AttachToWindow(CQDWindow& window, const tDrawRect& frame, uint32_t flags = 0);
    // Forgets its window (which goes first).
    void DetachFromWindow() { window_ = nullptr; }
    // A child view of parent, at frame in the parent's coordinates.
    void CreateIn(CQDView& parent, const tDrawRect& frame, uint32_t flags = 0);
    // A root view placed at frame of an ordinary window of the desktop,
    // not a kit window: its window is a proxy it owns (GetQDWindow).
    void PlaceInOrdinaryWindow(const tDrawRect& frame, uint32_t flags = 0);
    uint32_t GetViewFlags() const { return flags_; }

    tDrawRect GetFrame() const override { return frame_; }
    // Moves and resizes the view; a child view marks its old and new frame
    // on its parent.
    void SetFrame(const tDrawRect& frame) override;
    // (0, 0, width, height).
    tDrawRect GetBounds() const { return {0, 0, frame_.width, frame_.height}; }
    bool IsShown() const override { return shown_.load(); }
    void Show(bool shown) override;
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

    // Adds a sub-view in front of the view's own content, drawn in order of
    // adding and, when it wants input, reached by the mouse in that order;
    // its place in the front draw list. The caller keeps it alive and
    // destroys it after the view.
    int32_t AddChild(CQDViewless& child);
    // The same for a sub-view the view owns from now on (marked owned by
    // its parent) and deletes with itself; -1 for none.
    int32_t AddChild(std::unique_ptr<CQDViewless> child);

    // Draws clip (view coordinates): back sub-views, content, front
    // sub-views, child views.
    void Draw(CQDGraphicsContext& gc, const tDrawRect& clip);

    // A press and a release at point (view coordinates): a child view
    // under the point takes it first, then the first sub-view under it that
    // takes it (the back input list before the front), then the view; the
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
    // Draws the front sub-views (DrawList of the front draw list).
    virtual void DrawChildren(CQDGraphicsContext& gc, const tDrawRect& clip);
    // Draws the shown sub-views of list that meet clip, in list order.
    static void DrawList(const std::vector<CQDViewless*>& list, CQDGraphicsContext& gc, const tDrawRect& clip);
    // Adds a sub-view behind the view's own content (the caller keeps it
    // alive): drawn first and reached by the mouse before the front ones;
    // its place in the back draw list.
    int32_t AddBackChild(CQDViewless& child);
    // The keys word: kKeyShift, kKeyControl, kKeyAlt, kKeySystem.
    virtual void OnMouseDown(tDrawPoint, uint32_t /*keys*/) {}
    virtual void OnMouseUp(tDrawPoint, uint32_t /*keys*/) {}
    virtual void OnDoubleClick(tDrawPoint, uint32_t /*keys*/) {}
    virtual void OnMouseMove(tDrawPoint, uint32_t /*keys*/) {}
    virtual void OnMouseEnter(tDrawPoint, uint32_t /*keys*/) {}
    virtual void OnMouseLeave() {}
    // A view that wants a single tick destroys its timer here.
    virtual void OnTimer(CQDTimer&) {}

    // It or one of its parents is hidden.
    bool IsHidden() const;

private:
    // Origin of the view in its window's picture.
    tDrawPoint WindowOrigin() const;
    // Puts child on the draw and (when it wants input) input list given.
    static int32_t AddTo(CQDView& view, CQDViewless& child, std::vector<CQDViewless*>& draw,
                         std::vector<CQDViewless*>& input);
    // Calls visit for each sub-view of the back, then the front input list,
    // until it answers true; true when one did.
    template <typename Visit>
    bool ForEachInput(Visit visit) const;

    CQDWindow* window_ = nullptr;
    CQDView* parent_ = nullptr;
    // A root in an ordinary window, and the proxy it owns once asked.
    bool ordinaryWindow_ = false;
    mutable std::once_flag proxyMade_;
    mutable std::unique_ptr<CQDWindow> proxy_;
    uint32_t flags_ = 0;
    uint32_t id_ = 0;
    bool mouseInside_ = false;
    tDrawRect frame_;
    // Read by invalidation on any thread.
    std::atomic<bool> shown_{true};
    std::vector<CQDViewless*> backDraw_;
    std::vector<CQDViewless*> frontDraw_;
    std::vector<CQDViewless*> backInput_;
    std::vector<CQDViewless*> frontInput_;
    // The sub-views it owns (also on the lists above).
    std::vector<std::unique_ptr<CQDViewless>> owned_;
    std::vector<CQDView*> views_;
    // The child view or the sub-view that took the last press.
    CQDView* captured_ = nullptr;
    CQDViewless* capturedChild_ = nullptr;
};
