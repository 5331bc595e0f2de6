/*
 * Sends each progress report to the line progress and, unless suppressed, also to a splash window
 * made by the first such report. The drawn window and the desktop widget that shows it are
 * separate objects: ShowOnDesktop makes the window first, and Close drops the widget first.
 */
#include "CDeravuSplashUpdater.h"

CDeravuSplashUpdater::~CDeravuSplashUpdater()
{
    Close();
}

std::unique_ptr<CQDWindowWidget> CDeravuSplashUpdater::ShowOnDesktop(CDeravuSplashWindow& window, bool aboutMode,
                                                                     bool& made)
{
    made = window.Create(aboutMode);
    if (!made)
        return nullptr;
    window.startUpdateProcessing();
    window.SetVisible(true);
    auto widget = std::make_unique<CQDWindowWidget>(window, nullptr, Qt::SplashScreen | Qt::FramelessWindowHint);
    widget->FollowVisibility();
    const tDrawRect frame = window.GetFrame();
    widget->move(int(frame.x), int(frame.y));
    widget->show();
    return widget;
}

void CDeravuSplashUpdater::Update(const char* text, double percent)
{
    lines_.Update(text, percent);
    if (suppressed_)
        return;
    if (!window_) {
        window_ = std::make_unique<CDeravuSplashWindow>();
        bool made = false;
        widget_ = ShowOnDesktop(*window_, false, made);
        if (!made) {
            // Forgetting the failed window lets the next report try again; widget_ is null here,
            // since ShowOnDesktop answered nullptr.
            window_.reset();
            return;
        }
    }
    window_->Update(text, percent);
}

void CDeravuSplashUpdater::Close()
{
    widget_.reset();
    if (window_)
        window_->Close();
    window_.reset();
}

std::unique_ptr<CProgBarUpdater> CDeravuSplashUpdater::Make()
{
    return std::make_unique<CDeravuSplashUpdater>(TakeSplashTurn());
}
