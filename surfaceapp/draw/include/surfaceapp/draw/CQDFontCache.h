// CQDFontCache: the process-wide default font and the 42 numbered font
// slots (face, style, pixel size, colour, alignment and wrap mode) that the
// screens' text names by number, and the turning of a face name with style
// suffixes into a font.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "surfaceapp/draw/CQDFont.h"

// Whether dark text reads better on the colour: the mean of its red, green
// and blue (each 0 to 1) is at least 0.65; alpha plays no part.
bool IsBrightColor(uint32_t argb);

class CQDFontCache {
public:
    static constexpr uint32_t kWhite = 0xFFFFFFFFu;
    static constexpr uint32_t kDarkGrey = 0xFF191919u;
    static constexpr uint32_t kYellow = 0xFFFFFF00u;
    static constexpr uint32_t kBlack = 0xFF000000u;
    static constexpr uint32_t kFirstSlot = 1;
    static constexpr uint32_t kLastSlot = 42;
    enum Alignment : uint32_t { kAlignLeft = 0, kAlignCentre = 1, kAlignRight = 2 };
    enum Wrap : uint32_t { kOneLine = 0, kWrapWords = 1, kWrapAnywhere = 2 };

    CQDFontCache();
    ~CQDFontCache();
    CQDFontCache(const CQDFontCache&) = delete;
    CQDFontCache& operator=(const CQDFontCache&) = delete;

    // The font of slot 1 to 42; any other number gives the default font.
    CQDFont& GetFont(uint32_t slot);
    CQDFont& GetDefaultFont() { return *defaultFont_; }
    // The slot's alignment and wrap mode; 0 and 0 outside 1 to 42.
    uint32_t GetAlignment(uint32_t slot) const;
    uint32_t GetWrapMode(uint32_t slot) const;

    // Gives font a white colour, a pixel size of |size| and the face named
    // by face less its first " ITALIC" and " BOLD" (in any case), in the
    // style they ask; a face not installed takes the default font's face
    // and style instead.
    void ApplyFace(CQDFont& font, const std::string& face, int16_t size) const;
    // Sets up one font: the face only when it is installed, then a pixel
    // size of |size|, the style and the colour.
    static void InitFont(CQDFont& font, const std::string& face, uint32_t style, float size, uint32_t argb);

private:
    struct Slot {
        CQDFont* font = nullptr;
        uint32_t alignment = kAlignLeft;
        uint32_t wrap = kWrapAnywhere;
    };

    std::unique_ptr<CQDFont> defaultFont_;
    // Slots 2 to 42 own their fonts; slots 0 and 1 show the default font.
    std::array<std::unique_ptr<CQDFont>, kLastSlot + 1> owned_;
    std::array<Slot, kLastSlot + 1> slots_;
};

// The process's font cache, made by its first caller from any thread.
CQDFontCache* GetFontCache();
