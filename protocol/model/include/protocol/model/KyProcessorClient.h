// KyProcessorClient: what a processor's model asks of its client processor
// beyond what every holder does: the value a surface asked for, and the
// surface visibility the processor reports to its node.
#pragma once

#include <cstdint>

#include "protocol/model/KyHolderClient.h"

class KyPrimitiveControlLegacy;

class KyProcessorClient : public virtual KyHolderClient {
public:
    // Asks for the value a surface requested of primitive (the client
    // primitive); index holds the confirmed index afterwards.
    virtual void ConfirmPrimitiveValue(uint32_t parentId, uint32_t parentIndex, uint32_t primitiveId,
                                       KyPrimitiveControlLegacy* primitive, uint16_t& index) = 0;
    // Attribute 11 ("Surface Is Visible") changed from previous to value.
    virtual void OnSurfaceVisibilityChanged(int32_t value, int32_t previous) = 0;

protected:
    ~KyProcessorClient() = default;
};
