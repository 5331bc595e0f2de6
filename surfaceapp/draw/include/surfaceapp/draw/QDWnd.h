// QDWnd: the host window a view or a screen window of the kit sits on: its
// rectangle in its parent, id, visibility, children and the mapping of
// points between them; the mouse routed to its view under one process-wide
// capture, the close routed to its screen window, its timers on the main
// loop and the paint hook that draws its view. On the user-interface thread.
#pragma once

#include <QBrush>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "surfaceapp/draw/CQDRect.h"

class CMainLoop;
class CQDTimer;
class CQDView;
class CQDWindow;
class QPainter;

class QDWnd {
public:
    // The flags of ChildFromPoint: children passed over.
    enum ChildSkip : uint32_t { kSkipInvisible = 1, kSkipDisabled = 2, kSkipTransparent = 4 };

    QDWnd();
    // Leaves its parent, drops the capture it holds and stops its timers on
    // the loop (the timers themselves belong to their owners).
    virtual ~QDWnd();
    QDWnd(const QDWnd&) = delete;
    QDWnd& operator=(const QDWnd&) = delete;

    // Links the window to its screen window and view (either may be null),
    // under parent (a top-level window without one) at rect in the
    // parent's coordinates; false once created.
    bool CreateHost(CQDWindow* window, CQDView* view, const std::string& title, QDWnd* parent, const tDrawRect& rect);
    bool IsCreated() const { return created_; }
    CQDWindow* GetScreenWindow() const { return window_; }
    CQDView* GetView() const { return view_; }
    const std::string& GetTitle() const { return title_; }

    QDWnd* GetParent() const { return parent_; }
    QDWnd& GetTopAncestor();
    const std::vector<QDWnd*>& GetChildren() const { return children_; }
    tDrawRect GetRect() const { return rect_; }
    // (0, 0, width, height).
    tDrawRect GetClientRect() const { return {0, 0, rect_.width, rect_.height}; }
    void MoveTo(const tDrawRect& rect) { rect_ = rect; }
    int32_t GetID() const { return id_; }
    void SetID(int32_t id) { id_ = id; }
    // Shown with its parents.
    bool IsShown() const;
    void Show(bool shown) { shown_ = shown; }
    bool IsEnabled() const { return enabled_; }
    void SetEnabled(bool enabled) { enabled_ = enabled; }
    // A transparent window lets the mouse through to what lies below.
    bool IsTransparent() const { return transparent_; }
    void SetTransparent(bool transparent) { transparent_ = transparent; }

    // point of this window in the coordinates of other (of the top level
    // without one).
    tDrawPoint MapPointTo(tDrawPoint point, const QDWnd* other) const;
    // The child (the last shown on top) under point, skipping as the flags
    // say; this window when the point is inside but no child takes it,
    // null when outside.
    QDWnd* ChildFromPoint(tDrawPoint point, uint32_t skip);

    // The messages, at a point of this window with the keys word.
    void OnLButtonDown(tDrawPoint point, uint32_t keys);
    void OnLButtonUp(tDrawPoint point, uint32_t keys);
    // The close box: the screen window closes when its QueryClose agrees.
    void OnClose();
    // True when the id is one of this window's timers (which fired).
    bool OnTimer(uint64_t id);
    // The paint hook, with the painter of the window's back buffer and the
    // area to paint (client coordinates): the view draws it.
    virtual void Paint(QPainter& painter, const tDrawRect& area);

    // The window that took the last press, until its release.
    static QDWnd* CaptureHolder();

    // Registers the timer on the main loop published by the application
    // (none: it never fires); its id here.
    uint64_t RegisterTimer(CQDTimer& timer, double periodSeconds);
    void UnregisterTimer(uint64_t id);

private:
    struct TimerEntry {
        CQDTimer* timer = nullptr;
        std::shared_ptr<CMainLoop> loop;
        uint64_t loopTimer = 0;
    };

    tDrawPoint ToTopLevel(tDrawPoint point) const;

    CQDWindow* window_ = nullptr;
    CQDView* view_ = nullptr;
    std::string title_;
    QDWnd* parent_ = nullptr;
    std::vector<QDWnd*> children_;
    tDrawRect rect_;
    int32_t id_ = 0;
    bool created_ = false;
    bool shown_ = true;
    bool enabled_ = true;
    bool transparent_ = false;
    std::map<uint64_t, TimerEntry> timers_;
    uint64_t nextTimer_ = 1;
};

// The top-level host of a screen window, which paints its background
// before the view: a solid colour (mode 1, opaque white at first), a held
// brush (mode 2) or nothing (any other mode).
class CBackgroundWnd : public QDWnd {
public:
    static constexpr int32_t kSolid = 1;
    static constexpr int32_t kBrush = 2;

    void SetBackgroundMode(int32_t mode) { mode_ = mode; }
    int32_t GetBackgroundMode() const { return mode_; }
    void SetBackgroundColor(uint32_t argb) { colour_ = argb; }
    // The brush of mode 2; without one nothing is painted.
    void SetBackgroundBrush(const QBrush& brush) { brush_ = brush; }
    void DropBackgroundBrush() { brush_.reset(); }
    void Paint(QPainter& painter, const tDrawRect& area) override;

private:
    int32_t mode_ = kSolid;
    uint32_t colour_ = 0xFFFFFFFFu;
    std::optional<QBrush> brush_;
};

// A press or release at point of the top-level host top: a release goes to
// the capture holder, anything else to the deepest shown and enabled
// window under the point (through transparent ones); the point is mapped
// into the window reached, which is answered (null when none).
QDWnd* DeliverMouse(QDWnd& top, tDrawPoint point, bool down, uint32_t keys);
