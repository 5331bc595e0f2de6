// The common access object registers itself with its attribute store; the
// change hooks do nothing unless a derived object overrides them.
#include "protocol/nodes/DOF_KyCommonAttributeAccess.h"

#include "protocol/core/KyAttributes.h"

DOF_KyCommonAttributeAccess::DOF_KyCommonAttributeAccess()
{
    Attributes().SetDOF_KyCommonAttributeAccess(this);
}

DOF_KyCommonAttributeAccess::~DOF_KyCommonAttributeAccess() = default;

void DOF_KyCommonAttributeAccess::NotifyAttributeChange(const AttributeChangeData&) {}

void DOF_KyCommonAttributeAccess::OnIntAttributeStored(int32_t, int32_t, int32_t) {}
