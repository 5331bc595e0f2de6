// CEditControlUnits: the control units in use and the mode of the first
// one's jog wheel as the edit-controller sections see them: the list's
// changes, the wheel's details, the key LEDs, the units' current key layer
// and the wheel mode with its key names. The application publishes one over
// its units and the wheel's mode monitor; while none is published the
// sections drive no unit and follow no wheel mode.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "client/KyText.h"

class CEditControlUnits {
public:
    // Held by the listener; the listener is not called once it is dropped
    // (one running on another thread may still complete).
    using Connection = std::shared_ptr<void>;

    // The mode of the control unit's jog wheel. Called on the worker thread
    // or under the global application lock.
    class WheelMode {
    public:
        virtual ~WheelMode() = default;
        // The same for every object over one wheel's mode, so that a
        // section tells a new wheel from the one it follows.
        virtual const void* Wheel() const = 0;
        // The listener hears of each change of the mode, on the changing
        // thread.
        virtual Connection ConnectChanged(std::function<void()> listener) = 0;
        // The persistence ID of the application switch the wheel's current
        // mode is; empty when the mode is no application switch.
        virtual tString CurrentId() = 0;
        // Counted names of the keys that select the wheel's modes.
        virtual void AddName(const tString& name) = 0;
        virtual void RemoveName(const tString& name) = 0;
    };

    virtual ~CEditControlUnits() = default;

    // The listener hears of each change of the units in use, on the
    // changing thread, which may hold the list's lock: it only posts.
    virtual Connection ConnectListChanged(std::function<void()> listener) = 0;
    // The first control unit's two wheel values; false when there is no
    // control unit or its wheel is not configured.
    virtual bool FirstControlUnitWheel(uint16_t& first, uint16_t& second) = 0;
    // Under the list's lock, when control units are present: the key LED
    // `led` lit or put out on every control unit that has a connection.
    virtual void SendKeyLed(int32_t led, bool lit) = 0;
    // The units' current key layer (0 or 1).
    virtual int32_t CurrentLayer() = 0;
    // The mode of the control unit's jog wheel; null when it has none.
    virtual std::shared_ptr<WheelMode> JogWheelMode() = 0;
    // Tells the wheel modes that the key named `name` of the left or right
    // edit keys is lit or not.
    virtual void AnnounceKeyLit(const tString& name, bool rightSide, bool lit) = 0;

    // The published units (any thread); null when none is.
    static std::shared_ptr<CEditControlUnits> Published();
    // Publishes units (null withdraws them); sections made afterwards use
    // them, those made before keep theirs.
    static void Publish(std::shared_ptr<CEditControlUnits> units);
};
