/*
 * Draws one button from two separate keys: kind_ and the state pick the picture, while the id
 * picks the label. A press moves the state to pressed and fires the event, and the release moves
 * it to selected. Going back to normal is left to whoever calls SetState.
 */
#include "CTrackScreenOperationButton.h"

#include <array>

#include "surfaceapp/draw/CQDGraphicsContext.h"
#include "surfaceapp/draw/CQDImageCache.h"
#include "surfaceapp/draw/CQDWindow.h"
#include "surfaceapp/draw/CQV2ViewlessTextDisplay.h"

namespace {

constexpr uint16_t kOperationLabelFont = 25;
// By kind ("SOLO", "REC", "MUTE", "SEL", "BANK"): normal, pressed,
// selected.
constexpr std::array<std::array<uint16_t, 3>, 5> kImages{{
    {48, 50, 49},
    {42, 44, 43},
    {39, 41, 40},
    {45, 47, 46},
    {36, 38, 37},
}};

}  // namespace

CTrackScreenOperationButton::CTrackScreenOperationButton(uint16_t kind)
    : label_(std::make_unique<CQV2ViewlessTextDisplay>(this)), kind_(kind)
{}

CTrackScreenOperationButton::~CTrackScreenOperationButton() = default;

void CTrackScreenOperationButton::Create(tDrawPoint position, CQDView& parent, uint32_t flags)
{
    CreateIn(parent, {position.x, position.y, kSize, kSize}, flags | 1u);
    label_->SetFrame({9, 32, 40, 28});
    label_->SetBottomAnchored(true);
    label_->SetFontSlot(kOperationLabelFont);
    label_->transparent = true;
    label_->SetTextOffset(2.0f);
    // Uses the id held at this moment; a later SetID replaces the text.
    label_->SetTextUtf8(LabelOf(GetID()));
    created_.store(true);
}

const char* CTrackScreenOperationButton::LabelOf(uint32_t id)
{
    switch (id) {
        case 1:
            return "REC";
        case 2:
            return "MUTE";
        case 3:
            return "SEL";
        case 4:
            return "BANK";
        default:
            return "SOLO";
    }
}

void CTrackScreenOperationButton::SetID(uint32_t id)
{
    CQDView::SetID(id);
    label_->SetTextUtf8(LabelOf(id));
}

// Kind 2 in state kPressed (1) gives 41. A kind or state outside the table gives 0 instead of
// reading past it.
uint16_t CTrackScreenOperationButton::ImageOf(uint16_t kind, int32_t state)
{
    if (kind >= kImages.size() || state < kNormal || state > kSelected)
        return 0;
    return kImages[kind][size_t(state)];
}

void CTrackScreenOperationButton::SetState(int32_t state)
{
    // The exchange stores and compares in one step, so an unchanged state causes no redraw.
    if (state_.exchange(state) == state)
        return;
    Invalidate();
}

void CTrackScreenOperationButton::OnDraw(CQDGraphicsContext& gc, const tDrawRect&)
{
    if (IsHidden())
        return;
    const tDrawRect all = GetBounds();
    gc.SaveState();
    // The black fill is what shows behind the label when the cache has no image.
    gc.SetFillColor(0xFF000000u);
    gc.FillRect(all);
    if (const std::shared_ptr<CQDImage> image = GetImageCache()->GetImage(ImageOf(kind_, state_.load())))
        gc.DrawImage(*image, all, 1.0f);
    label_->Draw(gc, all);
    gc.RestoreState();
}

void CTrackScreenOperationButton::OnMouseDown(tDrawPoint, uint32_t)
{
    pressed_.store(true);
    // A disabled button still records pressed_, but keeps its state and fires nothing.
    if (disabled_.load())
        return;
    SetState(kPressed);
    if (CQDWindow* window = GetQDWindow())
        window->RequestDraw(false);
    // The event carries no info, so listeners must accept a null pointer. The state is already
    // kPressed when they run.
    FireEvent(events_, this, nullptr, kQDEventPressed);
}

void CTrackScreenOperationButton::OnMouseUp(tDrawPoint, uint32_t)
{
    pressed_.store(false);
    if (!disabled_.load())
        SetState(kSelected);
}
