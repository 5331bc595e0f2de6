// CChanInfoTrackSelect: the 2-pixel bar under a track name that is lit
// while the channel's strip is the selected one.
#pragma once

#include <atomic>
#include <cstdint>

#include "surfaceapp/draw/CQV2ViewlessBase.h"

class CChanInfoTrackSelect : public CQV2ViewlessBase {
public:
    CChanInfoTrackSelect(CQDView* owner, uint16_t variant) : CQV2ViewlessBase(owner), variant_(variant) {}

    void Draw(CQDGraphicsContext& gc, const tDrawRect& clip) override;

    // Written by the owner, which marks the bar dirty.
    std::atomic<bool> selected{false};

private:
    const uint16_t variant_;
};
