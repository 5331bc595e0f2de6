// KyControlClient: what a control's model (ImplKyControl) asks of its client
// control beyond what a container does: the client's own id, primitive
// lookup and thaw, and the client side of the control's primitives (their
// ids, and the array place a member's primitives record). The client control
// implements it; the client primitives are opaque handles here.
#pragma once

#include <cstdint>

#include "protocol/model/KyContainerControl.h"

class KyPrimitiveControlLegacy;

class KyControlClient : public KyContainerControl {
public:
    // The client's GetId, GetPrimitive and Thaw, as the client side makes
    // them.
    virtual int32_t GetClientId(uint32_t& id) = 0;
    virtual int32_t FindPrimitive(uint32_t id, KyPrimitiveControlLegacy*& primitive) = 0;
    virtual int32_t ThawControl() = 0;

    // The id primitive reports (unchanged when it reports none).
    virtual int32_t GetPrimitiveId(KyPrimitiveControlLegacy& primitive, uint32_t& id) = 0;
    // primitive belongs to the member at index of the array with id arrayId.
    virtual void PlacePrimitive(KyPrimitiveControlLegacy& primitive, int32_t index, int32_t arrayId) = 0;

protected:
    ~KyControlClient() = default;
};
