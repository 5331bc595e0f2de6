/*
 * Keeps a push button's state, colours, images and label, paints them and reports presses. Setters
 * store a value and then go through MarkDirty, which invalidates the view; DrawButton later paints
 * from the stored values and clears the mark. Press and Release move the state and fire events to
 * the connected callback. stateLock_ covers the state and the dirty mark, colourLock_ the colours;
 * where both are held, stateLock_ is taken first. The label exists only after Create, and Refresh
 * does nothing before it.
 */
#include "surfaceapp/draw/CQDButton.h"

#include <algorithm>
#include <memory>

#include <QString>

#include "platform/KyThread.h"
#include "surfaceapp/draw/CQDGraphicsContext.h"
#include "surfaceapp/draw/CQDImageCache.h"
#include "surfaceapp/draw/CQDWindow.h"
#include "surfaceapp/draw/CQV2ViewlessTextDisplay.h"
#include "surfaceapp/draw/src/CQDImage.h"

// Scales red, green and blue and keeps alpha as it is. A channel stops at full: 200 with factor 2
// gives about 1.57, held at 1, so 255.
uint32_t ScaledColour(uint32_t argb, float factor)
{
    const auto channel = [argb, factor](int shift) {
        const float value = std::min(1.0f, float((argb >> shift) & 0xFFu) / 255.0f * factor);
        return uint32_t(value * 255.0f) << shift;
    };
    return (argb & 0xFF000000u) | channel(16) | channel(8) | channel(0);
}

CQDButton::CQDButton() = default;

CQDButton::~CQDButton() = default;

void CQDButton::Create(const tDrawRect& frame, CQDView& parent, uint32_t flags)
{
    CreateIn(parent, frame, flags);
    label_ = std::make_unique<CQV2ViewlessTextDisplay>(this);
    MarkDirty();
    // The anchor makes the frame's y the bottom edge: a button 40 high gets y = 20 + 11 = 31, so
    // the label covers 9 to 31.
    label_->SetBottomAnchored(true);
    // With the bottom anchor: a box of 22 pixels centred down the button.
    label_->SetFrame({0, frame.height * 0.5f + kLabelHeight * 0.5f, frame.width, kLabelHeight});
    label_->transparent = true;
    created_ = true;
    if (!suppressInvalidation)
        Invalidate();
}

void CQDButton::CreateButton(CQDView& parent, const tDrawRect& frame, int32_t id, const std::string& label)
{
    // Has to come first, since it makes label_, which the lines below use without a check.
    Create(frame, parent);
    SetID(uint32_t(id));
    label_->SetFont(CQDFont::kFallbackFace, 12);
    label_->alignment = CQDGraphicsContext::kAlignCentre;
    CentreLabelVertically();
    SetLabelTextUtf8(label);
    SetBackgroundColor(kNormalBackground);
}

void CQDButton::ConnectEvent(tQDEventCallback callback)
{
    CQDView::ConnectEvent(events_, std::move(callback));
}

void CQDButton::SetLabelText(const char16_t* text)
{
    if (!label_)
        return;
    label_->SetText(text);
    // Reads the text back from the label, so that labelText_ holds in UTF-8 what the label holds.
    // Without a label the call leaves labelText_ alone, unlike SetLabelTextUtf8.
    const std::u16string wide = label_->GetText();
    labelText_ = QString::fromUtf16(wide.data(), qsizetype(wide.size())).toStdString();
    MarkDirty();
}

void CQDButton::SetLabelTextUtf8(const std::string& text)
{
    labelText_ = text;
    if (label_)
        label_->SetTextUtf8(text.c_str());
    MarkDirty();
}

void CQDButton::SetLabelFontSlot(uint16_t slot)
{
    fontSlot_ = slot;
    if (label_)
        label_->SetFontSlot(slot);
    MarkDirty();
}

void CQDButton::SetStyleCode(uint16_t code)
{
    styleCode_ = code;
    MarkDirty();
}

