#include "protocol/api/KyControlArrayCalls.h"

#include <utility>
#include <vector>

#include "KyApiOn.h"
#include "KyApiPointerList.h"
#include "KyControlSwitchArrayLegacy.h"
#include "dof_comm/ControlRecords.h"
#include "dof_comm/IDOF_KyNode.h"
#include "protocol/api/KyApiHandle.h"
#include "protocol/api/KyControlBrowserLegacy.h"
#include "protocol/api/KyControlKnobCellArrayLegacy.h"
#include "protocol/api/KyControlKnobCellLegacy.h"
#include "protocol/api/KyControlSwitchLegacy.h"
#include "protocol/api/KyPrimitiveControlLegacy.h"
#include "protocol/core/KyStatus.h"

namespace {

KyArrayControl* AnyArray(KyControlLegacy& control)
{
    return dynamic_cast<KyArrayControl*>(&control);
}

KyControlKnobCellArrayLegacy* KnobCellArray(KyControlLegacy& control)
{
    return dynamic_cast<KyControlKnobCellArrayLegacy*>(&control);
}

// The object behind a handle the client passed in, of class T, or null for
// null or for an object of another class.
template <class T>
T* ObjectOf(void* handle)
{
    return KyApiObject<T>(handle);
}

// The member that array takes: a knob cell for a knob-cell array, a switch
// or another switch array for a switch array; null otherwise.
KyControlLegacy* MemberFor(KyArrayControl& array, void* handle)
{
    if (dynamic_cast<KyControlKnobCellArrayLegacy*>(&array) != nullptr)
        return ObjectOf<KyControlKnobCellLegacy>(handle);
    if (dynamic_cast<KyControlSwitchArrayLegacy*>(&array) != nullptr) {
        if (KyControlLegacy* member = ObjectOf<KyControlSwitchLegacy>(handle))
            return member;
        // Applications nest switch arrays; an array is never its own member.
        KyControlSwitchArrayLegacy* nested = ObjectOf<KyControlSwitchArrayLegacy>(handle);
        return nested != &array ? nested : nullptr;
    }
    return nullptr;
}

void* WrapperOf(const KyCommonLegacy* object)
{
    return object != nullptr ? object->GetClientWrapper() : nullptr;
}

// The member id the browser's control has on its own side, as its node
// reports it; all ones (a new id) when the node cannot say.
uint32_t BrowsedMemberId(KyControlBrowserLegacy& browser)
{
    KyDOF::Node::IDOF_KyNode* proxy = browser.GetProxy();
    if (proxy == nullptr)
        return kKyArrayNewMemberId;
    DOF_RAZEV_Types::OneKyControlBasicData data;
    data.memberId = static_cast<int32_t>(kKyArrayNewMemberId);
    proxy->ControlGetBaseData(browser.GetHandle(), data);
    return static_cast<uint32_t>(data.memberId);
}

int32_t AddToKnobCellArray(KyControlLegacy& control, void* cell, uint32_t& memberId, uint32_t requestedId)
{
    KyControlKnobCellArrayLegacy* array = KnobCellArray(control);
    if (array == nullptr)
        return KyStatus::kNotArray;
    memberId = kKyArrayNewMemberId;
    KyControlLegacy* member = ObjectOf<KyControlKnobCellLegacy>(cell);
    if (member == nullptr)
        return KyStatus::kNotInThisState;
    return array->PushBackMatchingRemoteID(*member, static_cast<int32_t>(requestedId), memberId);
}

int32_t AddPeer(KyControlLegacy& control, uint32_t baseMember, void* peer, uint32_t& peerId, uint32_t requestedId)
{
    KyControlKnobCellArrayLegacy* array = KnobCellArray(control);
    if (array == nullptr)
        return KyStatus::kNotArray;
    KyControlLegacy* cell = ObjectOf<KyControlKnobCellLegacy>(peer);
    if (cell == nullptr)
        return KyStatus::kNotInThisState;
    return array->AddPeerKnobCellMatchingRemoteID(static_cast<int32_t>(baseMember), *cell,
                                                  static_cast<int32_t>(requestedId), peerId);
}

// Looks a control up with find, which fills in the control it finds, and
// hands back that control's client wrapper; null when the lookup fails.
template <typename Find>
int32_t FoundWrapper(void*& wrapper, Find&& find)
{
    KyControlLegacy* found = nullptr;
    const int32_t result = std::forward<Find>(find)(found);
    wrapper = result == 0 ? WrapperOf(found) : nullptr;
    return result;
}

int32_t WriteValues(KyStringBuffer* client, const std::vector<uint32_t>& values)
{
    if (client == nullptr)
        return KyStatus::kArgumentMissing;
    // Only the header the client handed over is used, never a link read
    // from it.
    KyStringBuffer bound{};
    KyStringBufferAttach(&bound, &client->header, kKyBufferShare);
    return KyStringBufferAssignBytes(&bound, values.size() * sizeof(uint32_t), values.data()) ? 0
                                                                                              : KyStatus::kRemoteFailed;
}

// The pages or the configuration pages (whichever list gives) of a knob-cell
// array, written to the client's record.
int32_t WritePages(KyControlLegacy& control, int32_t (KyControlKnobCellArrayLegacy::*list)(std::vector<uint32_t>&),
                   KyStringBuffer* pages)
{
    KyControlKnobCellArrayLegacy* array = KnobCellArray(control);
    if (array == nullptr)
        return KyStatus::kNotArray;
    std::vector<uint32_t> values;
    const int32_t result = (array->*list)(values);
    return result != 0 ? result : WriteValues(pages, values);
}

}  // namespace

