// CChanInfoConfigText: a short text centred in its frame, "CFG" unless
// the owner sets another, shown in place of the knob value in
// configuration mode.
#pragma once

#include <cstdint>
#include <string>

#include "platform/KyThreadSafety.h"
#include "surfaceapp/draw/CQV2ViewlessBase.h"

class CChanInfoConfigText : public CQV2ViewlessBase {
public:
    CChanInfoConfigText(CQDView* owner, uint16_t variant);

    // UTF-8.
    void SetText(const std::string& text);
    std::string GetText();
    // Shows or hides it, and marks it dirty.
    void SetVisible(bool visible) override;
    void Draw(CQDGraphicsContext& gc, const tDrawRect& clip) override;

private:
    const uint16_t variant_;
    std::string text_ KY_GUARDED_BY(lock_) = "CFG";
};
