#include "surfaceapp/commandsets/CWheelModeApplication.h"

#include <algorithm>

namespace {

// Ordinal: each unit as an unsigned value, a prefix before the longer text.
template <typename Unsigned, typename Text>
int CompareUnits(const Text& a, const Text& b)
{
    const size_t common = std::min(a.size(), b.size());
    for (size_t i = 0; i < common; ++i) {
        const auto x = static_cast<Unsigned>(a[i]);
        const auto y = static_cast<Unsigned>(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

}  // namespace

bool CWheelModeApplication::operator<(const CWheelModeApplication& other) const
{
    if (const int hosts = CompareUnits<unsigned char>(host, other.host))
        return hosts < 0;
    if (const int names = CompareUnits<char16_t>(application, other.application))
        return names < 0;
    return processId < other.processId;
}
