#include "platform/KyText.h"

#include "platform/KyUtfConvert.h"

namespace {

tKyUtfResult Convert(const char** src, const char* end, char16_t** dst, char16_t* dstEnd)
{
    return ConvertUTF8toUTF16(src, end, dst, dstEnd, kUTF_Lenient);
}

tKyUtfResult Convert(const char16_t** src, const char16_t* end, char** dst, char* dstEnd)
{
    return ConvertUTF16toUTF8(src, end, dst, dstEnd, kUTF_Lenient);
}

// Converts [text, text + length) through a buffer of kKyTextBufferUnits
// units into out. With wholeText the buffer is emptied into out whenever it
// fills, otherwise a full buffer ends the conversion. True unless complete.
template <typename From, typename To>
bool ConvertThroughBuffer(const From* text, size_t length, std::basic_string<To>& out, bool wholeText)
{
    out.clear();
    To buffer[kKyTextBufferUnits];
    const From* src = text;
    const From* end = text + length;
    for (;;) {
        To* dst = buffer;
        const tKyUtfResult result = Convert(&src, end, &dst, buffer + kKyTextBufferUnits);
        out.append(buffer, static_cast<size_t>(dst - buffer));
        if (result == kUTF_TargetFull && wholeText && dst != buffer)
            continue;
        return result != kUTF_Complete;
    }
}

template <typename C>
size_t Length(const C* text)
{
    return std::char_traits<C>::length(text);
}

}  // namespace

bool KyNarrowToWide(const char* text, std::u16string& wide)
{
    if (text == nullptr)
        text = "";
    return ConvertThroughBuffer(text, Length(text), wide, false);
}

bool KyWideToNarrow(const char16_t* wideText, std::string& text)
{
    if (wideText == nullptr)
        wideText = u"";
    return ConvertThroughBuffer(wideText, Length(wideText), text, false);
}

std::u16string KyWideString(const char* text)
{
    std::u16string wide;
    if (text != nullptr)
        ConvertThroughBuffer(text, Length(text), wide, true);
    return wide;
}

std::u16string KyWideString(const std::string& text)
{
    std::u16string wide;
    ConvertThroughBuffer(text.data(), text.size(), wide, true);
    return wide;
}

std::string KyNarrowString(const std::u16string& wide)
{
    std::string text;
    ConvertThroughBuffer(wide.data(), wide.size(), text, true);
    return text;
}

void KyAssignWide(std::u16string& wide, const char16_t* wideText)
{
    if (wideText == nullptr)
        wide.clear();
    else
        wide.assign(wideText);
}

std::string KyCutUtf8(const std::string& text, size_t maxBytes)
{
    if (text.size() <= maxBytes)
        return text;
    size_t end = maxBytes;
    // Back over the continuation bytes of a character that does not end
    // within the limit, then over its lead byte.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}
