// The attribute interface: reads the attributes of one remote object (by
// integer or text key, by position, all at once as records or as one chunked
// byte stream) and carries a two-way and a one-way backdoor command.
// DOF_KyAttribute is the local object the stub calls, IDOF_KyAttribute the
// proxy, SDOF_KyAttribute the stub; all three come from the one method table
// below. The node-browser and node interfaces derive from these three.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dof_comm/AttributeRecords.h"
#include "dof_comm/MethodTable.h"
#include "dof_comm/SendRecords.h"
#include "framework/Interface.h"
#include "framework/Stub.h"
#include "framework/TString.h"

// The methods of the attribute interface, in number order. Parameter names,
// in order: 0-1 key, value; 2-3 key, value; 4 key, value; 5 count;
// 6-7 position, name, value; 8-9 attributes; 10 bytes, flag;
// 11 command, data, reply; 12 command, data.
// Methods 0-4 send no status (4's target result is not sent either).
#define DOF_KY_ATTRIBUTE_METHODS(X, S)                                                                 \
    X(S, 0, GetStringAttributeByInt, TwoWay, In<int32_t>, Out<std::string>)                            \
    X(S, 1, GetStringAttributeByIntW, TwoWay, In<int32_t>, Out<tString>)                               \
    X(S, 2, GetStringAttributeByString, TwoWay, In<std::string>, Out<std::string>)                     \
    X(S, 3, GetStringAttributeByStringW, TwoWay, In<tString>, Out<tString>)                            \
    X(S, 4, GetIntAttributeByInt, TwoWay, In<int32_t>, Out<int32_t>)                                   \
    X(S, 5, GetAttributeCount, TwoWayStatus, Out<int32_t>)                                             \
    X(S, 6, GetOneAttributePairW, TwoWayStatus, In<int32_t>, Out<tString>, Out<tString>)               \
    X(S, 7, GetOneAttributePair, TwoWayStatus, In<int32_t>, Out<std::string>, Out<std::string>)        \
    X(S, 8, GetAllAttributesW, TwoWayStatus, InOut<std::vector<OneAttributeBindingW>>)                 \
    X(S, 9, GetAllAttributesForOneObjectW, TwoWayStatus, InOut<std::vector<OneFullAttributeW>>)        \
    X(S, 10, GetAllAttributesForOneObjectRIFF, TwoWayStatus, InOut<std::vector<uint8_t>>, In<int32_t>) \
    X(S, 11, TwoWayAttributeBackdoorCommand, TwoWayStatus, In<int32_t>, In<BackdoorSendData>,          \
      InOut<BackdoorReplyData>)                                                                        \
    X(S, 12, OneWayAttributeBackdoorCommand, OneWay, In<int32_t>, In<BackdoorSendData>)

namespace DOF_KyAttributeMethods {
using namespace KyDOF::MethodTableTerms;
using namespace DOF_RAZEV_Types;
namespace Signatures {
DOF_KY_ATTRIBUTE_METHODS(KYDOF_SIGNATURE, DOF_KyAttributeMethods)
}
}  // namespace DOF_KyAttributeMethods

class KyAttributes;

// The attribute object: the operations that the attribute stub calls, one
// per method, with the method's name. Outputs arrive zero or empty, in-out
// sequences and records as the caller sent them. It answers them from an
// attribute store of its own, built with flags 0 (the operations are defined
// with the store in protocol/nodes/DOF_KyAttribute.cpp); objects that answer
// otherwise override them.
class DOF_KyAttribute {
public:
    DOF_KyAttribute();
    virtual ~DOF_KyAttribute();
    DOF_KyAttribute(const DOF_KyAttribute&) = delete;
    DOF_KyAttribute& operator=(const DOF_KyAttribute&) = delete;

    DOF_KY_ATTRIBUTE_METHODS(KYDOF_TARGET_VIRTUAL_OPERATION, DOF_KyAttributeMethods)

    KyAttributes& Attributes() { return *attributes_; }
    const KyAttributes& Attributes() const { return *attributes_; }

private:
    std::unique_ptr<KyAttributes> attributes_;
};

class SDOF_KyAttribute;

namespace DOF_KyAttributeMethods {

struct Description {
    static constexpr uint64_t kInterfaceId = 5232012103000ull;  // 0x4C22C390D58
    static constexpr uint16_t kDispatcherIndex = 1;
    using Target = DOF_KyAttribute;
    static Target* TargetOf(KyDOF::Stub& stub);
};

DOF_KY_ATTRIBUTE_METHODS(KYDOF_METHOD_TYPE, DOF_KyAttributeMethods)

using Dispatcher =
    KyDOF::InterfaceDispatcher<Description DOF_KY_ATTRIBUTE_METHODS(KYDOF_METHOD_LIST, DOF_KyAttributeMethods)>;

}  // namespace DOF_KyAttributeMethods

// Client proxy: methods 0 to 4 fill their last parameter (left as it was when
// the call fails), 5 to 11 return the remote status or -1, 12 returns nothing.
class IDOF_KyAttribute : public KyDOF::Interface {
public:
    DOF_KY_ATTRIBUTE_METHODS(KYDOF_PROXY_OPERATION, DOF_KyAttributeMethods)
};

// Server stub: answers the attribute methods for its target. Interfaces that
// derive from this one extend the dispatcher table with their own entries.
class SDOF_KyAttribute : public KyDOF::Stub {
public:
    using AttributeTable = KyDOF::DispatcherTable<&DOF_KyAttributeMethods::Dispatcher::Dispatch>;

    explicit SDOF_KyAttribute(DOF_KyAttribute* target = nullptr) : target_(target) {}

    uint64_t GetInterfaceID() override { return DOF_KyAttributeMethods::Description::kInterfaceId; }
    int32_t Dispatch(KyDOF::RPCPacket& packet) override { return AttributeTable::Dispatch(*this, packet); }

    DOF_KyAttribute* GetTarget() const { return target_; }
    // Set by the object the stub serves before the stub is registered.
    void SetTarget(DOF_KyAttribute* target) { target_ = target; }

private:
    DOF_KyAttribute* target_;
};

inline DOF_KyAttribute* DOF_KyAttributeMethods::Description::TargetOf(KyDOF::Stub& stub)
{
    return static_cast<SDOF_KyAttribute&>(stub).GetTarget();
}
