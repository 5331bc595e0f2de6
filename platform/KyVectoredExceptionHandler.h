// First-chance fault handlers: a handler added here sees the faults of the
// process (SIGSEGV, SIGBUS, SIGILL, SIGFPE) before the handler that was in
// place when it was added (the crash handler's, or a host program's). It may
// end the process; when every handler lets the fault pass, the earlier
// handler runs as if nothing had come in between. Handlers stay until the
// process ends.
#pragma once

#include "platform/CrashExceptionInfo.h"

// A handler answers kKyContinueSearch to let the fault go on to the next
// handler; anything else resumes the faulting thread.
using KyVectoredHandler = int (*)(KyExceptionPointers* exception);
inline constexpr int kKyContinueSearch = 0;

// Puts handler in front of those added before (a handler added twice stays
// where it was). False when the handler table is full (four handlers) or the
// signal handlers could not be set.
bool KyAddVectoredExceptionHandler(KyVectoredHandler handler);
bool KyIsVectoredExceptionHandlerAdded(KyVectoredHandler handler);
