// Engaging and disengaging a child knob-cell array on the processor side:
// the surface array's request arrives here, and the application decides
// through its control callback (events 40 and 41). A
// cell's engage count is 1 from a successful engage to the next disengage.

#include "protocol/model/ImplKyControlArray.h"

#include <algorithm>
#include <cstdint>

#include "ImplKyControlParts.h"
#include "platform/KyOptionalLock.h"
#include "platform/QLSLog.h"
#include "protocol/core/KyAttributes.h"
#include "protocol/core/KyStatus.h"
#include "protocol/model/ImplKyControl.h"
#include "protocol/model/KyControlClient.h"
#include "protocol/model/KyControlEventRecords.h"
#include "protocol/model/KyProcessorClient.h"
#include "protocol/nodes/DOF_KyAppNode.h"

namespace {

// The node's integer attribute that makes every disengage reach the
// application, engaged or not.
constexpr int32_t kAttrNodeDisengageAlways = 68;

using ImplKyControlParts::Address;

}  // namespace

// ---- Processor side (slots 48 and 49) ----

int32_t ImplKyControlArray::CheckEngageRequest(int32_t memberId, const char* peerAttemptLog, ImplKyControl*& cell,
                                               int32_t& index)
{
    if (!m_isArray)
        return KyStatus::kNotArray;
    if (m_control.GetParentProcessorObject() == nullptr)
        return KyStatus::kNotInThisState;
    if (memberId >= ImplKyControl::kFirstPeerId) {
        QLS::Log(QLS::kTags<QLS::kInfo>, peerAttemptLog, memberId);
        return KyStatus::kNotInThisState;
    }
    if (DOF_KyAppNode* node = m_control.GetNode(); node != nullptr && (node->NodeIsFrozen() || node->IsFreezing()))
        return KyStatus::kAttachWhileFrozen;
    KyOptionalLock hold(m_control.GetObjectLock());
    index = IndexOfMemberLocked(memberId);
    if (index < 0)
        return KyStatus::kNotFound;
    cell = m_members[static_cast<size_t>(index)]->control;
    return 0;
}

int32_t ImplKyControlArray::RaiseEngageEvent(int32_t event, const char* name, int32_t memberId, ImplKyControl* cell,
                                             int32_t index)
{
    KyProcessorClient* processor = m_control.GetParentProcessorClient();
    if (processor == nullptr)
        return KyStatus::kNotInThisState;
    KyControlEngageEvent record;
    record.memberId = memberId;
    QLS::Log(QLS::kTags<QLS::kChatty>,
             "proc->OnControlCallback( %s, ... ) ky ctl: 0x%x, impl ctl: 0x%x, member ind: %d", name,
             Address(cell->m_clientControl), Address(cell), index);
    processor->DispatchControlEvent(event, ImplKyControl::kKindControl, static_cast<int32_t>(m_control.m_controlId), 0,
                                    m_control.m_client, &record, ImplKyControl::kDataEngage);
    return record.status;
}

int32_t ImplKyControlArray::EngageChild(int32_t memberId)
{
    ImplKyControl* cell = nullptr;
    int32_t index = 0;
    const int32_t checked = CheckEngageRequest(memberId, "RAZEV: PEER ENGAGE ATTEMPT, member %d", cell, index);
    if (checked != 0)
        return checked;
    {
        KyOptionalLock hold(m_control.GetObjectLock());
        if (cell->m_engageCount != 0)
            return 0;
        cell->m_engageCount = 1;
    }
    // The application answers without the object lock held.
    const int32_t status =
        RaiseEngageEvent(kEVT_CTRL_EngageKnobCellChild, "kEVT_CTRL_EngageKnobCellChild", memberId, cell, index);
    if (status != 0) {
        QLS::Log(QLS::kTags<QLS::kInfo>, "Engage FAILED, member %d, status: %d", index, status);
        KyOptionalLock hold(m_control.GetObjectLock());
        cell->m_engageCount = std::max(cell->m_engageCount - 1, 0);
        return status;
    }
    QLS::Log(QLS::kTags<QLS::kInfo>, "Engaged control, member %d", index);
    return 0;
}

int32_t ImplKyControlArray::DisengageChild(int32_t memberId)
{
    ImplKyControl* cell = nullptr;
    int32_t index = 0;
    const int32_t checked = CheckEngageRequest(memberId, "RAZEV: PEER DISENGAGE ATTEMPT, member %d", cell, index);
    if (checked != 0)
        return checked;
    int32_t before = 0;
    {
        KyOptionalLock hold(m_control.GetObjectLock());
        before = cell->m_engageCount;
        if (cell->m_engageCount > 0)
            --cell->m_engageCount;
    }
    int32_t always = 0;
    if (DOF_KyAppNode* node = m_control.GetNode())
        node->Attributes().GetAttribute(kAttrNodeDisengageAlways, always);
    if (before != 1 && always == 0)
        return 0;
    const int32_t status =
        RaiseEngageEvent(kEVT_CTRL_DisengageKnobCellChild, "kEVT_CTRL_DisengageKnobCellChild", memberId, cell, index);
    if (status != 0) {
        QLS::Log(QLS::kTags<QLS::kInfo>, "Disengage FAILED, member %d, status: %d", index, status);
        return status;
    }
    QLS::Log(QLS::kTags<QLS::kInfo>, "Disengaged control, member %d", index);
    return 0;
}
