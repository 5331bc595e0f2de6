#include "client/KyCommon.h"

#include "client/KyClientText.h"
#include "client/RazevExportBinding.h"
#include "client/RazevExports.h"

KyCommon::~KyCommon()
{
    handle = nullptr;
}

tERR KyCommon::GetAllAttributes(std::vector<KyAttributePair>& list)
{
    int32_t status = kRazevBindNoResult;
    const auto bound = RazevExportBind::KyCommonGetAllAttributesV21(&status);
    if (bound == nullptr)
        return kRazevBindNoResult;
    if (Handle() == nullptr)
        return kRazevWrapperNoObject;
    KyListResult keys;
    KyListResult values;
    const tERR result = bound(Handle(), keys.record(), values.record());
    // The library's strings are taken over and freed whatever the status.
    std::vector<tString> keyTexts = keys.TakeOverTexts();
    std::vector<tString> valueTexts = values.TakeOverTexts();
    if (result != 0)
        return result;
    list.clear();
    list.reserve(keyTexts.size());
    for (size_t i = 0; i < keyTexts.size(); ++i)
        list.emplace_back(std::move(keyTexts[i]), i < valueTexts.size() ? std::move(valueTexts[i]) : tString());
    return result;
}

int32_t KyCommon::GetAttribute13()
{
    int32_t value = 0;
    return GetAttributeUint32Int32(13, value) == 0 ? value : 0;
}

tERR KyCommon::KyCommonCommand(uint32_t code, uint32_t a, uint32_t b, uint32_t* c, void* p, void* q)
{
    int32_t status = kRazevBindNoResult;
    const auto bound = RazevExportBind::KyCommonKyCommonCommandV21(&status);
    if (bound == nullptr)
        return status;
    if (Handle() == nullptr)
        return kRazevWrapperNoObject;
    return bound(Handle(), code, a, b, c, p, q);
}
