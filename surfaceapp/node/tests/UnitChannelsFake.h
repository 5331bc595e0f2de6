// A fixed unit layout for the node's banking: units of given types with
// their global channels, one recording personality per type (registered
// while the layout lives), and the
// banking preferences the test sets. Used on the worker thread only. Every
// unit counts as connected; what sections send to the units is recorded.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "surfaceapp/node/CUnitChannels.h"
#include "surfaceapp/sections/CSectionUnitOutput.h"

namespace NodeTest {

class FakePersonality : public CUnitPersonality {
public:
    FakePersonality(uint32_t type, int32_t bankSize) : type_(type), bankSize_(bankSize) {}
    uint32_t UnitType() const override { return type_; }
    int32_t BankSize() const override { return bankSize_; }
    int32_t GetKnobCount() const override { return bankSize_; }
    void OnBankMoved(uint32_t kind) override { moves.push_back(kind); }
    void ClearChannel(int32_t channel) override { cleared.push_back(channel); }
    void OnSelectedStripChanged(CNodeSection*, CNodeSection* next, uint32_t) override { attended.push_back(next); }
    CStripContext* GetStripContext() override { return &context; }
    void OnStripUpdate(const CStripUpdate& update) override { updates.push_back(update); }
    void OnApplicationFader(CKyNodeQV2&, int32_t strip, int32_t channel) override
    {
        faders.push_back({strip, channel});
    }

    std::vector<uint32_t> moves;
    std::vector<int32_t> cleared;
    std::vector<CNodeSection*> attended;
    // The knob-set selection this personality walks with, and the strip
    // updates it was told of.
    CStripContext context;
    std::vector<CStripUpdate> updates;
    // The application's faders shown, as (strip, channel).
    std::vector<std::array<int32_t, 2>> faders;

private:
    const uint32_t type_;
    const int32_t bankSize_;
};

class FakeUnitChannels : public CUnitChannels {
public:
    // Adds a unit of that type with `channels` channels after the others;
    // the first unit of a type makes its personality.
    void AddUnit(uint32_t type, int32_t channels, int32_t bankSize)
    {
        for (int32_t channel = 0; channel < channels; ++channel)
            byType_[type].push_back(total_++);
        types_.push_back(type);
        if (byType_[type].size() == size_t(channels)) {
            personalities.push_back(std::make_shared<FakePersonality>(type, bankSize));
            CUnitPersonalities::Register(personalities.back());
        }
    }
    ~FakeUnitChannels() override
    {
        for (const auto& personality : personalities)
            CUnitPersonalities::Unregister(personality.get());
    }
    FakePersonality& Personality(uint32_t type)
    {
        for (const auto& personality : personalities) {
            if (personality->UnitType() == type)
                return *personality;
        }
        return *personalities.front();
    }

    int32_t TotalChannels() override { return total_; }
    std::vector<uint32_t> UnitTypes() override { return types_; }
    uint32_t GetFirstMaskedUnitType() override { return separateType; }
    std::vector<int32_t> ChannelsOfType(uint32_t type) override
    {
        const auto found = byType_.find(type);
        return found != byType_.end() ? found->second : std::vector<int32_t>{};
    }
    bool AutoBankToSelectedStrip() override { return autoBank; }
    int32_t TransportKeyMode() override { return transportKeyMode; }
    void SetChannelSwitchLed(int32_t channel, int32_t switchId, bool on) override
    {
        switchLeds.push_back({channel, switchId, on ? 1 : 0});
    }
    void SetChannelSwitchMode(int32_t channel, int32_t switchId, int32_t mode) override
    {
        switchModes.push_back({channel, switchId, mode});
    }
    void SetChannelLed(int32_t channel, int32_t ledId, bool on) override
    {
        stripLeds.push_back({channel, ledId, on ? 1 : 0});
    }
    bool WrapAround() override { return wrap; }
    bool SelectWhenAttention() override { return selectWhenAttention; }
    bool AttentionWhenSelect() override { return attentionWhenSelect; }
    bool BankToSelectedStrip() override { return bankToSelected; }
    void ForEachConnectedUnit(uint32_t unitType, const std::function<void(CSectionUnitOutput&)>& send) override
    {
        // One unit's recording connection.
        struct Recorder : CSectionUnitOutput {
            Recorder(std::vector<std::array<int32_t, 5>>& sends, int32_t unit) : sends(sends), unit(unit) {}
            void SendControl(uint32_t section, uint32_t control, uint32_t primitive, int32_t value) override
            {
                sends.push_back({unit, int32_t(section), int32_t(control), int32_t(primitive), value});
            }
            std::vector<std::array<int32_t, 5>>& sends;
            int32_t unit;
        };
        for (size_t unit = 0; unit < types_.size(); ++unit) {
            if (types_[unit] != unitType)
                continue;
            Recorder recorder(unitSends, int32_t(unit));
            send(recorder);
        }
    }

    std::vector<std::shared_ptr<FakePersonality>> personalities;
    // Settings entries 7 and 28, and the strip switch LEDs set on the
    // units: (channel, switch, on), in order.
    bool autoBank = true;
    int32_t transportKeyMode = 0;
    std::vector<std::array<int32_t, 3>> switchLeds;
    // (channel, switch, mode) and (channel, LED, on) as they came.
    std::vector<std::array<int32_t, 3>> switchModes;
    std::vector<std::array<int32_t, 3>> stripLeds;
    uint32_t separateType = 0;
    bool wrap = false;
    bool selectWhenAttention = false;
    bool attentionWhenSelect = false;
    bool bankToSelected = true;
    // What was sent: unit (its place in the layout), section, control,
    // primitive, value.
    std::vector<std::array<int32_t, 5>> unitSends;

private:
    std::map<uint32_t, std::vector<int32_t>> byType_;
    std::vector<uint32_t> types_;
    int32_t total_ = 0;
};

}  // namespace NodeTest
