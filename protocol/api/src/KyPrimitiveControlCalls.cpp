#include "protocol/api/KyPrimitiveControlCalls.h"

#include <vector>

#include "KyApiValues.h"
#include "protocol/api/KyPrimitiveControlLegacy.h"

namespace {

constexpr uint64_t kMostEntries = 0xFFFF;

// The elements of the client's array; none when it has no data or its
// length is no whole number of elements.
template <class T>
std::vector<T> Elements(const KyStringBuffer* array)
{
    std::vector<T> elements;
    // No table holds more entries than a 16-bit size counts: a longer array
    // cannot match.
    if (!KyApiValuesIn(array, elements) || elements.size() > kMostEntries)
        elements.clear();
    return elements;
}

}  // namespace

int32_t KyPrimitiveControlLoadInts(KyPrimitiveControlLegacy& primitive, const KyStringBuffer* values)
{
    return primitive.LoadValueTable(Elements<int32_t>(values));
}

int32_t KyPrimitiveControlLoadFloats(KyPrimitiveControlLegacy& primitive, const KyStringBuffer* values,
                                     int32_t decimals)
{
    return primitive.LoadValueTable(Elements<float>(values), decimals);
}
