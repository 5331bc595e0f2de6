// KyCommonLegacy: the base of every object the library hands to a client
// (nodes, processors, surfaces, controls, groups, ...). It owns the object's
// membership list (its group-filter record), keeps the client's user pointer
// and client-wrapper pointer, and reads and writes the object's attributes
// through the attribute store of the object's implementation, which the
// derived class binds. The accessors do not log: the store logs its own calls.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/TString.h"
#include "protocol/api/KyRefCountedObjLegacy.h"
#include "protocol/api/exports/RazevLegacyMethods.h"
#include "protocol/model/KyMembershipList.h"

class KyAttributes;
struct AttributeChangeData;
struct tOneAttributeBinding;

class KyCommonLegacy : public KyRefCountedObjLegacy {
public:
    static constexpr uint32_t kObjectTypeKey = 13;  // "Razev Object Type"
    static constexpr uint32_t kTUIDKey = 0;

    // objectType: 1 node, 2 processor, 3 surface, 4 control, 5 primitive
    // control, 6 knob map, 7 group; set as attribute 13 once the store is
    // bound. counted: whether retain and release count (KyRefCountedObjLegacy).
    explicit KyCommonLegacy(int32_t objectType, bool counted = false);
    // Undoes every membership the object still has.
    ~KyCommonLegacy() override;

    // The client's own values, never interpreted by the library.
    void SetUserPointer(void* value) { userPointer_ = value; }
    void ClearUserPointer() { userPointer_ = nullptr; }
    void* GetUserPointer() const { return userPointer_; }
    void SetClientWrapper(void* value) { clientWrapper_ = value; }
    void* GetClientWrapper() const { return clientWrapper_; }

    // The attribute accessors (the name getters, GetAttribute, SetAttribute2,
    // DeleteAttribute2, SetAttribute, DeleteAttribute): 41 without a store,
    // else the store's status; the three name getters answer 0 whatever the
    // store says. Out values are cleared first. A non-zero unsigned propagate
    // counts as true.
    RAZEV_LEGACY_METHODS(KyCommonLegacy);
    // Every attribute as a binding record on the library heap, which the
    // caller owns (FreeAttributeBindings); 28 when the heap is exhausted.
    virtual int32_t GetAllAttributes(std::vector<tOneAttributeBinding*>& bindings);
    // SetAttribute of a text of static duration without propagation; the
    // store keeps the text without a copy of its own.
    int32_t SetSharedTextAttribute(uint32_t key, const char16_t* text);

    // The object's identity: 2 (none) and nothing written, unless a family
    // answers for itself.
    virtual int32_t GetIdentity(uint32_t& first, uint32_t& second, uint32_t& third);

    // The attribute-change handler that an implementation object owned by
    // this one calls: 5 (not handled) unless a class replaces it.
    virtual int32_t OnAttributeChanged(const AttributeChangeData& change);

    // Frees binding records made by GetAllAttributes and empties the list.
    static void FreeAttributeBindings(std::vector<tOneAttributeBinding*>& bindings);

    KyMembershipList& GetMembershipList() { return m_memberships; }
    // Attribute 13 as the store holds it now; 0 when it cannot be read.
    int32_t ReadObjectType();
    int32_t GetObjectTypeArgument() const { return m_objectType; }

protected:
    // Binds the store of the object's implementation (not owned) and sets
    // its attribute 13 without notification.
    void BindAttributeStore(KyAttributes* store);
    KyAttributes* GetAttributeStore() const { return m_attributes; }
    // The early release: undoes the memberships before the derived object
    // is taken apart.
    void UndoMemberships() { m_memberships.UndoAll(); }

private:
    KyMembershipList m_memberships;
    KyAttributes* m_attributes = nullptr;
    void* userPointer_ = nullptr;
    // Set by a client thread (a wrapper made for an object the library
    // reported) while library threads read it for their callbacks.
    std::atomic<void*> clientWrapper_{nullptr};
    int32_t m_objectType;
};
