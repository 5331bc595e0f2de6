// MixUnitPersonality: the behaviour of every mix unit of the system. One
// instance serves all mix units; it addresses a unit by its index among the
// mix units of "My Surfaces" and a strip by its global strip number. Its
// handlers turn fader, knob and key events into calls on the node of
// surface 0 and its channel strips, the shared shift latch and the
// hardware adapter; its output operations drive the units' LEDs and motor
// faders. Worker thread, under the global application lock, but for the
// mode-key hold timer (MixModeKeyHold).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "MixModeKeyHold.h"
#include "surfaceapp/hardware/QV2SurfaceList.h"
#include "surfaceapp/knobsets/CKyKnobSetManager.h"
#include "surfaceapp/knobsets/CStripContext.h"
#include "surfaceapp/runtime/KyWorkQueueHelper.h"
#include "surfaceapp/units/base/SurfacePersonality.h"
#include "surfaceapp/units/base/UnitStrips.h"

class CKySurfaceQV2ChanStrip;
class CQVSurfaceControlSwitch;
class SurfaceInfoMU;

class MixUnitPersonality : public SurfacePersonality, public std::enable_shared_from_this<MixUnitPersonality> {
public:
    static constexpr int32_t kUnitType = 2;
    static constexpr int32_t kStripsPerUnit = 8;
    // Flag word bits of a node's strip record.
    static constexpr uint32_t kFaderTouched = 0x100;
    static constexpr uint32_t kKnobTouched = 0x200;
    // The unit's fader position of 0 dB, where a touch with Shift held puts
    // the control when the setting allows it.
    static constexpr int32_t kZeroDbPosition = UnitStrips::kZeroDbPosition;
    static constexpr int64_t kShiftTouchWaitMicroseconds = UnitStrips::kShiftTouchWaitMicroseconds;
    // Node events.
    static constexpr int32_t kEventFlipChanged = 67;
    static constexpr int32_t kEventChannelModeChanged = 74;
    static constexpr int32_t kEventAlternateLayerChanged = 75;
    static constexpr int32_t kEventFaderOutputToggled = UnitStrips::kEventFaderOutputToggled;
    // Items of a channel's display: the knob cell shown on the motor fader,
    // the application's fader shown on the knob (flip), and the knob cell.
    static constexpr int32_t kDisplayFaderCell = 4;
    static constexpr int32_t kDisplayAppFader = 22;
    static constexpr int32_t kDisplayKnobCell = 30;
    // Knob-cell items of the application's cell notices: the top and the
    // bottom switch's LED.
    static constexpr int32_t kCellItemTopLed = 25;
    static constexpr int32_t kCellItemBottomLed = 26;
    // A cell notice with this flag tells of the cell's value alone.
    static constexpr uint32_t kCellNoticeValueOnly = 0x1000000;
    // Channel-strip switch functions.
    static constexpr int kSwitchOn = UnitStrips::kSwitchOn;
    static constexpr int kSwitchSolo = UnitStrips::kSwitchSolo;
    static constexpr int kSwitchRecord = UnitStrips::kSwitchRecord;
    static constexpr int kSwitchSelect = UnitStrips::kSwitchSelect;
    static constexpr int kSwitchRecordShifted = UnitStrips::kSwitchRecordShifted;
    // GetNavSwitch numbers.
    static constexpr int kBackKey = 0;
    static constexpr int kPageLeftKey = 1;
    static constexpr int kPageRightKey = 2;
    static constexpr int kInsertsKey = 3;
    static constexpr int kEqKey = 4;
    static constexpr int kAuxKey = 5;
    static constexpr int kPanKey = 6;
    static constexpr int kChanKey = 7;
    // GetMiscSwitch numbers.
    static constexpr int kApplicationKey = 1;
    static constexpr int kShiftLeftKey = 2;
    static constexpr int kShiftRightKey = 3;
    static constexpr int kFootKey = 4;
    static constexpr uint32_t kNavSection = 8;
    static constexpr uint32_t kMiscSection = 10;

    // Where the personality finds what it drives; the application's by
    // default, a test's own otherwise.
    struct Environment {
        // "My Surfaces"; no units without it.
        std::function<const QV2SurfaceList*()> units;
        // The clock of the mode-key hold and of the wait before a shift
        // touch's 0 dB move.
        std::function<std::unique_ptr<KyTickClock>()> clock;
        // The setting "EnableSetFaderTo0DBOnShiftTouch" of "Misc".
        std::function<bool()> zeroDbOnShiftTouch;
    };
    static Environment DefaultEnvironment();

    explicit MixUnitPersonality(Environment environment = DefaultEnvironment());
    ~MixUnitPersonality() override;

