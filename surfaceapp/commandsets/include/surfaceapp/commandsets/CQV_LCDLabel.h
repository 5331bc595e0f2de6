// CQV_LCDLabel: the label of a key as its entry stores it: the text it
// shows (its own, or the application's name for the key's control), the
// icon, font, size, colour, dim level and the layout of text and icon.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "surfaceapp/commandsets/CSerializable.h"

class CModifiable;

class CQV_LCDLabel : public CSerializable {
public:
    // Layouts.
    static constexpr int32_t kText = 0;
    static constexpr int32_t kTextOverIcon = 1;
    static constexpr int32_t kTextUnderIcon = 2;
    static constexpr int32_t kIcon = 3;
    static constexpr int32_t kDefaultDim = 15;
    // SetText flags: the text is the label's own; the change is not marked.
    static constexpr uint32_t kOwnText = 2;
    static constexpr uint32_t kUnmarked = 4;

    // A label as read from a file: the defaults, written only once read.
    CQV_LCDLabel();
    // A default label of a bank or wheel function: the defaults with text
    // and size, always written.
    CQV_LCDLabel(std::u16string text, float fontSize);
    ~CQV_LCDLabel() override;

    // An application's control name laid out for a key: every run of blanks
    // and tabs, and every line break (line feed, or carriage return and line
    // feed) with the blanks and tabs around it, becomes one "\r\n".
    static std::u16string SplitLines(const std::u16string& text);
    // Every "\r\n" as a backslash and the letter n, and back.
    static std::u16string EscapeLineBreaks(const std::u16string& text);
    static std::u16string UnescapeLineBreaks(const std::u16string& text);

    // The "Label" element of a label that is written (nothing otherwise); 0.
    int Serialize(CFileFormat& writer) override;
    // The "Label" element under the reader's cursor; the label is written
    // from then on. 0.
    int Deserialize(CFileFormat& reader) override;

    // Stores text; it is the label's own exactly when flags hold kOwnText;
    // the change is marked unless flags hold kUnmarked.
    void SetText(const std::u16string& text, uint32_t flags);
    bool HasOwnText() const { return ownText_; }
    const std::u16string& GetText() const { return text_; }
    uint32_t GetTextFlags() const { return flags_; }
    // The key's application switch was found (set by the key's smart-key area).
    void SetLinked(bool linked) { linked_ = linked; }
    bool IsLinked() const { return linked_; }

    const std::u16string& GetFont() const { return font_; }
    void SetFont(std::u16string font);
    float GetFontSize() const { return fontSize_; }
    void SetFontSize(float size);
    const std::u16string& GetIcon() const { return icon_; }
    void SetIcon(std::u16string icon);
    int32_t GetLayout() const { return layout_; }
    // A layout outside kText to kIcon is refused (false).
    bool SetLayout(int32_t layout);
    int32_t GetDim() const { return dim_; }
    void SetDim(int32_t dim);

    // A colour chosen for this label: red, green, blue, alpha.
    void SetColour(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha = 255);
    // A colour the label starts from that is not its own (not written).
    void SetDefaultColour(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha);
    bool HasColour() const { return customColour_; }
    // Red, green, blue, alpha.
    const std::array<uint8_t, 4>& GetColour() const { return colour_; }
    // The colour as the file word: alpha, blue, green, red from the top byte.
    uint32_t GetColourWord() const;

    bool IsWritten() const { return written_; }
    // Whether the key has a second state; cleared when its entry holds a
    // command that drives an application switch.
    bool HasSecondState() const { return secondState_; }
    void SetSecondState(bool secondState) { secondState_ = secondState; }

    // The entry that holds the label, to which changes are passed.
    void SetOwner(std::weak_ptr<CModifiable> owner) { owner_ = std::move(owner); }
    std::shared_ptr<CModifiable> LockOwner() const { return owner_.lock(); }
    void MarkModified();
    // Back to the defaults, each step marked.
    void ResetDefaults();

private:
    std::u16string font_ = u"Arial Bold";
    float fontSize_ = 12.0f;
    std::array<uint8_t, 4> colour_{0, 0, 178, 255};
    int32_t dim_ = kDefaultDim;
    std::u16string text_;
    std::u16string icon_;
    int32_t layout_ = kText;
    uint32_t flags_ = 0;
    bool written_ = false;
    bool secondState_ = true;
    bool ownText_ = false;
    bool customColour_ = false;
    bool linked_ = false;
    std::weak_ptr<CModifiable> owner_;
};
