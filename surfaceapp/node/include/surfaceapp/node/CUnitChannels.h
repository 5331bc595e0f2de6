// CUnitChannels: what a protocol node asks of the units in use ("My
// Surfaces", numbered into channels across the units in list order), of
// their registered personalities, and of the user's banking preferences.
// The application implements it over its unit list; tests give a fixed
// layout. Called on the worker thread under the global application lock.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class CNodeSection;

// One unit personality as the node's banking and attention reach it.
class CUnitPersonality {
public:
    virtual ~CUnitPersonality() = default;
    // The unit type it was made for (1 control unit, 2 mix unit, ...).
    virtual uint32_t UnitType() const = 0;
    // The unit's bank size: its own channel count per page.
    virtual int32_t BankSize() const = 0;
    // True when the channel (a global number) follows the selected strip.
    virtual bool FollowsSelectedStrip(int32_t /*channel*/) { return false; }
    // The bank moved with that kind word.
    virtual void OnBankMoved(uint32_t /*kind*/) {}
    // The channel (a global number) shows no strip any more.
    virtual void ClearChannel(int32_t /*channel*/) {}
    // The channel's strip display is drawn again.
    virtual void RefreshChannel(int32_t /*channel*/) {}
    // The attention moved from old to new (either may be null).
    virtual void OnSelectedStripChanged(CNodeSection* /*oldStrip*/, CNodeSection* /*newStrip*/, uint32_t /*flags*/) {}
};

class CUnitChannels {
public:
    virtual ~CUnitChannels() = default;
    // Channels of all units together.
    virtual int32_t TotalChannels() = 0;
    // The unit type that banks separately, 0 when the units bank as one.
    virtual uint32_t SeparateBankType() = 0;
    // The global numbers of the channels of the units of that type, in order.
    virtual std::vector<int32_t> ChannelsOfType(uint32_t type) = 0;
    // The registered personalities in registry order.
    virtual std::vector<std::shared_ptr<CUnitPersonality>> Personalities() = 0;

    // Preferences: banks wrap around the strips; attention selects the
    // strip in the application; a selected strip is banked onto the units.
    virtual bool WrapAround() = 0;
    virtual bool SelectWhenAttention() = 0;
    virtual bool BankToSelectedStrip() = 0;
};
