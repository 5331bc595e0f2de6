// CChannelInfoView: the information strip of one mixer channel on a unit
// display (the control unit's touch screen or a mix unit's OLED): track
// name and number, selection bar, knob name and value, meters, automation
// letters and state icons, fetched from the application's node and kept up
// to date from the channel's change notifications, each change redrawing
// only its item.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/KyLock.h"
#include "platform/KyThreadSafety.h"
#include "surfaceapp/draw/CQDView.h"
#include "surfaceapp/nodeinfo/CQV2NodeInfo.h"

class CChanInfoAutomationStatus;
class CChanInfoConfigText;
class CChanInfoKnobName;
class CChanInfoKnobValue;
class CChanInfoMultiMeter;
class CChanInfoTrackName;
class CChanInfoTrackSelect;
class CQV2ViewlessAlphaBitmap;
class CQV2ViewlessBase;
class CUnitPersonality;
class SurfaceInfo;

class CChannelInfoView : public CQDView {
public:
    // Display variants.
    static constexpr uint16_t kTouchScreen = 0;
    static constexpr uint16_t kOled = 1;
    // Modes: the control unit's top view, a mix unit's OLED.
    static constexpr int32_t kTopViewMode = 1;
    static constexpr int32_t kOledMode = 2;
    static constexpr float kWidth = 128;
    // The display items the view asks for and hears of.
    enum Item : int32_t {
        kTouch = 3,
        kTrackName = 4,
        kTrackNumber = 5,
        kAltName = 6,
        kMeterLevel = 7,
        kMeterClip = 8,
        kMeterPeak = 9,
        kMeterScale = 10,
        kMeterCount = 12,
        kSelection = 15,
        kAutomation = 17,
        kAltNameMode = 18,
        kKnobMode = 21,
        kKnobValue = 22,
        kKnobNameChanged = 27,
        kKnobName = 28,
        kKnobChanged = 30,
    };
    // The settings entry "ShowTrackNumbers".
    static constexpr int32_t kShowTrackNumbersSetting = 8;
    // Where a selection in node-active mode redraws.
    static constexpr tDrawRect kActiveSelectionRect{17, 0, 111, 35};

    CChannelInfoView(uint16_t variant, uint16_t viewIndex, std::shared_ptr<CUnitPersonality> personality);
    ~CChannelInfoView() override;
    CChannelInfoView(const CChannelInfoView&) = delete;
    CChannelInfoView& operator=(const CChannelInfoView&) = delete;

    // Lays the view out at origin in parent (128 wide, 48 or 64 high by
    // variant), makes its items and marks it whole.
    void Create(tDrawPoint origin, CQDView& parent, uint32_t flags, int32_t mode);
    bool IsCreated() const { return created_.load(); }
    float GetHeight() const;

    // The surface channel shown (-1: none), written by the host.
    void SetChannel(int32_t channel) { channel_.store(channel); }
    int32_t GetChannel() const { return channel_.load(); }
    uint16_t GetViewIndex() const { return viewIndex_; }
    int32_t GetDisplayIndex() const { return viewIndex_ + 1; }

    // Asks the node as that personality's unit does from now on (null: as
    // no unit type).
    void SetPersonality(std::shared_ptr<CUnitPersonality> personality);

    // Follows the channel's notifications (Disconnect first); nothing
    // arrives while no node serves the channel.
    void Connect();
    void Disconnect();
    bool IsConnected();
    // One notification of the channel; another context mode, or an item
    // outside 3..30, changes nothing.
    void ChannelDetailedChangeOccurred(int32_t channel, int32_t item, int32_t subitem, int32_t value,
                                       int32_t contextMode);
    // Everything read again from the node.
    void RefreshFromNode();
    // The channel shows no strip.
    void Clear();

    void SetKnobName(const std::string& text);
    void SetAutomationStatus(int32_t status);
    void ShowFlipIcon(bool show);
    void SetConfigMode(bool on);
    void SetConfigText(const std::string& text);
    void SetNodeActiveMode(bool on);
    bool IsNodeActiveMode() const { return nodeActive_.load(); }
    void SetHighlight(bool on);
    bool IsHighlighted() const { return highlight_.load(); }
    bool IsConfigMode();
    void SetTrackSelected(bool selected);
    void SetKnobValueMode(int32_t mode);
    void ShowLockIcon(bool show);
    void ShowMixIcon(bool show);
    void ShowMotorsOffIcon(bool show);
    // Meter indexes outside 0 to 7 are dropped.
    void SetMeterLevel(int32_t meter, int32_t value);
    void SetMeterPeak(int32_t meter, int32_t value);
    void SetMeterClip(int32_t meter, bool clip);
    // The knob value's range (the mix unit's displays: 0..255).
    void SetKnobRange(int32_t minimum, int32_t maximum, int32_t range);

