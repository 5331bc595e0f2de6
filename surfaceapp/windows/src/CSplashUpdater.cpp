#include "surfaceapp/windows/CSplashUpdater.h"

#include <QCoreApplication>

CSplashUpdater::CSplashUpdater(bool suppressed) : suppressed_(suppressed) {}

CSplashUpdater::~CSplashUpdater()
{
    if (window_)
        window_->close();
}

void CSplashUpdater::Update(const char* text, double percent)
{
    if (suppressed_)
        return;
    if (!window_) {
        window_ = std::make_unique<CSplashWindow>();
        window_->show();
    }
    window_->Update(text, percent);
    // The start-up runs on this thread and returns to the loop only at its
    // end: let the window be laid out and painted now. Neither the user's
    // input nor the socket notifiers run here, so the main queue's work
    // waits for the loop as it would without a splash.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers);
}
