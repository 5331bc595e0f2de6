/*
 * Keeps the latest meter legs per strip under one lock, each with a serial by which a reader can
 * tell whether anything changed since its last read; a serial of 0 means nothing is published.
 */
#include "surfaceapp/node/CBatchMeterLevels.h"

#include <algorithm>
#include <cmath>

int32_t CBatchMeterLegs::ToLevel(float decibels)
{
    constexpr float kHighest = 127.0F;
    // Written as a negated comparison because every comparison with NaN is false; a plain "less
    // than" would let NaN through to lround.
    if (!(decibels >= float(kSilence)))
        return kSilence;  // also a value that is not a number
    if (decibels >= kHighest)
        return int32_t(kHighest);
    return int32_t(std::lround(decibels));
}

CBatchMeterLevels& CBatchMeterLevels::Get()
{
    static CBatchMeterLevels levels;
    return levels;
}

void CBatchMeterLevels::Publish(int32_t strip, const CBatchMeterLegs& legs)
{
    if (strip < 0 || strip >= kMaxStrips)
        return;
    CBatchMeterLegs held = legs;
    held.count = std::min(legs.count, CBatchMeterLegs::kMaxLegs);
    KyScopedLock locked(lock_);
    Kept& kept = strips_[strip];
    // Equal legs keep their serial, so readers see no change. The serial test lets a strip's first
    // publication through even when its legs equal the default ones.
    if (kept.serial != 0 && kept.legs == held)
        return;
    kept.legs = held;
    kept.serial = nextSerial_++;
}

CBatchMeterLegs CBatchMeterLevels::Read(int32_t strip, uint64_t& serial) const
{
    KyScopedLock held(lock_);
    const auto found = strips_.find(strip);
    if (found == strips_.end()) {
        serial = 0;
        return {};
    }
    serial = found->second.serial;
    return found->second.legs;
}

void CBatchMeterLevels::Clear()
{
    KyScopedLock held(lock_);
    // nextSerial_ is not reset, so a strip published again gets a serial that no reader has seen
    // before.
    strips_.clear();
}
