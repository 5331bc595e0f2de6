// CTransportUnitOLedView: the transport unit's one 128x64 display page:
// the application's counters, its name for a moment after it changed, the
// value the jog wheel drives, the function of a key in show-function mode
// and the lock icon, each a sub-view the page shows by its display mode.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "surfaceapp/draw/CIconAndTextLayoutManager.h"
#include "surfaceapp/draw/CQDTimer.h"
#include "surfaceapp/draw/CQV2ViewlessDynamicSizingTextDisplay.h"
#include "surfaceapp/draw/CQV2ViewlessIconSubview.h"
#include "surfaceapp/nodeinfo/CQV2NodeInfo.h"
#include "surfaceapp/units/base/CChanInfoKnobName.h"
#include "surfaceapp/units/base/CChanInfoKnobValue.h"
#include "surfaceapp/units/base/COLedView.h"
#include "surfaceapp/units/transport/CTransportUnitDisplaySource.h"

class CTransportUnitOLedView : public COLedView {
public:
    static constexpr float kWidth = 128;
    static constexpr float kHeight = 64;
    // Page display modes.
    static constexpr int32_t kModeLockOnly = 0;
    static constexpr int32_t kModeCounters = 1;
    static constexpr int32_t kModeKnob = 2;
    static constexpr int32_t kModeMonitor = 4;
    static constexpr int32_t kModeShowFunction = 6;
    static constexpr int32_t kModeWheelFunction = 7;
    // How long the application's name stays after a change.
    static constexpr double kNameSeconds = 2.5;
    // The image cache's lock and show icons.
    static constexpr uint16_t kLockImage = 100;
    static constexpr uint16_t kShowImage = 120;
    static constexpr const char* kShowHelp = "Press any key\nto show function.";

    // The personality may be empty.
    explicit CTransportUnitOLedView(std::shared_ptr<CTransportUnitDisplaySource> personality);
    ~CTransportUnitOLedView() override;

    float GetPageWidth() const override { return kWidth; }
    float GetPageHeight() const override { return kHeight; }

    // The name the page shows for the jog wheel's function; empty without
    // a personality.
    std::u16string GetJogFunctionName() const;

    // What the window's node events do.
    void SetDisplayMode(int32_t mode);
    int32_t GetDisplayMode();
    void UpdateCounters(bool timecode, bool barsBeats);
    void ShowKnobValue();
    void ShowMonitorValue();
    // The shown key's label, copied from the personality now or before.
    void ShowKeyFunction();
    void ShowKeyFunction(const std::optional<CTransportUnitDisplaySource::tShownLabel>& label);
    void ShowWheelFunction();
    void UpdateLockIcon();
    void OnNodeChanged();
    // Node events 50, 66 and 69: the counters emptied, every item sent
    // again, the lock and the application's name shown.
    void OnApplicationChanged();

    // The lock icon shows (record 2 locked).
    bool IsLockShown();

    void StopTimers() override;
    bool IsNameTimerRunning();

    // The items, for what the window and its tests read of them.
    CQV2ViewlessDynamicSizingTextDisplay& TimecodeLine() { return timecode_; }
    CQV2ViewlessDynamicSizingTextDisplay& BarsBeatsLine() { return barsBeats_; }
    CQV2ViewlessTextDisplay& FunctionText() { return functionText_; }
    CChanInfoKnobName& ValueName() { return valueName_; }
    CChanInfoKnobValue& ValueBar() { return valueBar_; }
    CQV2ViewlessIconSubview& FunctionIcon() { return functionIcon_; }
    CQV2ViewlessIconSubview& LockIcon() { return lockIcon_; }
    CQV2ViewlessIconSubview& ShowIcon() { return showIcon_; }
    CQV2ViewlessDynamicSizingTextDisplay& WheelFunctionLine() { return wheelFunction_; }

protected:
    void BuildItems() override;
    void OnTimer(CQDTimer& timer) override;

private:
    // Marks the item changed and adds its area to the page's changed area.
    void Touch(CQV2ViewlessBase& item) KY_REQUIRES(PageLock());
    // The items of a new mode replace the old; every item is sent again.
    void ReplaceItems(std::vector<CQDViewless*> items);
    // Sets the value bar's range; a range below 1 is taken as 1 and the
    // bar drawn empty.
    void SetBarRange(int32_t minimum, int32_t maximum);
    // Modes 2 and 4: the bar's range and value from display item 44 (the
    // assignable knob) or 41 (the monitor's value).
    void SetUpValueBar(int32_t item);
    // The item's name and value; a value of 0 without a node.
    void ShowValue(int32_t item, bool hasNode);
    bool HasJogFunction() const;
    bool ShouldRestoreCounters();
    // Starts the name timer afresh, on the main thread.
    void RestartNameTimer();

    const std::shared_ptr<CTransportUnitDisplaySource> personality_;
    CQV2NodeInfo node_;
    CQV2ViewlessDynamicSizingTextDisplay timecode_;
    CQV2ViewlessDynamicSizingTextDisplay barsBeats_;
    CQV2ViewlessTextDisplay functionText_;
    CChanInfoKnobName valueName_;
    CChanInfoKnobValue valueBar_;
    CQV2ViewlessIconSubview functionIcon_;
    CQV2ViewlessIconSubview lockIcon_;
    CQV2ViewlessIconSubview showIcon_;
    CQV2ViewlessDynamicSizingTextDisplay wheelFunction_;
    CIconAndTextLayoutManager layout_;
    KyLock modeLock_{"CTransportUnitOLedView mode"};  // a leaf
    int32_t displayMode_ KY_GUARDED_BY(modeLock_) = kModeLockOnly;
    // On the main thread only.
    std::unique_ptr<CQDTimer> nameTimer_;
};
