// CChanInfoTrackName: a channel's track name, cut to what fits, with its
// track number in a filled box over the name's end.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "platform/KyThreadSafety.h"
#include "surfaceapp/draw/CQV2ViewlessBase.h"

class CChanInfoTrackName : public CQV2ViewlessBase {
public:
    // The box is at least this wide.
    static constexpr int32_t kSmallestBox = 13;

    CChanInfoTrackName(CQDView* owner, uint16_t variant);

    // Both UTF-8; laid out again at the next drawing.
    void SetText(const std::string& name, const std::string& number);
    void ClearName();
    void SetShowNumber(bool show);
    bool GetShowNumber();
    std::string GetName();
    // The name as last laid out.
    std::string GetShownText();
    // The number box's width and the number's offset in it, as last laid
    // out.
    int32_t GetNumberBoxWidth();
    int32_t GetNumberOffset();

    // A few pixels taller than the frame: the text reaches below it.
    bool GetDirtyFrame(tDrawRect& rect) const override;
    void Draw(CQDGraphicsContext& gc, const tDrawRect& clip) override;

    // Set by the owner from any thread (then marked dirty).
    std::atomic<bool> noBackground{false};
    std::atomic<bool> outline{false};
    std::atomic<bool> noClip{false};

private:
    void Layout(CQDGraphicsContext& gc) KY_REQUIRES(lock_);
    void DrawNumberBox(tDrawPoint at, CQDGraphicsContext& gc) KY_REQUIRES(lock_);

    const uint16_t variant_;
    std::string name_ KY_GUARDED_BY(lock_);
    std::string shown_ KY_GUARDED_BY(lock_);
    std::string number_ KY_GUARDED_BY(lock_);
    int32_t boxWidth_ KY_GUARDED_BY(lock_) = 0;
    int32_t numberOffset_ KY_GUARDED_BY(lock_) = 0;
    bool showNumber_ KY_GUARDED_BY(lock_) = false;
    bool needsLayout_ KY_GUARDED_BY(lock_) = true;
};
