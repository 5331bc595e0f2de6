// KyHolderClient: what the model of a processor or surface asks of the client
// object that holds its controls: the control and primitive events it raises
// to the client's callbacks, the holder's own events, and the membership
// container its controls join. The client processor and surface implement it
// (through KyProcessorClient and KySurfaceClient).
#pragma once

#include <cstdint>

#include "protocol/model/KyMembershipContainer.h"

class KyContainerControl;

class KyHolderClient : public KyMembershipContainer {
public:
    // A control event: kind 1 (a control on its own) or 2 (an array
    // member); control id and member id name the control.
    virtual void DispatchControlEvent(int32_t event, int32_t kind, int32_t id, int32_t member,
                                      KyContainerControl* control, void* data, int32_t dataKind) = 0;
    // A primitive event; primitive is the client primitive that raised it.
    virtual void OnPrimitiveCallback(int32_t event, uint32_t timeStamp, uint32_t parentId, uint32_t parentIndex,
                                     uint32_t primitiveId, void* primitive, uint16_t index, void* data,
                                     int32_t dataKind) = 0;
    // An event of the processor or surface itself.
    virtual void DispatchHolderEvent(int32_t event, int32_t number, void* data, int32_t dataKind) = 0;

protected:
    ~KyHolderClient() = default;
};
