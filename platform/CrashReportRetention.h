// Keeping the crash-report folder small: the newest reports of a program stay,
// older ones (report and minidump) are removed. Runs when the crash handler is
// installed, never inside it.
#pragma once

#include <cstddef>
#include <string>

namespace KyCrash {

// Removes all but the newest keep reports of the program baseName from
// folder (by the time in their names, see ReportStem); other files stay.
void PruneCrashReports(const std::string& folder, const std::string& baseName, size_t keep);

}  // namespace KyCrash
