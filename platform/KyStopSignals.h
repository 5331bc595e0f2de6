// The signals that ask a program to end (SIGTERM, SIGINT), as the set that
// programs block before their threads start and then wait for.
#pragma once

#include <signal.h>

inline sigset_t KyStopSignals()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    return set;
}
