// CWheelModeApplication: the application under which a wheel remembers its
// mode: the workstation's narrow name, the wide application name and the
// process id, ordered in that order; the instance text takes no part.
#pragma once

#include <cstdint>
#include <string>

struct CWheelModeApplication {
    std::string host;
    std::u16string application;
    uint64_t processId = 0;

    // The names unit by unit as unsigned values (a prefix first), then the
    // process id.
    bool operator<(const CWheelModeApplication& other) const;
};
