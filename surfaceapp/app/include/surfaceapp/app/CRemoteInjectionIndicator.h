// CRemoteInjectionIndicator: tells the user, while this computer's keyboard
// and mouse go to a workstation, that they do and how to take them back.
// Without a display it shows as lines of the application's output: one
// when it appears, one when it goes. Any thread.
#pragma once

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

    // The input filter's notification of its remote mode: true shows the
    // indicator, false hides it; a call that changes nothing writes nothing.
    void OnRemoteInjectionChanged(bool remote);
    // The application ends: the indicator goes, if it was ever made.
    void Close();
    bool IsShown() const;

private:
    mutable std::mutex mutex_;  // a leaf: the lines are written after it
    bool made_ = false;
    bool shown_ = false;
};
