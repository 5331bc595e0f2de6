// CDeravuSplashUpdater: the start-up's progress with a display: the splash
// window, unless the settings suppress it, and a line per report as without
// a display.
#pragma once

#include <memory>

#include "surfaceapp/app/CHeadlessStartup.h"
#include "surfaceapp/runtime/CAppHooks.h"
#include "surfaceapp/windows/CSplashUpdater.h"

class CDeravuSplashUpdater final : public CProgBarUpdater {
public:
    // User-interface thread, with the QApplication made.
    explicit CDeravuSplashUpdater(bool suppressed) : splash_(suppressed) {}

    void Update(const char* text, double percent) override;

    // The splash, null while none was made.
    CSplashWindow* Window() const { return splash_.Window(); }

    // The progress display of a start with a display: the splash test, then
    // (when the splash shows) the setting that suppresses it next time.
    static std::unique_ptr<CProgBarUpdater> Make();

private:
    CHeadlessProgress lines_;
    CSplashUpdater splash_;
};
