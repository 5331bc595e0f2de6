#include <string>

#include "CalderHuiTop.h"

namespace {

constexpr size_t kShort = 4;

// The classes of characters removed, in order.
const char16_t* const kClasses[] = {u" ", u"aeiou", u"#-,.", u"bcdfghjklmnpqrstvwxyz"};

}  // namespace

std::u16string AbbreviateToFour(const std::u16string& text)
{
    std::u16string out = text;
    if (out.compare(0, 4, u"MIDI") == 0)
        out.replace(0, 4, u"Midi");
    for (const char16_t* members : kClasses) {
        const std::u16string cls(members);
        while (out.size() > kShort) {
            const size_t at = out.find_last_of(cls);
            if (at == std::u16string::npos || at == 0)
                break;
            out.erase(at, 1);
        }
    }
    if (out.size() > kShort)
        out.resize(kShort);
    return out;
}
