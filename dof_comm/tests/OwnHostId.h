// Test support: a host id of this test process alone (KyHostId,
// RAZEV_HOST_ID), set in its environment before any test runs, so that the
// programs it starts inherit it. The tests of the namespace run side by side
// on one computer: each surface program then finds the workstation of its
// own test as this computer's, and the applications of its test tell the
// node observer of that test alone about their nodes.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "dof_comm/KyNodeService.h"

// "06-<second>-" and the four bytes of the process id: a locally
// administered address that no adapter and no other test process has. The
// own host id's second byte is 0x52; a test names another computer's
// workstation by another one.
inline std::string TestHostId(unsigned second)
{
    const unsigned pid = static_cast<unsigned>(getpid());
    char text[18];
    std::snprintf(text, sizeof text, "06-%02X-%02X-%02X-%02X-%02X", second & 0xFFU, (pid >> 24) & 0xFFU,
                  (pid >> 16) & 0xFFU, (pid >> 8) & 0xFFU, pid & 0xFFU);
    return text;
}

// Set during the static initialisation, before the variables defined after
// this header's inclusion and before main.
inline const std::string kOwnHostId = [] {
    const std::string id = TestHostId(0x52);
    ::setenv(KyDOF::kHostIdVariable, id.c_str(), 1);
    return id;
}();
