// CBatchMeterLevels: the latest batched meter levels of the focused
// application's strips, in whole dB, which the meter reader writes for the
// unit displays to read.
#pragma once

#include <array>
#include <cstdint>
#include <map>

#include "platform/KyLock.h"

// The legs of one strip's meter as a unit display shows them.
struct CBatchMeterLegs {
    static constexpr uint8_t kMaxLegs = 8;
    // The level of silence, in dB.
    static constexpr int32_t kSilence = -120;

    uint8_t count = 0;
    std::array<int32_t, kMaxLegs> level = Silent();
    std::array<int32_t, kMaxLegs> peak = Silent();
    std::array<bool, kMaxLegs> clip{};

    bool operator==(const CBatchMeterLegs&) const = default;

    // A level in dB as a display takes it: a value that is not a number,
    // or lies below silence, is silence; above 127 it is 127.
    static int32_t ToLevel(float decibels);

private:
    static constexpr std::array<int32_t, kMaxLegs> Silent()
    {
        std::array<int32_t, kMaxLegs> values{};
        values.fill(kSilence);
        return values;
    }
};

class CBatchMeterLevels {
public:
    // Strips from 0 to below this are kept; others are dropped.
    static constexpr int32_t kMaxStrips = 4096;

    // The process's levels, made by the first call.
    static CBatchMeterLevels& Get();

    // The strip's legs from now on; a change raises the strip's serial.
    void Publish(int32_t strip, const CBatchMeterLegs& legs);
    // The strip's legs and serial; serial 0 and no legs for a strip not
    // published since the last Clear.
    CBatchMeterLegs Read(int32_t strip, uint64_t& serial) const;
    // Every strip forgotten (the application's meters were chosen again).
    // Serials keep rising: a strip published again never repeats one.
    void Clear();

private:
    struct Kept {
        CBatchMeterLegs legs;
        uint64_t serial = 0;
    };
    mutable KyLock lock_{"batch meter levels"};  // a leaf
    std::map<int32_t, Kept> strips_ KY_GUARDED_BY(lock_);
    uint64_t nextSerial_ KY_GUARDED_BY(lock_) = 1;
};
