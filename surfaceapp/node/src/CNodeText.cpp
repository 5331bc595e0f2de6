#include "CNodeText.h"

#include <algorithm>
#include <limits>

tString TextBefore(const tString& text, char16_t c)
{
    return text.substr(0, text.find(c));
}

std::vector<int32_t> ParseVersion(const tString& text)
{
    std::vector<int32_t> version(4, 0);
    size_t place = 0;
    size_t start = 0;
    while (place < version.size() && start <= text.size()) {
        size_t end = text.find(u'.', start);
        if (end == tString::npos)
            end = text.size();
        int64_t number = 0;
        bool digits = end > start;
        for (size_t at = start; digits && at < end; ++at) {
            const char16_t c = text[at];
            digits = c >= u'0' && c <= u'9';
            if (digits)
                number = std::min<int64_t>(number * 10 + (c - u'0'), std::numeric_limits<int32_t>::max());
        }
        version[place++] = digits ? int32_t(number) : 0;
        start = end + 1;
    }
    return version;
}
