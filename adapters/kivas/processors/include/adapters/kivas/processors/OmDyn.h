// OmDyn: a strip's dynamics page: the knob cells of the channel or bus
// tool set's gains, compressor, expander or limiter, and the dynamics
// on/off switch that a cell shows too.
#pragma once

#include <cstdint>
#include <memory>

#include "adapters/kivas/controls/OmKnobSet.h"
#include "adapters/kivas/controls/OmKyControlSwitch.h"
#include "adapters/kivas/inserts/OmKnobRows.h"
#include "adapters/kivas/inserts/OmStripBuilder.h"

class OmDyn final : public OmStripBuilder {
public:
    static constexpr int32_t kLayout = 23;
    static constexpr int32_t kSwitchLayout = 40;

    OmDyn(OmKyProcessor* owner, int32_t knobSetId, int32_t switchId);
    ~OmDyn() override;

    OmKyControl* AddParameter(OmParameterDescriptor& descriptor) override;
    void Publish() override;
    void Refresh() override;

    OmKnobSet* KnobSet() { return knobSet_.get(); }
    OmKyControlSwitchDuplicate& DynamicsSwitch() { return dynamicsSwitch_; }

private:
    void EnsureKnobSet();
    OmKyControlKnobCell* AddDynCell(const OmKnobRow& row, KnobSetKey key, OmParameterDescriptor& descriptor, bool hold);
    OmKyControlKnobCell* AddDynCellPair(const OmKnobRow& row, OmParameterDescriptor& descriptor);
    OmKyControl* BindDynamicsSwitch(const OmKnobRow& row, OmParameterDescriptor& descriptor);

    OmKyProcessor* owner_;  // not owned
    std::unique_ptr<OmKnobSet> knobSet_;
    int32_t knobSetId_;
    int32_t switchId_;
    OmKyControlSwitchDuplicate dynamicsSwitch_;
};
