// The knob-cell-array browser's methods that hand out browsers or carry lists.
#include <new>

#include "client/KyClientText.h"
#include "client/KyControl.h"
#include "client/KyControlBrowser.h"
#include "client/RazevExportBinding.h"
#include "client/RazevExports.h"

namespace {

// A list of 32-bit values as an array of this module's heap, four bytes
// each in the caller's order (none for an empty list), for one call.
class IntListArgument {
public:
    explicit IntListArgument(const std::vector<int>& values)
    {
        KyStringBufferInit(&record_);
        if (!values.empty() && !KyStringBufferAssignBytes(&record_, values.size() * sizeof(int32_t), values.data()))
            throw std::bad_alloc();
    }
    ~IntListArgument() { KyStringBufferRelease(&record_); }
    IntListArgument(const IntListArgument&) = delete;
    IntListArgument& operator=(const IntListArgument&) = delete;

    KyStringBuffer* record() { return &record_; }

private:
    KyStringBuffer record_{};
};

static_assert(sizeof(int) == sizeof(int32_t));

// The page breaks of either list: the caller's list is replaced whatever the
// library answered.
template <class Export>
tERR ReadPages(Export bound, void* object, std::vector<unsigned int>& pages)
{
    KyListResult list;
    const tERR result = bound(object, list.record());
    const std::vector<uint32_t> values = list.Ints();
    pages.assign(values.begin(), values.end());
    return result;
}

}  // namespace

tERR KyControlKnobCellArrayBrowser::GetPeerKnobCell(uint32_t cell, KyControlBrowser*& peer)
{
    int32_t status = kRazevBindNoResult;
    const auto bound = RazevExportBind::KyControlKnobCellArrayBrowserGetPeerKnobCell(&status);
    if (bound == nullptr)
        return status;
    if (handle_ == nullptr)
        return kRazevWrapperNoObject;
    void* registered = nullptr;
    void* object = nullptr;
    int32_t code = 0;
    const tERR result = bound(handle_, cell, &registered, &object, &code);
    peer = KyBrowserFromLookupAs<KyControlBrowser>(registered, object, code);
    return result;
}

tERR KyControlKnobCellArrayBrowser::GetChild(uint32_t cell, KyControlKnobCellArrayBrowser*& child)
{
    int32_t status = kRazevBindNoResult;
    const auto bound = RazevExportBind::KyControlKnobCellArrayBrowserGetChild(&status);
    if (bound == nullptr)
        return status;
    if (handle_ == nullptr)
        return kRazevWrapperNoObject;
    void* registered = nullptr;
    void* object = nullptr;
    int32_t code = 0;
    const tERR result = bound(handle_, cell, &registered, &object, &code);
    child = KyBrowserFromLookupAs<KyControlKnobCellArrayBrowser>(registered, object, code);
    return result;
}

tERR KyControlKnobCellArrayBrowser::EngageChildIfOneExists(uint32_t cell, bool& engaged,
                                                           KyControlKnobCellArrayBrowser*& child)
{
    int32_t status = kRazevBindNoResult;
    const auto bound = RazevExportBind::KyControlKnobCellArrayBrowserEngageChildIfOneExistsV21(&status);
    if (bound == nullptr)
        return status;
    if (handle_ == nullptr)
        return kRazevWrapperNoObject;
    void* registered = nullptr;
    void* object = nullptr;
    int32_t code = 0;
    const tERR result = bound(handle_, cell, &engaged, &registered, &object, &code);
    child = KyBrowserFromLookupAs<KyControlKnobCellArrayBrowser>(registered, object, code);
    return result;
}

tERR KyControlKnobCellArrayBrowser::AssignToTheseIndices(KyControl& localArray, const std::vector<int>& indices)
{
    int32_t status = kRazevBindNoResult;
    const auto bound = RazevExportBind::KyControlKnobCellArrayBrowserAssignToTheseIndices(&status);
    if (bound == nullptr)
        return status;
    if (handle_ == nullptr)
        return kRazevWrapperNoObject;
    IntListArgument list(indices);
    return bound(handle_, localArray.Handle(), list.record());
}

tERR KyControlKnobCellArrayBrowser::AssignToTheseIDs(KyControl& localArray, const std::vector<int>& ids)
{
    int32_t status = kRazevBindNoResult;
    const auto bound = RazevExportBind::KyControlKnobCellArrayBrowserAssignToTheseIDs(&status);
    if (bound == nullptr)
        return status;
    if (handle_ == nullptr)
        return kRazevWrapperNoObject;
    IntListArgument list(ids);
    return bound(handle_, localArray.Handle(), list.record());
}

tERR KyControlKnobCellArrayBrowser::GetPages(std::vector<unsigned int>& pages)
{
    int32_t status = kRazevBindNoResult;
    const auto bound = RazevExportBind::KyControlKnobCellArrayBrowserGetPages(&status);
    if (bound == nullptr)
        return status;
    if (handle_ == nullptr)
        return kRazevWrapperNoObject;
    return ReadPages(bound, handle_, pages);
}

tERR KyControlKnobCellArrayBrowser::GetConfigPages(std::vector<unsigned int>& pages)
{
    int32_t status = kRazevBindNoResult;
    const auto bound = RazevExportBind::KyControlKnobCellArrayBrowserGetConfigPages(&status);
    if (bound == nullptr)
        return status;
    if (handle_ == nullptr)
        return kRazevWrapperNoObject;
    return ReadPages(bound, handle_, pages);
}
