// How the browser wrappers read the parallel arrays the library fills for a
// list of contained controls: one entry per listed browser handle, each value
// read only where its array reaches.
#pragma once

#include <array>
#include <vector>

#include "client/KyBoundCall.h"
#include "client/KyBrowserEntries.h"
#include "client/KyClientText.h"

// The seven arrays of a control list, in the order the exports take them:
// registered wrappers, control ids, member control ids, control types, array
// flags, library browsers, browser type codes.
using KyControlListArrays = std::array<KyListResult, 7>;

// The entries of a control list the library answered with 0: the registered
// wrapper, else a wrapper made for the handle by its type code, else null.
std::vector<OneKyControlBrowserEntryW> KyControlEntriesFromArrays(const KyControlListArrays& arrays);

// A browser method that lists its contained controls through `bind`'s
// export: 45 when the export cannot be bound; the list is replaced only when
// the library answers 0.
template <class Binder>
tERR KyContainedControlsCall(Binder bind, void* handle, std::vector<OneKyControlBrowserEntryW>& controls)
{
    return KyBoundCall<KyUnbound::kPreset>(bind, handle, [&](auto bound) {
        KyControlListArrays arrays;
        const tERR result = bound(handle, arrays[0].record(), arrays[1].record(), arrays[2].record(),
                                  arrays[3].record(), arrays[4].record(), arrays[5].record(), arrays[6].record());
        if (result == 0)
            controls = KyControlEntriesFromArrays(arrays);
        return result;
    });
}

// The value at i, or the zero value past the end of an array.
template <class T>
T KyValueAt(const std::vector<T>& values, size_t i)
{
    return i < values.size() ? values[i] : T{};
}
