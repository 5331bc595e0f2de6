// Error output of the platform layer: every error the platform classes report
// goes through this one function, so the log manager can take it over later.
#pragma once

// Writes one formatted error line (printf format, no trailing newline needed).
void KyPlatformLogError(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
