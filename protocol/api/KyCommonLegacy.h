// KyCommonLegacy: the base of every object the library hands to a client
// (nodes, processors, surfaces, controls, groups, ...). It owns the object's
// membership list and reads the object's attributes from the attribute store
// of the object's implementation, which the derived class binds.
#pragma once

#include <cstdint>
#include <memory>

#include "framework/TString.h"
#include "protocol/model/KyMembershipList.h"

class KyAttributes;
struct AttributeChangeData;

class KyCommonLegacy {
public:
    static constexpr int32_t kNoAttributeStore = 41;
    static constexpr int32_t kNotHandled = 5;
    static constexpr uint32_t kObjectTypeKey = 13;  // "Razev Object Type"
    static constexpr uint32_t kTUIDKey = 0;

    // objectType: 1 node, 2 processor, 3 surface, 4 control, 5 primitive
    // control, 6 knob map, 7 group; set as attribute 13 once the store is
    // bound.
    explicit KyCommonLegacy(int32_t objectType);
    // Undoes every membership the object still has.
    virtual ~KyCommonLegacy();
    KyCommonLegacy(const KyCommonLegacy&) = delete;
    KyCommonLegacy& operator=(const KyCommonLegacy&) = delete;

    // Reads by numeric key from the store: its status, or 41 without a store.
    virtual int32_t GetAttribute(uint32_t key, int32_t& value);
    virtual int32_t GetAttribute(uint32_t key, tString& value);

    // The attribute-change handler that an implementation object owned by
    // this one calls: 5 (not handled) unless a class replaces it.
    virtual int32_t OnAttributeChanged(const AttributeChangeData& change);

    KyMembershipList& GetMembershipList() { return *m_memberships; }
    int32_t GetObjectTypeArgument() const { return m_objectType; }

protected:
    // Binds the store of the object's implementation (not owned) and sets
    // its attribute 13 without notification.
    void BindAttributeStore(KyAttributes* store);
    KyAttributes* GetAttributeStore() const { return m_attributes; }
    // The early release: undoes the memberships before the derived object
    // is taken apart.
    void UndoMemberships() { m_memberships->UndoAll(); }

private:
    std::unique_ptr<KyMembershipList> m_memberships;
    KyAttributes* m_attributes = nullptr;
    int32_t m_objectType;
};
