// OmKyControl: what the adapter routes to a control: the host's parameter
// messages and the surfaces' primitive events.
#pragma once

#include <cstdint>
#include <string>

#include "client/KyPrimitiveControl.h"

class OmKyControl {
public:
    virtual ~OmKyControl() = default;

    // Class 3 messages of the control's parameter.
    virtual void OnHostBool(uint32_t parameterId, uint8_t value) = 0;
    virtual void OnHostFloat(uint32_t parameterId, float value) = 0;
    virtual void OnHostBlock(uint32_t parameterId, const void* data, uint32_t length) = 0;
    virtual void OnHostByte(uint32_t parameterId, uint8_t value) = 0;
    virtual void OnHostNameText(uint32_t parameterId, const std::u16string& text) = 0;
    virtual void OnHostValueText(uint32_t parameterId, const std::u16string& text) = 0;
    virtual void OnHostPosition(uint32_t parameterId, float position) = 0;

    // A primitive event of the control, with the adapter lock held.
    virtual void OnPrimitiveEvent(tEVT event, uint32_t source, uint32_t controlId, uint32_t member,
                                  uint32_t primitiveIndex, KyPrimitiveControl* primitive, uint16_t value,
                                  void* request) = 0;
    // Asks the host for the control's current values.
    virtual void RequestValues() = 0;
};
