// CRemoteInjectionIndicator: tells the user, while this computer's keyboard
// and mouse go to a workstation, that they do and how to take them back.
// It shows as lines of the application's output, one when it appears, one
// when it goes, and, with a display, through a view. Any thread.
#pragma once

#include <functional>
#include <mutex>
#include <string>

class CRemoteInjectionIndicator {
public:
    static constexpr const char* kCaption = "Deravu - Remote Injection Active";
    static constexpr const char* kText =
        "REMOTE INJECTION IS ACTIVE\n\n\nPress CTRL-ALT-\\ to toggle between local and remote.";

    // The line written when it appears, and when it goes.
    static std::string ShowLine();
    static std::string HideLine();
    static std::string CloseLine();

    // What shows the indicator on a screen: told of every change, true when
    // it appears and false when it goes, in the order of the changes. It is
    // called under the indicator's mutex and may only show, hide or post to
    // its own thread, never call back.
    using View = std::function<void(bool shown)>;
    // Sets the view (empty: none), told at once when the indicator shows.
    // Once SetView({}) returns, the view it replaced is not called again nor
    // running, so its window may go.
    void SetView(View view);

    // The input filter's notification of its remote mode: true shows the
    // indicator, false hides it; a call that changes nothing writes nothing.
    void OnRemoteInjectionChanged(bool remote);
    // The application ends: the indicator goes, if it was ever made.
    void Close();
    bool IsShown() const;

private:
    // Held around the view's calls; the lines are written after it. Nothing
    // of the program is taken under it.
    mutable std::mutex mutex_;
    View view_;
    bool made_ = false;
    bool shown_ = false;
};
