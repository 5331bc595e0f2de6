/*
 * Draws one button of a menu as a picture picked by shape and state, with its text in a child
 * view. SetShape and SetState both go through SetLook, which works out the pictures and asks for a
 * redraw when something changed; OnDraw then shows the one GetImage picks. A press turns the
 * button to kPressed and hands its index to the owning menu, and the release selects the menu's
 * button of that index. The look, the text and the flags are guarded by lock_.
 */
#include "surfaceapp/units/control/CMenuButtonView.h"

#include <utility>

#include "surfaceapp/draw/CQDGraphicsContext.h"
#include "surfaceapp/draw/CQDImageCache.h"
#include "surfaceapp/draw/CQDWindow.h"
#include "surfaceapp/draw/CQV2ViewlessTextDisplay.h"
#include "surfaceapp/units/control/CLCDFixedMenuView.h"

namespace {

// The label's box inside the button.
constexpr tDrawRect kLabelFrame{4, 12, 100, 22};

}  // namespace

CMenuButtonView::CMenuButtonView() = default;

CMenuButtonView::~CMenuButtonView() = default;

std::array<uint16_t, 4> CMenuButtonView::ImagesOf(int32_t shape)
{
    // Three pictures a shape, normal, pressed and selected; state 3 shows
    // the normal one.
    const auto first = uint16_t(16 + 3 * (shape < kLeftEnd || shape > kRightEnd ? kMiddle : shape));
    // A shape of value 2, when within the range, gives 22, 23, 24 and again 22.
    return {first, uint16_t(first + 1), uint16_t(first + 2), first};
}

void CMenuButtonView::Create(tDrawPoint position, CQDView& parent, uint32_t flags)
{
    CreateIn(parent, {position.x, position.y, kWidth, kHeight}, flags | 1u);
    auto label = std::make_unique<CQV2ViewlessTextDisplay>(this);
    label->SetFrame(kLabelFrame);
    label->SetFontSlot(kLabelFontSlot);
    label->SetBackgroundColor(kLabelBackground);
    label->transparent = true;
    label->alignment = CQDGraphicsContext::kAlignCentre;
    label->centreVertically = true;
    {
        KyScopedLock held(lock_);
        // A text set before Create was kept in text_ and reaches the label here.
        label->SetTextUtf8(text_.c_str());
        created_ = true;
    }
    // The pointer is fetched before the move, after which the label belongs to the child list.
    label_ = label.get();
    AddChild(std::move(label));
    Invalidate();
}

bool CMenuButtonView::IsCreated() const
{
    KyScopedLock held(lock_);
    return created_;
}

void CMenuButtonView::SetShape(int32_t shape)
{
    SetLook(shape, GetState());
}

void CMenuButtonView::SetLook(int32_t shape, int32_t state)
{
    {
        // A look that stays as it is draws nothing again: the menu sets
        // every button's state on each press.
        KyScopedLock held(lock_);
        // The pictures are compared too, so a matching shape and state do not end the call while
        // images_ still holds other numbers.
        const std::array<uint16_t, 4> images = ImagesOf(shape);
        if (shape_ == shape && state_ == state && images_ == images)
            return;
        shape_ = shape;
        state_ = state;
        images_ = images;
        changed_ = true;
    }
    Invalidate();
}

void CMenuButtonView::SetText(const std::string& text)
{
    {
        KyScopedLock held(lock_);
        text_ = text;
        changed_ = true;
    }
    if (label_ != nullptr)
        label_->SetTextUtf8(text.c_str());
    Invalidate();
}

std::string CMenuButtonView::GetText() const
{
    KyScopedLock held(lock_);
    return text_;
}

void CMenuButtonView::SetState(int32_t state)
{
    int32_t shape = kMiddle;
    {
        KyScopedLock held(lock_);
        // The shape is copied out so that lock_ is free again when SetLook takes it.
        shape = shape_;
    }
    SetLook(shape, state);
}

int32_t CMenuButtonView::GetState() const
{
    KyScopedLock held(lock_);
    return state_;
}

uint16_t CMenuButtonView::GetImage() const
{
    KyScopedLock held(lock_);
    // A state outside kNormal to kOther would index past the four pictures, so it falls back to
    // the normal one.
    return images_[size_t(state_ >= kNormal && state_ <= kOther ? state_ : kNormal)];
}

bool CMenuButtonView::IsPressed() const
{
    KyScopedLock held(lock_);
    return pressed_;
}

void CMenuButtonView::DrawNow()
{
    CQDWindow* window = GetQDWindow();
    if (window == nullptr)
        return;
    Invalidate();
    window->RequestDraw(false);
}

void CMenuButtonView::OnDraw(CQDGraphicsContext& gc, const tDrawRect& /*clip*/)
{
    if (!IsShown())
        return;
    const uint16_t id = GetImage();
    gc.SaveState();
    if (CQDImageCache* cache = GetImageCache()) {
        if (const std::shared_ptr<CQDImage> image = cache->GetImage(id))
            gc.DrawImage(*image, GetBounds(), 1.0f);
    }
    gc.RestoreState();
    // Reached even when no cache or picture was found; a hidden button returns above and keeps
    // changed_ as it is.
    KyScopedLock held(lock_);
    changed_ = false;
}

void CMenuButtonView::OnMouseDown(tDrawPoint /*point*/, uint32_t /*keys*/)
{
    // The menu's SelectItem lets go of the hold taken here, so it is taken
    // only when there is a menu to let go of it.
    CQDWindow* window = owner_ != nullptr ? GetQDWindow() : nullptr;
    if (window != nullptr)
        window->BeginHold();
    SetState(kPressed);
    {
        KyScopedLock held(lock_);
        pressed_ = true;
        changed_ = true;
    }
    // Called with lock_ free, because the menu sets its buttons' states in turn and SetState takes
    // that lock.
    if (owner_ != nullptr)
        owner_->SelectItem(index_);
    Invalidate();
}

void CMenuButtonView::OnMouseUp(tDrawPoint /*point*/, uint32_t /*keys*/)
{
    {
        KyScopedLock held(lock_);
        pressed_ = false;
    }
    if (owner_ == nullptr)
        return;
    // The menu is asked for the button by index, and the answer may be null or a button not yet
    // created.
    CMenuButtonView* mine = owner_->GetButton(index_);
    if (mine != nullptr && mine->IsCreated())
        mine->SetState(kSelected);
}
