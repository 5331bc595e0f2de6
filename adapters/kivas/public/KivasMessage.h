// KivasMessageHeader: the 20-byte header of every message between the host
// application and Kivaslink, with the message classes and value types.
#pragma once

#include <cstdint>

enum KivasMessageClass : uint16_t {
    kKivasClassSystem = 1,
    kKivasClassParameter = 3,
    kKivasClassTick = 4,
    kKivasClassNode = 5,
};

enum KivasValueType : uint16_t {
    kKivasValueNone = 0,
    kKivasValueBool = 1,
    kKivasValueFloat = 2,
    kKivasValueText = 3,
    kKivasValueBlock = 4,
    kKivasValueByte = 8,
};

// Codes of class 1, the parameter list.
enum KivasSystemCode : uint32_t {
    kKivasBeginParameterList = 1,
    kKivasEndParameterList = 2,
    kKivasDeclareParameter = 3,
    kKivasParameterDetail = 4,
    kKivasParameterExtra = 5,
    kKivasParameterValueType = 6,
    kKivasParameterNumber1 = 7,
    kKivasParameterNumber2 = 8,
};

// Codes of class 3, single parameters.
enum KivasParameterCode : uint32_t {
    kKivasParameterValue = 1,
    kKivasParameterRequest = 2,
    kKivasParameterTouch = 5,
    kKivasParameterName = 10,
    kKivasParameterValueText = 16,
    kKivasParameterRequest17 = 17,
    kKivasParameterPosition = 18,
    kKivasParameterRequest19 = 19,
};

// Codes of class 5, the node.
enum KivasNodeCode : uint32_t {
    kKivasNodeReadyState = 7,
    kKivasNodeStarted = 13,
    kKivasNodeData = 14,
    kKivasNodeDataRequest = 15,
    kKivasNodeDataReply = 16,
    kKivasNodeIdentityRequest = 19,
    kKivasNodeIdentity = 20,
};

// Parameter id of a message that concerns no parameter.
inline constexpr uint32_t kKivasNoParameter = 0xFFFFFFFFu;

#pragma pack(push, 1)
struct KivasMessageHeader {
    uint16_t messageClass;
    uint32_t code;
    uint32_t parameterId;
    uint32_t reserved;
    uint32_t dataLength;
    uint16_t valueType;
};
#pragma pack(pop)
static_assert(sizeof(KivasMessageHeader) == 20);