    // The unit-information page in place of the channel: the unit's
    // address and its software, firmware and MAC texts.
    void ShowUnitInfo(bool show, const SurfaceInfo* unit);
    void HideUnitInfo();
    bool IsShowingUnitInfo() const { return unitInfo_.load(); }
    std::string GetAddressText();
    std::string GetUnitInfoText();

    // Marks the item's dirty area for the view's display; nothing when it
    // is clean.
    void InvalidateItem(CQV2ViewlessBase* item);
    void InvalidateAll();

    // What the items hold (null where the variant has none).
    CChanInfoTrackName* TrackName() { return trackName_.get(); }
    CChanInfoTrackSelect* TrackSelect() { return trackSelect_.get(); }
    CChanInfoKnobName* KnobName() { return knobName_.get(); }
    CChanInfoKnobValue* KnobValue() { return knobValue_.get(); }
    CChanInfoMultiMeter* Meter() { return meter_.get(); }
    CChanInfoAutomationStatus* Automation() { return automation_.get(); }
    CChanInfoConfigText* ConfigText() { return configText_.get(); }
    CQV2ViewlessAlphaBitmap* MixIcon() { return mixIcon_.get(); }
    CQV2ViewlessAlphaBitmap* LockIcon() { return lockIcon_.get(); }
    CQV2ViewlessAlphaBitmap* FlipIcon() { return flipIcon_.get(); }
    CQV2ViewlessAlphaBitmap* MotorsOffIcon() { return motorsOffIcon_.get(); }
    bool IsAlternateNameMode() const { return altNameMode_.load(); }

protected:
    void OnDraw(CQDGraphicsContext& gc, const tDrawRect& clip) override;
    void OnMouseDown(tDrawPoint point, uint32_t keys) override;

private:
    std::shared_ptr<CQV2NodeInfo> Info();
    uint32_t RequestFlags() const;
    std::string Text(int32_t channel, int32_t item, int32_t argument, uint32_t flags);
    void UpdateTrackName(int32_t channel, uint32_t flags);
    void UpdateAltName(int32_t channel, uint32_t flags);
    void UpdateKnobName(int32_t channel, int32_t subitem);
    void UpdateKnobValue(int32_t channel, int32_t subitem);
    void UpdateSelection(int32_t channel);
    void UpdateAutomationStatus();
    void UpdateStripIcons(int32_t channel);
    void UpdateFlipIcon();
    // The motors-off icon follows the hardware adapter's held fader output.
    void UpdateMotorsOff();
    void SetMeterCount(int32_t count);
    void ShowIcon(CQV2ViewlessAlphaBitmap* icon, bool show);
    void Queue(const tDrawRect& rect);
    void DrawBackground(CQDGraphicsContext& gc, const tDrawRect& clip);
    void DrawItems(CQDGraphicsContext& gc, const tDrawRect& clip);
    void DrawUnitInfo(CQDGraphicsContext& gc);

    const uint16_t variant_;
    const uint16_t viewIndex_;
    std::atomic<int32_t> channel_{0};
    std::atomic<int32_t> mode_{kTopViewMode};
    std::atomic<bool> created_{false};
    std::atomic<bool> altNameMode_{false};
    std::atomic<bool> nodeActive_{false};
    std::atomic<bool> highlight_{false};
    std::atomic<bool> unitInfo_{false};
    const int32_t contextMode_ = 0;

    std::unique_ptr<CChanInfoTrackName> trackName_;
    std::unique_ptr<CChanInfoTrackSelect> trackSelect_;
    std::unique_ptr<CChanInfoKnobName> knobName_;
    std::unique_ptr<CChanInfoMultiMeter> meter_;
    std::unique_ptr<CQV2ViewlessAlphaBitmap> mixIcon_;
    std::unique_ptr<CQV2ViewlessAlphaBitmap> lockIcon_;
    std::unique_ptr<CQV2ViewlessAlphaBitmap> motorsOffIcon_;
    std::unique_ptr<CChanInfoAutomationStatus> automation_;
    std::unique_ptr<CQV2ViewlessAlphaBitmap> flipIcon_;
    std::unique_ptr<CChanInfoConfigText> configText_;
    std::unique_ptr<CChanInfoKnobValue> knobValue_;
    // The node-active background patterns (highlighted, plain).
    std::unique_ptr<CQV2ViewlessAlphaBitmap> activePattern_;
    std::unique_ptr<CQV2ViewlessAlphaBitmap> highlightPattern_;

    // Serialises the queuing of invalidations; then the texts below.
    KyLock lock_{"CChannelInfoView"};
    std::string addressText_ KY_GUARDED_BY(lock_);
    std::string unitInfoText_ KY_GUARDED_BY(lock_);
    // Swapped when the host lets go of its unit's personality.
    std::shared_ptr<CQV2NodeInfo> nodeInfo_ KY_GUARDED_BY(lock_);
    CQV2NodeInfo::SigConnection connection_ KY_GUARDED_BY(lock_);
};
