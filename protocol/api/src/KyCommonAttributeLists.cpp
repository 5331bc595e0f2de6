#include "protocol/api/KyCommonAttributeLists.h"

#include <cstring>
#include <vector>

#include "KyApiPointerList.h"
#include "protocol/api/KyCommonLegacy.h"
#include "protocol/core/KyAttributes.h"
#include "protocol/core/KyStatus.h"

int32_t KyCommonGetAllAttributesInto(KyCommonLegacy& object, KyStringBuffer* out)
{
    if (out == nullptr)
        return KyStatus::kArgumentMissing;
    std::vector<tOneAttributeBinding*> bindings;
    const int32_t status = object.GetAllAttributes(bindings);
    const std::vector<void*> pointers(bindings.begin(), bindings.end());
    if (!KyApiWritePointers(out, pointers)) {
        KyCommonLegacy::FreeAttributeBindings(bindings);
        return KyStatus::kRemoteFailed;
    }
    return status;
}

int32_t KyCommonGetAllAttributesV21Into(KyCommonLegacy& object, KyStringBuffer* names, KyStringBuffer* values)
{
    if (names == nullptr || values == nullptr)
        return KyStatus::kArgumentMissing;
    std::vector<tOneAttributeBinding*> bindings;
    const int32_t status = object.GetAllAttributes(bindings);
    if (status != 0) {
        KyCommonLegacy::FreeAttributeBindings(bindings);
        return status;
    }
    const bool written = KyApiWriteAttributeTexts(names, values, bindings);
    KyCommonLegacy::FreeAttributeBindings(bindings);
    if (!written)
        return KyStatus::kRemoteFailed;
    return 0;
}
