#include "surfaceapp/draw/CQDTimer.h"

#include "surfaceapp/draw/CQDView.h"
#include "surfaceapp/draw/CQDWindow.h"
#include "surfaceapp/draw/QDWnd.h"

CQDTimer::CQDTimer(CQDWindow* window, CQDView* view, int32_t kind, double period)
    : window_(window), view_(view), kind_(kind), period_(period)
{}

std::unique_ptr<CQDTimer> CQDTimer::Registered(std::unique_ptr<CQDTimer> timer, QDWnd& host)
{
    timer->host_ = &host;
    timer->id_ = host.RegisterTimer(*timer, timer->period_);
    return timer;
}

std::unique_ptr<CQDTimer> CQDTimer::CreateForWindow(CQDWindow& window, QDWnd& host, double periodSeconds)
{
    return Registered(std::unique_ptr<CQDTimer>(new CQDTimer(&window, nullptr, kUpdateTimer, periodSeconds)), host);
}

std::unique_ptr<CQDTimer> CQDTimer::CreateForView(CQDView& view, QDWnd& host, double periodSeconds)
{
    return Registered(std::unique_ptr<CQDTimer>(new CQDTimer(nullptr, &view, kViewTimer, periodSeconds)), host);
}

CQDTimer::~CQDTimer()
{
    if (host_ != nullptr)
        host_->UnregisterTimer(id_);
}

void CQDTimer::ForgetHost()
{
    host_ = nullptr;
    id_ = 0;
}

void CQDTimer::Fire()
{
    if (view_ != nullptr)
        view_->FireTimer(*this);
    else if (window_ != nullptr)
        window_->Draw(CQDWindow::kDrawTick);
}
