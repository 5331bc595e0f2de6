/*
 * Turns client arrays of integers, floats or texts into vectors and loads them into a primitive's
 * value table. Buffers pass through LoadElements, which checks the length before anything reaches
 * the table, while the two vector entry points take the address of a std::vector and check only
 * for null. Texts are converted to tString one by one before the single load call, whose status is
 * returned as it is.
 */
#include "protocol/api/KyPrimitiveTableCalls.h"

#include <optional>
#include <vector>

#include "KyApiValues.h"
#include "protocol/api/KyApiText.h"
#include "protocol/api/KyPrimitiveTableLegacy.h"
#include "protocol/core/KyStatus.h"

namespace {

// The elements of the client's array, or nothing when its length is no
// whole number of elements. No data reads as no elements.
template <class T>
std::optional<std::vector<T>> Elements(const KyStringBuffer* array)
{
    std::vector<T> elements;
    // With four-byte elements, 8 bytes give two elements, while 10 bytes give nullopt.
    if (!KyApiValuesIn(array, elements))
        return std::nullopt;
    return elements;
}

// T has to be named by the caller, as it appears in no parameter; Load is deduced from the lambda.
template <class T, class Load>
int32_t LoadElements(const KyStringBuffer* array, Load load)
{
    const std::optional<std::vector<T>> elements = Elements<T>(array);
    // An empty vector is still a value and goes on to load. Only an unusable length stops here,
    // with the table untouched.
    if (!elements)
        return KyStatus::kOutOfRange;
    return load(*elements);
}

}  // namespace

int32_t KyPrimitiveTableLoadInts(KyPrimitiveTableLegacy& table, const KyStringBuffer* values)
{
    return LoadElements<int32_t>(values, [&](const std::vector<int32_t>& v) { return table.LoadValueTable(v); });
}

int32_t KyPrimitiveTableLoadFloats(KyPrimitiveTableLegacy& table, const KyStringBuffer* values, int32_t decimals)
{
    return LoadElements<float>(values, [&](const std::vector<float>& v) { return table.LoadValueTable(v, decimals); });
}

int32_t KyPrimitiveTableLoadTextRecords(KyPrimitiveTableLegacy& table, const KyStringBuffer* texts)
{
    // The array holds the text records themselves, side by side, so its length must be a multiple
    // of sizeof(KyStringBuffer).
    return LoadElements<KyStringBuffer>(texts, [&](const std::vector<KyStringBuffer>& records) {
        std::vector<tString> loaded;
        loaded.reserve(records.size());
        for (const KyStringBuffer& record : records)
            loaded.push_back(KyApiTextIn(&record));
        return table.LoadValueTable(loaded);
    });
}

int32_t KyPrimitiveTableLoadTextPointers(KyPrimitiveTableLegacy& table, const KyStringBuffer* texts)
{
    // Here the elements are pointers to records, so the length is counted in pointer sizes and
    // each element goes to KyApiTextIn directly.
    return LoadElements<const KyStringBuffer*>(texts, [&](const std::vector<const KyStringBuffer*>& records) {
        std::vector<tString> loaded;
        loaded.reserve(records.size());
        for (const KyStringBuffer* record : records)
            loaded.push_back(KyApiTextIn(record));
        return table.LoadValueTable(loaded);
    });
}

int32_t KyPrimitiveTableLoadFloatVector(KyPrimitiveTableLegacy& table, const void* values, int32_t decimals)
{
    if (values == nullptr)
        return KyStatus::kArgumentMissing;
    // The cast is unchecked: values must point to a live std::vector<float>, not to a
    // KyStringBuffer or to bare floats.
    return table.LoadValueTable(*static_cast<const std::vector<float>*>(values), decimals);
}

int32_t KyPrimitiveTableLoadTextVector(KyPrimitiveTableLegacy& table, const void* texts)
{
    if (texts == nullptr)
        return KyStatus::kArgumentMissing;
    std::vector<tString> loaded;
    for (const KyStringBuffer& record : *static_cast<const std::vector<KyStringBuffer>*>(texts))
        loaded.push_back(KyApiTextIn(&record));
    return table.LoadValueTable(loaded);
}
