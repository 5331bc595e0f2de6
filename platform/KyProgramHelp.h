// The --help of every program: what it does and how to run it, on standard
// output.
#pragma once

#include <string>

// True, after printing `usage` (and a line break when it has none at its
// end) on standard output, when the first argument is "--help" or "-h": the
// program then ends with 0.
bool KyHelpAsked(int argc, char** argv, const std::string& usage);
