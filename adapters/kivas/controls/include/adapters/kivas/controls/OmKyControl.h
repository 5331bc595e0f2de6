// OmKyControl: what the adapter routes to a control: the host's parameter
// messages and the surfaces' primitive events. The base ignores them all;
// a plain one, unbound, is the null control that claims a parameter.
#pragma once

#include <cstdint>
#include <string>

#include "client/KyPrimitiveControl.h"

class OmKyProcessor;

class OmKyControl {
public:
    OmKyControl() = default;
    virtual ~OmKyControl() = default;
    OmKyControl(const OmKyControl&) = delete;
    OmKyControl& operator=(const OmKyControl&) = delete;

    // True once a host parameter is bound.
    virtual bool IsBound() const { return parameterId != -1; }
    // Asks the host for the control's current values: the bound parameter's,
    // while live.
    virtual void RequestValues();

    // Class 3 messages of the control's parameter.
    virtual void OnHostBool(uint32_t /*parameterId*/, uint8_t /*value*/) {}
    virtual void OnHostFloat(uint32_t /*parameterId*/, float /*value*/) {}
    virtual void OnHostBlock(uint32_t /*parameterId*/, const void* /*data*/, uint32_t /*length*/) {}
    virtual void OnHostByte(uint32_t /*parameterId*/, uint8_t /*value*/) {}
    virtual void OnHostNameText(uint32_t /*parameterId*/, const std::u16string& /*text*/) {}
    virtual void OnHostValueText(uint32_t /*parameterId*/, const std::u16string& /*text*/) {}
    virtual void OnHostPosition(uint32_t /*parameterId*/, float /*position*/) {}

    // A primitive event of the control, with the adapter lock held.
    virtual void OnPrimitiveEvent(tEVT /*event*/, uint32_t /*source*/, uint32_t /*controlId*/, uint32_t /*member*/,
                                  uint32_t /*primitiveIndex*/, KyPrimitiveControl* /*primitive*/, uint16_t /*value*/,
                                  void* /*request*/)
    {}

    // Host updates and refreshes apply only while live: without a processor,
    // or while the processor is shown on a surface.
    bool IsLive() const;

    // The process-wide null control, made on first use in the library's own
    // storage; it is never destroyed.
    static OmKyControl* GetNullControl();

protected:
    int32_t parameterId = -1;
    OmKyProcessor* processor = nullptr;  // not owned
};