void CQDButton::SetLabelColor(uint32_t argb)
{
    labelColour_ = argb;
    if (label_)
        label_->SetTextColor(argb);
    MarkDirty();
}

void CQDButton::CentreLabelVertically()
{
    if (label_) {
        label_->centreVertically = true;
        label_->SetDirty(true);
    }
    MarkDirty();
}

void CQDButton::SetColor(uint32_t argb)
{
    {
        // The lock ends before MarkDirty takes stateLock_. DrawButton takes stateLock_ and then
        // colourLock_, so holding this one across MarkDirty would reverse the order and could
        // deadlock with a draw.
        KyScopedLock hold(colourLock_);
        colour_ = argb;
        darker_ = ScaledColour(argb, kDarker);
        colourFill_ = true;
    }
    MarkDirty();
}

uint32_t CQDButton::GetColor() const
{
    KyScopedLock hold(colourLock_);
    return colour_;
}

uint32_t CQDButton::GetDarkerColor() const
{
    KyScopedLock hold(colourLock_);
    return darker_;
}

void CQDButton::ClearColor()
{
    {
        KyScopedLock hold(colourLock_);
        // Only the fill is switched off; GetColor and GetDarkerColor still answer the last colours
        // set.
        colourFill_ = false;
    }
    MarkDirty();
}

void CQDButton::SetBackgroundColor(uint32_t argb)
{
    SetColor(argb);
    // Chooses the label colour by the brightness of the background, so a label colour set earlier
    // is replaced; call SetLabelColor afterwards to keep another.
    SetLabelColor(IsBrightColor(argb) ? kDarkLabel : kLightLabel);
}

void CQDButton::SetImages(uint32_t normal, uint32_t pressed, uint32_t disabled, uint32_t selected)
{
    normalImage_ = normal;
    pressedImage_ = pressed;
    disabledImage_ = disabled;
    selectedImage_ = selected;
    MarkDirty();
}

void CQDButton::SetOverlayImage(uint32_t id)
{
    overlayImage_ = id;
    MarkDirty();
}

CQDButton::State CQDButton::GetState() const
{
    KyScopedLock hold(stateLock_);
    return state_;
}

bool CQDButton::IsDirty() const
{
    KyScopedLock hold(stateLock_);
    return dirty_;
}

void CQDButton::SetEnabled(bool enabled)
{
    {
        KyScopedLock hold(stateLock_);
        enabled_ = enabled;
        // A button held down isn't disabled at once: the wish is noted and OnRelease carries it
        // out. Enabling again before the release cancels it.
        if (!enabled && pressing_)
            disablePending_ = true;
        else if (!enabled)
            state_ = kDisabled;
        else {
            disablePending_ = false;
            state_ = pressing_ ? kPressed : kNormal;
        }
    }
    MarkDirty();
}

void CQDButton::SetState(State state)
{
    {
        KyScopedLock hold(stateLock_);
        // Defers as SetEnabled does. The state hasn't changed yet, so there is nothing to repaint;
        // OnRelease marks the button dirty later.
        if (state == kDisabled && pressing_) {
            disablePending_ = true;
            return;
        }
        state_ = state;
    }
    MarkDirty();
}

void CQDButton::SetSelected(bool selected)
{
    selected_ = selected;
    MarkDirty();
}

void CQDButton::MarkDirty()
{
    KyScopedLock hold(stateLock_);
    // The mark is set even when the button is hidden or invalidation is suppressed, so a later
    // Refresh still finds the change.
    dirty_ = true;
    if (!IsHidden() && !suppressInvalidation)
        Invalidate(0);
}

void CQDButton::Fire(tQDEvent code, uint32_t keys)
{
    // Of the keys, only the shift bit reaches the callback.
    CQDEventInfo info{0, keys & CQDView::kKeyShift};
    FireEvent(events_, this, &info, code);
}

void CQDButton::OnPress()
{
    {
        KyScopedLock hold(stateLock_);
        pressing_ = true;
        state_ = kPressed;
    }
    MarkDirty();
    if (CQDWindow* window = GetQDWindow())
        window->Update(false);
}

