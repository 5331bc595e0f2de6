#include "platform/KyProgramHelp.h"

#include <cstdio>
#include <cstring>

bool KyHelpAsked(int argc, char** argv, const std::string& usage)
{
    if (argc < 2 || (std::strcmp(argv[1], "--help") != 0 && std::strcmp(argv[1], "-h") != 0))
        return false;
    std::fputs(usage.c_str(), stdout);
    if (usage.empty() || usage.back() != '\n')
        std::fputc('\n', stdout);
    return true;
}
