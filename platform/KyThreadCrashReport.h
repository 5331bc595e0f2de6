// KyThreadCrashReport: a KyThread whose body runs under crash reporting. A
// fatal signal or an exception that escapes the body writes the process's
// crash report and ends the process (a crashed thread cannot be ended safely
// on its own).
#pragma once

#include "platform/KyThread.h"

class KyThreadCrashReport : public KyThread {
public:
    KyThreadCrashReport();

    // Runs the body with the crash handler installed and an alternate signal
    // stack for the thread, so that even a stack overflow is reported.
    class RunWrapperCrashReport : public KyThreadRunWrapper {
    public:
        void Run(KyThread& thread) override;
    };
};