void CQDButton::OnRelease()
{
    {
        KyScopedLock hold(stateLock_);
        pressing_ = false;
        // A deferred disable wins over the return to normal. A button disabled by SetState stays
        // so.
        if (disablePending_) {
            disablePending_ = false;
            state_ = kDisabled;
        } else if (state_ != kDisabled) {
            state_ = kNormal;
        }
    }
    MarkDirty();
}

void CQDButton::Press(uint32_t keys)
{
    if (GetState() == kDisabled)
        return;
    OnPress();
    Fire(kQDEventPressed, keys);
}

void CQDButton::Release(uint32_t keys)
{
    // Runs before the state is tested, so a disable deferred during the press has taken effect by
    // then and no released event follows it.
    OnRelease();
    if (GetState() != kDisabled)
        Fire(kQDEventReleased, keys);
}

void CQDButton::OnDoubleClick(tDrawPoint, uint32_t)
{
    CQDEventInfo info;
    FireEvent(events_, this, &info, kQDEventDoubleClicked);
}

void CQDButton::OnDraw(CQDGraphicsContext& gc, const tDrawRect&)
{
    // The window draws on the main thread only.
    if (!IsHidden())
        DrawButton(gc);
}

void CQDButton::DrawButton(CQDGraphicsContext& gc)
{
    // Held for the whole drawing, so the state can't change between choosing the image and
    // clearing dirty_; a setter on another thread waits and marks the button dirty again
    // afterwards.
    KyScopedLock hold(stateLock_);
    CQDImageCache* cache = GetImageCache();
    const tDrawRect bounds = GetBounds();
    gc.SaveState();
    gc.SetFillColor(0xFF000000u);
    gc.FillRect(bounds);
    const bool highlighted = selected_ || state_ != kNormal;
    // Pressed and disabled come before selected: a selected button held down shows pressedImage_.
    // A selected image of 0 falls back to the normal one, and an id above 0xFFFF draws no image.
    const uint32_t id = state_ == kPressed                   ? pressedImage_
                        : state_ == kDisabled                ? disabledImage_
                        : highlighted && selectedImage_ != 0 ? selectedImage_
                                                             : normalImage_;
    // Held for the drawing, whatever a change of brightness does.
    const std::shared_ptr<CQDImage> image = id <= 0xFFFFu ? cache->GetImage(uint16_t(id)) : nullptr;
    const std::shared_ptr<CQDImage> overlay =
        overlayImage_ != 0 && overlayImage_ <= 0xFFFFu ? cache->GetImage(uint16_t(overlayImage_)) : nullptr;
    {
        KyScopedLock colours(colourLock_);
        // The overlay goes down first; the colour fill and then the state's image are painted over
        // it.
        if (overlay) {
            gc.SaveState();
            gc.DrawImage(*overlay, bounds, 1.0f);
        }
        if (colourFill_) {
            // Highlighted covers selected, pressed and disabled, so all three use the darker
            // shade.
            gc.SetFillColor(highlighted ? darker_ : colour_);
            gc.FillRect(bounds);
        }
        if (overlay)
            gc.RestoreState();
        if (image)
            gc.DrawImage(*image, bounds, 1.0f);
    }
    if (label_) {
        if (highlighted)
            label_->DrawVariant(gc, bounds);
        else
            label_->Draw(gc, bounds);
    }
    gc.RestoreState();
    drawnOnce_ = true;
    dirty_ = false;
}

void CQDButton::Refresh(bool force)
{
    if (created_ && (IsDirty() || force))
        RedrawNow(force);
}

void CQDButton::RedrawNow(bool force)
{
    // Off the main thread this returns with the dirty mark kept, so a later Refresh on the main
    // thread can still draw. Force passes over the dirty test, but not over the thread or hidden
    // tests.
    if (!KyThread::IsMainThread() || (!IsDirty() && !force) || IsHidden())
        return;
    CQDWindow* window = GetQDWindow();
    if (window == nullptr)
        return;
    Invalidate(0);
    window->RequestDraw(false);
}
