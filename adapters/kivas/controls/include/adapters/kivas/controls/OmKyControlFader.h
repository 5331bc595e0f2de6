// OmKyControlFader: a strip's fader: its slider on the shared fader value
// table with the touch sense follows the host's gain, its mute key and LED
// the host's mute.
#pragma once

#include <cstdint>

#include "adapters/kivas/controls/OmKyControl.h"
#include "adapters/kivas/controls/OmStripLink.h"
#include "adapters/kivas/controls/OmTalkbackLink.h"
#include "client/KyControlKinds.h"

class OmKyControlFader final : public OmKyControl {
public:
    // The fader's primitives.
    static constexpr uint32_t kSlider = 0;
    static constexpr uint32_t kTouch = 1;
    static constexpr uint32_t kMuteSwitch = 7;
    static constexpr uint32_t kMuteLed = 8;

    // Once only: the control id, layout code and owner; `strip` receives
    // the gain's name texts.
    void BindFader(uint32_t controlId, int32_t layoutCode, OmKyProcessor* owner, OmStripLink* strip);
    // Once each.
    void BindGain(int32_t parameter);
    void BindMute(int32_t parameter);
    bool IsPublished() const { return published_; }
    int32_t GainParameter() const { return parameterId; }
    int32_t MuteParameter() const { return muteParameterId_; }

    // Set while the strip is the talkback channel; null unlinks.
    void SetTalkbackMonitor(OmTalkbackLink* monitor) { talkbackMonitor_ = monitor; }
    // Mute key and LED, whether or not live.
    void ShowMute(bool on);
    // The monitor's talkback controls: to the host, and shown at once.
    void SetMute(bool on);
    void SetLevel(float decibels);

    void RequestValues() override;
    void OnHostBool(uint32_t parameter, uint8_t value) override;
    void OnHostFloat(uint32_t parameter, float value) override;
    void OnHostNameText(uint32_t parameter, const std::u16string& text) override;
    void OnPrimitiveEvent(tEVT event, uint32_t source, uint32_t controlId, uint32_t member, uint32_t primitiveIndex,
                          KyPrimitiveControl* primitive, uint16_t value, void* request) override;

    KyControlFader& Wrapper() { return fader_; }

private:
    void SetIndex(uint32_t primitiveIndex, uint16_t index);
    void OnSlider(KyPrimitiveControl* primitive, uint16_t index);
    void OnMuteKey(uint16_t value);

    int32_t muteParameterId_ = -1;
    KyControlFader fader_;
    bool published_ = false;
    OmStripLink* strip_ = nullptr;               // not owned
    OmTalkbackLink* talkbackMonitor_ = nullptr;  // not owned
};
