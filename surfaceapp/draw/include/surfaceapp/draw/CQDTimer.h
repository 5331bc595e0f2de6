// CQDTimer: a repeating timer of the main loop, registered on a host
// window, that draws a screen window (its update timer) or calls a view's
// OnTimer each period until it is destroyed.
#pragma once

#include <cstdint>
#include <memory>

class CQDView;
class CQDWindow;
class QDWnd;

class CQDTimer {
public:
    static constexpr int32_t kUpdateTimer = 0x7FFFFFF;
    static constexpr int32_t kViewTimer = 1;

    // The update timer of window on its host.
    static std::unique_ptr<CQDTimer> CreateForWindow(CQDWindow& window, QDWnd& host, double periodSeconds);
    // A timer of view on the view's own host.
    static std::unique_ptr<CQDTimer> CreateForView(CQDView& view, QDWnd& host, double periodSeconds);
    // Unregisters it from its host, when that still lives.
    virtual ~CQDTimer();
    CQDTimer(const CQDTimer&) = delete;
    CQDTimer& operator=(const CQDTimer&) = delete;

    int32_t GetKind() const { return kind_; }
    double GetPeriod() const { return period_; }
    // Its id on its host; 0 once the host is gone.
    uint64_t GetID() const { return id_; }
    // The window's drawing step, or the view's OnTimer.
    virtual void Fire();
    // The host going first.
    void ForgetHost();

private:
    CQDTimer(CQDWindow* window, CQDView* view, int32_t kind, double period);
    static std::unique_ptr<CQDTimer> Registered(std::unique_ptr<CQDTimer> timer, QDWnd& host);

    CQDWindow* window_ = nullptr;
    CQDView* view_ = nullptr;
    int32_t kind_ = kViewTimer;
    double period_ = 0;
    QDWnd* host_ = nullptr;
    uint64_t id_ = 0;
};
