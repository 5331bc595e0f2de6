// Fakes for the node's entry points: a unit list whose units and banking
// mode the test sets and whose signals it raises, and a personality that
// records what it is given.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "surfaceapp/node/CUnitChannels.h"
#include "surfaceapp/node/CUnitPersonalities.h"

namespace NodeTest {

// Unit types start at 1 because 0 stands for no type in separateType and GetFirstMaskedUnitType.
constexpr uint32_t kControlUnit = 1;
constexpr uint32_t kMixUnit = 2;

class FakeUnitList : public CUnitChannels {
public:
    struct Unit {
        uint32_t type;
        int32_t channels;
    };
    // The order matters: channels are numbered through the units from first to last.
    std::vector<Unit> units;
    bool unified = true;
    // The type that banks on its own while banking is not unified; 0: none.
    uint32_t separateType = 0;

    int32_t TotalChannels() override
    {
        int32_t total = 0;
        for (const Unit& unit : units)
            total += unit.channels;
        return total;
    }
    // One entry per unit, so a type that occurs twice is listed twice.
    std::vector<uint32_t> UnitTypes() override
    {
        std::vector<uint32_t> types;
        for (const Unit& unit : units)
            types.push_back(unit.type);
        return types;
    }
    // separateType has an effect only while unified is false.
    uint32_t GetFirstMaskedUnitType() override { return unified ? 0 : separateType; }
    // The channel number also advances over units of other types. With units {1, 8}, {2, 4}, {1,
    // 8}, type 1 gives 0 to 7 and 12 to 19, and type 2 gives 8 to 11.
    std::vector<int32_t> ChannelsOfType(uint32_t type) override
    {
        std::vector<int32_t> channels;
        int32_t channel = 0;
        for (const Unit& unit : units) {
            for (int32_t i = 0; i < unit.channels; ++i, ++channel) {
                if (unit.type == type)
                    channels.push_back(channel);
            }
        }
        return channels;
    }
    bool WrapAround() override { return false; }
    bool SelectWhenAttention() override { return false; }
    bool AttentionWhenSelect() override { return false; }
    bool BankToSelectedStrip() override { return false; }
    bool AutoBankToSelectedStrip() override { return false; }
    int32_t TransportKeyMode() override { return 0; }
    void SetChannelSwitchLed(int32_t, int32_t, bool) override {}
    void SetChannelSwitchMode(int32_t, int32_t, int32_t) override {}
    void SetChannelLed(int32_t, int32_t, bool) override {}
    // The list keeps only a weak pointer, so the returned connection is what keeps the listener
    // alive. Dropping it disconnects, and a caller that ignores the result is never called.
    Connection ConnectListChanged(std::function<void()> listener) override
    {
        auto kept = std::make_shared<std::function<void()>>(std::move(listener));
        std::lock_guard<std::mutex> held(mutex_);
        listChanged_.push_back(kept);
        return kept;
    }
    Connection ConnectBankingModeChanged(std::function<void(bool)> listener) override
    {
        auto kept = std::make_shared<std::function<void(bool)>>(std::move(listener));
        std::lock_guard<std::mutex> held(mutex_);
        bankingChanged_.push_back(kept);
        return kept;
    }
    // Raised as the list raises them: holding the list's lock.
    void RaiseListChanged()
    {
        // The mutex is not recursive, so a listener must not connect or raise from inside its
        // call. Listeners that are gone are skipped, and their slots stay in the vector.
        std::lock_guard<std::mutex> listLock(mutex_);
        for (const auto& slot : listChanged_) {
            if (auto live = slot.lock())
                (*live)();
        }
    }
    void RaiseBankingMode(bool isUnified)
    {
        std::lock_guard<std::mutex> listLock(mutex_);
        // Set before the listeners run, so one that asks GetFirstMaskedUnitType during the call
        // gets the answer for the new mode.
        unified = isUnified;
        for (const auto& slot : bankingChanged_) {
            if (auto live = slot.lock())
                (*live)(isUnified);
        }
    }

private:
    std::mutex mutex_;
    std::vector<std::weak_ptr<std::function<void()>>> listChanged_;
    std::vector<std::weak_ptr<std::function<void(bool)>>> bankingChanged_;
};

// Stores what it is given and hands out copies, so a test can look at them while updates still
// come in on another thread.
class RecordingPersonality : public CUnitPersonality {
public:
    RecordingPersonality(uint32_t type, int32_t bankSize, std::string name)
        : type_(type), bankSize_(bankSize), name_(std::move(name))
    {}
    uint32_t UnitType() const override { return type_; }
    int32_t BankSize() const override { return bankSize_; }
    int32_t GetKnobCount() const override { return bankSize_; }
    void OnStripUpdate(const CStripUpdate& update) override
    {
        std::lock_guard<std::mutex> held(mutex_);
        updates_.push_back(update);
        // One name per update, so a personality that got two updates appears twice.
        order_.push_back(name_);
    }
    void OnNotice(const CPersonalityNotice& notice) override
    {
        std::lock_guard<std::mutex> held(mutex_);
        notices_.push_back(notice);
    }
    std::vector<CStripUpdate> Updates()
    {
        std::lock_guard<std::mutex> held(mutex_);
        return updates_;
    }
    std::vector<CPersonalityNotice> Notices()
    {
        std::lock_guard<std::mutex> held(mutex_);
        return notices_;
    }
    // The names of the personalities that got updates, shared in call order.
    static std::vector<std::string> order_;

private:
    const uint32_t type_;
    const int32_t bankSize_;
    const std::string name_;
    std::mutex mutex_;
    std::vector<CStripUpdate> updates_;
    std::vector<CPersonalityNotice> notices_;
};
// Inline because the header may be included in several source files, which must share one
// definition.
inline std::vector<std::string> RecordingPersonality::order_;

// Registers personalities for one test and withdraws them.
class PublishedUnits {
public:
    explicit PublishedUnits(std::vector<std::shared_ptr<RecordingPersonality>> personalities)
        : personalities_(std::move(personalities))
    {
        // The order is static and outlives a test, so names left by an earlier one are dropped
        // before anything is registered.
        RecordingPersonality::order_.clear();
        for (const auto& personality : personalities_)
            CUnitPersonalities::Register(personality);
    }
    ~PublishedUnits()
    {
        // Unregistering goes by address. The vector still owns the personalities at this point and
        // lets them go only after the loop.
        for (const auto& personality : personalities_)
            CUnitPersonalities::Unregister(personality.get());
    }

private:
    std::vector<std::shared_ptr<RecordingPersonality>> personalities_;
};

}  // namespace NodeTest
