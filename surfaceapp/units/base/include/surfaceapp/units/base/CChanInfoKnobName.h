// CChanInfoKnobName: the name of the knob a channel shows, at most 8
// characters, in a copy of its slot's font that shrinks until they fit.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "platform/KyThreadSafety.h"
#include "surfaceapp/draw/CQDFont.h"
#include "surfaceapp/draw/CQV2ViewlessBase.h"

class CChanInfoKnobName : public CQV2ViewlessBase {
public:
    static constexpr size_t kLongest = 8;

    CChanInfoKnobName(CQDView* owner, uint16_t variant);

    // UTF-8; each newline becomes a blank; fitted at the next drawing.
    void SetText(const std::string& text);
    std::string GetName();
    // As last fitted: the text, its font size, and whether it starts with
    // an at sign (drawn one pixel further right).
    std::string GetShownText();
    float GetFittedSize();
    bool LeadsWithAt();

    // (x, y - h, w, h), 5 taller on an OLED.
    bool GetDirtyFrame(tDrawRect& rect) const override;
    bool Intersects(const tDrawRect& rect) const override;
    void Draw(CQDGraphicsContext& gc, const tDrawRect& clip) override;

    // Set by the owner from any thread (then marked dirty).
    std::atomic<bool> noBackground{false};
    std::atomic<bool> outline{false};

private:
    void FitText(CQDGraphicsContext& gc) KY_REQUIRES(lock_);
    tDrawRect Covered() const;

    const uint16_t variant_;
    const uint16_t slot_;
    std::string name_ KY_GUARDED_BY(lock_);
    std::string shown_ KY_GUARDED_BY(lock_);
    CQDFont font_ KY_GUARDED_BY(lock_);
    float yAdjust_ KY_GUARDED_BY(lock_) = 0;
    bool needsFit_ KY_GUARDED_BY(lock_) = true;
    bool leadingAt_ KY_GUARDED_BY(lock_) = false;
};
