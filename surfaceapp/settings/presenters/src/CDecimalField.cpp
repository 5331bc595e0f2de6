#include "surfaceapp/settings/presenters/CDecimalField.h"

#include <algorithm>

std::optional<int32_t> CDecimalField::Leading(std::u16string_view text)
{
    size_t at = 0;
    while (at < text.size() && (text[at] == u' ' || text[at] == u'\t'))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == u'-' || text[at] == u'+')) {
        negative = text[at] == u'-';
        ++at;
    }
    const size_t first = at;
    int64_t magnitude = 0;
    constexpr int64_t kLimit = int64_t{INT32_MAX} + 1;
    for (; at < text.size() && text[at] >= u'0' && text[at] <= u'9'; ++at)
        magnitude = std::min(kLimit, magnitude * 10 + (text[at] - u'0'));
    if (at == first)
        return std::nullopt;
    const int64_t value = negative ? -magnitude : std::min(magnitude, int64_t{INT32_MAX});
    return static_cast<int32_t>(value);
}

int32_t CDecimalField::Clamp(int64_t value) const
{
    return static_cast<int32_t>(std::clamp<int64_t>(value, minimum, maximum));
}

int32_t CDecimalField::Read(std::u16string_view text, int32_t empty) const
{
    const std::optional<int32_t> value = Leading(text);
    return Clamp(value.value_or(empty));
}
