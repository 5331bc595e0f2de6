#include "protocol/api/KyCommonLegacy.h"

#include "platform/LibraryHeap.h"
#include "protocol/core/KyAttributes.h"
#include "protocol/core/KyStatus.h"

namespace {

int32_t Key(uint32_t key)
{
    return static_cast<int32_t>(key);
}

}  // namespace

KyCommonLegacy::KyCommonLegacy(int32_t objectType, bool counted)
    : KyRefCountedObjLegacy(counted), m_objectType(objectType)
{}

KyCommonLegacy::~KyCommonLegacy()
{
    m_memberships.UndoAll();
}

void KyCommonLegacy::BindAttributeStore(KyAttributes* store)
{
    m_attributes = store;
    if (store != nullptr)
        store->SetAttribute(Key(kObjectTypeKey), m_objectType, 0u);
}

int32_t KyCommonLegacy::OnAttributeChanged(const AttributeChangeData&)
{
    return KyStatus::kNotProvided;
}

int32_t KyCommonLegacy::GetIdentity(uint32_t&, uint32_t&, uint32_t&)
{
    return KyStatus::kBadRevision;
}

int32_t KyCommonLegacy::GetSimpleFriendlyName(tString& value)
{
    value.clear();
    if (m_attributes == nullptr)
        return KyStatus::kNoObject;
    m_attributes->GetSimpleFriendlyName(value);
    return 0;
}

int32_t KyCommonLegacy::GetSimplePersistenceID(tString& value)
{
    value.clear();
    if (m_attributes == nullptr)
        return KyStatus::kNoObject;
    m_attributes->GetSimplePersistenceID(value);
    return 0;
}

int32_t KyCommonLegacy::GetFullPersistenceID(tString& value)
{
    value.clear();
    if (m_attributes == nullptr)
        return KyStatus::kNoObject;
    m_attributes->GetFullPersistenceID(value);
    return 0;
}

int32_t KyCommonLegacy::GetAttribute(const tString& key, int32_t& value)
{
    value = 0;
    if (m_attributes == nullptr)
        return KyStatus::kNoObject;
    return m_attributes->GetAttribute(key, value);
}

int32_t KyCommonLegacy::GetAttribute(const tString& key, tString& value)
{
    value.clear();
    if (m_attributes == nullptr)
        return KyStatus::kNoObject;
    return m_attributes->GetAttribute(key, value);
}

int32_t KyCommonLegacy::ReadObjectType()
{
    int32_t type = 0;
    return GetAttribute(kObjectTypeKey, type) == 0 ? type : 0;
}

int32_t KyCommonLegacy::GetAttribute(uint32_t key, int32_t& value)
{
    value = 0;
    if (m_attributes == nullptr)
        return KyStatus::kNoObject;
    return m_attributes->GetAttribute(Key(key), value);
}

int32_t KyCommonLegacy::GetAttribute(uint32_t key, tString& value)
{
    value.clear();
    if (m_attributes == nullptr)
        return KyStatus::kNoObject;
    return m_attributes->GetAttribute(Key(key), value);
}

int32_t KyCommonLegacy::GetAllAttributes(std::vector<tOneAttributeBinding*>& bindings)
{
    FreeAttributeBindings(bindings);
    if (m_attributes == nullptr)
        return KyStatus::kNoObject;
    std::vector<tOneAttributeBinding> found;
    const int32_t status = m_attributes->GetAllAttributes(found);
    bindings.reserve(found.size());
    for (tOneAttributeBinding& binding : found) {
        tOneAttributeBinding* made = KyHeapNew<tOneAttributeBinding>(std::move(binding));
        if (made == nullptr) {
            FreeAttributeBindings(bindings);
            return KyStatus::kRemoteFailed;
        }
        bindings.push_back(made);
    }
    return status;
}

void KyCommonLegacy::FreeAttributeBindings(std::vector<tOneAttributeBinding*>& bindings)
{
    for (tOneAttributeBinding* binding : bindings)
        KyHeapDelete(binding);
    bindings.clear();
}

int32_t KyCommonLegacy::SetAttribute2(uint32_t key, const tString& value, bool propagate)
{
    if (m_attributes == nullptr)
        return KyStatus::kNoObject;
    return m_attributes->SetAttribute2(Key(key), value, propagate);
}

int32_t KyCommonLegacy::SetAttribute2(uint32_t key, int32_t value, bool propagate)
{
    if (m_attributes == nullptr)
        return KyStatus::kNoObject;
    return m_attributes->SetAttribute2(Key(key), value, propagate);
}

int32_t KyCommonLegacy::DeleteAttribute2(uint32_t key, bool propagate)
{
    if (m_attributes == nullptr)
        return KyStatus::kNoObject;
    return m_attributes->DeleteAttribute2(Key(key), propagate);
}

int32_t KyCommonLegacy::SetAttribute(uint32_t key, const tString& value, uint32_t propagate)
{
    if (m_attributes == nullptr)
        return KyStatus::kNoObject;
    return m_attributes->SetAttribute(Key(key), value, propagate);
}

int32_t KyCommonLegacy::SetSharedTextAttribute(uint32_t key, const char16_t* text)
{
    if (m_attributes == nullptr)
        return KyStatus::kNoObject;
    return m_attributes->SetSharedTextAttribute(Key(key), text, false);
}

int32_t KyCommonLegacy::SetAttribute(uint32_t key, int32_t value, uint32_t propagate)
{
    if (m_attributes == nullptr)
        return KyStatus::kNoObject;
    return m_attributes->SetAttribute(Key(key), value, propagate);
}

int32_t KyCommonLegacy::SetAttribute(const tString& key, int32_t value, uint32_t propagate)
{
    if (m_attributes == nullptr)
        return KyStatus::kNoObject;
    return m_attributes->SetAttribute(key, value, propagate);
}

int32_t KyCommonLegacy::SetAttribute(const tString& key, const tString& value, uint32_t propagate)
{
    if (m_attributes == nullptr)
        return KyStatus::kNoObject;
    return m_attributes->SetAttribute(key, value, propagate);
}

int32_t KyCommonLegacy::DeleteAttribute(uint32_t key, uint32_t propagate)
{
    if (m_attributes == nullptr)
        return KyStatus::kNoObject;
    return m_attributes->DeleteAttribute(Key(key), propagate);
}

int32_t KyCommonLegacy::DeleteAttribute(const tString& key, uint32_t propagate)
{
    if (m_attributes == nullptr)
        return KyStatus::kNoObject;
    return m_attributes->DeleteAttribute(key, propagate);
}
