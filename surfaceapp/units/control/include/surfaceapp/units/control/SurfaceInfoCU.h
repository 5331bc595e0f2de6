// SurfaceInfoCU: the control unit: an 800x480 touch screen with eight
// knobs under it, twelve physical soft keys and two page keys, a monitor
// knob, a jog wheel with its switches (in the root's shared "CU Wheel"),
// transport keys, four channel strips (in the root's fader section) and
// navigation, bank, shift, application, power and foot keys. It builds
// them into the one control model, routes the unit's events to them while
// they are built, and keeps its touch-screen window while the unit has
// screen resources.
#pragma once

#include "platform/KyLock.h"
#include "platform/KyThreadSafety.h"
#include "surfaceapp/hardware/SurfaceInfo.h"
#include "surfaceapp/model/SoftKeyTypes.h"
#include "surfaceapp/units/base/UnitModelParts.h"

#include <array>
#include <memory>

class ControlUnitScreen;
class CQV2SurfaceSection;
class CQV2SurfaceSectionControlWheel;
class CQV2SurfaceSectionFader;
class CQV2SurfaceSectionSoftKey;
class CQVSurfaceControlFader;
class CQVSurfaceControlFaderStrip;
class CQVSurfaceControlKnob;
class CQVSurfaceControlSwitch;
class CQVSurfaceControlWheel;

class SurfaceInfoCU : public SurfaceInfo {
public:
    static constexpr uint32_t kType = 1;
    static constexpr int32_t kStripCount = 4;
    static constexpr int kScreenKnobCount = 8;
    // The section types of "Phy Soft Key" and "LCD Soft Key".
    static constexpr int32_t kPhysicalSoftKeyType = 1;
    static constexpr int32_t kScreenSoftKeyType = 3;
    static constexpr int kSoftKeyCount = SoftKeyCountForType(kPhysicalSoftKeyType);
    // The soft keys, then "skpg_up" and "skpg_down".
    static constexpr int kPhysicalKeyCount = 14;
    static constexpr int kScreenSoftKeyCount = SoftKeyCountForType(kScreenSoftKeyType);
    // The unit's hardware sections (0 to 3 are the strips).
    static constexpr uint32_t kWheelKeySection = 4;
    static constexpr uint32_t kSoftKeySection = 5;
    static constexpr uint32_t kTransportSection = 6;
    static constexpr uint32_t kKnobSection = 7;
    static constexpr uint32_t kNavSection = 8;
    static constexpr uint32_t kBankSection = 9;
    static constexpr uint32_t kMonitorSection = 10;
    static constexpr uint32_t kMiscSection = 11;
    // The unit's keys, GetUnitSwitch numbers.
    enum tUnitSwitch : int {
        kBack,
        kPageLeft,
        kPageRight,
        kBankLeft,
        kBankRight,
        kNudgeLeft,
        kNudgeRight,
        kApplication,
        kShiftLeft,
        kShiftRight,
        kStartStop,
        kFoot,
        kPower,
        kUnitSwitchCount
    };
    // GetTransportSwitch numbers: "Record", "Play", "Stop", "FF", "Rewind".
    static constexpr int kTransportSwitchCount = 5;
    // Children of the shared "CU Wheel": its switches 1 to 4, then the wheel.
    static constexpr int kWheelChild = 4;

    SurfaceInfoCU(const std::string& name, const std::string& id, const KySocketAddress& address);
    ~SurfaceInfoCU() override;

    std::string GetModelName() const override;
    bool IsWheelIndex(int index) const override;

    // Builds the unit's sections under the model root and registers them
    // (with the shared wheel section) with the root as unit number
    // unitIndex, then the controls with their addresses on the unit's
    // link. Nothing without a model root.
    void BuildControls(int32_t unitIndex) override;
    // Takes the unit's own sections out of the root; the fader and wheel
    // sections stay. Events are dropped and no control is handed out until
    // the next build.
    void RemoveControls() override;
    void ClearSharedControlAddresses() override;
    // Routes a control event of the unit to its control; events before the
    // build and for controls the unit does not have are dropped.
    void OnControl(uint32_t section, uint32_t control, uint32_t primitive, int32_t value, uint32_t timeStamp) override;
    // Any wheel event turns the jog wheel; the speed is not used.
    void OnWheel(uint32_t section, uint32_t control, uint32_t primitive, int32_t value, int32_t speed) override;
    // Tells the touch-screen window the global number of its first strip.
    void SetFirstStripNumber(int16_t number) override;
    // The touch-screen window's pages drawn again; false without the window.
    bool RefreshScreenPages() override;