    // The virtual operations this unit type answers (see SurfacePersonality).
    bool HasChannelStrips() const override { return true; }
    bool IsFlipped() const override { return flip_; }
    bool IsChannelMode() const override { return channelMode_; }
    int32_t GetAlternateLayer() const override { return alternateLayer_ ? 1 : 0; }
    // The three modes the views ask for: channel mode, flip and the
    // alternate (configuration) layer.
    bool GetModeFlag1() override { return channelMode_; }
    bool GetModeFlag2() override { return flip_; }
    bool GetModeFlag3() override { return alternateLayer_; }
    void UpdateStripFader(CKyNodeQV2* node, int32_t section, int32_t strip, int32_t value) override;
    void OnApplicationFader(CKyNodeQV2& node, int32_t strip, int32_t channel) override
    {
        UpdateStripFader(&node, strip, channel, 0);
    }
    void OnNodeDeactivated() override;
    void RefreshPageLeds() override;
    void OnShiftChanged() override;
    bool AcceptsAppMode(int32_t mode) const override { return mode == 1 || mode == 2; }
    bool AcceptsSecondaryMode(int32_t mode) const override { return mode >= 0 && mode <= 2; }
    void RefreshStrip(int32_t strip) override;
    void BuildHandlerTable() override;
    int32_t GetItemValue(int32_t strip, int32_t what, int32_t cell) override;
    tString GetItemText(int32_t strip, int32_t what, int32_t cell) override;
    void OnBankChanged(uint32_t flags) override;
    void OnSelectedStripChanged(CNodeSection* oldStrip, CNodeSection* newStrip, uint32_t flags) override;
    // The personality's strip context; a context on the root "/" first
    // takes the current knob-mode key. The strip is not used.
    std::shared_ptr<CStripContext> GetStripContext(int32_t strip) override;
    void OnAppKnobModeSelected(int32_t mode) override;
    // The application changed knob cell c of its channel strip q: the
    // faders, displays and cell LEDs that show it follow; a sub-level the
    // application opened brings channel mode.
    void OnStripValueChanged(CKyNodeQV2* node, const CStripUpdate& values) override;

    // Knob modes, paging, channel mode and flip.
    bool OnModeKey(int32_t u, int key, bool pressed);
    bool OnChanKey(int32_t u, bool pressed);
    bool OnBackKey(int32_t u, bool pressed);
    bool OnPageKey(int32_t u, int32_t dir, bool pressed);
    bool OnKnobTurn(int32_t u, int32_t s, int32_t delta, uint32_t time);
    bool OnKnobTouch(int32_t u, int32_t s, bool touched);
    bool OnKnobPress(int32_t u, int32_t s, bool pressed);
    bool OnKnobTopSwitch(int32_t u, int32_t s, bool pressed);
    bool OnKnobBottomSwitch(int32_t u, int32_t s, bool pressed);
    void SelectKnobMode(int32_t mode, uint32_t flags);
    void ToggleChannelMode();
    void ToggleFlip();
    void SetAlternateLayer(bool on);
    void RefreshKnobs();
    // The knob cell the knob of global strip g shows; -1 for none.
    int32_t KnobCellForStrip(int32_t g);
    int32_t MapCellIndex(CKyKnobSetManager* manager, CStripContext& context, int32_t i, bool reverse);
    int32_t GetPageCount();
    // The motor fader of g shows the knob cell of mix strip s (flip), and
    // g's display is refreshed.
    void RefreshStripFader(int32_t g, int32_t s, bool quiet);

    int32_t CurrentMode() const { return currentMode_; }
    const std::string& CurrentKey() const { return currentKey_; }
    int32_t ChannelOffset() const { return channelOffset_; }
    int32_t PageOfCurrentMode() const { return pages_[size_t(currentMode_)]; }
    int32_t LitModeKey() const { return litModeKey_; }

    // Input handlers, bound with the unit index u and the strip s; each
    // answers whether it consumed the event.
    bool OnFaderMove(int32_t u, int32_t s, int32_t value);
    bool OnFaderTouch(int32_t u, int32_t s, bool touched);
    bool OnStripOn(int32_t u, int32_t s, bool pressed);
    bool OnStripSolo(int32_t u, int32_t s, bool pressed);
    bool OnStripRecord(int32_t u, int32_t s, bool pressed);
    bool OnStripSelect(int32_t u, int32_t s, bool pressed);
    bool OnBankKey(int32_t u, int32_t dir, bool pressed);
    bool OnNudgeKey(int32_t u, int32_t dir, bool pressed);
    bool OnShiftKey(int32_t u, int32_t dir, bool pressed);
    bool OnApplicationKey(int32_t u, bool pressed);
    bool OnFootSwitch(int32_t u, bool pressed);

