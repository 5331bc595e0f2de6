# Tests left out of the ThreadSanitizer build (RAZEV_TSAN), by name, each with
# the reason. The AddressSanitizer build runs every one of them.
set(RAZEV_TSAN_SKIPS
  # Each faults on purpose in a child process and checks the crash report.
  # ThreadSanitizer stops the child at the crash handler's stack unwinding
  # (libunwind allocates inside the signal handler), so no report is written.
  CrashReportTest.NullWriteInWorkerLeavesReportDumpAndStartsQuillet
  CrashReportTest.FaultsMapOntoTheSystemsExceptions
  CrashReportTest.SecretsOfTheEnvironmentNeverReachTheReport
  CrashReportTest.TwoThreadsFaultingAtOnceWriteOneWholeReport
)
