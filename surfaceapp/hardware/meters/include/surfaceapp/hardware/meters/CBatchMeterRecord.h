// CBatchMeterRecord: the latest values the meter reader keeps for one
// requested strip; CBatchMeterValues, the part of it that a view draws.
#pragma once

#include <array>
#include <cstdint>

#include "surfaceapp/node/CBatchMeterState.h"

struct CBatchMeterValues {
    // A record holds at most this many legs.
    static constexpr uint32_t kMaxLegs = 10;
    // The level of silence, in dB.
    static constexpr float kSilence = -120.0F;

    int32_t format = -1;
    uint8_t legs = 0;
    bool masterClip = false;
    float masterPeak = 0.0F;
    std::array<float, kMaxLegs> level = Silent();
    std::array<float, kMaxLegs> peak = Silent();
    std::array<float, kMaxLegs> rms = Silent();
    std::array<bool, kMaxLegs> clip{};

    bool operator==(const CBatchMeterValues&) const = default;

private:
    static constexpr std::array<float, kMaxLegs> Silent()
    {
        std::array<float, kMaxLegs> values{};
        values.fill(kSilence);
        return values;
    }
};

struct CBatchMeterRecord {
    // A fresh record of a request: silent, with the legs of its format
    // (bits 27-31), at most kMaxLegs.
    explicit CBatchMeterRecord(const CBatchMeterEntry& from);

    CBatchMeterEntry request;
    CBatchMeterValues values;
};
