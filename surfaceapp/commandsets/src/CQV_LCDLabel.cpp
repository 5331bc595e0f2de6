#include "surfaceapp/commandsets/CQV_LCDLabel.h"

namespace {

bool IsBlank(char16_t c)
{
    return c == u' ' || c == u'\t';
}

}  // namespace

std::u16string CQV_LCDLabel::SplitLines(const std::u16string& text)
{
    std::u16string out;
    out.reserve(text.size());
    size_t at = 0;
    while (at < text.size()) {
        size_t end = at;
        while (end < text.size() && IsBlank(text[end]))
            ++end;
        size_t breakEnd = end;
        if (end < text.size() && text[end] == u'\n')
            breakEnd = end + 1;
        else if (end + 1 < text.size() && text[end] == u'\r' && text[end + 1] == u'\n')
            breakEnd = end + 2;
        if (breakEnd > end) {
            while (breakEnd < text.size() && IsBlank(text[breakEnd]))
                ++breakEnd;
            end = breakEnd;
        }
        if (end == at) {
            out.push_back(text[at++]);
            continue;
        }
        out += u"\r\n";
        at = end;
    }
    return out;
}
