// OmChannel: one host mixer channel as a strip processor: fader with mute
// and touch, name, format and number displays, meters, phase LED, solo,
// highlight, record-arm and automation controls, the plug-in focus keys and
// the knob-map builders of its sections.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "adapters/kivas/controls/OmKyControlAutomation.h"
#include "adapters/kivas/controls/OmKyControlFader.h"
#include "adapters/kivas/controls/OmKyControlLed.h"
#include "adapters/kivas/controls/OmKyControlMultiMeter.h"
#include "adapters/kivas/controls/OmKyControlSwitch.h"
#include "adapters/kivas/controls/OmKyProcessor.h"
#include "adapters/kivas/inserts/OmInserts.h"
#include "adapters/kivas/processors/OmAux.h"
#include "adapters/kivas/processors/OmDyn.h"
#include "adapters/kivas/processors/OmEq.h"
#include "adapters/kivas/processors/OmPan.h"

class OmChannel final : public OmKyProcessor, public OmStripLink {
public:
    // Made under the adapter lock from the channel's first parameter.
    OmChannel(OmAdapterLink* adapter, int32_t channelNumber, OmParameterDescriptor& descriptor);
    ~OmChannel() override;

    OmKyControl* BindParameter(OmParameterDescriptor& descriptor) override;
    void OnParametersComplete() override;
    void RefreshValues() override;
    // A surface engaging a panner's page makes that panner current.
    void OnControlCallback(tEVT event, uint32_t a, uint32_t b, uint32_t c, KyControl* control, void* value) override;

    void OnNameText(const std::u16string& text) override;
    void FocusParameter(int32_t parameterId, bool fromStripKey) override;
    void ReleaseFocus() override;

    // The fader once added, else null.
    OmKyControlFader* GetFader() { return faderAdded_ ? &fader_ : nullptr; }
    // The strip named "Talkback", or null.
    static OmChannel* GetTalkbackChannel();
    const std::u16string& GetName() const { return name_; }
    const std::u16string& GetFormat() const { return format_; }
    const std::u16string& GetKind() const { return kind_; }
    void SetAuxSendName(int32_t index, const std::u16string& name) { aux_.SetSendName(index, name); }
    void SetMixBusName(int32_t index, const std::u16string& name) { pan_.SetBusName(index, name); }
    OmPan& Pan() { return pan_; }

    // The identity taken from detail field 1, "name (n - format kind)".
    struct Identity {
        std::u16string name;
        std::u16string format;
        std::u16string kind;
    };
    static Identity ParseIdentity(const std::u16string& text);
    static int32_t ChannelColor(const Identity& identity);

private:
    struct Display {
        KyControlTextDisplay display;
        bool setUp = false;
    };
    void SetUpDisplay(Display& display, uint32_t controlId, int32_t layoutCode, const std::u16string& text);
    void EnsureFader();
    // Freezes the strip with the adapter lock let go.
    void FreezeUnlocked();
    OmKyControl* BindMeter(const std::u16string& type, int32_t id);
    OmKyControl* BindShowWindow(int32_t id);

    std::u16string name_;
    std::u16string format_;
    std::u16string kind_;
    Display nameDisplay_;
    Display formatDisplay_;
    Display numberDisplay_;
    OmKyControlFader fader_;
    bool faderAdded_ = false;
    OmKyControlMultiMeter meters_;
    OmKyControlLed phase_;
    OmKyControlSwitch solo_;
    OmKyControlSwitch highlight_;
    OmKyControlSwitchRecordArm recordArm_;
    OmKyControlAutomation automation_;
    // Release key 11, show-window keys 12 and 13, release keys 14 to 16.
    std::array<OmKyControlSwitchFocus, 6> focusKeys_;
    int32_t focusedParameterId_ = -1;
    bool focusFromStripKey_ = false;
    std::u16string firstToolSetName_;
    OmEq eq_{this, 19, 20, 21};
    OmDyn dyn_{this, 22, 23};
    OmPan pan_{this, 27, 28, 25, 26};
    OmAux aux_{this, 24};
    OmInserts inserts_{this, 17, 156};
};
