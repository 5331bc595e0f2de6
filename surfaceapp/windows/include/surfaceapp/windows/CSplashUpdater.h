// CSplashUpdater: the start-up's progress on a screen. Unless the splash is
// suppressed, the first report makes and shows a CSplashWindow and every
// report updates it; the window closes when the updater goes, at the end of
// the start-up. User-interface thread only, while the QApplication exists.
#pragma once

#include <memory>

#include "surfaceapp/windows/CSplashWindow.h"

class CSplashUpdater {
public:
    explicit CSplashUpdater(bool suppressed);
    ~CSplashUpdater();
    CSplashUpdater(const CSplashUpdater&) = delete;
    CSplashUpdater& operator=(const CSplashUpdater&) = delete;

    // A progress report (text null: keep the last text). The window is
    // painted before the report returns, for the start-up holds the thread.
    void Update(const char* text, double percent);

    // The window, null while none was made.
    CSplashWindow* Window() const { return window_.get(); }

private:
    const bool suppressed_;
    std::unique_ptr<CSplashWindow> window_;
};
