/*
 * Draws a text in a frame, with optional background, border and outlines. The full text is kept
 * apart from the shown text, which a fit may shorten to the frame's width. Setters that affect the
 * measured width raise the fit flag, and the next Draw or FitText rebuilds the shown text, so that
 * lags behind until then. The font is either the display's own or a slot of the font cache, as
 * useCacheSlot says. lock_ guards the texts and the own font.
 */
#include "surfaceapp/draw/CQV2ViewlessTextDisplay.h"

#include <QString>

#include <cmath>

#include "surfaceapp/draw/CQDFontCache.h"
#include "surfaceapp/draw/CQDGraphicsContext.h"

namespace {

constexpr uint32_t kTextBoxAid = 0xFFFFFF00u;
constexpr uint32_t kFrameAid = 0xFFFF0000u;
constexpr float kLeftTrim = 3.0f;
constexpr float kTopTrim = 1.0f;

bool IsBreak(char16_t c)
{
    return c == u'\n' || c == u'\r';
}

std::string Utf8(const std::u16string& text)
{
    return QString::fromUtf16(text.data(), qsizetype(text.size())).toStdString();
}

std::u16string Utf16(const char* text)
{
    const QString converted = QString::fromUtf8(text == nullptr ? "" : text);
    return {reinterpret_cast<const char16_t*>(converted.utf16()), size_t(converted.size())};
}

// The text less its last character (both halves of a surrogate pair).
void DropLast(std::u16string& text)
{
    // The text must not be empty, as pop_back on an empty string is undefined.
    text.pop_back();
    if (!text.empty() && QChar::isHighSurrogate(text.back()))
        text.pop_back();
}

}  // namespace

CQV2ViewlessTextDisplay::CQV2ViewlessTextDisplay(CQDView* owner) : CQV2ViewlessBase(owner)
{
    SetTextOffset(kTextOffset);
    // SetTextOffset has marked the display dirty; a new one starts clean.
    SetDirty(false);
    KyScopedLock hold(lock_);
    CQDFontCache::InitFont(ownFont_, faceName_, CQDFont::kRegular, fontSize_, textColour_);
}

void CQV2ViewlessTextDisplay::SetTextUtf8(const char* text)
{
    {
        KyScopedLock hold(lock_);
        text_ = Utf16(text);
        // A limit of -1 means no limit. The stored text itself is cut, so raising maxLines later
        // does not bring the lost lines back.
        if (maxLines != -1)
            LimitLines(text_, maxLines);
    }
    SetNeedsFit(true);
    SetDirty(true);
}

void CQV2ViewlessTextDisplay::SetText(const char16_t* text)
{
    const std::u16string wide = text == nullptr ? std::u16string() : std::u16string(text);
    // Goes through the UTF-8 setter so that the line limit and both flags are handled in one
    // place.
    SetTextUtf8(Utf8(wide).c_str());
}

std::u16string CQV2ViewlessTextDisplay::GetText()
{
    KyScopedLock hold(lock_);
    return text_;
}

std::u16string CQV2ViewlessTextDisplay::GetShownText()
{
    KyScopedLock hold(lock_);
    // This is the result of the last fit; a text set since then is not in it yet.
    return shown_;
}

void CQV2ViewlessTextDisplay::SetFont(const std::string& face, uint16_t size)
{
    CQDFontCache* cache = GetFontCache();
    {
        KyScopedLock hold(lock_);
        cache->ApplyFace(ownFont_, face, int16_t(size));
    }
    // Without this ChosenFont would go on returning the cache slot, and the face just applied
    // would not be seen.
    useCacheSlot = false;
    SetNeedsFit(true);
}

void CQV2ViewlessTextDisplay::SetFontAutoColor(const std::string& face, uint16_t size, uint32_t background)
{
    CQDFontCache* cache = GetFontCache();
    {
        KyScopedLock hold(lock_);
        cache->ApplyFace(ownFont_, face, int16_t(size));
        // The colour is picked once, from the background passed in. With autoColor set, Draw picks
        // it again from the display's own background.
        ownFont_.SetColor(IsBrightColor(background) ? kDarkText : kLightText);
    }
    useCacheSlot = false;
    SetNeedsFit(true);
}

