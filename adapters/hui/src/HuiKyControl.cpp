/*
 * Hands a state change, arguments unchanged, to the bound handler if there is one; the base leaves
 * a confirmation's index alone.
 */
#include "HuiKyControl.h"

void HuiKyControl::OnConfirm(uint32_t, uint32_t, uint32_t, uint32_t, KyPrimitiveControl*, uint16_t&) {}

void HuiKyControl::Invoke(tEVT event, uint32_t extra, uint32_t controlId, uint32_t memberIndex, uint32_t primitiveIndex,
                          KyPrimitiveControl* primitive, uint16_t value, void* payload)
{
    // Calling an empty std::function would throw.
    if (m_handler)
        m_handler(event, extra, controlId, memberIndex, primitiveIndex, primitive, value, payload);
}
