// CAppInfo: the identity of an application on a workstation, and
// CPendingAppFocus, one focus report waiting for the worker thread.
#pragma once

#include <cstdint>
#include <string>

#include "platform/TString.h"

class CAppInfo {
public:
    std::string hostName;  // of the workstation
    tString application;   // the application's (command-set) name
    uint64_t processId = 0;
    tString instance;  // the application's instance text

    // Two records name the same application when process id, application
    // name and host name agree; the instance text takes no part.
    bool SameApplication(const CAppInfo& other) const
    {
        return processId == other.processId && application == other.application && hostName == other.hostName;
    }
};

class CPendingAppFocus {
public:
    CAppInfo app;
    std::string nodeId;  // the node instance id; empty when the application is no protocol node
    int32_t value = 0;   // carried with the report to the command-set document
    int32_t second = 0;  // always 0
};
