// TransportUnitPersonality: the behaviour of every transport unit. One
// instance serves them all, addressing a unit by its index among the
// transport units of "My Surfaces". Most handlers answer false, so that the
// key's own commands run after them; the personality adds the numeric pad's
// key injection, a "SHOW" mode in which a key shows its assignment instead
// of running it, the jog and shuttle functions, and the display mode that
// tells the unit's display what the wheels and keys carry. Worker thread,
// under the global application lock.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "surfaceapp/commandsets/CQV_LCDLabel.h"
#include "surfaceapp/controls/CSurfaceHWAdapter.h"
#include "surfaceapp/hardware/QV2SurfaceList.h"
#include "surfaceapp/knobsets/CKnobAccelerationContext.h"
#include "surfaceapp/service/include/CAppInfo.h"
#include "surfaceapp/units/base/LatchState.h"
#include "surfaceapp/units/base/SurfacePersonality.h"
#include "surfaceapp/units/transport/CTransportUnitDisplaySource.h"

class CKyNodeQV2;
class CNodeSection;
class CQVSurfaceControlSmartSwitch;
class CQVSurfaceControlSwitch;
class SurfaceInfoTU;

class TransportUnitPersonality : public SurfacePersonality,
                                 public CTransportUnitDisplaySource,
                                 public std::enable_shared_from_this<TransportUnitPersonality> {
public:
    static constexpr int32_t kUnitType = 4;
    // Wheel functions.
    static constexpr int32_t kFunctionNone = -1;
    static constexpr int32_t kFunctionEdit = 0;
    static constexpr int32_t kFunctionCustomKeys = 1;
    static constexpr int32_t kFunctionAssignableKnob = 2;
    static constexpr int32_t kFunctionMonitor = 3;
    // Display modes: CTransportUnitDisplaySource's.
    // Kinds of the key last operated.
    static constexpr int32_t kSoftKeyKind = 10;
    static constexpr int32_t kPadKeyKind = 11;
    static constexpr int32_t kWheelKeyKind = 12;
    // Node events.
    static constexpr int32_t kEventAssignableKnob = 44;
    static constexpr int32_t kEventMonitor = 41;
    static constexpr int32_t kEventDisplayMode = 80;
    static constexpr int32_t kEventShowKey = 81;
    // The pad's "SHOW" key by hardware control number.
    static constexpr int32_t kShowPadControl = 12;
    // "TU Wheel" children: a jog step forward and back in custom-key
    // function, the shuttle position p (child p + 16) and the first move key.
    static constexpr int kJogForwardKey = 7;
    static constexpr int kJogBackKey = 8;
    static constexpr int kShuttlePositionKeyBase = 16;
    static constexpr int32_t kShuttleMaxPosition = 7;
    static constexpr float kDefaultJogScalingOffset = 0.9f;
    // The fixed sections of a node the wheels drive.
    static constexpr const char* kLeftEditSection = "LeftEditControl";
    // The shuttle back in the centre stops playback when the wheel shows the
    // edit controller's function kShuttleFunction: the controller selects
    // kStopFunction twice, kStopPause apart, or (edit mode 2) the transport
    // presses and releases kStopTransportSwitch.
    static constexpr int32_t kShuttleFunction = 7;
    static constexpr int32_t kStopFunction = 5;
    static constexpr int32_t kStopPauseMilliseconds = 100;
    static constexpr int32_t kStopTransportSwitch = 5;
    // The node's edit modes the wheels' edit function follows: the wheels
    // turn slower and the shuttle moves in steps; playback stops through the
    // transport section.
    static constexpr int32_t kEditModeSteps = 1;
    static constexpr int32_t kEditModeTransport = 2;
    // The monitor section's main level, which the shuttle turns.
    static constexpr int32_t kMonitorMainLevel = 6;
    // The nodes the monitor-level shuttle and the other wheel functions drive.
    static constexpr int32_t kMonitorSurface = 1;
    static constexpr int32_t kTransportSurface = 2;

    // Where the personality finds what it drives; the application's by
    // default, a test's own otherwise.
    struct Environment {
        // "My Surfaces"; no units without it.
        std::function<const QV2SurfaceList*()> units;
        // The sensitivity of a wheel type of CDeravuSettings (0 transport
        // jog, 2 transport shuttle).
        std::function<float(int32_t wheel)> wheelSensitivity;
        // The focused application; none when nothing has the focus.
        std::function<std::optional<CAppInfo>()> focusedApplication;
        // The settings window shows the key (kind, index, layer) on its
        // soft-key page.
        std::function<void(int32_t kind, int32_t index, int32_t layer)> showKeyAssignment;
        // The foreground window is remembered, and given back.
        std::function<void()> saveForegroundWindow;
        std::function<void()> restoreForegroundWindow;
        // The registry value "Scaling" of "TU_CustomKey_Jog"; empty when
        // there is none.
        std::function<std::string()> jogScalingText;
        // The clock of the "SHOW" key's tap time.
        LatchState::Clock clock;
        // Blocks the worker thread for so long (the pause of the shuttle's
        // stop between its two selections).
        std::function<void(int32_t milliseconds)> pause;
    };
    static Environment DefaultEnvironment();

    explicit TransportUnitPersonality(Environment environment = DefaultEnvironment());
    ~TransportUnitPersonality() override;

    void RequestModeA() override;
    void RequestModeB() override;
    void OnShiftChanged() override;
    void SetWheelFunction(int32_t wheel, int32_t function) override;
    void BuildHandlerTable() override;

    // The application's entry of remembered functions goes (the command-set
    // manager removed it); the current and shown labels become empty.
    void ForgetApplication(const CAppInfo& record);
    // The current label is stored under key for the focused application.
    void RememberFunction(int32_t key);
    // The label of the lowest key >= 0 of the focused application; empty
    // when the jog has no function or nothing is remembered.
    std::u16string GetRememberedFunctionName() const override;
    // What the display reads.
    int32_t DisplayMode() const override { return displayMode_; }
    bool IsShowing() const override { return IsShowMode(); }
    int32_t JogFunction() const override { return jogFunction_; }
    std::pair<int32_t, int32_t> ShownKey() const override { return {keyKind_, keyIndex_}; }
    std::optional<tShownLabel> CopyShownLabel() const override;

    // Input handlers, bound with the unit index u and the key; each answers
    // whether it consumed the event.
    bool OnSoftKey(int32_t u, int32_t k, bool pressed);
    bool OnWheelKey(int32_t u, int32_t k, bool pressed);
    bool OnPadKey(int32_t u, int32_t h, bool pressed);
    // The wheels' start/stop keys push the assignable knob (press and
    // release) or, on press, hand their wheel details to the edit
    // controller, as the wheel's function says. On release with the ring
    // back in the centre, the shuttle's position key is let go as well.
    bool OnJogStartStop(int32_t u, bool pressed);
    bool OnShuttleStartStop(int32_t u, bool pressed);
    bool OnApplicationKey(int32_t u, bool pressed);
    // The foot switch works the transport of the node of surface 0.
    bool OnFootSwitch(int32_t u, bool pressed);
    bool OnShiftKey(int32_t u, int32_t dir, bool pressed);
    bool OnJog(int32_t u, int32_t value);
    bool OnShuttle(int32_t u, int32_t value);

    // The node the wheels and the transport keys drive: the one attached to
    // surface 2, else the focused node; null without.
    CKyNodeQV2* GetTransportNode() const;
    // The node sets the colour of key controlId of the root's section at
    // registration index sectionId (a section of the transport unit); a
    // plain key takes no colour. Either way the key's LED goes off.
    void SetWheelKeyColour(int32_t sectionId, int32_t controlId, const tLedColour& colour);

    // The wheel delta after the wheel's sensitivity (n: 0 jog, 2 shuttle; f
    // the wheel's function), through the wheels' shared accumulator.
    int32_t ScaleWheelDelta(int32_t n, int32_t f, int32_t delta);
    // The shuttle's position in custom-key function for its raw value.
    int32_t ShuttlePositionFor(int32_t u, int32_t value);
    // Moves the shuttle's custom-key position, pressing the keys on the way.
    void MoveShuttle(int32_t position);
    // Twice the first transport unit's shuttle steps, taken on the first
    // call that finds the unit and kept from then on; -1 before.
    int32_t ShuttleRange();

    int32_t GetDisplayMode() const { return displayMode_; }
    bool IsShowMode() const { return showLatch_.State() != LatchState::kOff; }
    int32_t GetJogFunction() const { return jogFunction_; }
    int32_t GetShuttleFunction() const { return shuttleFunction_; }
    int32_t GetShuttlePosition() const { return shuttlePosition_; }
    int32_t GetShuttleStep() const { return shuttleStep_; }
    const CQV_LCDLabel* GetCurrentLabel() const { return currentLabel_; }
    const CQV_LCDLabel* GetShownLabel() const { return shownLabel_; }
    const CQV_LCDLabel& GetKeypadLabel(int32_t m) const { return *keypadLabels_[size_t(m)]; }
    // The last operated key: kind, index, layer.
    std::tuple<int32_t, int32_t, int32_t> GetLastKey() const { return {keyKind_, keyIndex_, keyLayer_}; }
    // The process-wide jog scaling offset and wheel accumulator.
    static float GetJogScalingOffset();
    // The offset from the text of the registry value: 0.9 for an empty text
    // or one that is no number.
    static void SetJogScalingOffset(const std::string& text);
    static float GetWheelAccumulator();
    static void ResetWheelAccumulator();

protected:
    // The transport units of "My Surfaces", in list order (null entries kept).
    std::vector<std::shared_ptr<SurfaceInfoTU>> TransportUnits() const;
    std::shared_ptr<SurfaceInfoTU> UnitAt(int32_t u) const;
    // The key's first label of the current layer, or the empty label.
    const CQV_LCDLabel* LabelOf(const CQVSurfaceControlSmartSwitch* key) const;
    // Soft keys and wheel keys share this.
    bool OnSectionKey(CQVSurfaceControlSmartSwitch* key, int32_t kind, int32_t k, bool pressed);
    void ShowKey(int32_t kind, int32_t index, int32_t layer);
    void SetDisplayMode(int32_t mode);
    void OnShowKey(bool pressed);
    // The key's command set of the current layer runs something.
    static bool HasBoundCommands(const CQVSurfaceControl& key);
    // "TU Wheel" key i of the first transport unit; null without.
    CQVSurfaceControlSmartSwitch* WheelChild(int i) const;
    // Press (and auto-repeat start) or release (and stop) of "TU Wheel" child i.
    void PressWheelChild(int i);
    void ReleaseWheelChild(int i);
    std::optional<CAppInfo> FocusedApplication() const;
    // The node attached to that surface; null without.
    static CKyNodeQV2* AttachedNode(int32_t surface);
    // The edit controller wheel w (0 jog, 1 shuttle) drives in the node: none
    // while the wheel shows no mode.
    static CNodeSection* EditControlForWheel(CKyNodeQV2& node, int32_t w);
    // The shuttle in edit function came back to the centre: playback stops
    // when the wheel shows the edit controller's shuttle function.
    void StopPlaybackAtCentre(CKyNodeQV2& node, CNodeSection& edit);
    // Both start/stop keys: w 0 jog, 1 shuttle.
    void WheelStartStop(int32_t w, bool pressed);
    // The jog's unit-information values A and B (-1 without a transport unit).
    std::pair<int32_t, int32_t> JogValues() const;

    // Remembered functions ordered by application record.
    struct AppOrder {
        bool operator()(const CAppInfo& a, const CAppInfo& b) const
        {
            return std::tie(a.hostName, a.application, a.processId) < std::tie(b.hostName, b.application, b.processId);
        }
    };

    Environment environment_;
    std::shared_ptr<NKnobSetWorld::CKnobAccelerationContext> shuttleAcceleration_;
    int32_t shuttlePosition_ = 0;
    // The shuttle's last step in the edit function's step mode.
    int32_t shuttleStep_ = 0;
    int32_t jogFunction_ = kFunctionNone;
    int32_t shuttleFunction_ = kFunctionNone;
    int32_t displayMode_ = kDisplayNormal;
    int32_t savedDisplayMode_ = kDisplayNormal;
    // Label texts by wheel-mode command number, per application.
    std::map<CAppInfo, std::map<int32_t, std::u16string>, AppOrder> remembered_;
    std::vector<std::unique_ptr<CQV_LCDLabel>> keypadLabels_;
    CQV_LCDLabel emptyLabel_{u"", 12};
    const CQV_LCDLabel* currentLabel_ = &emptyLabel_;
    const CQV_LCDLabel* shownLabel_ = &emptyLabel_;
    int32_t keyKind_ = kSoftKeyKind;
    int32_t keyIndex_ = 0;
    int32_t keyLayer_ = 0;
    LatchState showLatch_;
    int32_t lastShuttleValue_ = 0;
    // The shuttle range of the run, once known.
    int32_t shuttleRange_ = -1;
};
