// How the browser wrappers read the parallel arrays the library fills for a
// list of contained controls: one entry per listed browser handle, each value
// read only where its array reaches.
#pragma once

#include <array>
#include <vector>

#include "client/KyBrowserEntries.h"
#include "client/KyClientText.h"

// The seven arrays of a control list, in the order the exports take them:
// registered wrappers, control ids, member control ids, control types, array
// flags, library browsers, browser type codes.
using KyControlListArrays = std::array<KyListResult, 7>;

// The entries of a control list the library answered with 0: the registered
// wrapper, else a wrapper made for the handle by its type code, else null.
std::vector<OneKyControlBrowserEntryW> KyControlEntriesFromArrays(const KyControlListArrays& arrays);

// The value at i, or the zero value past the end of an array.
template <class T>
T KyValueAt(const std::vector<T>& values, size_t i)
{
    return i < values.size() ? values[i] : T{};
}
