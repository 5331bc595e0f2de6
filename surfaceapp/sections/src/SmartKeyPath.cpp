#include "SmartKeyPath.h"

#include <algorithm>
#include <cstdint>

namespace {

bool IsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// The whole text as a decimal integer with an optional leading '-'.
std::optional<int32_t> ReadDecimal(const tString& text)
{
    size_t at = 0;
    const bool negative = !text.empty() && text[0] == u'-';
    if (negative)
        at = 1;
    if (at == text.size())
        return std::nullopt;
    int64_t value = 0;
    for (; at < text.size(); ++at) {
        if (!IsDigit(text[at]))
            return std::nullopt;
        value = value * 10 + (text[at] - u'0');
        if (value > int64_t(INT32_MAX) + 1)
            return std::nullopt;
    }
    value = negative ? -value : value;
    if (value > INT32_MAX || value < INT32_MIN)
        return std::nullopt;
    return int32_t(value);
}

}  // namespace

std::optional<SmartKeyPath> SmartKeyPath::Parse(const tString& path)
{
    const size_t first = path.find(u'_');
    if (first == tString::npos)
        return std::nullopt;
    const size_t second = path.find(u'_', first + 1);
    if (second == tString::npos)
        return std::nullopt;
    const size_t end = std::min(path.find(u'/', second + 1), path.size());

    const tString name = path.substr(0, first);
    const auto digit = std::find_if(name.begin(), name.end(), IsDigit);
    if (digit == name.end())
        return std::nullopt;
    const auto switchNumber = ReadDecimal(tString(digit, name.end()));
    const auto bank = ReadDecimal(path.substr(first + 1, second - first - 1));
    const auto layer = ReadDecimal(path.substr(second + 1, end - second - 1));
    if (!switchNumber || !bank || !layer)
        return std::nullopt;
    return SmartKeyPath{*switchNumber, *bank, *layer};
}

std::optional<int32_t> SmartKeyPath::AreaIndex(int32_t layerStride, int32_t switchesPerLayer) const
{
    // Each number is checked before it is multiplied, so nothing overflows.
    if (layerStride > 0 && (bank < 1 || bank > kMaxBanks))
        return std::nullopt;
    const int64_t slots = kMaxBanks * (std::max<int64_t>(layerStride, 0) + 1);
    const int64_t slot = int64_t(layerStride) * (int64_t(bank) - 1) + layer;
    if (slot < 0 || slot >= slots)
        return std::nullopt;
    const int64_t perLayer = std::max<int64_t>(switchesPerLayer, 1);
    if (slot > INT32_MAX / perLayer)
        return std::nullopt;
    const int64_t index = slot * switchesPerLayer + switchNumber - 1;
    const int64_t limit = slots > INT32_MAX / perLayer ? int64_t(INT32_MAX) : slots * perLayer;
    if (index < 0 || index >= limit)
        return std::nullopt;
    return int32_t(index);
}
