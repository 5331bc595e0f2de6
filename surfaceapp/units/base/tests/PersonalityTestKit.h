// What the personality tests share: a unit that records how its controls
// are built, a personality that records what it is asked, a recording
// injector, and a fixture with a node manager whose events are recorded.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "surfaceapp/hardware/CInjector.h"
#include "surfaceapp/hardware/QV2SurfaceList.h"
#include "surfaceapp/node/CKyNodeManager.h"
#include "surfaceapp/units/base/SurfacePersonalityRegistry.h"

namespace PersonalityTestKit {

// The calls of every unit, in order: "<id> build <n>" or "<id> remove".
using CallLog = std::vector<std::string>;

class RecordingUnit : public SurfaceInfo {
public:
    RecordingUnit(const std::string& id, uint32_t type, CallLog& log)
        : SurfaceInfo("Unit", id, KySocketAddress(0u, 0)), log_(log)
    {
        type_ = type;
    }
    std::string GetModelName() const override { return "Test unit"; }
    bool IsWheelIndex(int) const override { return false; }
    void BuildControls(int32_t unitIndex) override
    {
        log_.push_back(GetMACAddress() + " build " + std::to_string(unitIndex));
    }
    void RemoveControls() override { log_.push_back(GetMACAddress() + " remove"); }

private:
    CallLog& log_;
};

class RecordingPersonality : public SurfacePersonality {
public:
    RecordingPersonality(int32_t type, CallLog& log, std::vector<int32_t> appModes = {})
        : SurfacePersonality(type, 0), log_(log), appModes_(std::move(appModes))
    {}
    void BuildHandlerTable() override { log_.push_back("table " + std::to_string(GetUnitType())); }
    void OnShiftChanged() override { log_.push_back("shift " + std::to_string(GetUnitType())); }
    void UpdateStripFader(CKyNodeQV2*, int32_t section, int32_t strip, int32_t value) override
    {
        log_.push_back("fader " + std::to_string(GetUnitType()) + ": " + std::to_string(section) + " " +
                       std::to_string(strip) + " " + std::to_string(value));
    }
    bool AcceptsAppMode(int32_t mode) const override
    {
        return std::find(appModes_.begin(), appModes_.end(), mode) != appModes_.end();
    }

private:
    CallLog& log_;
    const std::vector<int32_t> appModes_;
};

// Keeps the key sequences; drops everything else.
class RecordingInjector : public InputFilter::CNullInjector {
public:
    void InjectKeySequence(const std::vector<CKeyRecord>& keys) override { sequences.push_back(keys); }
    bool IsNullInjector() const override { return false; }
    std::vector<std::vector<CKeyRecord>> sequences;
};

// The registry made fresh, a node manager whose events are recorded, the
// recording injector as the current workstation's; all undone at the end.
class RegistryTest : public ::testing::Test {
protected:
    RegistryTest()
    {
        SurfacePersonalityRegistry::Delete();
        registry_ = &SurfacePersonalityRegistry::Instance();
        nodes_ = std::make_unique<CKyNodeManager>(CNodeManagerSettings{});
        events_ = nodes_->ConnectNodeEvents([this](int32_t group, int32_t code, int32_t a, int32_t b) {
            events.push_back({group, code, a, b});
        });
        SetCurrentWorkstationInjector(injector_);
    }
    ~RegistryTest() override
    {
        SetCurrentWorkstationInjector(nullptr);
        for (int32_t type = 1; type < SurfacePersonalityRegistry::kUnitTypeCount; ++type)
            SurfacePersonalityRegistry::SetCreator(type, nullptr);
        SurfacePersonalityRegistry::SetWorkstationStep(nullptr);
        SurfacePersonalityRegistry::Delete();
        events_ = {};
        nodes_.reset();
    }

    std::shared_ptr<RecordingUnit> Unit(const std::string& id, uint32_t type)
    {
        return std::make_shared<RecordingUnit>(id, type, log);
    }

    SurfacePersonalityRegistry* registry_ = nullptr;
    CallLog log;
    std::vector<std::array<int32_t, 4>> events;
    std::shared_ptr<RecordingInjector> injector_ = std::make_shared<RecordingInjector>();
    std::unique_ptr<CKyNodeManager> nodes_;
    CNodeEventConnection events_;
};

}  // namespace PersonalityTestKit
