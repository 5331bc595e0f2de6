// Text forms of IPv4 addresses and ports: "a.b.c.d" and "a.b.c.d:port".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The four octets of a host-order address in decimal, most significant first,
// joined by "."; ":" and the port follow when the port is not 0.
std::string KyFormatIPv4Address(uint32_t address, uint16_t port);
std::u16string KyFormatIPv4AddressWide(uint32_t address, uint16_t port);

// Parses the address part of "a.b.c.d[:port]" into a host-order address.
// Text behind the fourth number is ignored. On failure address is unchanged.
bool KyParseIPv4Address(std::string_view text, uint32_t& address);

// Parses the port behind the first ":". Without ":" it succeeds and leaves
// port unchanged; an empty port fails; a port that is not a number succeeds
// and leaves port unchanged.
bool KyParsePort(std::string_view text, uint16_t& port);
