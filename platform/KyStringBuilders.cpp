#include "platform/KyStringBuilders.h"

#include <cstring>

#include "platform/KyUtfConvert.h"

namespace {

// UTF-8 to UTF-16 in one pass (a UTF-8 text never needs more units than it
// has bytes). Strict mode: it rejects what the lenient one rejects (every
// form RFC 3629 calls ill-formed) and encoded surrogates besides.
tString FromNarrow(const char* text, size_t length)
{
    tString wide(length, u'\0');
    const char* source = text;
    char16_t* target = wide.data();
    ConvertUTF8toUTF16(&source, text + length, &target, wide.data() + wide.size(), kUTF_Strict);
    wide.resize(static_cast<size_t>(target - wide.data()));
    return wide;
}

// UTF-16 to UTF-8 in one pass (at most three bytes per unit); a lone
// surrogate is written as its own three-byte form.
std::string ToNarrow(const char16_t* text, size_t length)
{
    std::string narrow(3 * length, '\0');
    const char16_t* source = text;
    char* target = narrow.data();
    ConvertUTF16toUTF8(&source, text + length, &target, narrow.data() + narrow.size(), kUTF_Lenient);
    narrow.resize(static_cast<size_t>(target - narrow.data()));
    return narrow;
}

}  // namespace

tString KyWStringFromCString(const char16_t* text)
{
    return text != nullptr ? tString(text) : tString();
}

tString KyWStringFromNarrow(const char* text)
{
    return text != nullptr ? FromNarrow(text, std::strlen(text)) : tString();
}

void KyWStringFromNarrow(tString& target, const char* text)
{
    target = KyWStringFromNarrow(text);
}

std::string KyNarrowFromWText(const char16_t* text)
{
    return text != nullptr ? ToNarrow(text, std::char_traits<char16_t>::length(text)) : std::string();
}

std::string KyNarrowFromWString(const tString& text)
{
    return ToNarrow(text.data(), text.size());
}
