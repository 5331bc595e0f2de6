#include "surfaceapp/commandsets/CommandSetNumbers.h"

#include <limits>
#include <string>

bool ParseDecimal(const tString& text, int32_t& value)
{
    const bool negative = !text.empty() && text[0] == u'-';
    const size_t first = negative ? 1 : 0;
    if (text.size() == first)
        return false;
    int64_t magnitude = 0;
    for (size_t i = first; i < text.size(); ++i) {
        if (text[i] < u'0' || text[i] > u'9')
            return false;
        magnitude = magnitude * 10 + (text[i] - u'0');
        if (magnitude > int64_t{std::numeric_limits<int32_t>::max()} + 1)
            return false;
    }
    const int64_t signedValue = negative ? -magnitude : magnitude;
    if (signedValue > std::numeric_limits<int32_t>::max())
        return false;
    value = static_cast<int32_t>(signedValue);
    return true;
}

tString Decimal(int32_t value)
{
    const std::string narrow = std::to_string(value);
    return tString(narrow.begin(), narrow.end());
}
