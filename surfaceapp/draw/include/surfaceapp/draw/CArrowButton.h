// CArrowButton: a push button showing one of four arrow pictures, sized to
// it, without a label; a press is on the screen before it returns.
#pragma once

#include <cstdint>

#include "surfaceapp/draw/CQDButton.h"

class CArrowButton : public CQDButton {
public:
    enum Direction : uint32_t { kUp = 0, kDown = 1, kLeft = 2, kRight = 3 };

    // At position of parent, the size of the direction's normal picture
    // ((0, 0) without it); any direction but 1 to 3 points up.
    void Create(tDrawPoint position, CQDView& parent, uint32_t flags, uint32_t direction);
    uint32_t GetDirection() const { return direction_; }

protected:
    void OnMouseDown(tDrawPoint point, uint32_t keys) override;

private:
    uint32_t direction_ = kUp;
};
