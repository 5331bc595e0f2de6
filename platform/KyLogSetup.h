// Logging set-up of a program from the settings under the registry key
// Logging: which tags are on and the text file that receives the lines.
#pragma once

#include <string>

// Starts QLS logging once per process and configures it for the program's
// prefix ("Client", "Surface", ...); stops it at exit.
void KyLogSetup(const std::string& prefix);
// Applies the Logging settings of the prefix to the running manager.
void KyLogConfigure(const std::string& prefix);
// prefix + "Enabled": on unless empty or exactly "0".
bool KyLogReadEnabled(const std::string& prefix);
// The plain output into the open log file (nothing when none is open).
void KyLogFileWrite(const char* line);
// Stops logging (printing every complete record) and closes the log file.
void KyLogShutdown();
// The path of the log file now open, empty when none is.
std::string KyLogFilePath();
