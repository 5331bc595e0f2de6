#include "protocol/api/KyNodeKnobMapCalls.h"

#include <vector>

#include "KyApiPointerList.h"
#include "protocol/api/KyKnobMapCalls.h"
#include "protocol/api/KyKnobMapSetLegacy.h"
#include "protocol/api/KyKnobMapSets.h"
#include "protocol/api/KyNodeLegacy.h"
#include "protocol/core/KyStatus.h"

namespace {

int32_t WriteTexts(KyStringBuffer* out, const std::vector<tString>& texts)
{
    if (out == nullptr)
        return KyStatus::kArgumentMissing;
    return KyApiWriteTexts(out, texts) ? 0 : KyStatus::kRemoteFailed;
}

}  // namespace

int32_t KyNodeFunctionIDsInto(KyNodeLegacy& node, KyStringBuffer* ids)
{
    return WriteTexts(ids, node.KnobMapSets()->GetFunctionIDs());
}

int32_t KyNodeKnobMapSetIDsInto(KyNodeLegacy& node, const tString& functionId, KyStringBuffer* ids)
{
    std::vector<KyKnobMapSetLegacy*> sets;
    const int32_t status = node.KnobMapSets()->GetKnobMapSets(functionId, sets);
    if (status != 0)
        return status;
    std::vector<tString> texts;
    for (const KyKnobMapSetLegacy* set : sets)
        texts.push_back(set->GetSecondKey());
    return WriteTexts(ids, texts);
}

int32_t KyNodeKnobMapSetsInto(KyNodeLegacy& node, const tString& functionId, KyStringBuffer* wrappers,
                              KyStringBuffer* sets)
{
    std::vector<KyKnobMapSetLegacy*> found;
    const int32_t status = node.KnobMapSets()->GetKnobMapSets(functionId, found);
    if (status != 0)
        return status;
    return KyKnobMapListObjects(0, found, wrappers, sets);
}

int32_t KyNodeGetKnobMapSetFor(KyNodeLegacy& node, const tString& functionId, const tString& setId, void*& wrapper,
                               void*& set)
{
    KyKnobMapSetLegacy* found = nullptr;
    const int32_t status = node.KnobMapSets()->GetKnobMapSet(functionId, setId, found);
    KyKnobMapHandOut(found, wrapper, set);
    return status;
}

int32_t KyNodeCreateKnobMapSetFor(KyNodeLegacy& node, const tString& functionId, const tString& setId, void*& wrapper,
                                  void*& set)
{
    KyKnobMapSetLegacy* made = nullptr;
    const int32_t status = node.CreateKnobMapSet(functionId, setId, made);
    KyKnobMapHandOut(made, wrapper, set);
    return status;
}

void KyNodeBatchKnobMapChanges(KyNodeLegacy& node, int32_t begin)
{
    node.KnobMapSets()->BatchKnobMapSetRelatedChanges(begin != 0);
}