void CQV2ViewlessTextDisplay::SetFontFace(const std::u16string& face)
{
    {
        KyScopedLock hold(lock_);
        faceName_ = Utf8(face);
        // An unknown family leaves the font's face alone, though the name is still remembered.
        // Like the size and style setters below, this changes only the own font and does not
        // switch away from a cache slot.
        if (CQDFont::FamilyExists(faceName_))
            ownFont_.SetFace(faceName_);
        SetDirty(true);
    }
    SetNeedsFit(true);
}

void CQV2ViewlessTextDisplay::SetFontSize(float size)
{
    {
        KyScopedLock hold(lock_);
        if (size != fontSize_) {
            fontSize_ = size;
            // The sign is dropped for the font only: -12 gives 12 pixels, while fontSize_ keeps
            // -12 for the comparison above.
            ownFont_.SetPixelSize(std::fabs(size));
            SetDirty(true);
        }
    }
    SetNeedsFit(true);
}

void CQV2ViewlessTextDisplay::SetFontStyle(uint32_t style)
{
    {
        KyScopedLock hold(lock_);
        fontStyle_ = style;
        ownFont_.SetStyle(style);
        SetDirty(true);
    }
    SetNeedsFit(true);
}

void CQV2ViewlessTextDisplay::SetTextColor(uint32_t argb)
{
    KyScopedLock hold(lock_);
    textColour_ = argb;
    ownFont_.SetColor(argb);
    // No new fit is needed, because a colour does not change the text's width.
    SetDirty(true);
}

void CQV2ViewlessTextDisplay::SetBackgroundColor(uint32_t argb)
{
    KyScopedLock hold(lock_);
    background_ = argb;
    SetDirty(true);
}

void CQV2ViewlessTextDisplay::SetFontSlot(uint16_t slot)
{
    const CQDFontCache* cache = GetFontCache();
    // Takes over the slot's alignment and wrap mode at once, but its font is drawn with only while
    // useCacheSlot is set.
    fontSlot_ = slot;
    alignment = cache->GetAlignment(slot);
    wrapMode = cache->GetWrapMode(slot);
}

// Returns the font to draw with and its pixel size. The reference may point into the font cache,
// so a change made through it would reach that slot itself.
CQDFont& CQV2ViewlessTextDisplay::ChosenFont(float& pixels)
{
    if (useCacheSlot) {
        CQDFont& slot = GetFontCache()->GetFont(fontSlot_);
        pixels = slot.GetPixelSize();
        return slot;
    }
    pixels = ownFont_.GetPixelSize();
    return ownFont_;
}

