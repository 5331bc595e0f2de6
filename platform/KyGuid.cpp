#include "platform/KyGuid.h"

#include <sys/random.h>
#include <cerrno>

namespace {

constexpr char16_t kDigits[] = u"0123456789abcdef";
// Text positions of the four dashes; every other position is a digit.
constexpr bool IsDash(size_t at)
{
    return at == 8 || at == 13 || at == 18 || at == 23;
}
constexpr size_t kTextLength = 36;

int DigitValue(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

}  // namespace

bool KyGenerateGuid(KyGuidBytes& bytes)
{
    size_t have = 0;
    while (have < bytes.size()) {
        const ssize_t n = getrandom(bytes.data() + have, bytes.size() - have, 0);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        have += static_cast<size_t>(n);
    }
    bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0F) | 0x40);  // version 4
    bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80);  // standard variant
    return true;
}

void KyMakeGuidString(std::u16string& text)
{
    KyMakeGuidString(text, &KyGenerateGuid);
}

void KyMakeGuidString(std::u16string& text, bool (*generate)(KyGuidBytes&))
{
    text = u"NOT_REALLY_UNIQUE";
    KyGuidBytes bytes{};
    if (generate != nullptr && generate(bytes))
        text = KyGuidToText(bytes);
}

std::u16string KyGuidToText(const KyGuidBytes& bytes)
{
    std::u16string text;
    text.reserve(kTextLength);
    for (uint8_t b : bytes) {
        if (IsDash(text.size()))
            text += u'-';
        text += kDigits[b >> 4];
        text += kDigits[b & 0xF];
    }
    return text;
}

bool KyGuidFromText(const std::u16string& text, KyGuidBytes& bytes)
{
    if (text.size() != kTextLength)
        return false;
    KyGuidBytes read{};
    size_t nibble = 0;
    for (size_t at = 0; at < kTextLength; ++at) {
        if (IsDash(at)) {
            if (text[at] != u'-')
                return false;
            continue;
        }
        const int value = DigitValue(text[at]);
        if (value < 0)
            return false;
        read[nibble / 2] = static_cast<uint8_t>(read[nibble / 2] << 4 | value);
        ++nibble;
    }
    bytes = read;
    return true;
}
