// MixerModel: the library objects a mixer description publishes, built
// through the wrapper classes: shared value tables, processors with their
// controls (array members, peers and child arrays included) and knob-map
// sets. Each built control keeps its wrapper and what it was built from, so
// that commands can find it by its address ("8", "8/3", "8/c0/2") and
// remove it again. Every build step answers the first status that was not 0
// and where it arose.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "client/KyControl.h"
#include "client/KyKnobMapSet.h"
#include "client/KyNode.h"
#include "client/KyPrimitiveControl.h"
#include "client/KyPrimitiveTable.h"
#include "client/KyRefPtr.h"
#include "demos/mixer/MixerDescription.h"
#include "demos/wrappers/WrapperPeerProcessor.h"

namespace Mixer {

// What a build step answers: 0, or the status and the step that gave it.
struct BuildStatus {
    int32_t status = 0;
    std::string where;
    bool Failed() const { return status != 0; }
};

// How the processor answers a confirmation asked for a primitive: with the
// index asked, with a fixed index, or with the primitive's current index.
struct ConfirmPolicy {
    enum class Answer { Pass, Replace, Refuse } answer = Answer::Pass;
    uint16_t index = 0;
};

// The confirmation answers of every primitive, shared by the callback
// threads and the command loop.
class ConfirmPolicies {
public:
    void Set(const KyPrimitiveControl* primitive, ConfirmPolicy policy);
    ConfirmPolicy Get(const KyPrimitiveControl* primitive);

private:
    std::mutex lock_;
    std::map<const KyPrimitiveControl*, ConfirmPolicy> policies_;
};
ConfirmPolicies& Confirmations();

// A processor that prints every callback as a "processor" line tagged with
// its id and answers confirmations by the policy of their primitive.
class MixerProcessor : public WrapperPeer::WrapperPeerProcessor {
public:
    explicit MixerProcessor(std::string id) : WrapperPeerProcessor(std::move(id)) {}
    void OnConfirmValueCallback(uint32_t a, uint32_t b, uint32_t c, uint32_t d, KyPrimitiveControl* primitive,
                                uint16_t& value) override;
};

// One built control; members, peers and children go after the control
// that holds them (the array before its cells).
struct BuiltControl {
    ControlSpec spec;
    std::vector<std::unique_ptr<BuiltControl>> members;
    std::map<uint32_t, std::unique_ptr<BuiltControl>> peers;
    std::map<uint32_t, std::unique_ptr<BuiltControl>> children;
    std::unique_ptr<KyControl> wrapper;
};

// One built processor; the processor goes before its controls.
struct BuiltProcessor {
    ProcessorSpec spec;
    std::vector<std::unique_ptr<BuiltControl>> controls;
    std::unique_ptr<MixerProcessor> wrapper;
};

class MixerModel {
public:
    explicit MixerModel(KyNode& node) : node_(node) {}
    ~MixerModel();
    MixerModel(const MixerModel&) = delete;
    MixerModel& operator=(const MixerModel&) = delete;

    // The shared tables, the processors (each registered on the node) and
    // the knob-map sets of the description.
    BuildStatus Build(const MixerSpec& spec);

    // The names of the shared tables, for controls given later.
    const std::set<std::string>& TableNames() const { return tableNames_; }

    BuiltProcessor* FindProcessor(const std::string& id);
    // The control at address of the processor; null with an error text.
    BuiltControl* FindControl(BuiltProcessor& processor, const std::string& address, std::string& error);
    // The primitive of a control (or of a single-control array member).
    static KyPrimitiveControl* Primitive(BuiltControl& control, uint32_t index);

    BuildStatus AddProcessor(const ProcessorSpec& spec);
    int32_t RemoveProcessor(const std::string& id);
    BuildStatus AddControl(BuiltProcessor& processor, const ControlSpec& spec);
    int32_t RemoveControl(BuiltProcessor& processor, BuiltControl& control);
    // A member appended to an array, and the member at a position removed.
    BuildStatus AddMember(BuiltControl& array, const ControlSpec& spec, uint32_t& memberId);
    int32_t RemoveMember(BuiltControl& array, uint32_t position);

    const std::vector<std::unique_ptr<BuiltProcessor>>& Processors() const { return processors_; }

private:
    BuildStatus BuildTables(const std::vector<TableSpec>& tables);
    BuildStatus BuildKnobMapSets(const std::vector<KnobMapSetSpec>& sets);
    BuildStatus BuildProcessor(const ProcessorSpec& spec, std::unique_ptr<BuiltProcessor>& built);
    BuildStatus BuildControl(const ControlSpec& spec, const std::string& where, std::unique_ptr<BuiltControl>& built);
    BuildStatus LoadTable(KyPrimitiveControl& primitive, const TableSpec& table, const std::string& where);

    KyNode& node_;
    std::set<std::string> tableNames_;
    std::map<std::string, std::unique_ptr<KyPrimitiveTable>> tables_;
    std::vector<std::unique_ptr<BuiltProcessor>> processors_;
    std::vector<KyRefPtr<KyKnobMapSet>> knobMapSets_;
};

// Sets an attribute (notification mode 0): an integer or a text.
int32_t SetAttribute(KyCommon& object, const AttributeSpec& attribute);

}  // namespace Mixer
