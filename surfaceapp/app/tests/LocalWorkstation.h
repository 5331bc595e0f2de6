// Test helper: the simulated workstation (razev_workstation_sim) that
// advertises the test's host id (dof_comm/tests/OwnHostId.h), this
// computer's own workstation as the test's Deravu sees it. Started before
// Deravu, it ends Deravu's start-up search at once: the search finds it at
// its first look and binds it, where without it the search looks ten times,
// a second apart, before the start-up goes on.
#pragma once

#include <unistd.h>

#include <string>

#include "dof_comm/KyNodeService.h"
#include "surfaceapp/app/tests/LinePeer.h"

class LocalWorkstation : public LinePeer {
public:
    // Published as "RAZEV_Workstation <tag>-<pid>".
    explicit LocalWorkstation(const std::string& tag)
        : LinePeer({"--host-id", KyDOF::KyHostId(), "--name", tag + "-" + std::to_string(getpid())}, {},
                   RAZEV_WORKSTATION_SIM_PATH)
    {}
    // Whether it said it is published.
    bool Ready() { return !SeenOrLine("\"kind\":\"ready\"").empty(); }
    // Whether Deravu bound it: its line of the bind, which comes at the end
    // of Deravu's search.
    bool Bound() { return SeenOrLine("\"method\":\"BindToQV\"").find("\"bound\":true") != std::string::npos; }
};
