// HuiKyControl: the base of the bridge's control objects: what runs when the
// library reports a change of the control it stands for.
#pragma once

#include <cstdint>
#include <functional>

#include "protocol/api/public/Razev2Types.h"

class KyPrimitiveControl;

class HuiKyControl {
public:
    // The owner's operation: event, a value no handler reads, control id,
    // member index, primitive id, primitive, the primitive's new index and
    // the event's payload.
    using Handler =
        std::function<void(tEVT event, uint32_t extra, uint32_t controlId, uint32_t memberIndex,
                           uint32_t primitiveIndex, KyPrimitiveControl* primitive, uint16_t value, void* payload)>;

    virtual ~HuiKyControl() = default;

    // A value confirmation: flag the primitive's id; index the proposed
    // position, which the control may change. The base does nothing.
    virtual void OnConfirm(uint32_t event, uint32_t controlId, uint32_t memberIndex, uint32_t flag,
                           KyPrimitiveControl* primitive, uint16_t& index);
    // A state change: the bound handler, when there is one.
    virtual void Invoke(tEVT event, uint32_t extra, uint32_t controlId, uint32_t memberIndex, uint32_t primitiveIndex,
                        KyPrimitiveControl* primitive, uint16_t value, void* payload);

    void Bind(Handler handler) { m_handler = std::move(handler); }

private:
    Handler m_handler;
};
