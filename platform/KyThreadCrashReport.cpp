#include "platform/KyThreadCrashReport.h"

#include "platform/CXCrashHandler.h"
#include "platform/CrashAltStack.h"

namespace {

// An exception leaving the body meets this noexcept boundary and calls
// std::terminate before any unwinding, so the report shows where it was thrown.
void RunBody(KyThread& thread) noexcept
{
    thread.Run();
}

}  // namespace

KyThreadCrashReport::KyThreadCrashReport()
{
    SetRunWrapper(std::make_unique<RunWrapperCrashReport>());
}

void KyThreadCrashReport::RunWrapperCrashReport::Run(KyThread& thread)
{
    CXCrashHandler::Install();
    CrashAltStack stack;
    RunBody(thread);
}
