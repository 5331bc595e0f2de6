/*
 * Picks an arrow button's three pictures by direction, sizes its frame from the normal one, and on
 * a press shows the new state within a window hold before returning.
 */
#include "surfaceapp/draw/CArrowButton.h"

#include "surfaceapp/draw/CQDImageCache.h"
#include "surfaceapp/draw/CQDWindow.h"

namespace {

struct ArrowPictures {
    uint32_t normal, pressed, disabled;
};

// Up, down, left, right.
constexpr ArrowPictures kPictures[] = {{64, 66, 67}, {68, 70, 71}, {72, 73, 74}, {75, 76, 77}};

}  // namespace

void CArrowButton::Create(tDrawPoint position, CQDView& parent, uint32_t flags, uint32_t direction)
{
    CQDImageCache* cache = GetImageCache();
    direction_ = direction;
    // The direction is the table index, so the rows must stay in the order of the direction
    // constants: 1 takes 68, 70 and 71. A number above kRight uses the kUp row, though direction_
    // keeps it as given.
    const ArrowPictures& pictures = kPictures[direction <= kRight ? direction : kUp];
    SetImages(pictures.normal, pictures.pressed, pictures.disabled, 0);
    const CQDImageCache::Size size = cache->GetImageSize(uint16_t(pictures.normal));
    const tDrawRect frame{position.x, position.y, size.width, size.height};
    CreateIn(parent, frame, flags | 1u);
    MarkCreated();
    InvalidateRect(GetBounds());
}

void CArrowButton::OnMouseDown(tDrawPoint, uint32_t keys)
{
    if (GetState() == kDisabled)
        return;
    Press(keys);
    CQDWindow* window = GetQDWindow();
    if (window == nullptr)
        return;
    // The pressed picture reaches the screen before the press returns.
    window->BeginHold();
    OnPress();
    window->UpdateNowAndWait();
    window->EndHold();
    window->Update(true);
}
