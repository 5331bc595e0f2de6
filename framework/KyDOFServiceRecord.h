// KyDOFServiceRecord: one DNS-SD operation of the transport and what it
// learned: the browse operation, a registration or a discovered service.
#pragma once

#include "framework/KyDNSSD.h"
#include "framework/KyTXTRecord.h"
#include "platform/KySocketAddress.h"

#include <cstdint>
#include <string>
#include <vector>

class KyDNSServices;

struct KyDOFServiceRecord {
    KyDNSServices* owner = nullptr;
    // The one reference of this record whose socket the DNS-SD thread waits on.
    KyDNSSDRef activeRef = nullptr;
    KyDNSSDRef browseRef = nullptr;
    KyDNSSDRef resolveRef = nullptr;
    KyDNSSDRef addressQueryRef = nullptr;
    KyDNSSDRef txtQueryRef = nullptr;
    KyDNSSDRef registerRef = nullptr;
    // The browse that reported this service (not owned).
    KyDNSSDRef foundByRef = nullptr;
    std::string serviceType;
    std::string instanceName;
    std::string domain;
    std::string hostTarget;
    std::string fullName;
    uint16_t port = 0;  // network byte order
    KySocketAddress address;
    uint32_t interfaceIndex = 0;
    bool watchTXT = false;
    KyTXTMap txt;
    // The TXT records the watch reports present, oldest first: txt is the
    // newest. The daemon keeps a replaced record for a moment, so a record
    // that comes back within it is never reported anew: only the removal of
    // the one that replaced it shows the change.
    std::vector<std::vector<uint8_t>> liveTXT;
    // Created by a browse reply; only these are iterated and paired.
    bool discovered = false;

    // Bookkeeping of the layer, guarded by its service-list lock.
    // Browse adds not yet matched by removes (one per protocol).
    uint32_t reportCount = 0;
    // The name a registration asks for, and how often it was renamed.
    std::string requestedName;
    uint32_t renameCount = 0;
    // A withdrawal has begun; nothing else may free the record.
    bool withdrawing = false;
    // Out of the list; kept only while pins remain.
    bool retired = false;
    // The record's own operation: a browse, or a registration made here.
    bool isBrowse = false;
    bool isRegistration = false;
    // A reply or library call runs on the record's references with the
    // service-list lock released; none of them is ended, nor the record
    // freed, until the last pin goes.
    uint32_t pins = 0;
    // Resolved on request: resolved again when the daemon comes back.
    bool resolveWanted = false;
    // A discovered service not yet reported again since the daemon came back.
    bool stale = false;

    std::string GetName() const { return instanceName; }
};
