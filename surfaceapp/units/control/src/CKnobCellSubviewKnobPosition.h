// CKnobCellSubviewKnobPosition: the dial of a knob cell: the dial picture
// of its style, the pointer and the LED ring at the ring value's place in
// its range, in one of seven ring modes. Set from any thread, drawn by the
// cell on the user-interface thread; one lock guards both.
#pragma once

#include <cstdint>

#include "platform/KyThreadSafety.h"
#include "surfaceapp/draw/CQV2ViewlessBase.h"

class CKnobCellSubviewKnobPosition : public CQV2ViewlessBase {
public:
    static constexpr int32_t kLastRingMode = 6;
    // The ring's last segment: 29 segments, 0 at lower left, 14 at the top.
    static constexpr int32_t kLastSegment = 28;
    static constexpr int32_t kTopSegment = 14;
    // Dial styles from this one on show the plain dial.
    static constexpr int32_t kPlainDialStyle = 7;
    static constexpr uint16_t kPlainDialImage = 2;
    static constexpr uint16_t kRingSegmentImage = 1;
    static constexpr uint16_t kPointerImage = 10;
    static constexpr int32_t kFullRange = 255;

    // The segments a ring draws, first to last; none when first > last.
    struct Segments {
        int32_t first = 0;
        int32_t last = -1;
        bool Any() const { return first <= last; }
        int32_t Count() const { return Any() ? last - first + 1 : 0; }
    };

    explicit CKnobCellSubviewKnobPosition(CQDView* owner) : CQV2ViewlessBase(owner) {}

    // Stores the frame and centres the plain dial's picture in it.
    void SetFrame(const tDrawRect& frame) override;

    // Each answers whether it changed anything (and marks the dial dirty
    // when it did). The mode is kept within 0 to 6, the value within the
    // range.
    bool SetRingMode(int32_t mode);
    bool SetRingValue(int32_t value);
    bool SetDialStyle(int32_t style);
    // Range 0 to 255 and span 255, unless already so.
    bool ResetRingRange();

    int32_t GetRingMode();
    int32_t GetRingValue();
    int32_t GetDialStyle();
    // The ring position 0 to 28 of the current value.
    int32_t GetRingPosition();

    // The ring position of value in mode, with span 0 taken as 1.
    static int32_t RingPosition(int32_t value, int32_t minimum, uint32_t span, int32_t mode);
    // The segments mode draws at position n.
    static Segments RingSegments(int32_t mode, int32_t n);
    // The image cache's picture of a dial style.
    static uint16_t DialImage(int32_t style);

    // Black, the dial picture, the pointer and the ring; clears the changed
    // mark.
    void Draw(CQDGraphicsContext& gc, const tDrawRect& clip) override;

private:
    int32_t value_ KY_GUARDED_BY(lock_) = 0;
    int32_t minimum_ KY_GUARDED_BY(lock_) = 0;
    int32_t maximum_ KY_GUARDED_BY(lock_) = 0;
    // Starts at the full range so that a draw before ResetRingRange has a
    // divisor.
    uint32_t span_ KY_GUARDED_BY(lock_) = kFullRange;
    int32_t mode_ KY_GUARDED_BY(lock_) = 0;
    int32_t style_ KY_GUARDED_BY(lock_) = 0;
    int16_t imageX_ KY_GUARDED_BY(lock_) = 0;
    int16_t imageY_ KY_GUARDED_BY(lock_) = 0;
};
