// CDeravuSplashUpdater: the start-up's progress with a display: the drawn
// splash window on the desktop, unless the settings suppress it, and a line
// per report as without a display.
#pragma once

#include <memory>

#include "surfaceapp/app/CHeadlessStartup.h"
#include "surfaceapp/draw/CDeravuSplashWindow.h"
#include "surfaceapp/runtime/CAppHooks.h"
#include "surfaceapp/windows/CQDWindowWidget.h"

class CDeravuSplashUpdater final : public CProgBarUpdater {
public:
    // User-interface thread, with the QApplication made.
    explicit CDeravuSplashUpdater(bool suppressed) : suppressed_(suppressed) {}
    ~CDeravuSplashUpdater() override;
    CDeravuSplashUpdater(const CDeravuSplashUpdater&) = delete;
    CDeravuSplashUpdater& operator=(const CDeravuSplashUpdater&) = delete;

    // The first report not suppressed makes and shows the splash.
    void Update(const char* text, double percent) override;
    // Closes and forgets the splash (the destructor does too).
    void Close();

    // The splash and its desktop window, null while none was made.
    CDeravuSplashWindow* Window() const { return window_.get(); }
    CQDWindowWidget* Widget() const { return widget_.get(); }

    // The progress display of a start with a display: the splash test, then
    // (when the splash shows) the setting that suppresses it next time.
    static std::unique_ptr<CProgBarUpdater> Make();

    // A splash window (about mode or not) made, updating, on the desktop
    // as a bare window in its place; false in made when it could not be.
    static std::unique_ptr<CQDWindowWidget> ShowOnDesktop(CDeravuSplashWindow& window, bool aboutMode, bool& made);

private:
    const bool suppressed_;
    CHeadlessProgress lines_;
    std::unique_ptr<CDeravuSplashWindow> window_;
    // Goes before the window it shows.
    std::unique_ptr<CQDWindowWidget> widget_;
};