// ---- Both arrays ----

int32_t KyArrayGetPrimitive(KyControlLegacy& control, uint32_t position, uint32_t id, void*& wrapper, void*& primitive,
                            int32_t& type)
{
    KyArrayControl* array = AnyArray(control);
    if (array == nullptr)
        return KyStatus::kNotArray;
    // A position past what a signed index holds is past the end too.
    KyPrimitiveControlLegacy* found = nullptr;
    const int32_t result = array->GetPrimitive(static_cast<int32_t>(position), id, found);
    wrapper = WrapperOf(found);
    primitive = KyApiHandle(found);
    if (found != nullptr) {
        tPRM kind{};
        found->GetType(kind);
        type = static_cast<int32_t>(kind);
    }
    return result;
}

int32_t KyArrayGetControl(KyControlLegacy& control, uint32_t position, void*& wrapper)
{
    KyArrayControl* array = AnyArray(control);
    if (array == nullptr)
        return KyStatus::kNotArray;
    return FoundWrapper(
        wrapper, [&](KyControlLegacy*& member) { return array->GetControl(static_cast<int32_t>(position), member); });
}

int32_t KyArrayGetContainedControls(KyControlLegacy& control, KyStringBuffer* controls)
{
    KyArrayControl* array = AnyArray(control);
    if (array == nullptr)
        return KyStatus::kNotArray;
    if (controls == nullptr)
        return KyStatus::kArgumentMissing;
    std::vector<KyControlLegacy*> members;
    const int32_t result = array->GetContainedControls(members);
    if (result != 0)
        return result;
    std::vector<void*> wrappers;
    wrappers.reserve(members.size());
    for (KyControlLegacy* member : members)
        wrappers.push_back(WrapperOf(member));
    return KyApiWritePointers(controls, wrappers) ? 0 : KyStatus::kRemoteFailed;
}

int32_t KyArrayPushBack(KyControlLegacy& control, void* member, uint32_t& memberId)
{
    KyArrayControl* array = AnyArray(control);
    if (array == nullptr)
        return KyStatus::kNotArray;
    KyControlLegacy* joining = MemberFor(*array, member);
    if (joining == nullptr)
        return KyStatus::kNotInThisState;
    return array->PushBack(*joining, memberId);
}

int32_t KyArrayRemove(KyControlLegacy& control, uint32_t memberId)
{
    return KyApiOn(AnyArray(control), KyStatus::kNotArray, [&](auto& array) { return array.RemoveMember(memberId); });
}

int32_t KyArrayReplace(KyControlLegacy& control)
{
    return control.Implementation().Replace(0, nullptr);
}

// ---- Knob-cell array ----

