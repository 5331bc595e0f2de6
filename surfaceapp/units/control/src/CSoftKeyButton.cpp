/*
 * Draws one soft key as a coloured button with a label and passes touches on to the unit's
 * physical key. The owner builds it with CreateKey, then fills it with text, font, colour and lit
 * state, or empties it with Clear; OnDraw derives the fill from these and the text colour from the
 * fill. Press and Release report to the hardware callback first and then let CQDButton do its
 * part. The colours and the face are kept under colourLock_.
 */
#include "surfaceapp/units/control/CSoftKeyButton.h"

#include "platform/KyText.h"
#include "surfaceapp/draw/CQDFont.h"
#include "surfaceapp/draw/CQDGraphicsContext.h"
#include "surfaceapp/draw/CQDImageCache.h"
#include "surfaceapp/draw/CQV2ViewlessTextDisplay.h"
#include "surfaceapp/units/base/SoftKeyLook.h"

namespace {

constexpr const char* kButtonFallbackFace = "Arial";
constexpr float kTextSize = 12.0f;

}  // namespace

CSoftKeyButton::CSoftKeyButton(HardwarePress press) : CSoftKeyShown(kIconAndText), press_(std::move(press)) {}

CSoftKeyButton::~CSoftKeyButton() = default;

void CSoftKeyButton::CreateKey(const tDrawRect& frame, CQDView& parent, int32_t id)
{
    Create(frame, parent, 1u << 30);
    // The ID doubles as the key number that Press and Release pass to press_.
    SetID(uint32_t(id));
    SetImages(kNormalImage, kPressedImage, kDisabledImage, 0);
    if (CQV2ViewlessTextDisplay* label = GetLabelView()) {
        // The label is inset by 2 on each side: a key of 100 by 50 gets a label of 96 by 46.
        label->SetFrame({2, 2, frame.width - 4, frame.height - 4});
        label->SetFontSize(kTextSize);
        label->fitting = true;
        label->transparent = true;
        label->centreVertically = true;
        label->alignment = CQDGraphicsContext::kAlignCentre;
    }
    SetLabelColor(0xFFFFFFFFu);
}

void CSoftKeyButton::SetText(const tString& text)
{
    SetLabelText(text.c_str());
}

void CSoftKeyButton::SetText(const std::string& text)
{
    SetLabelTextUtf8(text);
}

tString CSoftKeyButton::GetText()
{
    CQV2ViewlessTextDisplay* label = GetLabelView();
    return label != nullptr ? label->GetText() : tString();
}

void CSoftKeyButton::SetKeyFont(const std::string& face, uint16_t size)
{
    const std::string drawn = CQDFont::FamilyExists(face) ? face : kButtonFallbackFace;
    {
        KyScopedLock held(colourLock_);
        // The face in use is kept, not the one asked for, so a family that does not exist reads
        // back as the fallback.
        face_ = drawn;
    }
    if (CQV2ViewlessTextDisplay* label = GetLabelView())
        label->SetFont(drawn, size);
}

std::string CSoftKeyButton::GetKeyFace() const
{
    KyScopedLock held(colourLock_);
    return face_;
}

void CSoftKeyButton::SetColor(uint32_t argb)
{
    {
        KyScopedLock held(colourLock_);
        keyColour_ = argb;
    }
    SetLabelColor(SoftKeyLook::TextColour(argb, false));
    Invalidate();
}

uint32_t CSoftKeyButton::GetKeyColor() const
{
    KyScopedLock held(colourLock_);
    return keyColour_;
}

void CSoftKeyButton::SetPressedColor(uint32_t argb)
{
    KyScopedLock held(colourLock_);
    pressedColour_ = argb;
}

void CSoftKeyButton::Clear()
{
    SetText(tString());
    SetIcon({});
    ShowIcon(false);
    SetLit(false);
    // The key is disabled as well as emptied; whoever fills it again has to enable it, as
    // UpdateKey of the operation view does.
    SetEnabled(false);
    SetColor(kClearedColour);
}

uint32_t CSoftKeyButton::FillColour() const
{
    return SoftKeyLook::Fill(GetKeyColor(), GetState() == kPressed, IsLit());
}

uint32_t CSoftKeyButton::TextColour() const
{
    const State state = GetState();
    // Taken from the fill and not from the key's own colour, so the text follows a pressed or lit
    // key as well.
    return SoftKeyLook::TextColour(FillColour(), state == kPressed || state == kDisabled);
}

void CSoftKeyButton::OnDraw(CQDGraphicsContext& gc, const tDrawRect& clip)
{
    const tDrawRect bounds = GetBounds();
    gc.SaveState();
    gc.SetFillColor(0xFF000000u);
    gc.FillRect(bounds);
    gc.SetFillColor(FillColour());
    // A black edge of 1 stays visible round the fill: a key of 100 by 50 is filled over 98 by 48.
    gc.FillRect({bounds.x + 1, bounds.y + 1, bounds.width - 2, bounds.height - 2});
    if (CQDImageCache* cache = GetImageCache()) {
        const bool disabled = GetState() == kDisabled;
        // Disabled wins over lit. A pressed key gets no picture of its own here and shows by its
        // fill.
        const uint16_t id = uint16_t(disabled ? kDisabledImage : IsLit() ? kLitImage : kNormalImage);
        if (const auto image = cache->GetImage(id)) {
            if (disabled) {
                // The disabled picture keeps its own size, while the others are stretched to the
                // key.
                const auto size = cache->GetImageSize(id);
                gc.DrawImage(*image, {bounds.x, bounds.y, float(size.width), float(size.height)}, 1.0f);
            } else {
                gc.DrawImage(*image, bounds, 1.0f);
            }
        }
    }
    if (CQV2ViewlessTextDisplay* label = GetLabelView()) {
        if (GetDisplayMode() != kIconOnly) {
            label->SetTextColor(TextColour());
            label->Draw(gc, clip);
        }
    }
    gc.RestoreState();
}

void CSoftKeyButton::Press(uint32_t keys)
{
    if (GetState() == kDisabled)
        return;
    if (pressesHardware_ && press_)
        press_(int32_t(GetID()), true);
    CQDButton::Press(keys);
}

void CSoftKeyButton::Release(uint32_t keys)
{
    // A release with no press before it ends here, so the hardware gets no lone key-up.
    if (GetState() != kPressed)
        return;
    if (pressesHardware_ && press_)
        press_(int32_t(GetID()), false);
    CQDButton::Release(keys);
    Invalidate();
}
