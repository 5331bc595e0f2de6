// OmTransport: the "Transport" processor: the active machine's time code,
// the five hardware transport keys and the transport commands as soft
// keys whose LEDs follow the host's transport status.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "adapters/kivas/controls/OmKyControlSwitch.h"
#include "adapters/kivas/controls/OmKyProcessorSoftKey.h"
#include "client/KyControlKinds.h"

// The time code of the active machine on a text display.
class OmKyControlTimeDisplay final : public OmKyControl {
public:
    // Takes the parameter, numbers the display and shows "00:00:00:00".
    void Bind(int32_t parameter, uint32_t controlId, int32_t layoutCode);
    // A time record: hours, minutes and seconds in bytes 1 to 3, frames in
    // the 32-bit word at 4; 13 bytes or none of it is read.
    void OnHostBlock(uint32_t parameter, const void* data, uint32_t length) override;

    KyControlTextDisplay& Wrapper() { return display_; }

    // The length of a time record.
    static constexpr size_t kRecordLength = 13;

private:
    KyControlTextDisplay display_;
    // The last record shown, whole; the frames of "none shown yet" are -1.
    std::array<uint8_t, kRecordLength> last_{0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
};

// The host's transport status of one machine, mirrored onto the LEDs of
// its command keys. Holds no protocol control.
class OmKyControlTransport final : public OmKyControl {
public:
    void SetParameter(int32_t parameter) { parameterId = parameter; }
    // Bits 0 make the pair the stop pair, replacing an earlier one.
    void AddStatusKey(OmKyControlSwitch* softKey, OmKyControlSwitch* hardwareKey, int32_t bits);
    // The status word's top byte; a block shorter than the word is ignored.
    void OnHostBlock(uint32_t parameter, const void* data, uint32_t length) override;

private:
    struct StatusKey {
        OmKyControlSwitch* softKey;      // owned by its group
        OmKyControlSwitch* hardwareKey;  // the processor's, or null
        int32_t bits;
    };
    std::vector<StatusKey> keys_;
    OmKyControlSwitch* stopSoftKey_ = nullptr;
    OmKyControlSwitch* stopHardwareKey_ = nullptr;
    int32_t lastState_ = -1;
};

class OmTransport final : public OmKyProcessorSoftKey {
public:
    explicit OmTransport(OmAdapterLink* adapter);
    ~OmTransport() override;

    OmKyControl* BindParameter(OmParameterDescriptor& descriptor) override;
    void OnHostTick() override;

    OmKyControlTimeDisplay* BindTimeCode(int32_t parameter);
    OmKyControlSwitch* AddTransportCommand(int32_t parameter, uint16_t valueType, const std::u16string& groupName,
                                           int32_t groupOrder, const std::u16string& label, int32_t keyOrder,
                                           OmKyControlTransport& transport);
    void BindTransportKey(OmKyControlSwitch& key, int32_t parameter, uint32_t controlId, const std::u16string& text,
                          int32_t layoutCode);

    OmKyControlTimeDisplay& TimeDisplay() { return timeDisplay_; }
    OmKyControlTransport& ActiveTransport() { return activeTransport_; }
    OmKyControlTransport& InternalTransport() { return internalTransport_; }
    OmKyControlSwitch& PlayKey() { return play_; }
    OmKyControlSwitch& StopKey() { return stop_; }
    OmKyControlSwitch& RecordKey() { return record_; }
    OmKyControlSwitch& FastForwardKey() { return fastForward_; }
    OmKyControlSwitch& RewindKey() { return rewind_; }

private:
    OmKyControlTimeDisplay timeDisplay_;
    OmKyControlTransport activeTransport_;
    OmKyControlTransport internalTransport_;
    OmKyControlSwitch play_;
    OmKyControlSwitch stop_;
    OmKyControlSwitch record_;
    OmKyControlSwitch fastForward_;
    OmKyControlSwitch rewind_;
};
