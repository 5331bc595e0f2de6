/*
 * Browses a knob cell array on a remote node through the node proxy. Its assignment data, that is
 * order, substitute switch and two page lists, is fetched in one remote call when a getter first
 * needs it and then served from members until a refresh or an engagement replaces it. Peers and
 * children arrive as remote handles, which a factory turns into browsers owned by the caller.
 * Assignments go the other way: a local array is described by its own handle and member list and
 * sent to the browsed array. Results differ in strictness, as some methods hide failures behind 0.
 */
#include "protocol/api/KyControlKnobCellArrayBrowserLegacy.h"

#include <exception>
#include <utility>

#include "dof_comm/IDOF_KyNode.h"
#include "dof_comm/KnobMapRecords.h"
#include "dof_comm/RemoteMethod.h"
#include "platform/QLSLog.h"
#include "protocol/api/KyApiCall.h"
#include "protocol/api/KyControlLegacy.h"
#include "protocol/core/KyStatus.h"
#include "protocol/model/ImplKyControl.h"

namespace {

using DOF_RAZEV_Types::tKnobCellArrayAssignData;
using DOF_RAZEV_Types::tOneKyControlEntryLightWithPersID;

// The text is passed as an argument, not as the format, so a percent sign in it is printed as it
// stands.
void LogError(const char* text)
{
    QLS::Log(QLS::kTags<QLS::kError>, "%s", text);
}

// Converts element by element and keeps order and length. A negative page wraps modulo 2 to the
// power of 32, so -1 becomes 4294967295.
std::vector<uint32_t> Unsigned(const std::vector<int32_t>& values)
{
    return std::vector<uint32_t>(values.begin(), values.end());
}

// The local array's own handle and its member list; false when the array
// has no valid handle of its own (it was never published).
bool DescribeLocalArray(KyControlLegacy* localArray, tRemoteHandleSpec& own,
                        std::vector<tOneKyControlEntryLightWithPersID>& members, int32_t& collected)
{
    if (localArray == nullptr)
        return false;
    ImplKyControl& implementation = localArray->Implementation();
    implementation.MakeOwnHandleSpec(own, 0);
    // The handle is checked before the members are gathered, so an unpublished array leaves the
    // member list untouched.
    if (!KyRemoteHandle::IsSet(own))
        return false;
    // The status of the gathering goes into collected and does not change the result: true means
    // only that the handle is valid. Each caller decides what a non-zero collected means.
    collected = implementation.GetMemberEntriesWithPersID(members);
    return true;
}

}  // namespace

KyControlKnobCellArrayBrowserLegacy::KyControlKnobCellArrayBrowserLegacy(std::unique_ptr<KyGenericBrowserImpl> holder,
                                                                         const tRemoteHandleSpec& control)
    : KyControlBrowserLegacy(std::move(holder), control)
{}

KyControlKnobCellArrayBrowserLegacy::~KyControlKnobCellArrayBrowserLegacy()
{
    KyApiCall call(KyApiTags::kApi, "%s this = %x",
                   "__cdecl KyControlKnobCellArrayBrowserLegacy::~KyControlKnobCellArrayBrowserLegacy(void)",
                   static_cast<const void*>(this));
}

// ---- Assignment data ----

void KyControlKnobCellArrayBrowserLegacy::SetKCAInfo(const tKnobCellArrayAssignData& data)
{
    // Replaces the cached data as a whole; nothing is merged with earlier pages. Both GetKCAInfo
    // and EngageChildIfOneExists fill the cache through this method.
    knobCellOrder_ = data.knobCellOrder;
    peerSubstituteSwitch_ = data.peerSubstituteSwitch;
    pages_ = Unsigned(data.pages);
    configPages_ = Unsigned(data.configurationPages);
    // Set last, so that if copying a page list throws during the first load, the data does not
    // count as loaded.
    kcaValid_ = true;
}

// Asks the remote side even when the cache is already valid. On any failure the cache and its flag
// stay as they were, so earlier data remains available to the getters.
int32_t KyControlKnobCellArrayBrowserLegacy::GetKCAInfo()
{
    KyApiCall call(KyApiTags::kApi, "%s this = %x",
                   "enum tERR __cdecl KyControlKnobCellArrayBrowserLegacy::GetKCAInfo(void)",
                   static_cast<const void*>(this));
    KyDOF::Node::IDOF_KyNode* proxy = GetSharedProxy().get();
    if (proxy == nullptr)
        return KyDOF::kCallFailed;
    // The reply is collected in a local and reaches the members only after status 0, which keeps a
    // half-filled reply out of the cache.
    tKnobCellArrayAssignData data;
    try {
        const int32_t status = proxy->ControlKcaBrsrGetKCAData(GetHandle(), data);
        if (status != 0)
            return status;
    } catch (const std::exception&) {
        LogError("Exception occurred during KyControlKnobCellArrayBrowserLegacy::GetKCAInfo");
        // A call that throws gives a different status from a missing proxy, so callers can tell
        // the two apart.
        return KyStatus::kNotInThisState;
    }
    SetKCAInfo(data);
    return 0;
}

