// CDeravuSplashWindow: Deravu's splash, a bare 685 x 240 kit window in the
// middle of the primary screen: the background picture, the product texts,
// the version, the patents notice and, outside about mode, the start-up's
// progress line and bar. In about mode it is the About box, hidden by a
// click. User-interface thread only.
#pragma once

#include <string>

#include "surfaceapp/draw/CQDWindow.h"
#include "surfaceapp/runtime/CAppHooks.h"

class CDeravuProgressBar;
class CDeravuSplashView;
class CQV2ViewlessTextDisplay;

class CDeravuSplashWindow : public CQDWindow, public CProgBarUpdater {
public:
    static constexpr float kWidth = 685;
    static constexpr float kHeight = 240;
    static constexpr const char* kName = "Deravu";
    // Hardware flush (nothing to flush here) and the bare pop-up style.
    static constexpr uint64_t kStyle = 0x40000020u;
    static constexpr const char* kVersion = "3.0.0 6865161";
    static constexpr const char* kBuildTag = "(razev@build)";

    CDeravuSplashWindow();
    ~CDeravuSplashWindow() override;

    // The window, its view and texts; hidden until shown. False when the
    // window could not be made.
    bool Create(bool aboutMode);
    // The progress text (text null keeps it) and bar, then the window is
    // drawn and pending events run, since the start-up holds the thread.
    void Update(const char* text, double percent) override;
    void SetVersionText(const std::string& text);
    void SetInfoText(const std::string& text);

    CQV2ViewlessTextDisplay* ProgressText() const { return progressText_; }
    CQV2ViewlessTextDisplay* VersionText() const { return versionText_; }
    CQV2ViewlessTextDisplay* InfoText() const { return infoText_; }
    CDeravuProgressBar* ProgressBar() const { return bar_; }
    CDeravuSplashView* View() const { return view_.get(); }
    bool IsAboutMode() const { return aboutMode_; }
    // Whether the progress line and bar show (never in about mode).
    bool IsProgressShown() const;

private:
    bool aboutMode_ = false;
    std::unique_ptr<CDeravuSplashView> view_;
    CQV2ViewlessTextDisplay* progressText_ = nullptr;
    CQV2ViewlessTextDisplay* versionText_ = nullptr;
    CQV2ViewlessTextDisplay* infoText_ = nullptr;
    CDeravuProgressBar* bar_ = nullptr;
};
