// KyApiValues: the elements of an array a client hands to an export (32-bit
// integers or floats, pointers, text records), read only through the
// record's header (the address the client passes), never through a link read
// from it, and no further than its size.
#pragma once

#include <cstring>
#include <type_traits>
#include <vector>

#include "platform/KyStringBuffer.h"

// Fills values with as many whole elements as the client's array holds (none
// for a null record or one with no data) and answers whether its size is a
// whole number of elements (true for a null record or one with no data).
template <class T>
bool KyApiValuesIn(const KyStringBuffer* client, std::vector<T>& values)
{
    static_assert(std::is_trivially_copyable_v<T>);
    values.clear();
    if (client == nullptr || client->header.data == nullptr)
        return true;
    values.resize(client->header.size / sizeof(T));
    if (!values.empty())  // fewer bytes than one element: nothing to copy
        std::memcpy(static_cast<void*>(values.data()), client->header.data, values.size() * sizeof(T));
    return client->header.size % sizeof(T) == 0;
}
