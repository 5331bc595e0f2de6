// CMainLoop: the user-interface thread's loop as the application object
// drives it: it runs until asked to quit, calls its wake handler on that
// thread each time another thread (or the thread itself) wakes it, and
// fires its timers there while it runs.
#pragma once

#include <cstdint>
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

    // A timer that calls onTimer on the loop's thread every period
    // milliseconds (at least 1) while the loop runs, until stopped; several
    // periods missed fire once. Its id, never 0; 0 when none could be made.
    // On the loop's thread; a timer may stop itself as it fires. A loop
    // without a timer source (a test's) makes none.
    virtual uint64_t StartTimer(uint32_t periodMilliseconds, std::function<void()> onTimer);
    // An unknown id does nothing.
    virtual void StopTimer(uint64_t id);
    // The timer's period; 0 for an unknown id.
    virtual uint32_t TimerPeriod(uint64_t id);
};
