#include "SurfaceOrderKey.h"

#include "platform/KyText.h"

namespace {

bool IsAsciiLetter(char16_t c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

bool IsKept(char16_t c)
{
    return IsAsciiLetter(c) || (c >= u'0' && c <= u'9') || c == u'-' || c == u'.';
}

int HexValue(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

}  // namespace

tString SurfaceOrderKey(const std::string& id)
{
    static constexpr char16_t kHex[] = u"0123456789ABCDEF";
    const tString wide = KyWideString(id);
    tString key;
    if (!wide.empty() && IsKept(wide.front()) && !IsAsciiLetter(wide.front()))
        key += u"_-";
    for (const char16_t c : wide) {
        if (IsKept(c)) {
            key += c;
            continue;
        }
        key += u'_';
        for (int shift = 12; shift >= 0; shift -= 4)
            key += kHex[(c >> shift) & 0xF];
    }
    return key;
}

std::optional<std::string> SurfaceIdOfOrderKey(const tString& key)
{
    size_t i = 0;
    if (key.starts_with(u"_-"))
        i = 2;
    tString wide;
    while (i < key.size()) {
        const char16_t c = key[i];
        if (IsKept(c)) {
            wide += c;
            ++i;
            continue;
        }
        if (c != u'_' || key.size() - i < 5)
            return std::nullopt;
        int value = 0;
        for (size_t k = 1; k <= 4; ++k) {
            const int digit = HexValue(key[i + k]);
            if (digit < 0)
                return std::nullopt;
            value = value * 16 + digit;
        }
        wide += char16_t(value);
        i += 5;
    }
    return KyNarrowString(wide);
}
