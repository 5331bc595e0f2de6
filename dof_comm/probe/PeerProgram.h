// What every test peer program shares: lines printed whole to standard
// output, and SIGTERM/SIGINT taken by sigwait instead of handlers.
#pragma once

namespace KyDOF::Probe {

// Prints one formatted line and flushes it, so a reading test sees it at once.
void Line(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Blocks SIGTERM and SIGINT in this thread and every thread started later,
// so that WaitForStopSignal can take them.
void BlockStopSignals();
// Waits for SIGTERM or SIGINT; returns the signal taken.
int WaitForStopSignal();

}  // namespace KyDOF::Probe