void CQV2ViewlessTextDisplay::Draw(CQDGraphicsContext& gc, const tDrawRect&)
{
    const tDrawRect frame = GetFrame();
    gc.SaveState();
    gc.SetClip(frame);
    {
        KyScopedLock hold(lock_);
        if (!transparent) {
            gc.SetFillColor(background_);
            gc.FillRect(frame);
        }
        float pixels = 0;
        CQDFont& font = ChosenFont(pixels);
        // A slot's font is not recoloured, since it belongs to the cache; only the own font
        // follows the background.
        if (!useCacheSlot && autoColor)
            font.SetColor(IsBrightColor(background_) ? kDarkText : kLightText);
        gc.SetTextEffect(CQDGraphicsContext::kEffectNone);
        gc.SetTextEffectWidth(0);
        gc.SetWrapMode(wrapMode);
        gc.SetAntialias(antialias);
        tDrawRect box = GetTextRect();
        // Following the font size wins over a fixed spacing, and without either the parameter is
        // cleared so that an earlier value does not linger.
        if (lineSpacingFollowsSize)
            gc.SetTextParameter(pixels);
        else if (lineSpacing > 0)
            gc.SetTextParameter(lineSpacing);
        else
            gc.ClearTextParameter();
        gc.SetTextLineAlign(centreVertically ? CQDGraphicsContext::kAlignCentre : CQDGraphicsContext::kAlignNear);
        gc.SetLineLimit(centreVertically);
        if (outlineTextBox || outlineFrame) {
            gc.SaveState();
            gc.SetLineWidth(1);
            if (outlineTextBox) {
                gc.SetLineColor(kTextBoxAid);
                gc.DrawRect(box);
            }
            if (outlineFrame) {
                gc.SetLineColor(kFrameAid);
                gc.DrawRect(frame);
            }
            gc.RestoreState();
        }
        // The trims move the text after the outlines are drawn, so the text box outline shows the
        // untrimmed box. The left trim applies to alignment 0 only.
        if (topTrim)
            box.y -= kTopTrim;
        if (leftTrim && alignment == 0)
            box.x -= kLeftTrim;
        gc.SetTextAlign(alignment);
        gc.SelectFont(font);
        // The flag is checked as late as this so that the fit sees the final font. That font is
        // selected again afterwards, so the drawing does not depend on what measuring left behind.
        if (NeedsFit()) {
            gc.SaveState();
            FitTextLocked(gc);
            gc.RestoreState();
            gc.SelectFont(font);
        }
        gc.DrawTextInRect(Utf8(shown_), box);
    }
    if (borderMode != kNoBorder) {
        if (borderMode == kDottedBorder) {
            static constexpr float kDots[] = {1.0f, 1.0f};
            gc.SetLineDash(1.0f, kDots, 2, 0.0f);
        }
        // One less in each direction keeps the right and bottom lines inside the clip: a frame 100
        // wide at x 0 has its right line at 99.
        gc.DrawRect({frame.x, frame.y, frame.width - 1, frame.height - 1});
    }
    SetDirty(false);
    gc.RestoreState();
}

void CQV2ViewlessTextDisplay::FitText(CQDGraphicsContext& gc)
{
    KyScopedLock hold(lock_);
    FitTextLocked(gc);
}

// Rebuilds the shown text from the full one; the caller must hold lock_. Starting afresh each time
// lets characters dropped by an earlier fit come back when there is room.
void CQV2ViewlessTextDisplay::FitTextLocked(CQDGraphicsContext& gc)
{
    shown_ = text_;
    if (!fitting) {
        SetNeedsFit(false);
        return;
    }
    gc.SaveState();
    float pixels = 0;
    const std::string face = ChosenFont(pixels).GetFace();
    const float room = GetFrame().width;
    tDrawSize size;
    gc.MeasureTextWithFont(size, Utf8(shown_), face, pixels);
    // Drops one character at a time and measures again: at 10 pixels each, "ABCDE" in 35 goes from
    // 50 to 40 to 30 and leaves "ABC". The check for empty ends the loop when not even one
    // character fits.
    while (size.width > room && !shown_.empty()) {
        DropLast(shown_);
        gc.MeasureTextWithFont(size, Utf8(shown_), face, pixels);
    }
    gc.RestoreState();
    SetNeedsFit(false);
}

// A run of breaks counts as one, so blank lines are not counted: "a\r\n\nb" has 2 lines. An empty
// text has 1, and breaks at the end add none.
size_t CQV2ViewlessTextDisplay::CountLines(const std::u16string& text)
{
    size_t lines = 0;
    size_t at = 0;
    do {
        ++lines;
        while (at < text.size() && !IsBreak(text[at]))
            ++at;
        while (at < text.size() && IsBreak(text[at]))
            ++at;
    } while (at < text.size());
    return lines;
}

// Cuts the text after the given number of lines, counted as CountLines does; a count below 1 is
// taken as 1. For "a\n\nb\nc" and 2 the result is "a\n\nb".
void CQV2ViewlessTextDisplay::LimitLines(std::u16string& text, int16_t count)
{
    const size_t wanted = count < 1 ? 1 : size_t(count);
    if (CountLines(text) <= wanted)
        return;
    size_t lines = 0;
    size_t at = 0;
    size_t end = 0;
    while (lines < wanted) {
        while (at < text.size() && !IsBreak(text[at]))
            ++at;
        // The end is noted before the breaks are skipped, so the kept text has no break after its
        // last line.
        end = at;
        ++lines;
        while (at < text.size() && IsBreak(text[at]))
            ++at;
    }
    text.resize(end);
}
