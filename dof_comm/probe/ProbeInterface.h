// The probe interface: a small attribute-style remote interface used by the
// transport's cross-process tests, its benchmark and its demonstration. Its
// local object (DOF_Probe) answers from an in-memory map of named values and
// keeps the values of the one-way Record calls in arrival order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dof_comm/RemoteMethod.h"

namespace KyDOF::Probe {

// The operations the probe stub calls.
class DOF_Probe {
public:
    // The stub keeps its target as a pointer to this base class, hence the virtual destructor.
    virtual ~DOF_Probe() = default;
    // Has no status to return: its table entry is TwoWay, not TwoWayStatus, so value alone carries
    // the answer. ProbeObject leaves value as it came in when the key is unknown.
    virtual void GetValue(const std::string& key, std::string& value) = 0;
    // The return value is the status of the call; the answer itself comes back through the
    // reference.
    virtual int32_t GetCount(int32_t& count) = 0;
    // Position counts from 0. ProbeObject answers in ascending key order, so a Put between two
    // calls can shift the pair at a given position.
    virtual int32_t GetPair(int32_t position, std::string& name, std::string& value) = 0;
    // Bound as OneWay in the method table, as Record is, so the void return leaves the caller
    // without any result to check.
    virtual void Put(const std::string& key, const std::string& value) = 0;
    virtual void Record(int32_t value) = 0;
    virtual int32_t GetRecorded(int32_t& count, std::string& values) = 0;
    virtual int32_t Add(int32_t a, int32_t b, int32_t& sum) = 0;
    // The out value is the pause really made, which can differ from the one asked for: ProbeObject
    // turns 20000 into 10000.
    virtual int32_t Pause(int32_t milliseconds, int32_t& paused) = 0;
    // Reverses the bytes in place (an in-out sequence).
    virtual int32_t Reverse(std::vector<uint8_t>& bytes) = 0;
};

// Ties the pieces of the interface together for the templates: each Method entry and the
// dispatcher take this type as their first argument and get the identifier, the target class and
// the way from a stub to its target from it.
struct ProbeInterface {
    static constexpr uint64_t kInterfaceId = 0x50524F4245ull;  // "PROBE"
    static constexpr uint16_t kDispatcherIndex = 1;
    using Target = DOF_Probe;
    // Only declared here, because the definition casts to SDOF_Probe and so needs that class to be
    // complete.
    static Target* TargetOf(Stub& stub);
};

// The method table: number, kind, operation and parameters, written once.
using MGetValue = Method<ProbeInterface, 0, TwoWay, &DOF_Probe::GetValue, In<std::string>, Out<std::string>>;
using MGetCount = Method<ProbeInterface, 1, TwoWayStatus, &DOF_Probe::GetCount, Out<int32_t>>;
using MGetPair =
    Method<ProbeInterface, 2, TwoWayStatus, &DOF_Probe::GetPair, In<int32_t>, Out<std::string>, Out<std::string>>;
using MPut = Method<ProbeInterface, 3, OneWay, &DOF_Probe::Put, In<std::string>, In<std::string>>;
using MRecord = Method<ProbeInterface, 4, OneWay, &DOF_Probe::Record, In<int32_t>>;
using MGetRecorded = Method<ProbeInterface, 5, TwoWayStatus, &DOF_Probe::GetRecorded, Out<int32_t>, Out<std::string>>;
using MAdd = Method<ProbeInterface, 6, TwoWayStatus, &DOF_Probe::Add, In<int32_t>, In<int32_t>, Out<int32_t>>;
using MPause = Method<ProbeInterface, 7, TwoWayStatus, &DOF_Probe::Pause, In<int32_t>, Out<int32_t>>;
using MReverse = Method<ProbeInterface, 8, TwoWayStatus, &DOF_Probe::Reverse, InOut<std::vector<uint8_t>>>;

using ProbeDispatcher = InterfaceDispatcher<ProbeInterface, MGetValue, MGetCount, MGetPair, MPut, MRecord, MGetRecorded,
                                            MAdd, MPause, MReverse>;

// Client proxy.
class IDOF_Probe : public Interface {
public:
    // Like the other proxy methods, hands itself and the arguments to the table entry; their order
    // must match the In and Out parameters listed there.
    void GetValue(const std::string& key, std::string& value) { MGetValue::Call(*this, key, value); }
    int32_t GetCount(int32_t& count) { return MGetCount::Call(*this, count); }
    int32_t GetPair(int32_t position, std::string& name, std::string& value)
    {
        return MGetPair::Call(*this, position, name, value);
    }
    void Put(const std::string& key, const std::string& value) { MPut::Call(*this, key, value); }
    void Record(int32_t value) { MRecord::Call(*this, value); }
    int32_t GetRecorded(int32_t& count, std::string& values) { return MGetRecorded::Call(*this, count, values); }
    int32_t Add(int32_t a, int32_t b, int32_t& sum) { return MAdd::Call(*this, a, b, sum); }
    int32_t Pause(int32_t milliseconds, int32_t& paused) { return MPause::Call(*this, milliseconds, paused); }
    // The vector is both argument and result, so a caller that still needs the original order must
    // copy it first.
    int32_t Reverse(std::vector<uint8_t>& bytes) { return MReverse::Call(*this, bytes); }
};

// Server stub.
class SDOF_Probe : public Stub {
public:
    // Borrows the target without owning it. The object must outlive its use through this stub;
    // with the default null, SetTarget has to supply one before calls are served.
    explicit SDOF_Probe(DOF_Probe* target = nullptr) : target_(target) {}
    uint64_t GetInterfaceID() override { return ProbeInterface::kInterfaceId; }
    // Passes itself along as the plain Stub, from which ProbeInterface::TargetOf later recovers
    // the object to call.
    int32_t Dispatch(RPCPacket& packet) override { return Table::Dispatch(*this, packet); }
    DOF_Probe* GetTarget() const { return target_; }
    void SetTarget(DOF_Probe* target) { target_ = target; }

private:
    using Table = DispatcherTable<&ProbeDispatcher::Dispatch>;
    DOF_Probe* target_;
};

// The cast is unchecked, so the stub must be an SDOF_Probe. The result is null while no target is
// set.
inline DOF_Probe* ProbeInterface::TargetOf(Stub& stub)
{
    return static_cast<SDOF_Probe&>(stub).GetTarget();
}

}  // namespace KyDOF::Probe
