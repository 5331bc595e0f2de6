#include "adapters/kivas/controls/OmShortenText.h"

#include <array>
#include <string_view>

namespace {

constexpr std::u16string_view kSpaces = u" ";
constexpr std::u16string_view kVowels = u"aeiou";
constexpr std::u16string_view kConsonants = u"bcdfghjklmnpqrstvwxyz";

// Deletes the last character of each class in turn, never the first of the
// text, until the text fits; what still does not fit is cut.
std::u16string Shorten(std::u16string text, size_t length, const std::array<std::u16string_view, 4>& classes)
{
    for (std::u16string_view members : classes) {
        while (text.size() > length) {
            size_t at = text.size();
            while (at > 1 && members.find(text[at - 1]) == std::u16string_view::npos)
                --at;
            if (at <= 1)
                break;
            text.erase(at - 1, 1);
        }
    }
    if (text.size() > length)
        text.resize(length);
    return text;
}

}  // namespace

std::u16string ShortenText(const std::u16string& text, size_t length)
{
    return Shorten(text, length, {kSpaces, kVowels, u"#-,.", kConsonants});
}

std::u16string ShortenValueText(const std::u16string& text, size_t length)
{
    return Shorten(text, length, {kSpaces, kVowels, u"#", kConsonants});
}
