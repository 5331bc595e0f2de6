// ControlUnitPersonality: the behaviour of every control unit of the
// system. One instance serves all control units; it addresses a unit by
// its index among the control units of "My Surfaces" and a strip by its
// global strip number. Its handlers turn the units' faders and strip keys
// into calls on the node's channel strips, the screen knobs, soft keys,
// page keys and navigation keys into calls on the selected strip's knob-set
// manager, the transport keys into the transport section's, and the jog
// wheel into the edit controller's or the keys of the shared "CU Wheel";
// the touch-screen window asks its soft keys first through the interceptor
// it installs here. Worker thread, under the global application lock, but
// for OnKnobCellSwitch.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/KyLock.h"
#include "platform/KyThreadSafety.h"
#include "platform/KyTickClock.h"
#include "surfaceapp/hardware/QV2SurfaceList.h"
#include "surfaceapp/knobsets/CStripContext.h"
#include "surfaceapp/runtime/KyWorkQueueHelper.h"
#include "surfaceapp/units/base/SurfacePersonality.h"
#include "surfaceapp/units/control/CLCDSoftKeyHost.h"

class CKyKnobSetManager;
class CKySurfaceQV2EditControl;
class CQVSurfaceControlSwitch;
class SurfaceInfoCU;

class ControlUnitPersonality : public SurfacePersonality,
                               public CLCDSoftKeyHost,
                               public std::enable_shared_from_this<ControlUnitPersonality> {
public:
    static constexpr int32_t kUnitType = 1;
    static constexpr int32_t kStripsPerUnit = 4;
    // Wheel functions.
    static constexpr int32_t kWheelNone = -1;
    static constexpr int32_t kWheelEdit = 0;
    static constexpr int32_t kWheelCustomKeys = 1;
    static constexpr int32_t kWheelAssignableKnob = 2;
    static constexpr int32_t kWheelMonitorLevel = 3;
    // A scaled wheel step stays within this many ticks either way.
    static constexpr int32_t kMaxWheelStep = 255;
    // Children of "CU Wheel" the custom-key function presses: switch 3 for
    // a turn forward, switch 4 for one back.
    static constexpr int kWheelForwardKey = 2;
    static constexpr int kWheelBackKey = 3;
    // The page keys as the interceptor knows them.
    static constexpr int32_t kPageUpKey = 12;
    static constexpr int32_t kPageDownKey = 13;
    // Flags of the knob-set calls.
    static constexpr uint32_t kBackFlags = 5;
    static constexpr uint32_t kPageFlags = 7;
    static constexpr uint32_t kPageFlagsShifted = 0x2007;
    // Blink of the page LEDs when forced on.
    static constexpr int32_t kForcedBlink = 42;
    // Flags of the screen knobs' knob-set calls.
    static constexpr uint32_t kKnobTurnFlags = 1;
    static constexpr uint32_t kKnobPressFlags = 5;
    // The acceleration contexts of a unit: its eight screen knobs, then its
    // monitor knob.
    static constexpr size_t kContextsPerUnit = 9;
    // Flags of the selections that follow the selected strip: the one the
    // strip left, the one it came to.
    static constexpr uint32_t kLeaveFlags = 4;
    static constexpr uint32_t kSelectFlags = 7;
    // GetItemValue's item of a cell's top switch, and the flag it asks with.
    static constexpr int32_t kItemTopSwitch = 4;
    static constexpr int32_t kItemBottomSwitch = 5;
    static constexpr uint32_t kTopSwitchItemFlags = 4096;
    // The fields of a strip update the control unit reads.
    static constexpr size_t kUpdateStrip = 0;
    static constexpr size_t kUpdateValue = 1;
    // The knob item an update of a knob cell names, and the first of those
    // items the screen's cells show.
    static constexpr size_t kUpdateRole = 4;
    static constexpr int32_t kFirstCellRole = 20;
    // The transport section's switches of "Record", "Play", "Stop", "FF",
    // "Rewind".
    static constexpr std::array<int32_t, 5> kTransportCodes{8, 4, 5, 6, 7};
    // The node the transport keys and the wheel drive.
    static constexpr int32_t kTransportSurface = 2;
    // The left edit controller's section of a node.
    static constexpr const char* kLeftEditSection = "LeftEditControl";
    // The node the monitor knob drives.
    static constexpr int32_t kMonitorSurface = 1;
    // The wheel's turn of the assignable knob: ticks sweeping its range.
    static constexpr int32_t kAssignableKnobTicks = 200;
    // The monitor section's knobs the monitor knob and the wheel turn (the
    // monitor knob turns the second with the shift layer on), and the ticks
    // of one turn.
    static constexpr int32_t kMonitorMainLevel = 6;
    static constexpr int32_t kMonitorLevel = 7;
    static constexpr int32_t kMonitorTicks = 48;
    // Node event: the assignable knob's push switch was operated.
    static constexpr int32_t kEventAssignableKnobPush = 44;

    // Where the personality finds what it drives; the application's by
    // default, a test's own otherwise.
    struct Environment {
        // "My Surfaces"; no units without it.
        std::function<const QV2SurfaceList*()> units;
        // The sensitivity of the control unit's jog wheel: the global one,
        // or the focused application's when the setting "WheelSensMode"
        // says so.
        std::function<float()> wheelSensitivity;
        // The clock of the wait before a shift touch's 0 dB move.
        std::function<std::unique_ptr<KyTickClock>()> clock;
        // The setting "EnableSetFaderTo0DBOnShiftTouch" of "Misc".
        std::function<bool()> zeroDbOnShiftTouch;
    };
    static Environment DefaultEnvironment();

    explicit ControlUnitPersonality(Environment environment = DefaultEnvironment());
    ~ControlUnitPersonality() override;

    // The virtual operations this unit type answers (see SurfacePersonality).
    bool HasChannelStrips() const override { return true; }
    int32_t GetAlternateLayer() const override { return alternateLayer_; }
    // The views' configuration mode is the alternate layer.
    bool GetModeFlag3() override { return alternateLayer_ != 0; }
    // The fader of g follows the application unless the hand holds it.
    void UpdateStripFader(CKyNodeQV2* node, int32_t section, int32_t strip, int32_t value) override;
    void OnApplicationFader(CKyNodeQV2& node, int32_t strip, int32_t channel) override
    {
        UpdateStripFader(&node, strip, channel, 0);
    }
    // A knob value reported for the selected strip (values: strip, value,
    // ...) goes out through the strip's knob record: mapped through the
    // strip context when the record names a cell, as it is otherwise.
    void OnStripValueChanged(CKyNodeQV2* node, const CStripUpdate& values) override;
    void RefreshPageLeds() override { UpdatePageLeds(GetAlternateLayer() != 0); }
    void OnShiftChanged() override;
    // What the screen shows of a knob cell of channel strip q; the top
    // switch of a pairable cell shows whether its peer is shown.
    int32_t GetItemValue(int32_t q, int32_t what, int32_t cell) override;
    tString GetItemText(int32_t q, int32_t what, int32_t cell) override;
    // The top (what 4) or bottom (what 5) switch of a knob cell of channel
    // strip q; called on another thread, it is posted to the worker.
    void OnKnobCellSwitch(int32_t q, int32_t what, int32_t cell, bool pressed) override;
    int32_t ScaleValue(int32_t raw, int32_t low, int32_t high) override { return ScaleFaderValue(raw, low, high); }
    bool PrefersSelectedStrip() const override { return true; }
    int32_t GetKnobCount() const override { return 4; }
    // The selection of the knob sets moves with the selected strip.
    void OnSelectedStripChanged(CNodeSection* oldStrip, CNodeSection* newStrip, uint32_t flags) override;
    void RefreshStrip(int32_t strip) override;
    // The personality's strip context; the strip is not used.
    std::shared_ptr<CStripContext> GetStripContext(int32_t strip) override;
    // The wheel number is not used: the control unit has one wheel.
    void SetWheelFunction(int32_t wheel, int32_t function) override;
    void BuildHandlerTable() override;

    // The soft-key interceptor (CLCDSoftKeyHost).
    void SetSoftKeyInterceptor(Interceptor interceptor) override;
    void ResetSoftKeyInterceptor() override;
    // The process's shift-layer flag, which the unit's shift keys set.
    bool IsSurfaceShiftOn() const override;

    // Input handlers, bound with the unit index u (and the key k or the
    // direction dir); each answers whether it consumed the event.
    bool OnSoftKey(int32_t u, int32_t k, int32_t value);
    bool OnSoftKeyPage(int32_t u, int32_t dir, int32_t value);
    bool OnWheel(int32_t u, int32_t delta);
    bool OnBackKey(int32_t u, bool pressed);
    bool OnPageKey(int32_t u, int32_t dir, bool pressed);
    bool OnApplicationKey(int32_t u, bool pressed);
    bool OnFootSwitch(int32_t u, bool pressed);
    // "StartStop", on press only: pushes the assignable knob, or hands the
    // first control unit's wheel details to the edit controller, as the
    // wheel's function says.
    bool OnStartStopKey(int32_t u, bool pressed);
    // The monitor knob turns a level of the monitor section of surface 1's
    // node, accelerated by the unit's monitor-knob context.
    bool OnMonitorKnob(int32_t u, int32_t delta, uint32_t time);
    // Switches 1 and 2 of "CU Wheel": the jog wheel's edit functions of the
    // transport surface's node (switch 1) or of surface 0's (switch 2).
    bool OnWheelSwitch1(int32_t u, bool pressed);
    bool OnWheelSwitch2(int32_t u, bool pressed);
    // Transport switch code of the transport section.
    bool OnTransportKey(int32_t code, int32_t u, bool pressed);
    // Strip k of unit u.
    bool OnFaderMove(int32_t u, int32_t k, int32_t value);
    bool OnFaderTouch(int32_t u, int32_t k, bool touched);
    bool OnStripOn(int32_t u, int32_t k, bool pressed);
    bool OnStripSolo(int32_t u, int32_t k, bool pressed);
    bool OnStripRecord(int32_t u, int32_t k, bool pressed);
    bool OnStripSelect(int32_t u, int32_t k, bool pressed);
    // Screen knob k of unit u.
    bool OnLcdKnobTurn(int32_t u, int32_t k, int32_t delta, uint32_t time);
    bool OnLcdKnobTouch(int32_t u, int32_t k, bool touched);
    bool OnLcdKnobPress(int32_t u, int32_t k, bool pressed);

    // The global strip number of strip k of control unit u; -1 when none.
    int32_t GlobalStrip(int32_t u, int32_t k) const;

    // A wheel delta scaled by the wheel's sensitivity s (by 2^(4 s)), the
    // fraction kept for the next delta; held to +-kMaxWheelStep.
    int32_t ScaleWheelDelta(int32_t delta);
    // The page LEDs of every control unit: lit where the selected strip's
    // knob set has a page before or after the shown one; force lights and
    // blinks both.
    void UpdatePageLeds(bool force);
    // The page LEDs for the shown page of a knob set whose page list holds
    // that many entries of the normal layer: "Page Right" stays dark on the
    // last two.
    static std::pair<bool, bool> PageLeds(int32_t page, int32_t entries);

    // The text `what` (0 the value, 7 the name) of the member at `cell` of
    // the knob set the selected strip shows; empty without one.
    tString SelectedKnobSetText(int32_t what, int32_t cell);

    int32_t GetWheelFunction() const { return wheelFunction_; }
    float GetWheelAccumulator() const { return wheelAccumulator_; }
    // The control units of "My Surfaces", in list order (entries of
    // another kind or gone left empty).
    std::vector<std::shared_ptr<SurfaceInfoCU>> ControlUnits() const;

private:
    CKyKnobSetManager* SelectedManager() const;
    // The knob-set manager of the node's channel strip q; null when none.
    CKyKnobSetManager* ManagerOfStrip(int32_t q) const;
    const QV2SurfaceList* Units() const { return environment_.units ? environment_.units() : nullptr; }
    // The application's fader value of g reaches its strip.
    void SetStripFaderValue(CKyNodeQV2* node, int32_t g, int32_t value);
    void KnobCellSwitch(int32_t q, int32_t what, int32_t cell, bool pressed);
    // On press, while the wheel shows a mode: the wheel shows the left edit
    // controller's key of layout code `named`, and the controller's key
    // `key` is pressed. Nothing without the node, the controller or a name.
    void SelectEditWheelMode(CKyNodeQV2* node, int32_t key, int32_t named, bool pressed);
    // The edit controller the wheel drives in its edit function: none while
    // the wheel shows no mode or the node of the transport surface is gone.
    CKySurfaceQV2EditControl* EditControlForWheel();
    // The node attached to that surface; null without one.
    static CKyNodeQV2* AttachedNode(int32_t surface);
    // The fixed section of that name of the transport surface's attached
    // node; null without.
    static CNodeSection* TransportNodeSection(const char* name);
    static bool DefaultInterceptor(int32_t key, int32_t value, bool shift);
    // Asks the interceptor, called outside its lock.
    bool Intercept(int32_t key, int32_t value);

    Environment environment_;
    std::unique_ptr<KyTickClock> waitClock_;
    // The knob-cell switches reported on another thread, until they run.
    std::shared_ptr<KyWorkQueueHelper> cellSwitchHelper_;
    int32_t wheelFunction_ = kWheelNone;
    std::shared_ptr<CStripContext> context_;
    int32_t alternateLayer_ = 0;
    // A leaf: the screen sets and resets the interceptor on the main thread
    // as well, while the handlers ask it on the worker thread.
    KyLock interceptorLock_{"ControlUnitPersonality interceptor"};
    Interceptor interceptor_ KY_GUARDED_BY(interceptorLock_);
    // Handed to the monitor section when the wheel turns the monitor level.
    std::shared_ptr<NKnobSetWorld::CKnobAccelerationContext> wheelAcceleration_;
    // The fraction of a wheel tick carried to the next delta.
    float wheelAccumulator_ = 0;
};
