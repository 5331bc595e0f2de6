// CBatchMeterSubView: one column of the batched meter window: the values of
// one meter, drawn as a bar per leg (level, peak, clip, RMS) over the
// meter's master peak and under its master clip, in the colours of the
// format's fields shown, or in white and greys.
#pragma once

#include <cstdint>

#include "platform/KyThreadSafety.h"
#include "surfaceapp/draw/CQV2ViewlessBase.h"
#include "surfaceapp/hardware/meters/CBatchMeterRecord.h"

class CBatchMeterSubView : public CQV2ViewlessBase {
public:
    struct Geometry {
        float barWidth;
        float offset;
        float gap;
        bool operator==(const Geometry&) const = default;
    };
    struct ShowFlags {
        bool level = true;
        bool peak = true;
        bool clip = true;
        bool rms = false;
        bool masterPeak = false;
        bool masterClip = false;
        bool operator==(const ShowFlags&) const = default;
    };

    // The meter height is height - 11, at 280 units.
    void SetFrame(const tDrawRect& bounds) override;
    float GetMeterHeight() const { return meterHeight_; }
    float GetPixelsPerUnit() const { return pixelsPerUnit_; }

    // The fields the format carries are shown; the values of those it does
    // not are reset to silence (a format of -1 shows none).
    void ApplyFormat(int32_t format);
    ShowFlags GetShowFlags() const { return show_; }
    // At most 10 legs, laid out by their count.
    void SetLegs(uint32_t legs);
    uint16_t GetLegs() const { return legs_; }
    Geometry GetGeometry() const { return geometry_; }

    void SetData(const CBatchMeterValues& data);
    CBatchMeterValues GetData();
    void SetDrawWhite(bool white);

    // Only while dirty; leaves it clean.
    void Draw(CQDGraphicsContext& gc, const tDrawRect& clip) override;

private:
    void DrawLeg(CQDGraphicsContext& gc, uint32_t leg, float centre) KY_REQUIRES(lock_);

    int32_t topDb_ = 0;
    uint16_t legs_ = 2;
    Geometry geometry_{9.0F, 4.5F, 1.0F};
    float meterHeight_ = 0;
    float pixelsPerUnit_ = 0;
    CBatchMeterValues data_ KY_GUARDED_BY(lock_) = Silent();
    bool drawWhite_ KY_GUARDED_BY(lock_) = false;
    ShowFlags show_;

    static CBatchMeterValues Silent()
    {
        CBatchMeterValues values;
        values.masterPeak = CBatchMeterValues::kSilence;
        return values;
    }
};