    // The global strip number of strip s of mix unit u; -1 when none.
    int32_t GlobalStrip(int32_t u, int32_t s) const;
    // The channel strip that shows global strip g, with or without the
    // selected strip standing in for it; null when none.
    CKySurfaceQV2ChanStrip* StripSection(CKyNodeQV2* node, int32_t g, bool substitute);

    // Output.
    void SetModeKeyLeds(int32_t key);
    void UpdateChanLed();
    // The LED of a key of every mix unit: the key's number in its section
    // (SurfaceInfoMU::kNavSection, kBankSection or kMiscSection).
    void SetKeyLeds(uint32_t section, int key, bool on);
    // The "TopSwitch" and "BottomSwitch" LEDs of g's knob cell show the
    // LEDs of the manager's cell (mapped forward from cell); only for a
    // strip of a mix unit.
    void UpdateKnobCellLeds(int32_t g, CKyKnobSetManager& manager, CStripContext& context, int32_t cell);
    // The "BottomSwitch" LED of g's knob cell for kCellItemBottomLed, its
    // "TopSwitch" LED for any other item.
    void SetKnobCellSwitchLed(int32_t g, int32_t item, bool on);

protected:
    // The mix units of "My Surfaces", in list order (null entries kept).
    std::vector<std::shared_ptr<SurfaceInfoMU>> MixUnits() const;
    // The fader of global strip g outputs the application's position of the
    // section when it has one.
    void ReturnFaderToApplication(CKySurfaceQV2ChanStrip* section, int32_t g);
    // A fader value reaches the section (flip off) or the knob cell shown.
    void DriveFader(CKyNodeQV2* node, int32_t g, int32_t value);
    void TouchFader(CKyNodeQV2* node, int32_t g, bool touched);
    bool ShiftHeld() const;
    // Knob cells behind the faders (flip).
    void DriveKnobCellFromFader(CKyNodeQV2* node, int32_t g, int32_t value);
    void TouchKnobCell(CKyNodeQV2* node, int32_t g, bool touched);
    // The motor fader of g shows the knob cell of mix strip s.
    void ShowKnobCellOnFader(CKyNodeQV2* node, int32_t g, int32_t s);
    // One item of the display of channel g is drawn again.
    static void RefreshStripDisplay(CKyNodeQV2* node, int32_t g, int32_t item);
    // The cell LEDs of every mix strip show the cell its knob shows.
    void ShowKnobCellLeds(CKyNodeQV2* node, int32_t g, int32_t i);
    // Whether the press was long (on release).
    bool TrackModeKeyHold(int32_t u, int key, bool pressed);
    void SelectModeFromKey(int32_t mode);
    // The selected strip's channel strip and whether it publishes its own
    // page controls.
    CKySurfaceQV2ChanStrip* SelectedSection();
    void KeepKnobModeKey(CStripContext& context, CKyKnobSetManager& manager);
    // Refreshes the fader, display and cell LEDs of every mix strip.
    void RefreshAllStrips();
    int32_t MixStripCount() const { return GetUnitCount() * kStripsPerUnit; }
    // A knob-set call changed the context's knob set: back to the first
    // cells.
    void AfterKnobSetCall(int32_t knobSetBefore, bool refreshPageLeds);
    // The mode keys' handlers of unit u (knob modes).
    void BindModeKeys(SurfaceInfoMU& unit, int32_t u);
    // A round of the mode-key hold: the other mode keys' LEDs of the held
    // key's unit to on, posted to the worker queue.
    void BlinkRound(const MixModeKeyHold::Press& press, bool on);
    // The LED of mode key `key` of the unit, when it is still there.
    static void SetModeKeyLed(const std::weak_ptr<SurfaceInfoMU>& unit, int32_t key, bool on);

    Environment environment_;
    std::unique_ptr<KyTickClock> waitClock_;
    std::shared_ptr<KyWorkQueueHelper> blinkHelper_;
    int32_t litModeKey_ = -1;
    int32_t channelOffset_ = 0;
    std::array<int32_t, 16> pages_{};
    int32_t currentMode_ = 3;
    std::string currentKey_ = "/5";
    bool pageLeftHeld_ = false;
    bool pageRightHeld_ = false;
    bool bothPageLatch_ = false;
    bool channelModeWanted_ = false;
    bool channelMode_ = false;
    bool alternateLayer_ = false;
    bool flip_ = false;
    std::shared_ptr<CStripContext> context_;
    int64_t modeKeyPressTime_ = 0;
    // Last: its thread is joined before the rest of the personality goes.
    std::unique_ptr<MixModeKeyHold> hold_;
};
