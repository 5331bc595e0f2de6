// OmAdapterLink: what processors and controls need of the adapter: its
// lock, its parameter map and its way to the host.
#pragma once

#include <cstdint>

#include "adapters/kivas/public/KivasMessage.h"
#include "platform/KyLock.h"

class OmKyControl;

class OmAdapterLink {
public:
    virtual KyLock& GetLock() = 0;
    // To the host's sink; nothing while no sink is set.
    virtual void SendToHost(const KivasMessageHeader& header, const void* data) = 0;
    virtual void SetParameterControl(uint32_t parameterId, OmKyControl* control) = 0;
    virtual void RemoveParameterControl(uint32_t parameterId) = 0;

protected:
    ~OmAdapterLink() = default;
};
