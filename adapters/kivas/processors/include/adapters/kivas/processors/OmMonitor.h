// OmMonitor: the host's monitor section: volume on its dB law with the
// source's name, mute, dim, three speaker sets, talkback (the host's, or
// the strip named "Talkback"), the sources and externals and the monitor
// panel's soft keys; with the control kinds only it uses.
#pragma once

#include <cstdint>
#include <string>

#include "adapters/kivas/controls/OmKyControlFader.h"
#include "adapters/kivas/controls/OmKyControlSwitch.h"
#include "adapters/kivas/controls/OmKyProcessorSoftKey.h"
#include "adapters/kivas/controls/OmTalkbackLink.h"
#include "client/KyControlKinds.h"

class OmMonitor;

// A knob on a value table with a label, and the display that copies the
// knob's value text.
class OmKyControlKnob : public OmKyControl {
public:
    static constexpr uint32_t kValue = 0;
    static constexpr uint32_t kLabel = 1;

    // The host parameter of the value, and of the label (-1 for none).
    void SetParameters(int32_t parameter, int32_t labelParameter);
    int32_t LabelParameter() const { return labelParameter_; }

    void RequestValues() override;
    void OnHostFloat(uint32_t parameter, float value) override;
    // A surface turn sends the value stored at the new index, nothing when
    // the table holds none there.
    void OnPrimitiveEvent(tEVT event, uint32_t source, uint32_t controlId, uint32_t member, uint32_t primitiveIndex,
                          KyPrimitiveControl* primitive, uint16_t value, void* request) override;

    KyControlKnob& Knob() { return knob_; }
    KyControlTextDisplay& Display() { return display_; }
    // The knob's or the display's primitive, or null.
    KyPrimitiveControl* KnobMember(uint32_t index);
    KyPrimitiveControl* DisplayMember();

protected:
    void CopyText();

private:
    KyControlKnob knob_;
    KyControlTextDisplay display_;
    int32_t labelParameter_ = -1;
};

// The talkback channel's level on a knob with the faders' gain law.
class OmKyControlKnobTalkbackChannel final : public OmKyControlKnob {
public:
    void SetFader(OmKyControlFader* fader) { fader_ = fader; }
    void OnPrimitiveEvent(tEVT event, uint32_t source, uint32_t controlId, uint32_t member, uint32_t primitiveIndex,
                          KyPrimitiveControl* primitive, uint16_t value, void* request) override;

private:
    OmKyControlFader* fader_ = nullptr;  // not owned
};

// One of the three speaker sets: choosing it turns the others off.
class OmKyControlSwitchSpeakerSelect final : public OmKyControlSwitch {
public:
    void SetMonitor(OmMonitor* monitor) { monitor_ = monitor; }
    int32_t ParameterId() const { return parameterId; }
    void OnHostBool(uint32_t parameter, uint8_t value) override;
    void OnPrimitiveEvent(tEVT event, uint32_t source, uint32_t controlId, uint32_t member, uint32_t primitiveIndex,
                          KyPrimitiveControl* primitive, uint16_t value, void* request) override;

private:
    OmMonitor* monitor_ = nullptr;  // not owned
};

// A source or external: when on, the volume knob's label shows its name.
class OmKyControlSwitchSource final : public OmKyControlSwitch {
public:
    void SetSource(const std::u16string& name, OmMonitor* monitor);
    const std::u16string& Name() const { return name_; }
    void OnHostBool(uint32_t parameter, uint8_t value) override;
    void OnPrimitiveEvent(tEVT event, uint32_t source, uint32_t controlId, uint32_t member, uint32_t primitiveIndex,
                          KyPrimitiveControl* primitive, uint16_t value, void* request) override;

private:
    std::u16string name_;
    OmMonitor* monitor_ = nullptr;  // not owned
};

// The talk key of the talkback channel: talking unmutes its fader and
// dims the monitor.
class OmKyControlSwitchTalkbackChannel final : public OmKyControlSwitch {
public:
    void SetTalkback(OmKyControlFader* fader, OmKyControlSwitch* dim)
    {
        fader_ = fader;
        dim_ = dim;
    }
    void OnPrimitiveEvent(tEVT event, uint32_t source, uint32_t controlId, uint32_t member, uint32_t primitiveIndex,
                          KyPrimitiveControl* primitive, uint16_t value, void* request) override;

private:
    OmKyControlFader* fader_ = nullptr;  // not owned
    OmKyControlSwitch* dim_ = nullptr;   // not owned
};

// The volume law: 367 entries in dB with their three texts.
struct OmVolumeEntry {
    float decibels = 0.0F;
    std::u16string shortText;
    std::u16string mediumText;
    std::u16string longText;
};
inline constexpr uint16_t kVolumeLawSize = 367;
// An index past the end reads as the last entry.
OmVolumeEntry VolumeLawEntry(uint16_t index);

class OmMonitor final : public OmKyProcessorSoftKey, public OmTalkbackLink {
public:
    explicit OmMonitor(OmAdapterLink* adapter);
    ~OmMonitor() override;

    OmKyControl* BindParameter(OmParameterDescriptor& descriptor) override;
    void OnParametersComplete() override;
    void RefreshValues() override;

    // A source switched on or off: the volume knob's label follows.
    void ShowSource(int32_t parameterId, bool on, const std::u16string& name);
    void ClearOtherSpeakerSets(int32_t parameterId);
    void FollowTalkbackLevel(float decibels) override;
    void FollowTalkbackState(bool on) override;

    OmKyControlKnob& VolumeKnob() { return volume_; }
    OmKyControlSwitch& DimSwitch() { return dim_; }
    OmKyControlSwitch& TalkSwitch() { return talk_; }
    OmKyControlSwitchTalkbackChannel& TalkbackChannelSwitch() { return talkbackSwitch_; }
    OmKyControlKnobTalkbackChannel& TalkbackChannelKnob() { return talkbackKnob_; }
    // The fader the talkback controls are tied to, or null.
    OmKyControlFader* TalkbackFader() const { return talkbackFader_; }
    int32_t SourceCount() const { return sourceCount_; }
    int32_t CurrentSource() const { return currentSource_; }

private:
    OmKyControl* BindVolume(int32_t parameterId);
    OmKyControl* BindSource(OmParameterDescriptor& descriptor, int32_t order);
    OmKyControl* BindPanelKey(OmParameterDescriptor& descriptor);
    OmKyControl* BindSpeaker(OmParameterDescriptor& descriptor);
    OmKyControl* BindSpeakerSet(OmParameterDescriptor& descriptor);
    OmKyControl* BindSwitch(OmKyControlSwitch& key, int32_t switchMode, int32_t parameterId, uint32_t controlId,
                            const std::u16string& name, int32_t layoutCode);
    void TieTalkbackChannel();

    OmKyControlKnob volume_;
    OmKyControlSwitch mute_;
    OmKyControlSwitch dim_;
    OmKyControlSwitchSpeakerSelect main_;
    OmKyControlSwitchSpeakerSelect alt1_;
    OmKyControlSwitchSpeakerSelect alt2_;
    OmKyControlSwitch talk_;
    OmKyControlSwitch placeholder_;
    int32_t sourceCount_ = 0;
    int32_t currentSource_ = -1;
    OmKyControlSwitchTalkbackChannel talkbackSwitch_;
    OmKyControlKnobTalkbackChannel talkbackKnob_;
    OmKyControlFader* talkbackFader_ = nullptr;  // not owned; the strip outlives the monitor
    bool placeholderAdded_ = false;
};
