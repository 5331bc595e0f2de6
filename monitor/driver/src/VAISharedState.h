// VAISharedState: the monitor state every process that loads the driver
// shares, at its fixed offsets, and the defaults it starts from.
#pragma once

#include <cstddef>
#include <cstdint>

#include "monitor/driver/VAIRecords.h"

// The array bounds among these constants fix the layout of VAISharedState: raising one moves every
// later field and fails the offset asserts below.
constexpr int kVAIDestinations = 3;
constexpr int kVAISpeakerChannels = 18;
// These are the first 14 of the 18 speaker channels, split into sets at 0 to 5, 6 to 11 and 12 to
// 13. VAISetFormat and VAISetCrSpeaker leave channels 14 to 17 alone.
constexpr int kVAIControlRoomChannels = 14;
constexpr int kVAISourceChannels = 32;
// Equal to kVAISourceChannels, so it lies one past the last source index, 31.
constexpr int kVAITalkbackBus = 32;
constexpr int kVAIHardwarePorts = 56;
constexpr int kVAISections = 32;
// Slot 0 serves format 1, slots 1 and 2 format 2, and slots 3 to 8 format 6: 1 + 2 + 6 = 9.
constexpr int kVAIFormatSlots = 9;
constexpr int kVAINotificationRecords = 11;
constexpr int kVAIClientSlots = 2;

// VAICreateTalkback writes the two talkback flags from one mode value, so it sets at most one of
// them; dim and cut are separate from both.
struct VAIDestinationRecord {
    float level;
    uint8_t dim;
    uint8_t cut;
    uint8_t cutWhileTalkback;
    uint8_t dimWhileTalkback;
};
static_assert(sizeof(VAIDestinationRecord) == 8);

// The gains are kept apart so that VAISetFormat can rewrite formatGain and VAISetCrSpeaker
// speakerSetGain without undoing each other.
struct VAISpeakerRecord {
    float trim;
    float individualCutGain;
    float speakerSetGain;
    float formatGain;
};
static_assert(sizeof(VAISpeakerRecord) == 16);

// There is one entry per kind of record and client slot. The two padding bytes put argument at
// offset 4 explicitly.
struct VAINotificationEntry {
    uint8_t registered;
    uint8_t changed;
    uint8_t padding[2];
    int32_t argument;
};
static_assert(sizeof(VAINotificationEntry) == 8);

// Processes read this block by offset, so a field added, resized or moved must keep the asserts
// below true. Gaps are spelled out as padding or reserved bytes rather than left to the compiler.
struct VAISharedState {
    char generalTextA[260];
    char generalTextB[260];
    // The words lie in the opposite order to the texts: B at 0x208, then A at 0x20C.
    int32_t generalWordB;
    int32_t generalWordA;
    double sampleRate;
    int32_t hardwareOutputCount;
    int32_t inputCount;
    float dimLevel;
    float fixedLevel;
    uint8_t fixedOn;
    uint8_t padding0[3];
    float phaseFactor;
    VAIDestinationRecord destinations[kVAIDestinations];
    VAISpeakerRecord speakers[kVAISpeakerChannels];
    uint8_t reserved0[72];
    // Both slot tables hold values from 0 to 8, the index range of foldDown.
    int32_t sourceFormatSlot[kVAISourceChannels];
    int32_t speakerFormatSlot[kVAISpeakerChannels];
    float sourceGate[kVAISourceChannels][kVAIDestinations];
    VAINotificationEntry notifications[kVAINotificationRecords][kVAIClientSlots];
    VAISectionRecord sections[kVAISections];
    int32_t sectionCount;
    // sectionCount ends at 0x2A2C; four more bytes bring the double to 0x2A30, a multiple of 8.
    uint8_t padding1[4];
    double engineLoad;
    float foldDown[kVAIFormatSlots][kVAIFormatSlots];
    // In this table and the four after it, -1 is the default and stands for no entry.
    int32_t kyOutBus[kVAIHardwarePorts];
    int32_t kyOutHardware[kVAIHardwarePorts];
    int32_t hardwareInBus[kVAIHardwarePorts];
    int32_t hardwareInKyIn[kVAIHardwarePorts];
    int32_t mixerOutHardware[kVAISpeakerChannels];
    uint8_t hardwareOutputInUse[kVAIHardwarePorts];
    uint8_t hardwareInputInUse[kVAIHardwarePorts];
    VAITalkbackRecord talkback;
    uint8_t talkbackOn;
    uint8_t padding2[3];
    float talkbackGain[kVAIDestinations];
    uint8_t reserved1[12];
};

// A layout change stops the build here instead of letting two processes disagree about where a
// field is.
static_assert(offsetof(VAISharedState, generalTextB) == 0x104);
static_assert(offsetof(VAISharedState, generalWordB) == 0x208);
static_assert(offsetof(VAISharedState, generalWordA) == 0x20C);
static_assert(offsetof(VAISharedState, sampleRate) == 0x210);
static_assert(offsetof(VAISharedState, hardwareOutputCount) == 0x218);
static_assert(offsetof(VAISharedState, inputCount) == 0x21C);
static_assert(offsetof(VAISharedState, dimLevel) == 0x220);
static_assert(offsetof(VAISharedState, fixedLevel) == 0x224);
static_assert(offsetof(VAISharedState, fixedOn) == 0x228);
static_assert(offsetof(VAISharedState, phaseFactor) == 0x22C);
static_assert(offsetof(VAISharedState, destinations) == 0x230);
static_assert(offsetof(VAISharedState, speakers) == 0x248);
static_assert(offsetof(VAISharedState, reserved0) == 0x368);
static_assert(offsetof(VAISharedState, sourceFormatSlot) == 0x3B0);
static_assert(offsetof(VAISharedState, speakerFormatSlot) == 0x430);
static_assert(offsetof(VAISharedState, sourceGate) == 0x478);
static_assert(offsetof(VAISharedState, notifications) == 0x5F8);
static_assert(offsetof(VAISharedState, sections) == 0x6A8);
static_assert(offsetof(VAISharedState, sectionCount) == 0x2A28);
static_assert(offsetof(VAISharedState, engineLoad) == 0x2A30);
static_assert(offsetof(VAISharedState, foldDown) == 0x2A38);
static_assert(offsetof(VAISharedState, kyOutBus) == 0x2B7C);
static_assert(offsetof(VAISharedState, kyOutHardware) == 0x2C5C);
static_assert(offsetof(VAISharedState, hardwareInBus) == 0x2D3C);
static_assert(offsetof(VAISharedState, hardwareInKyIn) == 0x2E1C);
static_assert(offsetof(VAISharedState, mixerOutHardware) == 0x2EFC);
static_assert(offsetof(VAISharedState, hardwareOutputInUse) == 0x2F44);
static_assert(offsetof(VAISharedState, hardwareInputInUse) == 0x2F7C);
static_assert(offsetof(VAISharedState, talkback) == 0x2FB4);
static_assert(offsetof(VAISharedState, talkbackOn) == 0x30CC);
static_assert(offsetof(VAISharedState, talkbackGain) == 0x30D0);
static_assert(offsetof(VAISharedState, reserved1) == 0x30DC);
// reserved1 starts at 0x30DC and takes 12 bytes, which ends the block at 0x30E8, or 12520, with no
// hidden tail padding.
static_assert(sizeof(VAISharedState) == 12520);

// Writes the defaults over the whole block (every byte the defaults do not
// name is 0).
void VAIWriteDefaults(VAISharedState& state);
