// KyNetworkAdapter: one operational network adapter of the machine (name,
// first IPv4 address and mask, MAC, interface index), and the queries of the
// adapter list, the first MAC address and the host name.
#pragma once

#include "platform/KySocketAddress.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct ifaddrs;

using KyMacAddress = std::array<uint8_t, 6>;

struct KyNetworkAdapter {
    std::u16string name;         // the system's interface name
    std::u16string description;  // the interface name too: the system has no other
    KySocketAddress address;     // first IPv4 address, port 0; 0.0.0.0 when it has none
    KySocketAddress mask;        // its subnet mask, port 0
    KyMacAddress mac{};          // first six bytes of the hardware address
    uint32_t index = 0;          // interface index

    // Address OR NOT mask, port 0.
    KySocketAddress GetBroadcastAddress() const;
};

// Appends one record per adapter that is up and running, loopback left out,
// in interface-index order. True when the system's query itself failed (the
// list is then unchanged), false otherwise. The flag has no effect.
bool KyGetNetworkAdapters(std::vector<KyNetworkAdapter>& list, bool unused = false);

// The adapter records of a getifaddrs chain, as KyGetNetworkAdapters appends
// them: the MAC and index come from the AF_PACKET entry, address and mask from
// the first AF_INET entry; labelled addresses ("eth0:1") belong to their device.
void KyCollectNetworkAdapters(const ifaddrs* chain, std::vector<KyNetworkAdapter>& list);

// The MAC of the first adapter in list order whose six bytes are not all
// zero; six zero bytes when there is none.
KyMacAddress KyGetFirstMacAddress();
KyMacAddress KyFirstMacAddress(const std::vector<KyNetworkAdapter>& adapters);

// Six upper-case two-digit hexadecimal bytes joined by "-": 00-1A-2B-3C-4D-5E.
std::u16string KyFormatMacAddress(const KyMacAddress& mac);

// The machine's host name; empty when the system cannot give one.
std::u16string KyGetHostName();
