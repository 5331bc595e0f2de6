#include "client/KyBrowserLists.h"

#include <cstdint>

#include "client/KyBrowser.h"
#include "client/KyControlBrowser.h"

std::vector<OneKyControlBrowserEntryW> KyControlEntriesFromArrays(const KyControlListArrays& arrays)
{
    const std::vector<void*> registered = arrays[0].Values();
    const std::vector<uint32_t> controlIds = arrays[1].Ints();
    const std::vector<uint32_t> memberIds = arrays[2].Ints();
    const std::vector<uint32_t> types = arrays[3].Ints();
    const std::vector<uint32_t> isArrays = arrays[4].Ints();
    const std::vector<void*> handles = arrays[5].Values();
    const std::vector<uint32_t> codes = arrays[6].Ints();
    std::vector<OneKyControlBrowserEntryW> entries(handles.size());
    for (size_t i = 0; i < handles.size(); ++i) {
        OneKyControlBrowserEntryW& entry = entries[i];
        entry.browser = KyBrowserFromLookupAs<KyControlBrowser>(KyValueAt(registered, i), handles[i],
                                                                static_cast<int32_t>(KyValueAt(codes, i)));
        entry.controlId = static_cast<int32_t>(KyValueAt(controlIds, i));
        entry.memberControlId = static_cast<int32_t>(KyValueAt(memberIds, i));
        entry.controlType = static_cast<int32_t>(KyValueAt(types, i));
        entry.isControlArray = KyValueAt(isArrays, i) == 1;
    }
    return entries;
}
