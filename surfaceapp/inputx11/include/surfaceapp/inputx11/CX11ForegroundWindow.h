// CX11ForegroundWindow: remembers the window that is active on an X display
// and gives the activation back to it later.
#pragma once

#include <memory>
#include <string>

namespace InputFilter {

class CX11ForegroundWindow {
public:
    // Null when the display cannot be opened (whyNot says why).
    static std::unique_ptr<CX11ForegroundWindow> Open(const std::string& displayName, std::string& whyNot);
    ~CX11ForegroundWindow();
    CX11ForegroundWindow(const CX11ForegroundWindow&) = delete;
    CX11ForegroundWindow& operator=(const CX11ForegroundWindow&) = delete;

    // Remembers the window manager's active window, else the window with
    // the input focus; false when neither names a window.
    bool Save();
    // Activates the remembered window (through the window manager when it
    // keeps an active window, else by giving it the input focus) and
    // forgets it; false when none was remembered or it is gone.
    bool Restore();
    // The window remembered, 0 for none.
    unsigned long Saved() const { return saved_; }

private:
    struct tDisplay;
    explicit CX11ForegroundWindow(std::unique_ptr<tDisplay> display);

    std::unique_ptr<tDisplay> display_;
    unsigned long saved_ = 0;
};

}  // namespace InputFilter