int32_t KyArrayPushBackBrowser(KyControlLegacy& control, void* cell, uint32_t& memberId, void* browser)
{
    if (KnobCellArray(control) == nullptr)
        return KyStatus::kNotArray;
    memberId = kKyArrayNewMemberId;
    auto* remote = ObjectOf<KyControlBrowserLegacy>(browser);
    if (remote == nullptr)
        return KyStatus::kArgumentMissing;
    return AddToKnobCellArray(control, cell, memberId, BrowsedMemberId(*remote));
}

int32_t KyArrayPushBackMatchingRemoteID(KyControlLegacy& control, void* cell, uint32_t& memberId, uint32_t remoteId)
{
    return AddToKnobCellArray(control, cell, memberId, remoteId);
}

int32_t KyArrayGetContainedControlByIndex(KyControlLegacy& control, uint32_t position, void*& wrapper)
{
    if (KnobCellArray(control) == nullptr)
        return KyStatus::kNotArray;
    return KyArrayGetControl(control, position, wrapper);
}

int32_t KyArrayGetContainedControlByMemberID(KyControlLegacy& control, uint32_t memberId, void*& wrapper)
{
    KyControlKnobCellArrayLegacy* array = KnobCellArray(control);
    if (array == nullptr)
        return KyStatus::kNotArray;
    KyControlLegacy* member = nullptr;
    const int32_t result = array->GetContainedControlByMemberID(static_cast<int32_t>(memberId), member);
    wrapper = WrapperOf(member);
    return result;
}

int32_t KyArrayAddPeerKnobCell(KyControlLegacy& control, uint32_t baseMember, void* peer, uint32_t& peerId)
{
    return AddPeer(control, baseMember, peer, peerId, kKyArrayNewMemberId);
}

int32_t KyArrayAddPeerKnobCellBrowser(KyControlLegacy& control, uint32_t baseMember, void* peer, uint32_t& peerId,
                                      void* browser)
{
    if (KnobCellArray(control) == nullptr)
        return KyStatus::kNotArray;
    peerId = kKyArrayNewMemberId;
    auto* remote = ObjectOf<KyControlBrowserLegacy>(browser);
    if (remote == nullptr)
        return KyStatus::kArgumentMissing;
    return AddPeer(control, baseMember, peer, peerId, BrowsedMemberId(*remote));
}

int32_t KyArrayAddPeerKnobCellMatchingRemoteID(KyControlLegacy& control, uint32_t baseMember, void* peer,
                                               uint32_t& peerId, uint32_t remotePeerId)
{
    if (KnobCellArray(control) == nullptr)
        return KyStatus::kNotArray;
    peerId = kKyArrayNewMemberId;
    return AddPeer(control, baseMember, peer, peerId, remotePeerId);
}

int32_t KyArrayGetPeerKnobCell(KyControlLegacy& control, uint32_t baseMember, void*& wrapper, uint32_t& peerId)
{
    KyControlKnobCellArrayLegacy* array = KnobCellArray(control);
    if (array == nullptr)
        return KyStatus::kNotArray;
    return FoundWrapper(wrapper, [&](KyControlLegacy*& peer) {
        return array->GetPeerKnobCell(static_cast<int32_t>(baseMember), peer, peerId);
    });
}

int32_t KyArrayGetPeerKnobCellID(KyControlLegacy& control, uint32_t baseMember, uint32_t& peerId)
{
    KyControlKnobCellArrayLegacy* array = KnobCellArray(control);
    if (array == nullptr)
        return KyStatus::kNotArray;
    return array->GetPeerKnobCellID(static_cast<int32_t>(baseMember), peerId);
}

int32_t KyArraySetPeerSubstituteSwitch(KyControlLegacy& control, int32_t id)
{
    return KyApiOn(KnobCellArray(control), KyStatus::kNotArray,
                   [&](auto& array) { return array.SetPeerSubstituteSwitch(static_cast<uint32_t>(id)); });
}

