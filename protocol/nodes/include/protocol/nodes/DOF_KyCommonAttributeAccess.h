// DOF_KyCommonAttributeAccess: an attribute object whose store reports to
// the object itself: every notified change arrives at NotifyAttributeChange,
// every numeric value stored at OnIntAttributeStored. The node objects derive
// from it, so that their own attributes are read by any peer.
#pragma once

#include "protocol/core/KyAttributeOwner.h"
#include "protocol/nodes/DOF_KyAttribute.h"

class DOF_KyCommonAttributeAccess : public DOF_KyAttribute, public KyAttributeOwner {
public:
    DOF_KyCommonAttributeAccess();
    ~DOF_KyCommonAttributeAccess() override;

    // Does nothing here; the application node acts on its changes.
    void NotifyAttributeChange(const AttributeChangeData& change) override;
    // Does nothing here; the application node keeps copies of a few values.
    void OnIntAttributeStored(int32_t key, int32_t value, int32_t previous) override;
};