    // The touch-screen window; empty while the unit has no screen resources
    // and without a screen maker installed (ControlUnitScreen.h).
    std::shared_ptr<ControlUnitScreen> GetScreenWindow() const;
    // The unit's number among the control units in use; -1 before its
    // first build.
    int32_t GetUnitIndex() const { return unitIndex_; }

    // The unit's controls while they are built; null for an index outside
    // the unit's, before the build and after RemoveControls.
    CQVSurfaceControlSwitch* GetUnitSwitch(int i) const;
    CQVSurfaceControlSwitch* GetTransportSwitch(int i) const;
    CQVSurfaceControlFader* GetStripFader(int strip) const;
    // k: "On" 0, "Solo" 1, "Record" 2, "FaderSelect" 3, "ChanSelect" 4, "Wave" 5.
    CQVSurfaceControlSwitch* GetStripSwitch(int strip, int k) const;
    CQVSurfaceControlKnob* GetScreenKnob(int k) const;
    // Soft keys 0 to 11, then "skpg_up" (12) and "skpg_down" (13).
    CQVSurfaceControlSwitch* GetPhysicalKey(int i) const;
    CQVSurfaceControlKnob* GetMonitorKnob() const;
    std::shared_ptr<CQV2SurfaceSectionSoftKey> GetPhysicalSoftKeySection() const { return physicalSoftKeys_; }
    std::shared_ptr<CQV2SurfaceSectionSoftKey> GetScreenSoftKeySection() const { return screenSoftKeys_; }
    // Child i of the shared "CU Wheel" as a switch; null when that child is
    // none or no switch, and while the unit's controls are not built.
    CQVSurfaceControlSwitch* GetWheelSectionControl(int i) const;
    // The jog wheel of "CU Wheel"; null while the unit's controls are not
    // built.
    CQVSurfaceControlWheel* GetWheel() const;

protected:
    // Stores the reply's control-unit values, gives the adapter the fader
    // resolution and marks the whole screen for drawing in four bands.
    bool OnInfoReply(const UnitInfoRecord& record) override;
    bool HasScreenWindow() const override;
    tSurfaceStatus allocGUIResources(const std::shared_ptr<SurfaceInfo>& self, int stripOffset) override;
    int disconnectCallbacks() override;
    void freeGUIResources(const std::shared_ptr<SurfaceInfo>& self) override;

private:
    static void OnKnobControl(CQVSurfaceControlKnob* knob, uint32_t primitive, int32_t value, uint32_t timeStamp);
    void LogKey(const char* format, const uint8_t* tags, int32_t value) const;
    void ForgetControls();

    int32_t unitIndex_ = -1;
    mutable KyLock windowLock_{"SurfaceInfoCU window"};  // a leaf: the pointer is copied under it
    std::shared_ptr<ControlUnitScreen> window_ KY_GUARDED_BY(windowLock_);
    std::shared_ptr<CQV2SurfaceSection> switchSection_;
    std::shared_ptr<CQV2SurfaceSection> knobSection_;
    std::shared_ptr<CQV2SurfaceSection> monitorSection_;
    std::shared_ptr<CQV2SurfaceSection> transportSection_;
    std::shared_ptr<CQV2SurfaceSectionFader> faderSection_;
    std::shared_ptr<CQV2SurfaceSectionControlWheel> wheelSection_;
    std::shared_ptr<CQV2SurfaceSectionSoftKey> physicalSoftKeys_;
    std::shared_ptr<CQV2SurfaceSectionSoftKey> screenSoftKeys_;
    std::array<CQVSurfaceControlSwitch*, kTransportSwitchCount> transportSwitches_{};
    std::array<CQVSurfaceControlSwitch*, kUnitSwitchCount> unitSwitches_{};
    UnitModelParts::Strips<kStripCount> strips_;
    std::array<CQVSurfaceControlKnob*, kScreenKnobCount> screenKnobs_{};
    std::array<CQVSurfaceControlSwitch*, kPhysicalKeyCount> physicalKeys_{};
    CQVSurfaceControlKnob* monitorKnob_ = nullptr;
};
