#include "protocol/api/KyNodeGroupMessages.h"

#include <algorithm>

#include "platform/QLSLog.h"
#include "protocol/api/KyGroupLegacy.h"
#include "protocol/api/KyNodeLegacy.h"
#include "protocol/api/KyRelationshipManager.h"
#include "protocol/api/KySurfaceLegacy.h"
#include "protocol/core/KyGroupLock.h"
#include "protocol/core/KyStatus.h"
#include "protocol/model/ImplKySurface.h"
#include "protocol/nodes/DOF_KyAppNode.h"
#include "protocol/nodes/KyNodeClient.h"

using DOF_RAZEV_Types::BackdoorSendData;

namespace KyNodeGroupMessages {

namespace {

constexpr std::size_t kHandleWords = 3;

using Manager = KyRelationshipManager;

const char* AttributeEventName(uint32_t kind)
{
    switch (kind) {
        case 1:
            return "kEVT_AttributeChange";
        case 2:
            return "kEVT_AttributeAdded";
        case 3:
            return "kEVT_AttributeDeleted";
        default:
            return "unknown attribute changed event";
    }
}

uint32_t Word(const std::vector<int32_t>& words, std::size_t at)
{
    return at < words.size() ? static_cast<uint32_t>(words[at]) : 0u;
}

tRemoteHandleSpec HandleAt(const std::vector<int32_t>& words, std::size_t at)
{
    return tRemoteHandleSpec::Make(static_cast<int32_t>(Word(words, at)), static_cast<int32_t>(Word(words, at + 1)),
                                   static_cast<int32_t>(Word(words, at + 2)));
}

// The client hears of the change once the groups lock is let go.
void RaiseGroupEvent(KyNodeLegacy& node, const tString* name, int32_t subtype,
                     const AttributeChangeData* change = nullptr)
{
    const bool named = name != nullptr;
    tString text = named ? *name : tString();
    const bool withChange = change != nullptr;
    AttributeChangeData changed = withChange ? *change : AttributeChangeData();
    KyGroupCall::After([&node, named, text, subtype, withChange, changed]() mutable {
        KyNodeEventPayloads payloads{};
        if (named)
            payloads[0] = {kPayloadWideText, &text};
        payloads[1] = {kPayloadInt, &subtype};
        if (withChange)
            payloads[2] = {kPayloadAttributeChange, &changed};
        int32_t answer = 0;
        node.DispatchNodeEvent(kGroupEvent, payloads, answer);
    });
}

KyGroupLegacy* GroupByHandle(Manager& manager, const std::vector<int32_t>& words)
{
    KyGroupLegacy* group = nullptr;
    manager.GetGroupByRemoteHandle(Word(words, 0), Word(words, 1), Word(words, 2), group);
    return group;
}

// The member handles follow the group's handle when the words hold exactly
// that many; with one handle more, the last is the group's master.
void ApplyPushedMembers(KyNodeLegacy& node, Manager& manager, KyGroupLegacy& group, const BackdoorSendData& record,
                        bool masterMayFollow)
{
    const int64_t handles = static_cast<int64_t>(record.integers.size() / kHandleWords);
    const int64_t members = static_cast<int64_t>(record.values[2]);
    if (members < 0)
        return;
    const bool exact = handles == members + 1;
    const bool withMaster = masterMayFollow && handles == members + 2;
    if (!exact && !withMaster)
        return;
    group.ApplyMembers(ResolveHandles(node, manager, record.integers, kHandleWords, static_cast<std::size_t>(members)));
    if (!withMaster)
        return;
    const std::size_t masterAt = kHandleWords * (static_cast<std::size_t>(members) + 1);
    const std::vector<KyCommonLegacy*> master = ResolveHandles(node, manager, record.integers, masterAt, 1);
    if (!master.empty() && group.Master() != master.front()) {
        group.RemoveMaster();
        group.SetMaster(master.front());
    }
}

void ApplyMaster(KyNodeLegacy& node, Manager& manager, KyGroupLegacy& group, const BackdoorSendData& record)
{
    // The master's three words follow the group's handle; the value field
    // carries nothing for it.
    if (record.integers.size() < 2 * kHandleWords)
        return;
    for (KyCommonLegacy* found : ResolveHandles(node, manager, record.integers, kHandleWords, 1)) {
        int32_t type = 0;
        found->GetAttribute(KyCommonLegacy::kObjectTypeKey, type);
        if (type != KyGroupLegacy::kSurfaceType)
            continue;
        if (group.Master() != found) {
            group.RemoveMaster();
            group.SetMaster(found);
        }
        return;
    }
}

void ApplyAttribute(KyNodeLegacy& node, KyGroupLegacy& group, const BackdoorSendData& record)
{
    const bool keyIsText = record.values[2] != 0;
    const bool valueIsText = record.values[3] != 0;
    if ((keyIsText || valueIsText) && record.texts.size() < 2)
        return;
    if (record.integers.size() < kHandleWords + 2)
        return;
    AttributeChangeData change;
    change.changeKind = 1;
    change.objectType = KyGroupLegacy::kGroupType;
    change.keyIsString = keyIsText ? 1 : 0;
    change.valueIsString = valueIsText ? 1 : 0;
    if (keyIsText)
        change.keyText = record.texts[0];
    if (valueIsText)
        change.valueText = record.texts[1];
    change.intKey = Word(record.integers, kHandleWords);
    change.intValue = static_cast<int32_t>(Word(record.integers, kHandleWords + 1));
    change.notify = 1;
    if (keyIsText && valueIsText)
        group.SetAttribute(change.keyText, change.valueText, 0u);
    else if (keyIsText)
        group.SetAttribute(change.keyText, change.intValue, 0u);
    else if (valueIsText)
        group.SetAttribute2(change.intKey, change.valueText, false);
    else
        group.SetAttribute2(change.intKey, change.intValue, false);
    QLS::Log(QLS::kTags<0, 25>, "Node->doNodeLevelAttributeChange( %s, ... ) Node: 0x%x, (\"%S\", \"%S\") (%d, %d)",
             AttributeEventName(change.changeKind), static_cast<uint32_t>(node.GetAppNode().GetNodeId()),
             change.keyText, change.valueText, static_cast<int32_t>(change.intKey), change.intValue);
    const tString name = group.Name();
    RaiseGroupEvent(node, &name, KyGroupLegacy::kAttributeChanged, &change);
}

void HandleGroupChange(KyNodeLegacy& node, Manager& manager, int32_t subtype, const BackdoorSendData& record)
{
    if (record.integers.size() < kHandleWords)
        return;
    KyGroupLegacy* group = GroupByHandle(manager, record.integers);
    if (group == nullptr)
        return;
    switch (subtype) {
        case KyGroupLegacy::kActiveChanged:
            if (record.integers.size() <= kHandleWords)
                return;
            group->SetActive(record.integers[kHandleWords]);
            break;
        case KyGroupLegacy::kNameChanged:
            if (record.texts.empty())
                return;
            group->SetGroupName(record.texts.front());
            break;
        case KyGroupLegacy::kMembersChanged:
            ApplyPushedMembers(node, manager, *group, record, false);
            break;
        case KyGroupLegacy::kMembersRemoved:
            group->ApplyMembers({});
            break;
        case KyGroupLegacy::kMasterSet:
            ApplyMaster(node, manager, *group, record);
            break;
        case KyGroupLegacy::kMasterRemoved:
            group->RemoveMaster();
            break;
        case KyGroupLegacy::kAttributeChanged:
            ApplyAttribute(node, *group, record);
            return;
        default:
            return;
    }
    const tString name = group->Name();
    RaiseGroupEvent(node, &name, subtype);
}

}  // namespace

std::vector<KyCommonLegacy*> ResolveHandles(KyNodeLegacy& node, Manager& manager, const std::vector<int32_t>& words,
                                            std::size_t first, std::size_t count)
{
    std::vector<KyCommonLegacy*> found;
    std::vector<KySurfaceLegacy*> surfaces;
    bool surfacesRead = false;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t at = first + i * kHandleWords;
        if (at > words.size() || words.size() - at < kHandleWords)
            break;
        const tRemoteHandleSpec handle = HandleAt(words, at);
        KyGroupLegacy* group = nullptr;
        if (manager.GetGroupByRemoteHandle(Word(words, at), Word(words, at + 1), Word(words, at + 2), group) == 0) {
            found.push_back(group);
            continue;
        }
        if (!surfacesRead) {
            node.GetContainedSurfaces(surfaces);
            surfacesRead = true;
        }
        for (auto surface = surfaces.begin(); surface != surfaces.end(); ++surface) {
            KyPeerList peers;
            (*surface)->Implementation().GetPeers(peers);
            const bool assigned =
                std::any_of(peers.Entries().begin(), peers.Entries().end(), [&](const KyPeerEntry& peer) {
                    return peer.nodeId == handle.nodeId && peer.index == handle.objectKeyA &&
                           peer.serial == handle.objectKeyB;
                });
            if (assigned) {
                found.push_back(*surface);
                surfaces.erase(surface);
                break;
            }
        }
    }
    return found;
}

