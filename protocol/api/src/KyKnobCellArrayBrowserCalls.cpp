/*
 * Adapts calls on a knob cell array browser to the plain out-parameters and buffers a client
 * passes. Arguments are converted first, the browser does the work, and its status is returned
 * unless a conversion or a copy fails. New browsers arrive in a unique_ptr and leave as raw
 * handles, so ownership passes out through release(). Out-parameters are filled even when the
 * browser reports an error.
 */
#include "protocol/api/KyKnobCellArrayBrowserCalls.h"

#include <memory>
#include <vector>

#include "KyApiValues.h"
#include "protocol/api/KyApiHandle.h"
#include "protocol/api/KyControlLegacy.h"
#include "protocol/core/KyStatus.h"

namespace {

KyControlLegacy* LocalArray(void* handle)
{
    return KyApiObject<KyControlLegacy>(handle);
}

}  // namespace

int32_t KyKnobCellArrayBrowserGetPagesInto(KyControlKnobCellArrayBrowserLegacy& browser, KyStringBuffer* pages,
                                           bool configPages)
{
    if (pages == nullptr)
        return KyStatus::kArgumentMissing;
    std::vector<uint32_t> breaks;
    // The status is held back, not tested: whatever breaks the browser filled in are still copied
    // out, and an empty list is written as zero bytes.
    const int32_t status = configPages ? browser.GetConfigPages(breaks) : browser.GetPages(breaks);
    // Only the header the client handed over is used, never a link read
    // from it.
    KyStringBuffer bound{};
    KyStringBufferAttach(&bound, &pages->header, kKyBufferShare);
    // The length is in bytes, so three breaks give 3 * 4 = 12. A failed copy replaces the
    // browser's own status.
    if (!KyStringBufferAssignBytes(&bound, breaks.size() * sizeof(uint32_t), breaks.data()))
        return KyStatus::kRemoteFailed;
    return status;
}

int32_t KyKnobCellArrayBrowserGetPeerKnobCellOut(KyControlKnobCellArrayBrowserLegacy& browser, uint32_t cellId,
                                                 void*& clientWrapper, void*& peer, int32_t& kind)
{
    std::unique_ptr<KyControlBrowserLegacy> made;
    const int32_t status = browser.GetPeerKnobCell(cellId, made);
    // The client builds its wrapper from the kind: the browser's own.
    kind = made != nullptr ? made->GetBrowserKind() : KyBrowserLegacy::kControlKind;
    peer = KyApiHandle(made.release());
    clientWrapper = nullptr;  // a new browser has no client wrapper yet
    return status;
}

int32_t KyKnobCellArrayBrowserGetChildOut(KyControlKnobCellArrayBrowserLegacy& browser, uint32_t cellId,
                                          void*& clientWrapper, void*& child, int32_t& kind)
{
    std::unique_ptr<KyControlKnobCellArrayBrowserLegacy> made;
    const int32_t status = browser.GetChild(cellId, made);
    // The kind is fixed for children, so it is set even when no child was made.
    kind = KyBrowserLegacy::kKnobCellArrayKind;
    child = KyApiHandle(made.release());
    clientWrapper = nullptr;
    return status;
}

int32_t KyKnobCellArrayBrowserEngageChildOut(KyControlKnobCellArrayBrowserLegacy& browser, uint32_t cellId,
                                             bool& engaged, void*& clientWrapper, void*& child, int32_t& kind)
{
    std::unique_ptr<KyControlKnobCellArrayBrowserLegacy> made;
    const int32_t status = browser.EngageChildIfOneExists(cellId, engaged, made);
    kind = KyBrowserLegacy::kKnobCellArrayKind;
    child = KyApiHandle(made.release());
    clientWrapper = nullptr;
    return status;
}

int32_t KyKnobCellArrayBrowserAssignToPage(KyControlKnobCellArrayBrowserLegacy& browser, void* localArray, int32_t page,
                                           int32_t pageType)
{
    return browser.AssignToPage(LocalArray(localArray), page, pageType);
}

int32_t KyKnobCellArrayBrowserAssignToTheseIndices(KyControlKnobCellArrayBrowserLegacy& browser, void* localArray,
                                                   const KyStringBuffer* indices)
{
    std::vector<int32_t> values;
    // A list that cannot be converted ends the call here, before the browser has seen any of it.
    if (!KyApiValuesIn(indices, values))
        return KyStatus::kOutOfRange;
    return browser.AssignToTheseIndices(LocalArray(localArray), values);
}

int32_t KyKnobCellArrayBrowserAssignToTheseIDs(KyControlKnobCellArrayBrowserLegacy& browser, void* localArray,
                                               const KyStringBuffer* ids)
{
    std::vector<int32_t> values;
    KyApiValuesIn(ids, values);  // whole ids only: they are only logged
    // Unlike the indices above, a failed conversion does not stop the call; the browser gets
    // whatever values holds and its status is the answer.
    return browser.AssignToTheseIDs(LocalArray(localArray), values);
}
