// CQV2ViewlessTextDisplay: one box of text inside a view: its font (a slot
// of the font cache or its own), colours, alignment, wrapping, a line
// limit, a border, and fitting by cutting characters off the end.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/KyThreadSafety.h"
#include "surfaceapp/draw/CQDFont.h"
#include "surfaceapp/draw/CQV2ViewlessBase.h"

class CQV2ViewlessTextDisplay : public CQV2ViewlessBase {
public:
    static constexpr float kTextOffset = 6.0f;
    static constexpr uint32_t kDarkText = 0xFF191919u;
    static constexpr uint32_t kLightText = 0xFFFFFFFFu;
    // Of borderMode; any other value but 0 draws solid.
    enum Border : uint32_t { kNoBorder = 0, kDottedBorder = 1, kSolidBorder = 2 };

    explicit CQV2ViewlessTextDisplay(CQDView* owner = nullptr);

    // The text, cut to maxLines lines unless that is -1; fitted at the next
    // drawing.
    void SetTextUtf8(const char* text);
    void SetText(const char16_t* text);
    std::u16string GetText();
    // The text as last drawn, after fitting.
    std::u16string GetShownText();

    // Its own font from the face (with " BOLD" and " ITALIC" in any case)
    // at size pixels, white; from now on it draws with it, not the slot.
    void SetFont(const std::string& face, uint16_t size);
    // As SetFont, the colour dark on a bright background, else white (the
    // background is not stored).
    void SetFontAutoColor(const std::string& face, uint16_t size, uint32_t background);
    // The own font's face when installed.
    void SetFontFace(const std::u16string& face);
    void SetFontSize(float size);
    // The own font's style (CQDFont's numbers).
    void SetFontStyle(uint32_t style);
    void SetTextColor(uint32_t argb);
    void SetBackgroundColor(uint32_t argb);
    // The font cache's slot, with its alignment and wrap mode (0 and 0
    // outside 1 to 42); the own font stays chosen once SetFont made it so.
    virtual void SetFontSlot(uint16_t slot);
    uint16_t GetFontSlot() const { return fontSlot_; }

    void Draw(CQDGraphicsContext& gc, const tDrawRect& clip) override;
    // Looks the same as Draw.
    virtual void DrawVariant(CQDGraphicsContext& gc, const tDrawRect& clip) { Draw(gc, clip); }
    // The shown text: the text, with fitting on cut (a character at a time
    // from the end) until it is no wider than the frame.
    void FitText(CQDGraphicsContext& gc);
    bool NeedsFit() const { return needsFit_.load(std::memory_order_acquire); }

    // Lines separated by runs of LF and CR; an empty text is one line.
    static size_t CountLines(const std::u16string& text);
    // The first count lines (at least one), their separators unchanged.
    static void LimitLines(std::u16string& text, int16_t count);

    // Set directly by the owner.
    uint32_t borderMode = kNoBorder;
    bool centreVertically = false;
    bool fitting = false;
    bool transparent = false;
    bool antialias = true;
    // Cleared by SetFont and SetFontAutoColor, from any thread.
    std::atomic<bool> useCacheSlot{true};
    bool lineSpacingFollowsSize = false;
    // With the own font: dark or light text by the background.
    bool autoColor = false;
    float lineSpacing = 0;
    int16_t maxLines = -1;
    uint32_t alignment = 0;
    uint32_t wrapMode = 0;

protected:
    // The font drawn with, and its pixel size.
    CQDFont& ChosenFont(float& pixels) KY_REQUIRES(lock_);
    void FitTextLocked(CQDGraphicsContext& gc) KY_REQUIRES(lock_);
    const std::u16string& ShownTextLocked() const KY_REQUIRES(lock_) { return shown_; }
    void SetNeedsFit(bool on) { needsFit_.store(on, std::memory_order_release); }

private:
    std::u16string text_ KY_GUARDED_BY(lock_);
    std::u16string shown_ KY_GUARDED_BY(lock_);
    std::string faceName_ KY_GUARDED_BY(lock_) = CQDFont::kFallbackFace;
    float fontSize_ KY_GUARDED_BY(lock_) = 9.0f;
    uint32_t fontStyle_ KY_GUARDED_BY(lock_) = CQDFont::kRegular;
    uint32_t textColour_ KY_GUARDED_BY(lock_) = kLightText;
    uint32_t background_ KY_GUARDED_BY(lock_) = 0xFF000000u;
    CQDFont ownFont_ KY_GUARDED_BY(lock_);
    std::atomic<bool> needsFit_{true};
    uint16_t fontSlot_ = 1;
};
