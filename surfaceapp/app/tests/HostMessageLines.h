// HostMessageLines: the lines the simulated host H prints for the
// adapter's class 3 messages, found by their header text: Bool messages
// such as touches, and the next Float of a parameter.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "surfaceapp/app/tests/DeravuMixRig.h"

// The bytes in lower-case hexadecimal.
inline std::string HostHexBytes(const void* data, size_t size)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::string out;
    for (size_t i = 0; i < size; ++i) {
        char two[3];
        std::snprintf(two, sizeof two, "%02x", bytes[i]);
        out += two;
    }
    return out;
}

// Little-endian hexadecimal of a value's bytes, as H prints them.
template <class T>
std::string HostHex(T value)
{
    return HostHexBytes(&value, sizeof value);
}

// The start of H's header text for a class 3 message of the adapter with
// that code, parameter and data length.
inline std::string HostHeader(uint32_t code, uint32_t id, uint32_t length)
{
    return "\"header\":\"" + HostHex(uint16_t{3}) + HostHex(code) + HostHex(id) + HostHex(uint32_t{0}) +
           HostHex(length);
}

// A Bool message of that code and parameter, as H prints it.
inline std::string HostBool(uint32_t code, uint32_t id, bool on)
{
    return HostHeader(code, id, 1) + HostHex(uint16_t{1}) + "\",\"class\":3,\"code\":" + std::to_string(code) +
           ",\"data\":\"" + (on ? "01" : "00") + "\"";
}

inline std::string HostTouch(uint32_t id, bool on)
{
    return HostBool(5, id, on);
}

// The value of the next Float message of that code (a value by default)
// for that parameter H prints; NaN when none comes.
inline float NextHostFloat(LinePeer& h, uint32_t id, uint32_t code = 1)
{
    const std::string line = h.Line(HostHeader(code, id, 4) + HostHex(uint16_t{2}));
    const std::string key = "\"data\":\"";
    const size_t at = line.find(key);
    if (at == std::string::npos || line.size() < at + key.size() + 8)
        return std::nanf("");
    unsigned char bytes[4];
    for (size_t i = 0; i < 4; ++i)
        bytes[i] = static_cast<unsigned char>(std::stoi(line.substr(at + key.size() + 2 * i, 2), nullptr, 16));
    float value = 0.0F;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}
