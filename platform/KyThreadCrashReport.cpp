#include "platform/KyThreadCrashReport.h"

#include "platform/CXCrashHandler.h"
#include "platform/CrashAltStack.h"

KyThreadCrashReport::KyThreadCrashReport()
{
    SetRunWrapper(std::make_unique<RunWrapperCrashReport>());
}

void KyThreadCrashReport::RunWrapperCrashReport::Run(KyThread& thread)
{
    CXCrashHandler::Install();
    CrashAltStack stack;
    // Nothing on the way from the thread's start to the body catches: an
    // exception that leaves the body finds no handler and calls
    // std::terminate at the throw, before any unwinding, so the report shows
    // where it was thrown.
    thread.Run();
}
