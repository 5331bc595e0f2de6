// The knob-cell-array browser's methods that hand out browsers or carry lists.
#include <new>

#include "client/KyBoundCall.h"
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
    return KyBrowserLookupCall<KyControlBrowser>(RazevExportBind::KyControlKnobCellArrayBrowserGetPeerKnobCell, handle_,
                                                 peer, cell);
}

tERR KyControlKnobCellArrayBrowser::GetChild(uint32_t cell, KyControlKnobCellArrayBrowser*& child)
{
    return KyBrowserLookupCall<KyControlKnobCellArrayBrowser>(RazevExportBind::KyControlKnobCellArrayBrowserGetChild,
                                                              handle_, child, cell);
}

tERR KyControlKnobCellArrayBrowser::EngageChildIfOneExists(uint32_t cell, bool& engaged,
                                                           KyControlKnobCellArrayBrowser*& child)
{
    return KyBrowserLookupCall<KyControlKnobCellArrayBrowser>(
        RazevExportBind::KyControlKnobCellArrayBrowserEngageChildIfOneExistsV21, handle_, child, cell, &engaged);
}

tERR KyControlKnobCellArrayBrowser::AssignToTheseIndices(KyControl& localArray, const std::vector<int>& indices)
{
    return KyBoundCall(RazevExportBind::KyControlKnobCellArrayBrowserAssignToTheseIndices, handle_, [&](auto bound) {
        IntListArgument list(indices);
        return bound(handle_, localArray.Handle(), list.record());
    });
}

tERR KyControlKnobCellArrayBrowser::AssignToTheseIDs(KyControl& localArray, const std::vector<int>& ids)
{
    return KyBoundCall(RazevExportBind::KyControlKnobCellArrayBrowserAssignToTheseIDs, handle_, [&](auto bound) {
        IntListArgument list(ids);
        return bound(handle_, localArray.Handle(), list.record());
    });
}

tERR KyControlKnobCellArrayBrowser::GetPages(std::vector<unsigned int>& pages)
{
    return KyBoundCall(RazevExportBind::KyControlKnobCellArrayBrowserGetPages, handle_,
                       [&](auto bound) { return ReadPages(bound, handle_, pages); });
}

tERR KyControlKnobCellArrayBrowser::GetConfigPages(std::vector<unsigned int>& pages)
{
    return KyBoundCall(RazevExportBind::KyControlKnobCellArrayBrowserGetConfigPages, handle_,
                       [&](auto bound) { return ReadPages(bound, handle_, pages); });
}
