// Control description records: what a browsing node learns about the controls
// of another node's processors and surfaces.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "dof_comm/RecordFields.h"
#include "platform/TString.h"

namespace DOF_RAZEV_Types {

// Basic information of one control. Where a record carries a control's node id
// and object keys they are followed by two int32 that are always 0.
struct BasicControlInfoW_WN {
    int32_t controlType = 0;
    int32_t containedControlCount = 0;
    int32_t containedPrimitiveCount = 0;
    int32_t isControlArray = 0;
    int32_t nodeId = 0;
    int32_t objectKeyA = 0;
    int32_t objectKeyB = 0;
    std::array<int32_t, 2> zero{};
    int32_t controlId = 0;
    int32_t memberId = 0;
    tString textAttribute35;
    tString textAttribute36;
    int32_t hasPeer = 0;
    int32_t peerId = 0;
    int32_t isPeer = 0;
    int32_t peerIndex = 0;
    int32_t hasChild = 0;
    KYDOF_RECORD(BasicControlInfoW_WN, controlType, containedControlCount, containedPrimitiveCount, isControlArray,
                 nodeId, objectKeyA, objectKeyB, zero, controlId, memberId, textAttribute35, textAttribute36, hasPeer,
                 peerId, isPeer, peerIndex, hasChild);
};

// One contained control. The match key is a surface control's integer
// attribute 35, 0 in the lists of a processor or a control.
struct OneKyControlEntryW_WN {
    tString simplePersistenceId;
    int32_t nodeId = 0;
    int32_t objectKeyA = 0;
    int32_t objectKeyB = 0;
    std::array<int32_t, 2> zero{};
    int32_t controlId = 0;
    int32_t memberId = 0;
    int32_t controlType = 0;
    int32_t matchKey = 0;
    int32_t peerId = 0;
    int32_t peerIndex = 0;
    bool isControlArray = false;
    bool isPeer = false;
    bool hasPeer = false;
    bool hasChild = false;
    KYDOF_RECORD(OneKyControlEntryW_WN, simplePersistenceId, nodeId, objectKeyA, objectKeyB, zero, controlId, memberId,
                 controlType, matchKey, peerId, peerIndex, isControlArray, isPeer, hasPeer, hasChild);
};

// One contained control followed by its whole attribute store image.
struct tOneKyControlEntryWithAttibutes {
    OneKyControlEntryW_WN entry;
    std::vector<uint8_t> attributes;
    KYDOF_RECORD(tOneKyControlEntryWithAttibutes, entry, attributes);
};

// One contained control in compact form.
struct tOneKyControlInfoEntry {
    std::vector<uint8_t> persistenceIdBytes;
    int32_t controlId = 0;
    int32_t memberId = 0;
    int32_t controlType = 0;
    int32_t reserved = 0;
    int32_t peerId = 0;
    int32_t peerIndex = 0;
    bool isControlArray = false;
    bool isPeer = false;
    bool hasPeer = false;
    bool hasChild = false;
    KYDOF_RECORD(tOneKyControlInfoEntry, persistenceIdBytes, controlId, memberId, controlType, reserved, peerId,
                 peerIndex, isControlArray, isPeer, hasPeer, hasChild);
};

// One member of a surface control array assigned to a peer control array;
// the receiver uses only how many there are.
struct tOneKyControlEntryLight {
    std::array<int32_t, 6> numbers{};
    std::array<bool, 4> flags{};
    KYDOF_RECORD(tOneKyControlEntryLight, numbers, flags);
};

// The persistence id bytes followed by a light entry; on the wire the same
// layout as tOneKyControlInfoEntry.
struct tOneKyControlEntryLightWithPersID {
    std::vector<uint8_t> persistenceIdBytes;
    tOneKyControlEntryLight entry;
    KYDOF_RECORD(tOneKyControlEntryLightWithPersID, persistenceIdBytes, entry);
};

// Base data of one control.
struct OneKyControlBasicData {
    int32_t controlId = 0;
    int32_t memberId = 0;
    int32_t controlTypeAttribute = 0;
    int32_t peerId = 0;
    int32_t peerIndex = 0;
    bool isControlArray = false;
    bool isPeer = false;
    bool hasPeer = false;
    bool hasChild = false;
    KYDOF_RECORD(OneKyControlBasicData, controlId, memberId, controlTypeAttribute, peerId, peerIndex, isControlArray,
                 isPeer, hasPeer, hasChild);
};

}  // namespace DOF_RAZEV_Types
