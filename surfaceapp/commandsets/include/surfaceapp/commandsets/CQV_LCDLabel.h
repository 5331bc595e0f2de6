// CQV_LCDLabel: the label of a key: the text it shows (its own, or the
// application's name for the key's control), the font size it is drawn in
// and, when it has one, its colour (red, green, blue).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>

class CQV_LCDLabel {
public:
    CQV_LCDLabel(std::u16string text, int32_t fontSize) : text_(std::move(text)), fontSize_(fontSize) {}

    // An application's control name laid out for a key: every run of blanks
    // and tabs, and every line break (line feed, or carriage return and line
    // feed) with the blanks and tabs around it, becomes one "\r\n".
    static std::u16string SplitLines(const std::u16string& text);

    // Text flag: the text is the label's own (else the application gives it).
    static constexpr int32_t kOwnText = 2;

    // Replaces the text the label shows; it is the label's own exactly when
    // flags hold kOwnText.
    void SetText(const std::u16string& text, int32_t flags)
    {
        text_ = text;
        flags_ = flags;
        ownText_ = (flags & kOwnText) != 0;
    }
    bool HasOwnText() const { return ownText_; }
    // The key's application switch was found (set by the key's smart-key area).
    void SetLinked(bool linked) { linked_ = linked; }
    bool IsLinked() const { return linked_; }
    const std::u16string& GetText() const { return text_; }
    int32_t GetFontSize() const { return fontSize_; }
    int32_t GetTextFlags() const { return flags_; }

    void SetColour(uint8_t red, uint8_t green, uint8_t blue)
    {
        colour_ = {red, green, blue};
        hasColour_ = true;
    }
    bool HasColour() const { return hasColour_; }
    // Red, green, blue; meaningful when HasColour.
    const std::array<uint8_t, 3>& GetColour() const { return colour_; }

private:
    std::u16string text_;
    int32_t fontSize_;
    int32_t flags_ = 0;
    std::array<uint8_t, 3> colour_{};
    bool hasColour_ = false;
    bool ownText_ = false;
    bool linked_ = false;
};
