#include "platform/KySocketAddress.h"

#include "platform/KyIPv4Text.h"
#include "platform/KyText.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <cstring>

KySocketAddress::KySocketAddress(uint8_t a, uint8_t b, uint8_t c, uint8_t d)
    : m_address((uint32_t(a) << 24) | (uint32_t(b) << 16) | (uint32_t(c) << 8) | d)
{}

KySocketAddress::KySocketAddress(std::string_view text, uint16_t port)
{
    KyParseIPv4Address(text, m_address);
    if (port != 0)
        m_port = port;
    else
        KyParsePort(text, m_port);
}

bool KySocketAddress::Parse(std::string_view text, bool withPort)
{
    m_family = AF_INET;
    if (!KyParseIPv4Address(text, m_address))
        return false;
    return !withPort || KyParsePort(text, m_port);
}

bool KySocketAddress::Parse(std::u16string_view text, bool withPort)
{
    std::string narrow;
    KyWideToNarrow(std::u16string(text).c_str(), narrow);
    return Parse(std::string_view(narrow), withPort);
}

std::string KySocketAddress::ToString(bool withPort) const
{
    return KyFormatIPv4Address(m_address, withPort ? m_port : 0);
}

std::u16string KySocketAddress::ToWideString(bool withPort) const
{
    return KyFormatIPv4AddressWide(m_address, withPort ? m_port : 0);
}

void KySocketAddress::SetPort(uint16_t port, bool fromNetworkOrder)
{
    m_port = fromNetworkOrder ? ntohs(port) : port;
}

bool KySocketAddress::IsMulticast() const
{
    const uint32_t first = m_address >> 24;
    return first >= 224 && first <= 239;
}

bool KySocketAddress::IsNone() const
{
    return m_address == 0xFFFFFFFFu;
}

void KySocketAddress::SetNone()
{
    m_family = AF_INET;
    m_address = 0xFFFFFFFFu;
    m_ipv6 = {};
}

bool KySocketAddress::Less(const KySocketAddress& other) const
{
    if (m_family != AF_INET)
        return false;
    if (m_address != other.m_address)
        return m_address < other.m_address;
    return m_port < other.m_port;
}

socklen_t KySocketAddress::ToSystemAddress(sockaddr_storage& buffer) const
{
    std::memset(&buffer, 0, sizeof buffer);
    if (m_family == AF_INET6) {
        auto* v6 = reinterpret_cast<sockaddr_in6*>(&buffer);
        v6->sin6_family = AF_INET6;
        v6->sin6_port = htons(m_port);
        std::memcpy(&v6->sin6_addr, m_ipv6.data(), m_ipv6.size());
        return sizeof(sockaddr_in6);
    }
    auto* v4 = reinterpret_cast<sockaddr_in*>(&buffer);
    v4->sin_family = sa_family_t(m_family);
    v4->sin_port = htons(m_port);
    v4->sin_addr.s_addr = htonl(m_address);
    return sizeof(sockaddr_in);
}

KySocketAddress KySocketAddress::FromSystemAddress(const sockaddr* address)
{
    KySocketAddress record;
    if (address == nullptr)
        return record;
    if (address->sa_family == AF_INET) {
        sockaddr_in v4;
        std::memcpy(&v4, address, sizeof v4);
        record.m_port = ntohs(v4.sin_port);
        record.m_address = ntohl(v4.sin_addr.s_addr);
    } else if (address->sa_family == AF_INET6) {
        sockaddr_in6 v6;
        std::memcpy(&v6, address, sizeof v6);
        record.m_family = AF_INET6;
        record.m_port = ntohs(v6.sin6_port);
        std::memcpy(record.m_ipv6.data(), &v6.sin6_addr, record.m_ipv6.size());
    }
    return record;
}
