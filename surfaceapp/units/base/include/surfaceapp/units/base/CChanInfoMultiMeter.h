// CChanInfoMultiMeter: up to eight level meters side by side, each a bar
// of 2-pixel segments with a peak-hold mark and a clip mark.
#pragma once

#include <array>
#include <cstdint>

#include "platform/KyThreadSafety.h"
#include "surfaceapp/draw/CQV2ViewlessBase.h"
#include "surfaceapp/units/base/ChanInfoMeterScale.h"

class CChanInfoMultiMeter : public CQV2ViewlessBase {
public:
    static constexpr uint16_t kMostMeters = 8;
    // A level of this value changes nothing.
    static constexpr int32_t kIgnoredLevel = -200;

    CChanInfoMultiMeter(CQDView* owner, uint16_t variant);

    void SetFrame(const tDrawRect& frame) override;
    void SetRange(int32_t minimum, int32_t maximum);
    // At most 8; the levels start again from the minimum.
    void SetMeterCount(uint16_t count);
    uint16_t GetMeterCount();
    // Types 0 and 2 range over -120..0, type 1 over 0..127; above 2 only
    // marks it dirty.
    void SetScaleType(int32_t type);
    int32_t GetScaleType();
    // Meter indexes outside 0 to 7 are ignored; levels are held to the
    // range.
    void SetLevel(int32_t meter, int32_t level);
    void SetPeak(int32_t meter, int32_t level);
    void SetClip(int32_t meter, bool clip);
    void ResetLevels();

    struct Entry {
        int32_t level = -120;
        int32_t peak = -120;
        bool clip = false;
    };
    Entry GetEntry(int32_t meter);
    // The bar width, the first bar's centre and the gap of the count.
    float GetBarWidth();
    uint16_t LevelToPixels(int32_t level);

    // Draws only when dirty: the whole meter each time.
    void Draw(CQDGraphicsContext& gc, const tDrawRect& clip) override;

private:
    void DrawMeter(CQDGraphicsContext& gc, int32_t i) KY_REQUIRES(lock_);

    const uint16_t variant_;
    ChanInfoMeterScale::Scale scale_ KY_GUARDED_BY(lock_);
    uint16_t count_ KY_GUARDED_BY(lock_) = 2;
    float barWidth_ KY_GUARDED_BY(lock_) = 6;
    float firstCentre_ KY_GUARDED_BY(lock_) = 3;
    float gap_ KY_GUARDED_BY(lock_) = 1;
    std::array<Entry, kMostMeters> entries_ KY_GUARDED_BY(lock_){};
};
