// The methods of KyPrimitiveControl that take lists or differ from their
// export's shape; the others are generated from the export table.
#include "client/KyPrimitiveControl.h"

#include <span>

#include "client/KyBrowser.h"
#include "client/KyClientText.h"
#include "client/KyPrimitiveControlBrowser.h"
#include "client/KyValueListArgument.h"
#include "client/KyWrapperRegistry.h"
#include "client/RazevExportBinding.h"
#include "client/RazevExports.h"

KyPrimitiveControl::~KyPrimitiveControl()
{
    if (!owned && handle != nullptr)
        KyWrapperRegistry::Forget(handle, static_cast<KyPrimitiveControl*>(this));
}

tERR KyPrimitiveControl::LoadValueTableInt32(const std::vector<int>& values)
{
    int32_t status = kRazevBindNoResult;
    const auto bound = RazevExportBind::KyPrimitiveControlLoadValueTableA(&status);
    if (bound == nullptr)
        return status;
    if (Handle() == nullptr)
        return kRazevWrapperNoObject;
    KyValueListArgument array{std::span<const int32_t>(values)};
    return bound(Handle(), array.record());
}

tERR KyPrimitiveControl::LoadValueTableFloat(const std::vector<float>& values, int32_t decimals)
{
    int32_t status = kRazevBindNoResult;
    const auto bound = RazevExportBind::KyPrimitiveControlLoadValueTableFloatV21(&status);
    if (bound == nullptr)
        return status;
    if (Handle() == nullptr)
        return kRazevWrapperNoObject;
    KyValueListArgument array{std::span<const float>(values)};
    return bound(Handle(), array.record(), decimals);
}

tERR KyPrimitiveControl::GetIndexForValueString(const tString& value, uint16_t& index)
{
    int32_t status = kRazevBindNoResult;
    const auto bound = RazevExportBind::KyPrimitiveControlGetIndexForValueString(&status);
    if (bound == nullptr)
        return status;
    if (Handle() == nullptr)
        return kRazevWrapperNoObject;
    // The export takes three texts and compares the first only.
    KyTextArgument text(value);
    KyTextArgument second(u"");
    KyTextArgument third(u"");
    return bound(Handle(), text.record(), second.record(), third.record(), &index);
}

tERR KyPrimitiveControl::GetKyPrimitiveControlBrowser(KyPrimitiveControlBrowser*& browser)
{
    int32_t status = kRazevBindNoResult;
    const auto bound = RazevExportBind::KyPrimitiveControlGetKyPrimitiveControlBrowser(&status);
    if (bound == nullptr)
        return status;
    if (Handle() == nullptr)
        return kRazevWrapperNoObject;
    void* wrapper = nullptr;
    const tERR result = bound(Handle(), &wrapper);
    // A browser's client wrapper is the address of its KyBrowser part.
    browser = static_cast<KyPrimitiveControlBrowser*>(static_cast<KyBrowser*>(wrapper));
    return result;
}
