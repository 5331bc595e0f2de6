// The lines a headless surface application shows in place of its windows:
// each goes to the log and, as one line, to the standard output.
#pragma once

#include <string>

void AppNote(const std::string& line);
