// The library manager's reading of the multicast settings at library start:
// the groups of the control and meter streams that may be joined, the port
// range between their two ports, and the network interface setting, as they
// are handed to the broker.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/KySocketAddress.h"

struct RazevMulticastSetup {
    // The controls group, then the meters group, each only when it is a
    // multicast address (port 0).
    std::vector<KySocketAddress> multicastGroups;
    // The smaller and the larger of the two ports.
    uint16_t lowestPort = 0;
    uint16_t highestPort = 0;
    // Discovery\MulticastInterface: an adapter's MAC text, empty for all.
    std::string multicastInterface;
};

// Reads the four multicast settings (KyGetControlsGroup ...) and the
// interface setting. A group that is not a multicast address is left out
// with the log line "QVApp: Not multicast address is set for Razev
// Controls" (or "... Meters"); a port that is not a decimal number from 1 to
// 65535 is logged and replaced by its default.
RazevMulticastSetup RazevReadMulticastSetup();
