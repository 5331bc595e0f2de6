// The objects an attribute store reports to: the record a change notification
// carries, and the hooks that the store's owners (the node objects, the
// implementation objects, the primitive controls) implement, and the
// client-side handler an implementation object hands its changes to.
#pragma once

#include <cstdint>

#include "platform/TString.h"

// Change kinds of an AttributeChangeData (the store never produces kAdded).
enum tAttributeChangeKind : uint32_t {
    kAttributeChanged = 1,
    kAttributeAdded = 2,
    kAttributeDeleted = 3,
};

// The event name of a change kind, as log lines print it.
inline const char* AttributeEventName(uint32_t kind)
{
    switch (kind) {
        case kAttributeChanged:
            return "kEVT_AttributeChange";
        case kAttributeAdded:
            return "kEVT_AttributeAdded";
        case kAttributeDeleted:
            return "kEVT_AttributeDeleted";
        default:
            return "unknown attribute changed event";
    }
}

// One change of one attribute. For a numeric key keyText is empty; for a
// string key intKey is 0; likewise for the value. objectType is attribute 13
// of the store when the record was filled (0 when absent); notify is the
// notify argument of the call that made the change.
struct AttributeChangeData {
    uint32_t changeKind = 0;
    int32_t objectType = 0;
    int32_t keyIsString = 0;
    int32_t valueIsString = 0;
    tString keyText;
    uint32_t intKey = 0;
    tString valueText;
    int32_t intValue = 0;
    uint32_t notify = 0;
};

// An owner that hears the store's changes. The store calls its hooks on the
// thread that made the change, never while it holds its own lock, so a hook
// may read or write the store again.
class KyAttributeOwner {
public:
    virtual ~KyAttributeOwner() = default;

    // A notified change (set with notify, or a deletion with notify).
    virtual void NotifyAttributeChange(const AttributeChangeData& change) = 0;

    // Every numeric value stored under a numeric key, notified or not, with
    // the value it replaced (0 for a new key). Called on the node-object
    // owner, else on the implementation owner; never on a primitive control.
    virtual void OnIntAttributeStored(int32_t /*key*/, int32_t /*value*/, int32_t /*previous*/) {}
};

// The owner that keeps copies of the identifying attributes: attribute 13
// ("Razev Object Type") and the texts of keys 2, 4, 6 and 8 (full friendly
// name, full persistence ID, full user-visible name, full internal name).
class KyAttributeImplOwner : public KyAttributeOwner {
public:
    virtual void SetIdentifyingObjectType(int32_t objectType) = 0;
    // key is 2, 4, 6 or 8.
    virtual void SetIdentifyingText(int32_t key, const tString& text) = 0;
};

// The client-side object that answers the notified changes of an
// implementation object's store (ImplKyObject::SetOwner).
class KyAttributeChangeHandler {
public:
    virtual ~KyAttributeChangeHandler() = default;
    // The handler's status for the change.
    virtual int32_t OnAttributeChanged(const AttributeChangeData& change) = 0;
};
