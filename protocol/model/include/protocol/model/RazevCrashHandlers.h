// The library's two crash handlers: the first-chance fault handler that the
// setting Razev\RazevVEH asks for, and the pure-call handler that every node
// registration installs.
#pragma once

#include <string>

#include "platform/CrashExceptionInfo.h"

// For an access violation, an illegal instruction and a float or integer
// division by zero: writes the crash report (the crash handler's filter) and
// ends the process with exit code -1. Every other fault is let pass (0).
int RazevVectoredExceptionHandler(KyExceptionPointers* exception);

// Writes "PureVirtual called!\n" to the debugger output (standard error),
// then the crash report, and ends the process with exit code -1.
[[noreturn]] void RazevPureCallHandler();

// The value of RazevVEH asks for the fault handler unless it is empty or
// exactly "0".
bool RazevWantsVectoredHandler(const std::string& setting);

// Reads Razev\RazevVEH and, when it asks for it, adds
// RazevVectoredExceptionHandler in front of the process's fault handlers.
// Returns whether the handler is in place afterwards.
bool RazevInstallVectoredHandlerFromSettings();
