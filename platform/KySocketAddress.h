// KySocketAddress: an IPv4 address and port in host byte order, converted to
// network order only when handed to the system; ordered for address maps.
#pragma once

#include <sys/socket.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

class KySocketAddress {
public:
    KySocketAddress() = default;  // AF_INET 0.0.0.0 port 0
    KySocketAddress(uint32_t address, uint16_t port) : m_port(port), m_address(address) {}
    explicit KySocketAddress(uint32_t address) : m_address(address) {}
    KySocketAddress(uint8_t a, uint8_t b, uint8_t c, uint8_t d);
    // Address from "a.b.c.d[:port]"; the port is the given one unless it is 0,
    // else the text's. Parts that cannot be parsed stay 0.
    KySocketAddress(std::string_view text, uint16_t port);

    // False when the address (or, with withPort, the port) cannot be parsed;
    // an address that fails to parse is left unchanged.
    bool Parse(std::string_view text, bool withPort);
    bool Parse(std::u16string_view text, bool withPort);

    std::string ToString(bool withPort) const;
    std::u16string ToWideString(bool withPort) const;

    int32_t GetFamily() const { return m_family; }
    uint32_t GetAddress() const { return m_address; }
    uint16_t GetPort() const { return m_port; }
    void SetAddress(uint32_t address) { m_address = address; }
    void SetPort(uint16_t port, bool fromNetworkOrder);

    bool IsMulticast() const;  // 224.0.0.0 to 239.255.255.255
    bool IsNone() const;       // 255.255.255.255
    void SetNone();            // 255.255.255.255, port kept

    bool operator==(const KySocketAddress& other) const = default;
    // Address, then port (unsigned); false whenever this family is not AF_INET.
    bool Less(const KySocketAddress& other) const;

    // Fills a zeroed system socket address; returns its length in bytes.
    socklen_t ToSystemAddress(sockaddr_storage& buffer) const;
    // The record for a system socket address; an unspecified family (or no
    // address at all) gives AF_INET 0.0.0.0 port 0.
    static KySocketAddress FromSystemAddress(const sockaddr* address);

private:
    int32_t m_family = AF_INET;
    uint16_t m_port = 0;
    uint32_t m_address = 0;
    std::array<uint8_t, 16> m_ipv6{};
};

// Orders KySocketAddress keys of maps by KySocketAddress::Less.
struct KySocketAddressLess {
    bool operator()(const KySocketAddress& a, const KySocketAddress& b) const { return a.Less(b); }
};
