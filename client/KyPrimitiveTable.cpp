// The methods of KyPrimitiveTable that take lists, take no object in their
// export or answer a binding status in place of their result; the others are
// generated from the export table.
#include "client/KyPrimitiveTable.h"

#include <deque>
#include <span>

#include "client/KyClientText.h"
#include "client/KyValueListArgument.h"
#include "client/RazevExportBinding.h"
#include "client/RazevExports.h"

KyPrimitiveTable::KyPrimitiveTable()
{
    int32_t status = kRazevBindNoResult;
    // The library keeps this address and hands it back from the lookups.
    if (const auto construct = RazevExportBind::KyPrimitiveTableConstructor(&status); construct != nullptr)
        handle_ = construct(static_cast<void*>(this));
}

KyPrimitiveTable::~KyPrimitiveTable()
{
    if (handle_ == nullptr)
        return;
    int32_t status = kRazevBindNoResult;
    if (const auto destroy = RazevExportBind::KyPrimitiveTableDestructor(&status); destroy != nullptr)
        destroy(handle_);
    handle_ = nullptr;
}

uint16_t KyPrimitiveTable::GetSafeIndex(uint16_t index)
{
    int32_t status = kRazevBindNoResult;
    const auto bound = RazevExportBind::KyPrimitiveTableGetSafeIndex(&status);
    if (bound == nullptr)
        return static_cast<uint16_t>(status);
    if (handle_ == nullptr)
        return static_cast<uint16_t>(kRazevWrapperNoObject);
    return bound(handle_, index);
}

int32_t KyPrimitiveTable::GetAlgorithmId()
{
    int32_t status = kRazevBindNoResult;
    const auto bound = RazevExportBind::KyPrimitiveTableGetAlgorithmId(&status);
    if (bound == nullptr)
        return status;
    if (handle_ == nullptr)
        return kRazevWrapperNoObject;
    return bound(handle_);
}

namespace {

// Freeze, refresh and thaw: their exports take the table as a plain pointer.
template <class Bind>
tERR CallWithTable(Bind bind, void* table)
{
    int32_t status = kRazevBindNoResult;
    const auto bound = bind(&status);
    if (bound == nullptr)
        return status;
    if (table == nullptr)
        return kRazevWrapperNoObject;
    return bound(table);
}

}  // namespace

tERR KyPrimitiveTable::Freeze()
{
    return CallWithTable(RazevExportBind::KyPrimitiveTableFreeze, handle_);
}

tERR KyPrimitiveTable::Refresh()
{
    return CallWithTable(RazevExportBind::KyPrimitiveTableRefresh, handle_);
}

tERR KyPrimitiveTable::Thaw()
{
    return CallWithTable(RazevExportBind::KyPrimitiveTableThaw, handle_);
}

tERR KyPrimitiveTable::LoadValueTableStringV25(const std::vector<tString>& texts)
{
    int32_t status = kRazevBindNoResult;
    const auto bound = RazevExportBind::KyPrimitiveTableLoadValueTableStringV25(&status);
    if (bound == nullptr)
        return status;
    if (handle_ == nullptr)
        return kRazevWrapperNoObject;
    // One text record per entry (a deque keeps each record where it was
    // made), and an array of pointers to their headers.
    std::deque<KyTextArgument> records;
    std::vector<void*> pointers;
    pointers.reserve(texts.size());
    for (const tString& text : texts)
        pointers.push_back(&records.emplace_back(text).record()->header);
    KyListArgument array(pointers);
    return bound(handle_, array.record());
}

tERR KyPrimitiveTable::LoadValueTableFloat(const std::vector<float>& values, int32_t decimals)
{
    int32_t status = kRazevBindNoResult;
    const auto bound = RazevExportBind::KyPrimitiveTableLoadValueTableFloatV21(&status);
    if (bound == nullptr)
        return status;
    if (handle_ == nullptr)
        return kRazevWrapperNoObject;
    KyValueListArgument array{std::span<const float>(values)};
    return bound(handle_, array.record(), decimals);
}

tERR KyPrimitiveTable::LoadValueTableInt(const std::vector<int>& values)
{
    int32_t status = kRazevBindNoResult;
    const auto bound = RazevExportBind::KyPrimitiveTableLoadValueTableInt(&status);
    if (bound == nullptr)
        return status;
    if (handle_ == nullptr)
        return kRazevWrapperNoObject;
    KyValueListArgument array{std::span<const int32_t>(values)};
    return bound(handle_, array.record());
}
