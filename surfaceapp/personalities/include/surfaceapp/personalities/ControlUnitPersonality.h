// ControlUnitPersonality: the behaviour of every control unit of the
// system. One instance serves all control units; it addresses a unit by
// its index among the control units of "My Surfaces". Its handlers turn the
// units' soft keys, page keys, navigation keys and jog wheel into calls on
// the selected strip's knob-set manager, the shared application switcher
// and the keys of the shared "CU Wheel"; the touch-screen window asks its
// soft keys first through the interceptor it installs here. Worker thread,
// under the global application lock.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/KyLock.h"
#include "platform/KyThreadSafety.h"
#include "surfaceapp/hardware/QV2SurfaceList.h"
#include "surfaceapp/knobsets/CStripContext.h"
#include "surfaceapp/personality/SurfacePersonality.h"
#include "surfaceapp/screens/CLCDSoftKeyHost.h"

class CKyKnobSetManager;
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

    // Where the personality finds what it drives; the application's by
    // default, a test's own otherwise.
    struct Environment {
        // "My Surfaces"; no units without it.
        std::function<const QV2SurfaceList*()> units;
        // The sensitivity of the control unit's jog wheel: the global one,
        // or the focused application's when the setting "WheelSensMode"
        // says so.
        std::function<float()> wheelSensitivity;
    };
    static Environment DefaultEnvironment();

    explicit ControlUnitPersonality(Environment environment = DefaultEnvironment());
    ~ControlUnitPersonality() override;

    // The virtual operations this unit type answers (see SurfacePersonality).
    bool HasChannelStrips() const override { return true; }
    int32_t GetAlternateLayer() const override { return alternateLayer_; }
    void RefreshPageLeds() override { UpdatePageLeds(GetAlternateLayer() != 0); }
    void OnShiftChanged() override;
    bool PrefersSelectedStrip() const override { return true; }
    int32_t GetKnobCount() const override { return 4; }
    void RefreshStrip(int32_t strip) override;
    // The personality's strip context; the strip is not used.
    std::shared_ptr<CStripContext> GetStripContext(int32_t strip) override;
    // The wheel number is not used: the control unit has one wheel.
    void SetWheelFunction(int32_t wheel, int32_t function) override;
    void BuildHandlerTable() override;

    // The soft-key interceptor (CLCDSoftKeyHost).
    void SetSoftKeyInterceptor(Interceptor interceptor) override;
    void ResetSoftKeyInterceptor() override;

    // Input handlers, bound with the unit index u (and the key k or the
    // direction dir); each answers whether it consumed the event.
    bool OnSoftKey(int32_t u, int32_t k, int32_t value);
    bool OnSoftKeyPage(int32_t u, int32_t dir, int32_t value);
    bool OnWheel(int32_t u, int32_t delta);
    bool OnBackKey(int32_t u, bool pressed);
    bool OnPageKey(int32_t u, int32_t dir, bool pressed);
    bool OnApplicationKey(int32_t u, bool pressed);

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

    int32_t GetWheelFunction() const { return wheelFunction_; }
    float GetWheelAccumulator() const { return wheelAccumulator_; }
    // The control units of "My Surfaces", in list order (entries of
    // another kind or gone left empty).
    std::vector<std::shared_ptr<SurfaceInfoCU>> ControlUnits() const;

private:
    CKyKnobSetManager* SelectedManager() const;
    static bool DefaultInterceptor(int32_t key, int32_t value, bool shift);
    // Asks the interceptor, called outside its lock.
    bool Intercept(int32_t key, int32_t value);

    Environment environment_;
    int32_t wheelFunction_ = kWheelNone;
    std::shared_ptr<CStripContext> context_;
    int32_t alternateLayer_ = 0;
    // A leaf: the screen sets and resets the interceptor on the main thread
    // as well, while the handlers ask it on the worker thread.
    KyLock interceptorLock_{"ControlUnitPersonality interceptor"};
    Interceptor interceptor_ KY_GUARDED_BY(interceptorLock_);
    // The fraction of a wheel tick carried to the next delta.
    float wheelAccumulator_ = 0;
};
