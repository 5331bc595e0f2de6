// Error output of the platform layer: every error the platform classes report
// goes through this one function, as a QLS line with the single tag Error,
// written only while QLS logging runs.
#pragma once

// Writes one formatted error line (printf format, no trailing newline needed).
void KyPlatformLogError(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
