// CQV2ViewlessAlphaBitmap: a picture of the image cache scaled into the
// frame over a background fill.
#pragma once

#include <atomic>
#include <cstdint>

#include "surfaceapp/draw/CQV2ViewlessBase.h"

class CQV2ViewlessAlphaBitmap : public CQV2ViewlessBase {
public:
    explicit CQV2ViewlessAlphaBitmap(CQDView* owner = nullptr) : CQV2ViewlessBase(owner) {}

    void Draw(CQDGraphicsContext& gc, const tDrawRect& clip) override;

    // Set directly by the owner; the two flags from any thread.
    std::atomic<bool> showImage{true};
    uint32_t background = 0xFF00FF00u;
    std::atomic<bool> transparent{false};
    uint16_t imageId = 0;
};
