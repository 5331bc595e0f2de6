/*
 * Keeps a table from (control id, member index) to control objects and passes the library's
 * callbacks on to the matching object. Registration, removal and both callbacks take the same
 * CalderHuiTop lock, so no other thread can change an entry between its lookup and the end of the
 * handler call.
 */
#include "HuiKyProcessor.h"

#include "CalderHuiTop.h"
#include "HuiKyControl.h"

HuiKyProcessor::~HuiKyProcessor()
{
    KyScopedLock hold(CalderHuiTop::GetLock());
    m_controls.clear();
}

void HuiKyProcessor::RegisterControl(uint32_t controlId, uint32_t memberIndex, HuiKyControl* control)
{
    KyScopedLock hold(CalderHuiTop::GetLock());
    m_controls[{controlId, memberIndex}] = control;
}

void HuiKyProcessor::UnregisterControl(const HuiKyControl* control)
{
    KyScopedLock hold(CalderHuiTop::GetLock());
    // One control may stand under several keys, so the whole table is searched by pointer, not by
    // key.
    std::erase_if(m_controls, [control](const auto& entry) { return entry.second == control; });
}

// Takes no lock of its own: the caller must already hold it. An unregistered pair gives null.
HuiKyControl* HuiKyProcessor::Find(uint32_t controlId, uint32_t memberIndex) const
{
    const auto found = m_controls.find({controlId, memberIndex});
    return found != m_controls.end() ? found->second : nullptr;
}

void HuiKyProcessor::OnConfirmValueCallback(uint32_t a, uint32_t controlId, uint32_t memberIndex, uint32_t primitiveId,
                                            KyPrimitiveControl* primitive, uint16_t& value)
{
    KyScopedLock hold(CalderHuiTop::GetLock());
    // With no entry, value stays as it came in.
    if (HuiKyControl* control = Find(controlId, memberIndex))
        control->OnConfirm(a, controlId, memberIndex, primitiveId, primitive, value);
}

void HuiKyProcessor::OnPrimitiveCallback(tEVT event, uint32_t a, uint32_t controlId, uint32_t memberIndex,
                                         uint32_t primitiveId, KyPrimitiveControl* primitive, uint16_t index,
                                         void* value)
{
    KyScopedLock hold(CalderHuiTop::GetLock());
    if (event != kEVT_PRIM_StateChange)
        return;
    if (HuiKyControl* control = Find(controlId, memberIndex))
        control->Invoke(event, a, controlId, memberIndex, primitiveId, primitive, index, value);
}
