// CMainLoop: the user-interface thread's loop as the application object
// drives it: it runs until asked to quit and calls its wake handler on that
// thread each time another thread (or the thread itself) wakes it.
#pragma once

#include <functional>

class CMainLoop {
public:
    virtual ~CMainLoop();

    // Runs on the calling thread until Quit; calls onWake on it after each
    // Wake (several wakes may be answered by one call). Returns the code
    // given to Quit; at once when Quit came first.
    virtual int Run(const std::function<void()>& onWake) = 0;
    // From any thread.
    virtual void Wake() = 0;
    // Ends Run with the exit code; from any thread, also before Run.
    virtual void Quit(int exitCode) = 0;
};
