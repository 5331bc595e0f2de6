// The records and codes of the monitor-control interface: what crosses it
// besides plain numbers, and what every function returns.
#pragma once

#include <cstdint>
#include <string>

// What a VAI function returns; 0 is success.
enum VAIResult : int32_t {
    kVAIOk = 0,
    kVAIOpenFailed = 1,
    kVAINotOpen = 2,
    kVAIWaitFailed = 3,
    kVAIBadArgument = 4,
    kVAILevelFixed = 5,
    kVAIOtherCallback = 6,
    kVAISlotUnavailable = 7,
    kVAISlotsTaken = 8,
    // Only the caller's binding gives it: the library could not be loaded.
    kVAILibraryMissing = 9,
    kVAIChannelsTaken = 10,
    kVAINoSuchSection = 11,
    kVAINothingToReport = 12,
    kVAIVectorTooSmall = 13,
    kVAIUnsupportedFormat = 14,
    kVAINoMeters = 15,
};

// The kinds of change a registered callback hears of, in the low 32 bits of
// its argument (the change's own argument in the high 32 bits).
enum VAIChangeType : int32_t {
    kVAIChangeLevel = 0,
    kVAIChangeCut = 1,
    kVAIChangeDim = 2,
    kVAIChangeSpeakerSet = 3,
    kVAIChangeDimLevel = 4,
    kVAIChangeFixedLevel = 5,
    kVAIChangeTalkbackOn = 6,
    kVAIChangeTalkback = 7,
    kVAIChangeSections = 8,
    kVAIChangeSources = 9,
    kVAIChangeFormat = 11,
};

// One source section, as the shared state holds it and as
// VAIGetAllSections hands it out (bytes 280 to 283 are the state's own).
struct VAISectionRecord {
    int32_t identifier;
    int32_t tag;
    char name[260];
    int32_t startChannel;
    int32_t channelCount;
    int32_t format;
    uint8_t inUse;
    uint8_t feeds[3];
};
static_assert(sizeof(VAISectionRecord) == 284);

// The talkback set-up: its level, its name, where it is sent and what it
// does to each destination while on (1 dims, 2 cuts).
struct VAITalkbackRecord {
    float level;
    char name[260];
    uint8_t sends[3];
    uint8_t padding;
    int32_t modes[3];
};
static_assert(sizeof(VAITalkbackRecord) == 280);

// What VAIGetGeneralInfo fills in: the hardware's facts as the driver wrote
// them.
struct VAIGeneralInfo {
    std::string textA;
    std::string textB;
    double sampleRate = 0.0;
    int32_t hardwareOutputCount = 0;
    int32_t inputCount = 0;
    int32_t wordA = 0;
    int32_t wordB = 0;
};

// A process's change callback: the change type in the low 32 bits, its
// argument in the high 32 bits.
using VAICallback = void (*)(uint64_t change);
