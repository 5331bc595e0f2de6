// CDeravuProgressBar: the splash window's bar: a dark track with the done
// part, in percent, in green.
#pragma once

#include <atomic>
#include <cstdint>

#include "surfaceapp/draw/CQDViewless.h"

class CDeravuProgressBar : public CQDViewless {
public:
    static constexpr uint32_t kTrack = 0xFF262626u;
    static constexpr uint32_t kDone = 0xFF00B200u;

    // Brought into 0 to 100 (not a number: 0); marks nothing, the caller
    // invalidates.
    void SetValue(float percent);
    float GetValue() const { return value_.load(); }
    void Draw(CQDGraphicsContext& gc, const tDrawRect& clip) override;

private:
    std::atomic<float> value_{0};
};
