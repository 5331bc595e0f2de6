// SurfaceInfoTU: the transport unit: a jog wheel and a shuttle ring with a
// start/stop switch each, seven lit keys around the wheel, six soft keys, a
// sixteen-key numeric pad, the application, shift, power and footswitch
// keys. Only the first transport unit (unit index 0) gets controls: the
// wheel section it uses exists once in the control model.
#pragma once

#include "surfaceapp/hardware/SurfaceInfo.h"
#include "surfaceapp/model/SoftKeyTypes.h"
#include "surfaceapp/units/base/UnitScreenWindow.h"

#include <array>
#include <memory>

class CQV2Surface;
class CQV2SurfaceSection;
class CQV2SurfaceSectionTransportUnitNumpad;
class CQV2SurfaceSectionTransportUnitSoftKey;
class CQV2SurfaceSectionTransportUnitWheel;
class CQVSurfaceControlSmartSwitch;
class CQVSurfaceControlSwitch;
class CQVSurfaceControlWheel;
class CTransportUnitOLedWindow;

// The numeric-pad key index of hardware control h of the pad (0 for h above
// 15), and its inverse.
int32_t NumpadKeyFromControl(uint32_t h);
int32_t NumpadControlFromKey(uint32_t k);

class SurfaceInfoTU : public SurfaceInfo {
public:
    static constexpr uint32_t kType = 4;
    static constexpr int32_t kStripCount = 0;
    // The section types of "TU SK" and "TU Numpad".
    static constexpr int32_t kSoftKeySectionType = 10;
    static constexpr int32_t kNumpadSectionType = 11;
    static constexpr int kSoftKeyCount = SoftKeyCountForType(kSoftKeySectionType);
    static constexpr int kPadKeyCount = SoftKeyCountForType(kNumpadSectionType);
    static constexpr int kWheelKeyCount = 7;
    // The wheels' places among the wheel section's children.
    static constexpr int kJogWheelChild = 52;
    static constexpr int kShuttleWheelChild = 53;
    // GetUnitSwitch numbers.
    static constexpr int kPowerSwitch = 0;
    static constexpr int kApplicationSwitch = 1;
    static constexpr int kShiftLeftSwitch = 2;
    static constexpr int kJogStartStopSwitch = 3;
    static constexpr int kShuttleStartStopSwitch = 4;
    static constexpr int kFootSwitch = 5;
    static constexpr int kUnitSwitchCount = 6;

    SurfaceInfoTU(const std::string& name, const std::string& id, const KySocketAddress& address);
    ~SurfaceInfoTU() override;

    std::string GetModelName() const override;
    bool IsWheelIndex(int index) const override;
    // The jog and the shuttle of the first transport unit, whichever unit
    // this is: "Transport Unit Jog Wheel" and "Transport Unit Shuttle
    // Wheel".
    void RegisterWheels() override;
    void UnregisterWheels() override;

    // Unit 0 builds "Switches", "TU Numpad" and "TU SK" under the root,
    // registers the two key sections and "Switches", and gives the lit
    // controls their addresses; a unit with a higher index builds nothing
    // and drops every event. Nothing without a model root.
    void BuildControls(int32_t unitIndex) override;
    // Takes the unit's three sections out of the root (the wheel section
    // stays) and forgets every control: events are dropped until the next
    // build.
    void RemoveControls() override;
    void ClearSharedControlAddresses() override;
    void OnControl(uint32_t section, uint32_t control, uint32_t primitive, int32_t value, uint32_t timeStamp) override;
    // Control 0 turns the jog wheel, 1 the shuttle ring.
    void OnWheel(uint32_t section, uint32_t control, uint32_t primitive, int32_t value, int32_t speed) override;

    int32_t GetUnitIndex() const { return unitIndex_; }
    std::shared_ptr<CQV2SurfaceSection> GetSwitchSection() const { return Read(&Controls::switchSection); }
    std::shared_ptr<CQV2SurfaceSectionTransportUnitSoftKey> GetSoftKeySection() const
    {
        return Read(&Controls::softKeySection);
    }
    std::shared_ptr<CQV2SurfaceSectionTransportUnitNumpad> GetNumpadSection() const
    {
        return Read(&Controls::numpadSection);
    }
    std::shared_ptr<CQV2SurfaceSectionTransportUnitWheel> GetWheelSection() const
    {
        return Read(&Controls::wheelSection);
    }

    // The unit's controls while they are built; null otherwise and for an
    // index outside the unit's.
    CQVSurfaceControlSmartSwitch* GetSoftKey(int i) const;
    // By hardware control number of the pad.
    CQVSurfaceControlSmartSwitch* GetPadKey(int h) const;
    CQVSurfaceControlSmartSwitch* GetWheelKey(int i) const;
    CQVSurfaceControlSwitch* GetUnitSwitch(int i) const;
    CQVSurfaceControlWheel* GetJogWheel() const { return Read(&Controls::jogWheel); }
    CQVSurfaceControlWheel* GetShuttleWheel() const { return Read(&Controls::shuttleWheel); }

    // The unit's OLED window; empty while it has no screen resources.
    std::shared_ptr<CTransportUnitOLedWindow> GetScreenWindow() const;

protected:
    // Stores the reply's transport-unit values; the window takes the
    // display type, marks its pages for sending and starts updating.
    bool OnInfoReply(const UnitInfoRecord& record) override;
    bool HasScreenWindow() const override;
    tSurfaceStatus allocGUIResources(const std::shared_ptr<SurfaceInfo>& self, int stripOffset) override;
    int disconnectCallbacks() override;
    void freeGUIResources(const std::shared_ptr<SurfaceInfo>& self) override;

private:
    // The unit's sections and controls: made by a build, read by the unit's
    // events and the personalities, let go by a removal.
    struct Controls {
        std::shared_ptr<CQV2SurfaceSectionTransportUnitSoftKey> softKeySection;
        std::shared_ptr<CQV2SurfaceSectionTransportUnitNumpad> numpadSection;
        std::shared_ptr<CQV2SurfaceSectionTransportUnitWheel> wheelSection;
        std::shared_ptr<CQV2SurfaceSection> switchSection;
        std::array<CQVSurfaceControlSmartSwitch*, kSoftKeyCount> softKeys{};
        std::array<CQVSurfaceControlSmartSwitch*, kPadKeyCount> padKeys{};
        std::array<CQVSurfaceControlSmartSwitch*, kWheelKeyCount> wheelKeys{};
        std::array<CQVSurfaceControlSwitch*, kUnitSwitchCount> unitSwitches{};
        CQVSurfaceControlWheel* jogWheel = nullptr;
        CQVSurfaceControlWheel* shuttleWheel = nullptr;
    };
    // The controls a build makes, with their hardware addresses set.
    Controls MakeControls(CQV2Surface& root, int32_t unitIndex);
    // A copy of one of the controls' fields, read under their lock.
    template <typename Field>
    Field Read(Field Controls::*field) const
    {
        KyScopedLock held(controlsLock_);
        return controls_.*field;
    }

    int32_t unitIndex_ = -1;
    UnitScreenWindow<CTransportUnitOLedWindow> window_{"SurfaceInfoTU window"};
    // A leaf: the controls are copied or swapped under it and used after.
    mutable KyLock controlsLock_{"SurfaceInfoTU controls"};
    Controls controls_ KY_GUARDED_BY(controlsLock_);
};