// Skips the kcaValid_ test that the getters make, which is how a caller picks up remote changes
// after the first load.
int32_t KyControlKnobCellArrayBrowserLegacy::RefreshFromRemote()
{
    KyApiCall call(KyApiTags::kApi, "%s this = %x",
                   "enum tERR __cdecl KyControlKnobCellArrayBrowserLegacy::RefreshFromRemote(void)",
                   static_cast<const void*>(this));
    return GetKCAInfo();
}

// Loads at most once successfully: GetKnobCellOrder followed by GetPages costs one remote call,
// not two. After a failed load the flag is still false, so the next getter tries again.
int32_t KyControlKnobCellArrayBrowserLegacy::EnsureKCAInfo()
{
    return kcaValid_ ? 0 : GetKCAInfo();
}

int32_t KyControlKnobCellArrayBrowserLegacy::GetKnobCellOrder(int32_t& order)
{
    KyApiCall call(KyApiTags::kApi, "%s this = %x",
                   "enum tERR __cdecl KyControlKnobCellArrayBrowserLegacy::GetKnobCellOrder(enum "
                   "KyControlKnobCellArray::tKNOBCELLORDER &)",
                   static_cast<const void*>(this));
    // The output gets its default before the load, so a failing status comes with 0 and not with
    // the caller's old value.
    order = 0;
    if (const int32_t status = EnsureKCAInfo(); status != 0)
        return status;
    order = knobCellOrder_;
    return 0;
}

int32_t KyControlKnobCellArrayBrowserLegacy::GetPeerSubstituteSwitch(int32_t& id)
{
    KyApiCall call(KyApiTags::kApi, "%s this = %x",
                   "enum tERR __cdecl KyControlKnobCellArrayBrowserLegacy::GetPeerSubstituteSwitch(enum "
                   "KyControlKnobCell::tID &)",
                   static_cast<const void*>(this));
    // The fallback is a named default and not 0, so a caller that ignores the status still gets
    // that id.
    id = kDefaultSubstituteSwitch;
    if (const int32_t status = EnsureKCAInfo(); status != 0)
        return status;
    id = peerSubstituteSwitch_;
    return 0;
}

int32_t KyControlKnobCellArrayBrowserLegacy::GetPages(std::vector<uint32_t>& pages)
{
    KyApiCall call(KyApiTags::kApi, "%s this = %x",
                   "enum tERR __cdecl KyControlKnobCellArrayBrowserLegacy::GetPages(class std::vector<unsigned int> &)",
                   static_cast<const void*>(this));
    // Emptied first, so after a failure the caller sees no pages rather than those of an earlier
    // call.
    pages.clear();
    if (const int32_t status = EnsureKCAInfo(); status != 0)
        return status;
    // The caller receives a copy; changing it does not touch the cached list.
    pages = pages_;
    return 0;
}

int32_t KyControlKnobCellArrayBrowserLegacy::GetConfigPages(std::vector<uint32_t>& pages)
{
    KyApiCall call(
        KyApiTags::kApi, "%s this = %x",
        "enum tERR __cdecl KyControlKnobCellArrayBrowserLegacy::GetConfigPages(class std::vector<unsigned int> &)",
        static_cast<const void*>(this));
    pages.clear();
    if (const int32_t status = EnsureKCAInfo(); status != 0)
        return status;
    pages = configPages_;
    return 0;
}

// ---- Peer, child and engagement ----

int32_t KyControlKnobCellArrayBrowserLegacy::GetPeerKnobCell(uint32_t cellId,
                                                             std::unique_ptr<KyControlBrowserLegacy>& peer)
{
    KyApiCall call(KyApiTags::kApi, "%s this = %x, id = %d",
                   "enum tERR __cdecl KyControlKnobCellArrayBrowserLegacy::GetPeerKnobCell(unsigned int,class "
                   "KyControlBrowserLegacy * &)",
                   static_cast<const void*>(this), cellId);
    // Drops any browser the caller still held. Every return in this method gives 0, so the caller
    // must test peer for null to learn whether a peer was found.
    peer.reset();
    KyDOF::Node::IDOF_KyNode* proxy = GetSharedProxy().get();
    if (proxy == nullptr)
        return 0;
    tRemoteHandleSpec handle;
    try {
        // A non-zero remote status is treated like a missing peer and is not logged, unlike an
        // exception.
        if (proxy->ControlKcaBrsrGetPeerKnobCellByID(GetHandle(), static_cast<int32_t>(cellId), handle) != 0)
            return 0;
    } catch (const std::exception&) {
        LogError("Exception occurred during GetPeerKnobCell");
        return 0;
    }
    // The remote side can answer 0 and still have no peer; the unset handle shows that, and no
    // browser is built for it.
    if (!KyRemoteHandle::IsSet(handle))
        return 0;
    // A failing factory leaves the browser null; the result stays 0.
    MakeControlBrowserForHandle(GetSharedProxy(), peer, handle);
    return 0;
}

