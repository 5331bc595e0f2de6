// The records that the workstation interfaces carry: a workstation's known
// applications, its description, a key event, and the record of the
// service's method 9. Each lists its fields once, in wire order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dof_comm/RecordFields.h"
#include "platform/TString.h"

namespace QVTypes {

// One application a workstation knows of.
struct tWSApplication {
    tString name;
    tString secondName;
    uint64_t processId = 0;
    bool isNode = false;
    KYDOF_RECORD(tWSApplication, name, secondName, processId, isNode);
};

// A workstation's description, as its client fills it.
struct tWorkstationInfo {
    tString hostName;
    tString macAddress;  // of its first adapter with a non-zero address
    tString ipAddress;   // of its workstation service socket
    tString systemName;
    uint32_t revision = 0;  // the workstation client's interface revision
    tString servicePack;
    tString clientVersion;
    tString userName;          // "Unknown" when it cannot be read
    std::string instanceName;  // of its workstation service
    KYDOF_RECORD(tWorkstationInfo, hostName, macAddress, ipAddress, systemName, revision, servicePack, clientVersion,
                 userName, instanceName);
};

// The highest interface revision of a workstation client that is kept.
inline constexpr uint32_t kHighestWorkstationRevision = 5;

// The revision a description reports, as the surface application keeps it:
// 0 to 5 as they are, any other value as 0.
inline uint32_t KeptRevision(const tWorkstationInfo& info)
{
    return info.revision <= kHighestWorkstationRevision ? info.revision : 0;
}

// Flag bits of a key event.
inline constexpr uint32_t kKeyEventExtended = 1;
inline constexpr uint32_t kKeyEventRelease = 2;

// One key event: the virtual-key code, the flags above, and an extra word
// (the local state of a lock key; the workstation ignores it).
struct tKeyEvent {
    uint32_t virtualKey = 0;
    uint32_t flags = 0;
    uint32_t extra = 0;
    KYDOF_RECORD(tKeyEvent, virtualKey, flags, extra);
};

// The record of the service's method 9, which carries no meaning here.
struct tQVNodeRecord {
    std::string text;
    std::vector<bool> flags;
    bool flag = false;
    uint32_t value = 0;
    tString wideText;
    KYDOF_RECORD(tQVNodeRecord, text, flags, flag, value, wideText);
};

}  // namespace QVTypes
