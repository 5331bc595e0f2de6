/*
 * Sorts an application into a family by searching its kind text, and for one family also derives a
 * version class from the first version number in the identity's instance text. Tests run in order
 * and the first match wins; the last one looks at the identity's application name instead of the
 * kind text.
 */
#include "surfaceapp/node/CAppKind.h"

#include <array>

namespace {

bool Contains(const tString& text, const char16_t* part)
{
    return text.find(part) != tString::npos;
}

// The first three numbers of the first version in the text ("9.0.0"); -1
// for a part that is missing.
std::array<int32_t, 3> VersionOf(const tString& text)
{
    // A missing part stays -1, which differs from 0: "9.0.0" gives {9, 0, 0}, while "9.0" gives
    // {9, 0, -1} and so lands in class 2 below.
    std::array<int32_t, 3> parts{-1, -1, -1};
    size_t i = 0;
    while (i < text.size() && (text[i] < u'0' || text[i] > u'9'))
        ++i;
    for (size_t part = 0; part < parts.size() && i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++part) {
        int32_t value = 0;
        // Digits are dropped once the value reaches 100000, so a long run of digits is still
        // consumed but cannot overflow.
        for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i)
            value = value < 100000 ? value * 10 + (text[i] - u'0') : value;
        parts[part] = value;
        // A dot counts as a separator only when a digit follows, so "8." ends after one part.
        if (i + 1 < text.size() && text[i] == u'.' && text[i + 1] >= u'0' && text[i + 1] <= u'9')
            ++i;
        else
            break;
    }
    return parts;
}

}  // namespace

CAppKind ClassifyApplication(const tString& kindText, const CAppInfo& identity)
{
    CAppKind kind;
    if (Contains(kindText, u"Lumenar")) {
        kind.family = CAppKind::Family::Lumenar;
        const std::array<int32_t, 3> version = VersionOf(identity.instance);
        if (version[0] == 8 || (version[0] == 9 && version[1] == 0 && version[2] == 0))
            kind.versionClass = 1;
        else if (version[0] == 9)
            kind.versionClass = 2;
    } else if (Contains(kindText, u"Brenica") || Contains(kindText, u"Corvessa")) {
        kind.family = CAppKind::Family::Brenica;
    } else if (Contains(kindText, u"Reruraz")) {
        kind.family = CAppKind::Family::Reruraz;
    } else if (Contains(identity.application, u"Framewright")) {
        kind.family = CAppKind::Family::Framewright;
    }
    return kind;
}
