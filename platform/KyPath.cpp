#include "platform/KyPath.h"

namespace {

bool IsSeparator(char16_t c)
{
    return c == u'/' || c == u'\\';
}

}  // namespace

std::u16string KyTrimTrailingSeparator(const std::u16string& path)
{
    return (!path.empty() && IsSeparator(path.back())) ? path.substr(0, path.size() - 1) : path;
}

std::u16string KyTrimLeadingSeparator(const std::u16string& path)
{
    return (!path.empty() && IsSeparator(path.front())) ? path.substr(1) : path;
}

std::u16string KyJoinPath(const std::u16string& first, const std::u16string& second)
{
    return KyTrimTrailingSeparator(first) + u'/' + KyTrimLeadingSeparator(second);
}

std::u16string KyJoinPathText(const std::u16string& first, const char16_t* text)
{
    return KyJoinPath(first, text ? std::u16string(text) : std::u16string());
}
