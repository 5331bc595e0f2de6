// The transport's reporter of the library's logging set-up: it turns every
// KyDOFErrorReporter call into a QLS line in the category "Razev DOF".
#pragma once

#include <cstdint>

// The log category of the object transport's reports.
inline constexpr uint8_t kKyDOFLogCategory = 57;

// Installs the transport's reporter. With logging disabled the reporter
// formats each report and drops it. With logging enabled the category is
// named "Razev DOF" and each report becomes the line "<file>:<line> <message>"
// in that category, at the level Info for severity 0 and Error otherwise,
// written only while the log manager runs. Call it after the logging set-up.
void KyDOFInstallLogReporter(bool loggingEnabled);
