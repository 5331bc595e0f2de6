// A simulated unit's hardware address of one test program: the tests of
// the namespace run side by side, and a Deravu that takes only its own
// test's unit tells it by this address. The second byte tells the tests
// of one program apart.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <string>

struct ProcessUnitMac {
    // Twelve hexadecimal digits, as razevunitsim's --mac takes them.
    std::string digits;
    // "02-<second>-..." as the unit's identifier shows it after "MAC:".
    std::string text;

    explicit ProcessUnitMac(unsigned second)
    {
        const unsigned pid = static_cast<unsigned>(getpid());
        const unsigned bytes[6] = {
            0x02, second & 0xFFU, (pid >> 24) & 0xFFU, (pid >> 16) & 0xFFU, (pid >> 8) & 0xFFU, pid & 0xFFU};
        for (unsigned byte : bytes) {
            char pair[3];
            std::snprintf(pair, sizeof pair, "%02X", byte);
            if (!digits.empty())
                text += '-';
            text += pair;
            digits += pair;
        }
    }
};
