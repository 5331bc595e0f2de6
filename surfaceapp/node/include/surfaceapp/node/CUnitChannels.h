// CUnitChannels: the units in use ("My Surfaces") as the protocol nodes see
// them: numbered into channels across the units in list order, their types,
// the unit type that banks on its own, the user's banking preferences and
// the list's two signals. The application gives the manager one over its
// unit list; tests give a fixed layout. The units' personalities are those
// of the registry CUnitPersonalities.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "surfaceapp/node/CUnitPersonalities.h"

class CSectionUnitOutput;

class CUnitChannels {
public:
    // Held by the listener; the listener is not called once it is dropped.
    using Connection = std::shared_ptr<void>;

    virtual ~CUnitChannels() = default;
    // Called on the worker thread under the global application lock.
    // Channels of all units together.
    virtual int32_t TotalChannels() = 0;
    // The type of every unit, in list order.
    virtual std::vector<uint32_t> UnitTypes() = 0;
    // The unit type that banks separately, 0 when the units bank as one:
    // while banking is not unified, the first unit type present (1 to 4)
    // whose personality prefers the selected strip.
    virtual uint32_t GetFirstMaskedUnitType() = 0;
    // The global numbers of the channels of the units of that type, in order.
    virtual std::vector<int32_t> ChannelsOfType(uint32_t type) = 0;

    // Preferences: banks wrap around the strips; attention selects the
    // strip in the application; a strip selected in the application takes
    // the attention; a selected strip is banked onto the units.
    virtual bool WrapAround() = 0;
    virtual bool SelectWhenAttention() = 0;
    virtual bool AttentionWhenSelect() = 0;
    virtual bool BankToSelectedStrip() = 0;
    // Settings: the selected strip is banked onto the units (entry 7); what
    // the foot switch presses (entry 28: 0 transport key 8, 1 keys 4 and 8
    // by turns).
    virtual bool AutoBankToSelectedStrip() = 0;
    virtual int32_t TransportKeyMode() = 0;
    // Lights or puts out the LED of strip switch `switchId` (0 to 5) on the
    // strip of the unit that holds the channel; nothing for a channel on no
    // unit or a unit without such a strip.
    virtual void SetChannelSwitchLed(int32_t channel, int32_t switchId, bool on) = 0;
    // The LED of strip switch `switchId` (0 to 5) on the strip of the unit
    // that holds the channel shows the application's switch mode `mode`
    // (KyPrimitiveSwitch's: 1 steps, 0, 2 and 3 follow the LED's state).
    virtual void SetChannelSwitchMode(int32_t channel, int32_t switchId, int32_t mode) = 0;
    // Lights or puts out strip LED `ledId` (9 to 22) on the strip of the
    // unit that holds the channel.
    virtual void SetChannelLed(int32_t channel, int32_t ledId, bool on) = 0;

    // Raised on the thread that changes the list, which may hold the list's
    // lock: a listener only posts. A layout that never changes connects
    // nothing (null).
    virtual Connection ConnectListChanged(std::function<void()> /*listener*/) { return nullptr; }
    virtual Connection ConnectBankingModeChanged(std::function<void(bool unified)> /*listener*/) { return nullptr; }
    // Hands `send` the output of every unit of that type that has a hardware
    // connection, in list order, holding the list's lock; nothing when no
    // unit of the type is present. A layout without hardware links has none.
    virtual void ForEachConnectedUnit(uint32_t /*unitType*/, const std::function<void(CSectionUnitOutput&)>& /*send*/)
    {}
};
