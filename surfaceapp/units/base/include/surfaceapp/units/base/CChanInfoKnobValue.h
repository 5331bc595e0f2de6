// CChanInfoKnobValue: a knob's value as a small bar hatched in single
// pixels inside a frame, in one of its display modes (pointer, bar from
// the left, spread, from the centre, inverted spread), or a dotted frame
// while inactive. It looks the same on every display.
#pragma once

#include <atomic>
#include <cstdint>

#include "surfaceapp/draw/CQV2ViewlessBase.h"

class CChanInfoKnobValue : public CQV2ViewlessBase {
public:
    enum Mode : int32_t { kNone = 0, kPointer = 1, kBar = 2, kSpread = 4, kCentre = 5, kInvertedSpread = 6 };
    static constexpr int32_t kLastMode = 6;

    explicit CChanInfoKnobValue(CQDView* owner) : CQV2ViewlessBase(owner) {}

    void Draw(CQDGraphicsContext& gc, const tDrawRect& clip) override;
    // Shows or hides it, and marks it dirty.
    void SetVisible(bool visible) override;

    // Written by the owner, which then marks it dirty.
    std::atomic<int32_t> minimum{0};
    std::atomic<int32_t> maximum{100};
    std::atomic<int32_t> range{100};
    std::atomic<int32_t> value{0};
    std::atomic<int32_t> mode{kBar};
    std::atomic<bool> active{true};

private:
    // frame is the value's outline, drawn at its own origin.
    void DrawValueGraph(CQDGraphicsContext& gc, const tDrawRect& frame);
    static void DrawHatch(CQDGraphicsContext& gc, const tDrawRect& rect);
};
