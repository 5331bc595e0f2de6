/*
 * Counts and cuts UTF-8 text by code point and, on top of a context's own MeasureText, works out
 * how much text fits a width and how large a text is in a given font.
 */
#include "surfaceapp/draw/CQDGraphicsContext.h"

#include <cmath>

#include "surfaceapp/draw/CQDFont.h"

CQDGraphicsContext::~CQDGraphicsContext() = default;

namespace {

bool IsContinuation(char c)
{
    // Bytes of the form 10xxxxxx continue a character, so counting the others counts code points.
    return (static_cast<unsigned char>(c) & 0xC0u) == 0x80u;
}

}  // namespace

size_t Utf8Length(const std::string& text)
{
    size_t count = 0;
    for (char c : text)
        count += IsContinuation(c) ? 0 : 1;
    return count;
}

std::string Utf8Prefix(const std::string& text, size_t count)
{
    size_t at = 0;
    for (size_t n = 0; at < text.size(); ++at) {
        // Stops at the first byte of character number count, so no character is split: "aéb" with
        // count 2 gives three bytes.
        if (!IsContinuation(text[at]) && n++ == count)
            break;
    }
    return text.substr(0, at);
}

tDrawPoint ScalePoint(float factor, tDrawPoint point)
{
    return {point.x * factor, point.y * factor};
}

size_t CQDGraphicsContext::FitTextLength(const std::string& text, const tDrawRect& rect)
{
    const size_t length = Utf8Length(text);
    const float room = rect.width;
    const auto widthOf = [this, &text](size_t n) {
        tDrawRect box;
        MeasureText(Utf8Prefix(text, n), {0, 0}, box);
        return box.width;
    };
    size_t n = length;
    while (n != 0) {
        const float width = widthOf(n);
        if (width <= room) {
            if (n == length || widthOf(n + 1) > room)
                break;
            ++n;
            continue;
        }
        // About 15 pixels a character: long overflows shrink fast.
        const float excess = (width - room) / 15.0f;
        // 100 pixels too wide drops 6 characters at once. The jump can go too far, so the branch
        // above adds characters back until the next one wouldn't fit.
        if (excess > 1 && excess < static_cast<float>(n))
            n -= static_cast<size_t>(excess);
        else
            --n;
    }
    return n;
}

void CQDGraphicsContext::MeasureTextWithFont(tDrawSize& size, const std::string& text, const std::string& face,
                                             float pixelSize)
{
    CQDFont font;
    font.SetFace(CQDFont::FamilyExists(face) ? face : std::string());
    font.SetPixelSize(std::fabs(pixelSize));
    font.SetStyle(CQDFont::kRegular);
    // Leaves this font selected; a context that must keep its own selection has to put it back, as
    // the Qt context does.
    SelectFont(font);
    tDrawRect box;
    MeasureText(text, {0, 0}, box);
    size = {box.width, box.height};
}
