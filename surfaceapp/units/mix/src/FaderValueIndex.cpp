#include "FaderValueIndex.h"

#include <algorithm>
#include <limits>

namespace {

int32_t ToInt32(int64_t value)
{
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

}  // namespace

bool FaderPositionToIndex(int32_t position, int32_t range, int64_t count, int32_t& index)
{
    if (range < 1 || count < 2)
        return false;
    index = ToInt32((count - 1) * int64_t(position) / range);
    return true;
}

int32_t IndexToFaderPosition(int64_t index, int32_t range, int64_t count)
{
    if (count < 2)
        return index != 0 ? range : 0;
    return ToInt32(index * int64_t(range) / (count - 1));
}