void Handle(KyNodeLegacy& node, Manager& manager, int32_t, const BackdoorSendData& record)
{
    // One message is one step for every other group operation; its client
    // events are raised after the lock is let go.
    KyGroupCall call;
    const int32_t subtype = record.values[1];
    switch (subtype) {
        case Manager::kPushBegins:
            manager.SetPushInProgress(true);
            return;
        case Manager::kPushEnds:
            manager.SetPushInProgress(false);
            return;
        case Manager::kGroupCreated: {
            if (record.texts.size() != 1 || record.integers.size() != kHandleWords)
                return;
            KyGroupLegacy* group = nullptr;
            if (manager.CreateMirrorGroup(record.texts.front(), HandleAt(record.integers, 0), group) != 0 ||
                group == nullptr)
                return;
            const tString name = group->Name();
            RaiseGroupEvent(node, &name, Manager::kGroupCreated);
            return;
        }
        case Manager::kGroupDestroyed: {
            if (record.integers.size() < kHandleWords)
                return;
            KyGroupLegacy* group = GroupByHandle(manager, record.integers);
            if (group == nullptr)
                return;
            const tString name = group->Name();
            if (manager.DestroyGroup(group, true) == 0)
                RaiseGroupEvent(node, &name, Manager::kGroupDestroyed);
            return;
        }
        case Manager::kAllGroupsDestroyed:
            if (manager.DestroyAllGroups() == 0)
                RaiseGroupEvent(node, nullptr, Manager::kAllGroupsDestroyed);
            return;
        case Manager::kGroupList:
            // The list of names changes nothing here: each group follows.
            return;
        case Manager::kPushedGroup: {
            if (record.texts.size() != 1 || record.integers.size() < kHandleWords)
                return;
            KyGroupLegacy* group = nullptr;
            const int32_t status = manager.CreateMirrorGroup(record.texts.front(), HandleAt(record.integers, 0), group);
            if ((status != 0 && status != KyStatus::kAlreadyExists) || group == nullptr)
                return;
            // A push for a mirror that exists already updates it.
            if (status == KyStatus::kAlreadyExists)
                group->MakeMirror(HandleAt(record.integers, 0));
            ApplyPushedMembers(node, manager, *group, record, true);
            const tString name = group->Name();
            RaiseGroupEvent(node, &name, Manager::kGroupCreated);
            return;
        }
        case kOtherEvent:
            KyGroupCall::After([&node] {
                int32_t value = kOtherEvent;
                KyNodeEventPayloads payloads{};
                payloads[1] = {kPayloadInt, &value};
                int32_t answer = 0;
                node.DispatchNodeEvent(kOtherEvent, payloads, answer);
            });
            return;
        default:
            if (subtype >= KyGroupLegacy::kActiveChanged && subtype <= KyGroupLegacy::kAttributeChanged)
                HandleGroupChange(node, manager, subtype, record);
            return;
    }
}

void HandleRequest(Manager& manager, const BackdoorSendData& record)
{
    if (record.values[1] != Manager::kPushRequest)
        return;
    // The reply goes to the node that asked, whose id the request carries;
    // it is built under the groups lock and sent after it.
    KyGroupCall call;
    manager.PushAllGroups(record.values[2]);
}

}  // namespace KyNodeGroupMessages
