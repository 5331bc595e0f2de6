/*
 * Keeps an object's memberships and attribute reads valid over its lifetime: until
 * BindAttributeStore has run, a read clears its output and returns 41.
 */
#include "protocol/api/KyCommonLegacy.h"

#include "protocol/nodes/KyAttributes.h"

KyCommonLegacy::KyCommonLegacy(int32_t objectType)
    : m_memberships(std::make_unique<KyMembershipList>()), m_objectType(objectType)
{}

KyCommonLegacy::~KyCommonLegacy()
{
    // The derived part is already destroyed here, so a class whose members the undoing needs calls
    // UndoMemberships in its own destructor.
    m_memberships->UndoAll();
}

void KyCommonLegacy::BindAttributeStore(KyAttributes* store)
{
    m_attributes = store;
    // Null unbinds the store, and later reads return 41 again.
    if (store != nullptr)
        store->SetAttribute(static_cast<int32_t>(kObjectTypeKey), m_objectType, 0u);
}

int32_t KyCommonLegacy::OnAttributeChanged(const AttributeChangeData&)
{
    return kNotHandled;
}

int32_t KyCommonLegacy::GetAttribute(uint32_t key, int32_t& value)
{
    value = 0;
    if (m_attributes == nullptr)
        return kNoAttributeStore;
    return m_attributes->GetAttribute(static_cast<int32_t>(key), value);
}

int32_t KyCommonLegacy::GetAttribute(uint32_t key, tString& value)
{
    value.clear();
    if (m_attributes == nullptr)
        return kNoAttributeStore;
    return m_attributes->GetAttribute(static_cast<int32_t>(key), value);
}