int32_t KyArrayGetPeerSubstituteSwitch(KyControlLegacy& control, int32_t& id)
{
    KyControlKnobCellArrayLegacy* array = KnobCellArray(control);
    if (array == nullptr)
        return KyStatus::kNotArray;
    uint32_t stored = 0;
    const int32_t result = array->GetPeerSubstituteSwitch(stored);
    id = static_cast<int32_t>(stored);
    return result;
}

int32_t KyArraySetKnobCellOrder(KyControlLegacy& control, int32_t order)
{
    return KyApiOn(KnobCellArray(control), KyStatus::kNotArray,
                   [&](auto& array) { return array.SetKnobCellOrder(order); });
}

int32_t KyArrayGetKnobCellOrder(KyControlLegacy& control, int32_t& order)
{
    return KyApiOn(KnobCellArray(control), KyStatus::kNotArray,
                   [&](auto& array) { return array.GetKnobCellOrder(order); });
}

int32_t KyArrayAddChild(KyControlLegacy& control, uint32_t member, void* child)
{
    KyControlKnobCellArrayLegacy* array = KnobCellArray(control);
    if (array == nullptr)
        return KyStatus::kNotArray;
    auto* childArray = ObjectOf<KyControlKnobCellArrayLegacy>(child);
    if (childArray == nullptr)
        return KyStatus::kNotInThisState;
    return array->AddChild(static_cast<int32_t>(member), *childArray);
}

int32_t KyArrayGetChild(KyControlLegacy& control, uint32_t member, void*& wrapper)
{
    KyControlKnobCellArrayLegacy* array = KnobCellArray(control);
    if (array == nullptr)
        return KyStatus::kNotArray;
    return FoundWrapper(wrapper,
                        [&](KyControlLegacy*& child) { return array->GetChild(static_cast<int32_t>(member), child); });
}

int32_t KyArrayRemoveChild(KyControlLegacy& control, uint32_t member)
{
    return KyApiOn(KnobCellArray(control), KyStatus::kNotArray,
                   [&](auto& array) { return array.RemoveChild(static_cast<int32_t>(member)); });
}

int32_t KyArrayEngageChild(KyControlLegacy& control, uint32_t member)
{
    return KyApiOn(KnobCellArray(control), KyStatus::kNotArray,
                   [&](auto& array) { return array.EngageChild(static_cast<int32_t>(member)); });
}

int32_t KyArrayDisengageChild(KyControlLegacy& control, uint32_t member)
{
    return KyApiOn(KnobCellArray(control), KyStatus::kNotArray,
                   [&](auto& array) { return array.DisengageChild(static_cast<int32_t>(member)); });
}

int32_t KyArrayNewPage(KyControlLegacy& control, uint32_t page)
{
    return KyApiOn(KnobCellArray(control), KyStatus::kNotArray, [&](auto& array) { return array.NewPage(page); });
}

int32_t KyArrayNewConfigPage(KyControlLegacy& control, uint32_t page)
{
    return KyApiOn(KnobCellArray(control), KyStatus::kNotArray, [&](auto& array) { return array.NewConfigPage(page); });
}

int32_t KyArrayGetPages(KyControlLegacy& control, KyStringBuffer* pages)
{
    return WritePages(control, &KyControlKnobCellArrayLegacy::GetPages, pages);
}

int32_t KyArrayGetConfigPages(KyControlLegacy& control, KyStringBuffer* pages)
{
    return WritePages(control, &KyControlKnobCellArrayLegacy::GetConfigPages, pages);
}

int32_t KyArrayNewGroup(KyControlLegacy& control)
{
    return KnobCellArray(control) != nullptr ? 0 : KyStatus::kNotArray;
}

int32_t KyArrayGetGroups(KyControlLegacy& control, KyStringBuffer* first, KyStringBuffer* second)
{
    if (KnobCellArray(control) == nullptr)
        return KyStatus::kNotArray;
    if (first == nullptr || second == nullptr)
        return KyStatus::kArgumentMissing;
    const int32_t result = WriteValues(first, {});
    return result != 0 ? result : WriteValues(second, {});
}

// ---- Switch array ----

int32_t KyArraySwitchStoresNothing(KyControlLegacy& control)
{
    return dynamic_cast<KyControlSwitchArrayLegacy*>(&control) != nullptr ? 0 : KyStatus::kNotArray;
}
