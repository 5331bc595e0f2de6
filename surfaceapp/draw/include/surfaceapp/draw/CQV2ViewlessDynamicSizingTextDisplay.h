// CQV2ViewlessDynamicSizingTextDisplay: a text display whose font size
// follows its text so that the text fills a target box, averaged over the
// last 25 sizes and started afresh after a pause of a quarter second.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>

#include "surfaceapp/draw/CQV2ViewlessTextDisplay.h"

class CQV2ViewlessDynamicSizingTextDisplay : public CQV2ViewlessTextDisplay {
public:
    // Microseconds of a monotonic count.
    using Clock = std::function<int64_t()>;
    static constexpr size_t kWindow = 25;
    static constexpr int64_t kMaxAgeMicroseconds = 250000;
    static int64_t MonotonicMicroseconds();

    explicit CQV2ViewlessDynamicSizingTextDisplay(CQDView* owner = nullptr, Clock clock = MonotonicMicroseconds);

    // With needsResize set, sizes the own font to the text first.
    void Draw(CQDGraphicsContext& gc, const tDrawRect& clip) override;
    // The size that makes the shown text fill the target box in face;
    // none for a text that measures empty.
    std::optional<float> ComputeFontSize(CQDGraphicsContext& gc, const std::string& face);
    void AddSizeSample(int32_t size);
    // The mean of the samples, in whole pixels; 0 without any.
    int32_t GetAverageSize() const;
    size_t GetSampleCount() const { return sizes_.size(); }

    // Set directly by the owner.
    float targetWidth = 100;
    float targetHeight = 12;
    float maxSize = 24;
    bool needsResize = false;
    bool limitToMax = false;
    bool resetByAge = true;

private:
    std::optional<float> ComputeFontSizeLocked(CQDGraphicsContext& gc, const std::string& face) KY_REQUIRES(lock_);

    Clock clock_;
    std::deque<int32_t> sizes_;
    int32_t sum_ = 0;
    int64_t lastSample_ = 0;
};