namespace {

// Keeps made when it is a knob-cell-array browser; a browser of another
// class is destroyed with made.
void KeepArrayBrowser(std::unique_ptr<KyControlBrowserLegacy>& made,
                      std::unique_ptr<KyControlKnobCellArrayBrowserLegacy>& child)
{
    // The cast also gives null when made is empty, so both cases take the branch below and leave
    // child as it was.
    auto* array = dynamic_cast<KyControlKnobCellArrayBrowserLegacy*>(made.get());
    if (array == nullptr) {
        made.reset();
        return;
    }
    // Ownership must leave made before it returns to the caller; otherwise two unique_ptrs would
    // delete the same browser.
    made.release();
    child.reset(array);
}

}  // namespace

int32_t KyControlKnobCellArrayBrowserLegacy::GetChild(uint32_t cellId,
                                                      std::unique_ptr<KyControlKnobCellArrayBrowserLegacy>& child)
{
    KyApiCall call(KyApiTags::kApi, "%s this = %x, id = %d",
                   "enum tERR __cdecl KyControlKnobCellArrayBrowserLegacy::GetChild(unsigned int,class "
                   "KyControlKnobCellArrayBrowserLegacy * &)",
                   static_cast<const void*>(this), cellId);
    // Cleared before the first return, so a failing status comes with a null child.
    child.reset();
    KyDOF::Node::IDOF_KyNode* proxy = GetSharedProxy().get();
    if (proxy == nullptr)
        return KyDOF::kCallFailed;
    tRemoteHandleSpec handle;
    try {
        const int32_t status =
            proxy->ControlKcaBrsrGetChildKnobCellArrayByID(GetHandle(), static_cast<int32_t>(cellId), handle);
        if (status != 0)
            return status;
    } catch (const std::exception&) {
        LogError("Exception occurred during GetChild");
        return KyStatus::kNoObject;
    }
    // Separates an array without such a child, kNotFound, from a call that threw, kNoObject, and
    // from a missing proxy.
    if (!KyRemoteHandle::IsSet(handle))
        return KyStatus::kNotFound;
    std::unique_ptr<KyControlBrowserLegacy> made;
    // If the factory fails or makes a browser of another class, child stays null while the result
    // is 0, so callers must test child as well as the status.
    if (MakeControlBrowserForHandle(GetSharedProxy(), made, handle) == 0)
        KeepArrayBrowser(made, child);
    return 0;  // a factory status is not reported
}

int32_t KyControlKnobCellArrayBrowserLegacy::EngageChildIfOneExists(
    uint32_t cellId, bool& engaged, std::unique_ptr<KyControlKnobCellArrayBrowserLegacy>& child)
{
    KyApiCall call(KyApiTags::kApi, "%s this = %x, id = %d",
                   "enum tERR __cdecl KyControlKnobCellArrayBrowserLegacy::EngageChildIfOneExists(unsigned int,bool "
                   "&,class KyControlKnobCellArrayBrowserLegacy * &)",
                   static_cast<const void*>(this), cellId);
    engaged = false;
    child.reset();
    KyDOF::Node::IDOF_KyNode* proxy = GetSharedProxy().get();
    if (proxy == nullptr)
        return KyDOF::kCallFailed;
    bool unused = false;  // the remote side's flag; the handle decides
    tRemoteHandleSpec handle;
    // One call returns the assignment data of both sides: mine for this browsed array, theirs for
    // the child.
    tKnobCellArrayAssignData mine;
    tKnobCellArrayAssignData theirs;
    try {
        const int32_t status = proxy->ControlEngageChildIfOneExists(GetHandle(), static_cast<int32_t>(cellId), unused,
                                                                    handle, mine, theirs);
        if (status != 0)
            return status;
    } catch (const std::exception&) {
        LogError("RAZEV: UNKNOWN Exception during RemoteViaNodeControlEngageChildIfOneExists");
        return KyStatus::kNotInThisState;
    }
    // Stored as soon as the remote call succeeds and before the child browser is made, so this
    // browser's cache is current even when the factory fails below.
    SetKCAInfo(mine);
    std::unique_ptr<KyControlBrowserLegacy> made;
    // Here a factory status is passed on, whereas GetChild hides it.
    if (const int32_t status = MakeControlBrowserForHandle(GetSharedProxy(), made, handle); status != 0)
        return status;
    KeepArrayBrowser(made, child);
    if (child != nullptr) {
        // The child starts with a filled cache, so its getters need no remote call of their own.
        // engaged becomes true only together with a non-null child; status 0 with engaged false
        // means that no array browser came out.
        child->SetKCAInfo(theirs);
        engaged = true;
    }
    return 0;
}

