#include "protocol/model/RazevCrashHandlers.h"

#include <signal.h>
#include <ucontext.h>
#include <unistd.h>

#include "platform/CKyRegistry.h"
#include "platform/CXCrashHandler.h"
#include "platform/CrashExceptionCodes.h"
#include "platform/KyVectoredExceptionHandler.h"

namespace {

constexpr uint32_t kExceptionBreakpoint = 0x80000003;

bool EndsTheProcess(uint32_t code)
{
    return code == KyCrash::kExceptionAccessViolation || code == KyCrash::kExceptionIllegalInstruction ||
           code == KyCrash::kExceptionFloatDivideByZero || code == KyCrash::kExceptionIntegerDivideByZero;
}

}  // namespace

int RazevVectoredExceptionHandler(KyExceptionPointers* exception)
{
    if (exception == nullptr || exception->record == nullptr || !EndsTheProcess(exception->record->code))
        return kKyContinueSearch;
    CXCrashHandler::TopLevelFilter(exception);
    CXCrashHandler::EndCrashedProcess();
}

void RazevPureCallHandler()
{
    static constexpr char kMessage[] = "PureVirtual called!\n";
    (void)!write(STDERR_FILENO, kMessage, sizeof(kMessage) - 1);
    // In place of breaking into a debugger: the report of a breakpoint at
    // the caller, then the end of the process.
    ucontext_t context;
    getcontext(&context);
    KyExceptionRecord record;
    record.code = kExceptionBreakpoint;
    record.signal = SIGTRAP;
#if defined(__x86_64__)
    record.address = static_cast<uintptr_t>(context.uc_mcontext.gregs[REG_RIP]);
#endif
    KyExceptionPointers pointers{&record, &context, false};
    CXCrashHandler::TopLevelFilter(&pointers);
    CXCrashHandler::EndCrashedProcess();
}

bool RazevWantsVectoredHandler(const std::string& setting)
{
    return !setting.empty() && setting != "0";
}

bool RazevInstallVectoredHandlerFromSettings()
{
    if (RazevWantsVectoredHandler(CKyRegistry::FindStringEntry({"Razev"}, "RazevVEH")))
        KyAddVectoredExceptionHandler(&RazevVectoredExceptionHandler);
    return KyIsVectoredExceptionHandlerAdded(&RazevVectoredExceptionHandler);
}
