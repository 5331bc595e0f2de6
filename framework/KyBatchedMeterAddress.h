// The address the batched meter datagrams go to: the subnet broadcast
// address of the adapter chosen by the setting Discovery\MulticastInterface
// (its MAC address as text, 00-1A-2B-3C-4D-5E), else 255.255.255.255.
#pragma once

#include <string>
#include <vector>

#include "platform/KyNetworkAdapter.h"

// Dotted address text without port.
std::u16string KyGetBatchedMeterAddress();
// The same for a given setting text and adapter list.
std::u16string KyBatchedMeterAddressFor(const std::u16string& macSetting,
                                        const std::vector<KyNetworkAdapter>& adapters);