// ---- Assignment of a local array ----

int32_t KyControlKnobCellArrayBrowserLegacy::AssignToPage(KyControlLegacy* localArray, int32_t page, int32_t pageType)
{
    KyApiCall call(KyApiTags::kApi, "%s this = %x, array = %x, page = %d, type = %d",
                   "enum tERR __cdecl KyControlKnobCellArrayBrowserLegacy::AssignToPage(const class KyControlLegacy "
                   "*,int,enum KyControlKnobCellArrayBrowser::tPageType)",
                   static_cast<const void*>(this), static_cast<const void*>(localArray), page, pageType);
    tRemoteHandleSpec own;
    std::vector<tOneKyControlEntryLightWithPersID> members;
    int32_t collected = 0;
    KyDOF::Node::IDOF_KyNode* proxy = GetSharedProxy().get();
    // Returns 0 when there is nothing to send or no proxy, and also after a broken call, so the
    // result does not tell whether the page was assigned. The status in collected is not looked
    // at, so the members go out as gathered.
    if (!DescribeLocalArray(localArray, own, members, collected) || proxy == nullptr)
        return 0;
    try {
        // The browsed array's answer is not used.
        proxy->ControlKcaBrsrAssignToPeerControlArrayPage(GetHandle(), own, members, page, pageType);
    } catch (const std::exception&) {
        LogError("Exception occurred during GetPrimitiveControlType");
    }
    return 0;
}

// The strict counterpart of AssignToPage: local problems, a missing proxy and the remote status
// all reach the caller.
int32_t KyControlKnobCellArrayBrowserLegacy::AssignToTheseIndices(KyControlLegacy* localArray,
                                                                  const std::vector<int32_t>& indices)
{
    KyApiCall call(KyApiTags::kApi, "%s this = %x, array = %x, count = %d",
                   "enum tERR __cdecl KyControlKnobCellArrayBrowserLegacy::AssignToTheseIndices(const class "
                   "KyControlLegacy *,const class std::vector<int> &)",
                   static_cast<const void*>(this), static_cast<const void*>(localArray),
                   static_cast<int32_t>(indices.size()));
    tRemoteHandleSpec own;
    std::vector<tOneKyControlEntryLightWithPersID> members;
    int32_t collected = 0;
    if (!DescribeLocalArray(localArray, own, members, collected))
        return KyStatus::kTargetMissing;
    // Stops before the remote call, so an incompletely gathered member list is not sent.
    if (collected != 0)
        return collected;
    // Looked up after the local checks, so a null localArray gives kTargetMissing even when there
    // is no proxy either.
    KyDOF::Node::IDOF_KyNode* proxy = GetSharedProxy().get();
    if (proxy == nullptr)
        return KyDOF::kCallFailed;
    try {
        return proxy->ControlKcaBrsrAssignToTheseIndicesInPeerControlArray(GetHandle(), own, members, indices);
    } catch (const std::exception&) {
        LogError("Exception occurred during GetPrimitiveControlType");
        return KyStatus::kTargetMissing;
    }
}

int32_t KyControlKnobCellArrayBrowserLegacy::AssignToTheseIDs(KyControlLegacy* localArray,
                                                              const std::vector<int32_t>& ids)
{
    KyApiCall call(KyApiTags::kApi, "%s this = %x, array = %x, count = %d",
                   "enum tERR __cdecl KyControlKnobCellArrayBrowserLegacy::AssignToTheseIDs(const class "
                   "KyControlLegacy *,const class std::vector<int> &)",
                   static_cast<const void*>(this), static_cast<const void*>(localArray),
                   static_cast<int32_t>(ids.size()));
    // The ids go to the log one by one and no proxy is asked; the caller gets kNotProvided for any
    // input, including an empty list.
    for (const int32_t id : ids)
        QLS::Log(KyApiTags::kApi, "    id = %d", id);
    return KyStatus::kNotProvided;
}
