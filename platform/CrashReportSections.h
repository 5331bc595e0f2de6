// The sections of a crash report, each written into the report buffer. Safe
// inside a signal handler once CaptureCrashSystemFacts has run.
#pragma once

#include <ucontext.h>
#include <cstddef>
#include <cstdint>
#include <ctime>

#include "platform/CrashExceptionInfo.h"
#include "platform/CrashReportWriter.h"
#include "platform/CrashSafeIo.h"
#include "platform/CrashStackWalk.h"

namespace KyCrash {

// Reads, outside any signal handler, what the report needs but cannot ask for
// safely at crash time: user name, host, system version, processors, time
// zone. Called when the crash handler is installed.
void CaptureCrashSystemFacts();

void DumpSystemInformation(CrashReportWriter& w, const char* modulePath);
void DumpCompilerOptions(CrashReportWriter& w);
void DumpRegisters(CrashReportWriter& w, const ucontext_t& context);
// "Bytes at CS:RIP": 16 bytes, "?? " for each one that cannot be read.
void DumpCodeBytes(CrashReportWriter& w, uintptr_t address);
// The raw stack: only the words that chain the walked frames (each frame's
// return address where the stack holds it), never the data the program keeps
// on its stack.
void DumpStack(CrashReportWriter& w, const CrashStack& stack);
// "Stack:" with one line per address: the address, the word there, padding
// for the absent second word and the word's bytes as characters.
void DumpStackWords(CrashReportWriter& w, const uintptr_t* addresses, size_t count);
// Entries of env (null-terminated); values only for names known to be
// harmless, every other variable by name only.
void DumpEnvironment(CrashReportWriter& w, char* const* env);
void DumpModuleList(CrashReportWriter& w);
bool DumpModuleInfo(CrashReportWriter& w, uintptr_t base, uintptr_t size, const char* path, int number);

// Local time as "%d/%d/%d %02d:%02d:%02d", with the time zone read at install.
void FormatFileTime(time_t time, char* out, size_t capacity);

// Whether the value of an environment variable of this name may be shown.
bool EnvironmentValueShown(const char* name, size_t nameLength);

}  // namespace KyCrash
