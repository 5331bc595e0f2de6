// Test helper: a simulated transport unit (razevunitsim, type 4) in a
// process of its own. Its simulator is not a simulated unit by its name, so
// that beside the other units of the namespace on 127.0.0.1 it takes a
// loopback address of its own, announced through a host name of its own.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/KySocketAddress.h"
#include "surfaceapp/app/tests/LinePeer.h"

// A transport unit of this test program: its hardware address and loopback
// address are made of the program's process id and the unit's number, the
// tests of the namespace running side by side.
class TransportUnit : public LinePeer {
public:
    TransportUnit(const std::string& label, int number)
        : LinePeer({"--type", "4", "--name", label, "--mac", Mac(number), "--address", Address(number)}, {},
                   RAZEVUNITSIM_PATH),
          label_(label),
          number_(number)
    {}
    static std::string Mac(int number)
    {
        char text[13];
        const unsigned pid = static_cast<unsigned>(getpid());
        std::snprintf(text, sizeof text, "02%02X%02X%02X%02X%02X", 0x70 + number, (pid >> 24) & 0xFFU,
                      (pid >> 16) & 0xFFU, (pid >> 8) & 0xFFU, pid & 0xFFU);
        return text;
    }
    static std::string Address(int number)
    {
        const unsigned pid = static_cast<unsigned>(getpid());
        return KySocketAddress(127, uint8_t(80 + number), uint8_t(pid >> 8), uint8_t(pid)).ToString(false);
    }
    // "MAC:02-7N-…".
    std::string Id() const
    {
        const std::string mac = Mac(number_);
        std::string id = "MAC:";
        for (size_t i = 0; i < mac.size(); i += 2)
            id += (i > 0 ? "-" : "") + mac.substr(i, 2);
        return id;
    }
    // Its element in the stored unit order of Deravu.cfg.
    std::string OrderEntry() const
    {
        const std::string key = "MAC_003A" + Id().substr(4);
        return "<" + key + ">VO Rizizavuv Evi (" + label_ + ")</" + key + ">";
    }
    std::string Linked() const { return "\"" + label_ + "\" " + Id() + " linked"; }
    bool Listening() { return !Line("\"kind\":\"listening\"").empty() && !Line("\"kind\":\"announce\"").empty(); }

    // Bytes to the link as the unit sends them.
    bool Sends(const std::string& hex) { return Succeeded(Command("raw 64 " + hex)); }
    // A CONTROL message the unit received: an LED's state.
    static std::string Output(int section, int control, int primitive, int value)
    {
        return "\"section\":" + std::to_string(section) + ",\"control\":" + std::to_string(control) +
               ",\"primitive\":" + std::to_string(primitive) + ",\"value\":" + std::to_string(value) + "}";
    }

private:
    const std::string label_;
    const int number_;
};
