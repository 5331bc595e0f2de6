/*
 * Shows a soft key as a flat tile with a fitted text and turns touches into key presses or plain
 * events. Create has to come first, since SetText and SetFont do nothing until the text view
 * exists. FillColour and TextColour work out the look from the content, enabled, pressed and lit
 * state, and OnDraw applies it. Touches take one of two paths: with reportTouches_ they are just
 * fired as events, otherwise Press and Release keep pressed_, tell the hardware and notify.
 */
#include "surfaceapp/units/control/CSoftKeyLabelView.h"

#include "platform/KyText.h"
#include "surfaceapp/draw/CQDFont.h"
#include "surfaceapp/draw/CQDGraphicsContext.h"
#include "surfaceapp/draw/CQV2ViewlessTextDisplay.h"
#include "surfaceapp/units/base/SoftKeyLook.h"

namespace {

constexpr const char* kTileFallbackFace = "Arial";

}  // namespace

CSoftKeyLabelView::CSoftKeyLabelView(HardwarePress press) : CSoftKeyShown(kTextOnly), press_(std::move(press)) {}

CSoftKeyLabelView::~CSoftKeyLabelView() = default;

void CSoftKeyLabelView::Create(const tDrawRect& frame, CQDView& parent, uint32_t flags)
{
    CreateIn(parent, frame, flags | 1u);
    auto text = std::make_unique<CQV2ViewlessTextDisplay>(this);
    text->SetFrame({2, 2, frame.width - 4, frame.height - 4});
    text->transparent = true;
    text->centreVertically = true;
    text->fitting = true;
    text->alignment = CQDGraphicsContext::kAlignCentre;
    // Taken before the move; the child list owns the view from then on.
    text_ = text.get();
    AddChild(std::move(text));
    created_ = true;
}

void CSoftKeyLabelView::SetText(const tString& text)
{
    if (text_ != nullptr)
        text_->SetText(text.c_str());
}

void CSoftKeyLabelView::SetText(const std::string& text)
{
    SetText(KyWideString(text));
}

tString CSoftKeyLabelView::GetText() const
{
    return text_ != nullptr ? text_->GetText() : tString();
}

void CSoftKeyLabelView::SetFont(const std::string& face, uint16_t size)
{
    if (text_ != nullptr)
        text_->SetFont(CQDFont::FamilyExists(face) ? face : kTileFallbackFace, size);
}

void CSoftKeyLabelView::SetColor(uint32_t argb)
{
    // Stores the colour without asking for a redraw; a caller that wants it seen has to invalidate
    // the tile.
    KyScopedLock held(colourLock_);
    colour_ = argb;
}

uint32_t CSoftKeyLabelView::GetColor() const
{
    KyScopedLock held(colourLock_);
    return colour_;
}

void CSoftKeyLabelView::SetImages(uint32_t normal, uint32_t lit, uint32_t disabled)
{
    images_[0] = normal;
    images_[1] = lit;
    images_[2] = disabled;
}

void CSoftKeyLabelView::Clear()
{
    SetText(tString());
    SetIcon({});
    ShowIcon(false);
    hasContent_ = false;
    SetLit(false);
    pressed_ = false;
    SetColor(kClearedColour);
}

uint32_t CSoftKeyLabelView::FillColour() const
{
    // Checked ahead of pressed and lit, so an empty or disabled tile keeps the empty fill in those
    // states too.
    if (!hasContent_ || !enabled_)
        return SoftKeyLook::kEmptyColour;
    return SoftKeyLook::Fill(GetColor(), pressed_, IsLit());
}

uint32_t CSoftKeyLabelView::TextColour() const
{
    return SoftKeyLook::TextColour(FillColour(), !hasContent_ || pressed_);
}

void CSoftKeyLabelView::OnDraw(CQDGraphicsContext& gc, const tDrawRect& /*clip*/)
{
    gc.SetFillColor(FillColour());
    gc.FillRect(GetBounds());
    // The shade goes over the fill, for an empty tile just as for a lit one.
    if (IsLit() || !hasContent_) {
        gc.SetFillColor(SoftKeyLook::kShade);
        gc.FillRect(GetBounds());
    }
    if (text_ != nullptr) {
        const bool textShown = GetDisplayMode() != kIconOnly;
        text_->Show(textShown);
        text_->SetTextColor(TextColour());
    }
}

void CSoftKeyLabelView::Fire(tQDEvent event, uint32_t keys)
{
    // The record lives in this stack frame, so a handler may read it during the call but not keep
    // its address.
    CQDEventInfo info;
    info.first = static_cast<uint32_t>(key_);
    info.shift = keys & kKeyShift;
    FireEvent(events_, this, &info, event);
}

void CSoftKeyLabelView::Press(bool notify)
{
    pressed_ = true;
    Invalidate();
    // suppressHardware_ holds back the report while the look and the event go on as usual.
    if (touchToHardware_ && !suppressHardware_ && press_)
        press_(key_, true);
    if (notify)
        Fire(kPressed, 0);
}

void CSoftKeyLabelView::Release(bool notify)
{
    if (touchToHardware_ && !suppressHardware_ && press_)
        press_(key_, false);
    // Fired before pressed_ is cleared, so a handler still finds the key pressed.
    if (notify)
        Fire(kReleased, 0);
    pressed_ = false;
    Invalidate();
}

void CSoftKeyLabelView::OnMouseDown(tDrawPoint, uint32_t keys)
{
    if (reportTouches_) {
        Fire(kPressed, keys);
        return;
    }
    // A tile without content ignores the touch and stays unpressed.
    if (touchToHardware_ && hasContent_)
        Press(true);
}

void CSoftKeyLabelView::OnMouseUp(tDrawPoint, uint32_t /*keys*/)
{
    if (reportTouches_ || !pressed_)
        return;
    Release(true);
}

void CSoftKeyLabelView::OnDoubleClick(tDrawPoint, uint32_t keys)
{
    if (reportTouches_)
        Fire(kThirdTouch, keys);
}
