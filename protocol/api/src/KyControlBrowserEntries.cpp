#include "KyControlBrowserEntries.h"

#include <array>
#include <utility>

#include "dof_comm/IDOF_KyNode.h"
#include "protocol/api/KyApiHandle.h"
#include "protocol/api/KyControlBrowserCalls.h"

int32_t MakeControlBrowserEntry(const std::shared_ptr<KyDOF::Node::IDOF_KyNode>& proxy,
                                const DOF_RAZEV_Types::OneKyControlEntryW_WN& listed,
                                OneKyControlBrowserEntryWLegacy& entry)
{
    // The listed handle's last two numbers are always taken as 0.
    tRemoteHandleSpec handle;
    KyRemoteHandle::Make(listed.nodeId, listed.objectKeyA, listed.objectKeyB, 0, 0, handle);
    std::unique_ptr<KyControlBrowserLegacy> browser;
    const int32_t status = MakeControlBrowserForHandle(proxy, browser, handle);
    if (status != 0)
        return status;
    // The listing carries the control's base information: the browser
    // answers it without asking again.
    browser->SetBaseInfo(listed.controlId, listed.memberId, listed.controlType, listed.peerId, listed.peerIndex,
                         listed.isControlArray, listed.isPeer, listed.hasPeer, listed.hasChild);
    entry.browser = std::move(browser);
    entry.controlId = listed.controlId;
    entry.memberControlId = listed.memberId;
    entry.controlType = listed.controlType;
    entry.isArray = listed.isControlArray;
    return 0;
}

bool WriteControlBrowserEntries(std::vector<OneKyControlBrowserEntryWLegacy>& entries, KyStringBuffer* wrappers,
                                KyStringBuffer* controlIds, KyStringBuffer* memberControlIds,
                                KyStringBuffer* controlTypes, KyStringBuffer* isArrays, KyStringBuffer* browsers,
                                KyStringBuffer* kinds)
{
    for (const KyStringBuffer* array :
         {wrappers, controlIds, memberControlIds, controlTypes, isArrays, browsers, kinds})
        if (array == nullptr)
            return false;

    std::vector<void*> wrapperList, browserList;
    std::vector<int32_t> ids, members, types, flags, kindList;
    for (const OneKyControlBrowserEntryWLegacy& entry : entries) {
        wrapperList.push_back(nullptr);  // a new browser has no client wrapper yet
        ids.push_back(entry.controlId);
        members.push_back(entry.memberControlId);
        types.push_back(entry.controlType);
        flags.push_back(entry.isArray ? 1 : 0);
        browserList.push_back(KyApiHandle(entry.browser.get()));
        kindList.push_back(entry.browser ? entry.browser->GetBrowserKind() : KyBrowserLegacy::kControlKind);
    }
    const std::array<KyClientArrayContent, 7> arrays{{
        {wrappers, wrapperList.data(), wrapperList.size() * sizeof(void*)},
        {controlIds, ids.data(), ids.size() * sizeof(int32_t)},
        {memberControlIds, members.data(), members.size() * sizeof(int32_t)},
        {controlTypes, types.data(), types.size() * sizeof(int32_t)},
        {isArrays, flags.data(), flags.size() * sizeof(int32_t)},
        {browsers, browserList.data(), browserList.size() * sizeof(void*)},
        {kinds, kindList.data(), kindList.size() * sizeof(int32_t)},
    }};
    if (!KyWriteClientArrays(arrays))
        return false;
    for (OneKyControlBrowserEntryWLegacy& entry : entries)
        static_cast<void>(entry.browser.release());  // the client's now
    return true;
}
