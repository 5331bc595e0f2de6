/*
 * Keeps a group's members, master, name and active state, and tells the assigned surface nodes
 * about changes. Membership is recorded on both sides: here in members_ and master_, and in the
 * membership list of the object concerned, so either one can undo the link when it goes. Most
 * methods take the groups lock through KyGroupCall, refuse a released group, change the state and
 * then publish if the node is a processor. Messages are built under the lock and sent only after
 * it is let go. The group does not own its members or its master.
 */
#include "protocol/api/KyGroupLegacy.h"

#include <algorithm>
#include <new>
#include <utility>

#include "platform/QLSLog.h"
#include "protocol/api/KyApiCall.h"
#include "protocol/api/KyNodeLegacy.h"
#include "protocol/core/ImplKyObject.h"
#include "protocol/core/KyAttributes.h"
#include "protocol/core/KyStatus.h"
#include "protocol/nodes/DOF_KyAppNode.h"

using DOF_RAZEV_Types::BackdoorSendData;

namespace {

constexpr uint32_t kGroupFriendlyNameKey = 1;
constexpr uint32_t kGroupPersistenceIDKey = 3;
constexpr const char16_t* kDefaultName = u"Group";

// The bare implementation object of a group: its attribute store and its
// entry in the handle table; changes of the store go to the group.
class ImplKyGroupObject : public ImplKyObject {
public:
    explicit ImplKyGroupObject(KyAttributeChangeHandler& group) : ImplKyObject(kGroupAttributeFlags)
    {
        SetOwner(&group);
        OwnAttributeStore();
    }
    ~ImplKyGroupObject() override { CloseToCalls(); }
};

// The status is ignored; an object whose type cannot be read counts as type 0.
int32_t TypeOf(KyCommonLegacy& object)
{
    int32_t type = 0;
    object.GetAttribute(KyCommonLegacy::kObjectTypeKey, type);
    return type;
}

bool IsMemberType(int32_t type)
{
    return type == KyGroupLegacy::kProcessorType || type == KyGroupLegacy::kSurfaceType ||
           type == KyGroupLegacy::kGroupType;
}

// Narrower than IsMemberType: a group can be a member of another group but not a master.
bool IsMasterType(int32_t type)
{
    return type == KyGroupLegacy::kProcessorType || type == KyGroupLegacy::kSurfaceType;
}

// A handle travels as three words, in the order in which GetIdentity gives them: node id, then the
// two object keys.
void AppendHandle(std::vector<int32_t>& words, uint32_t a, uint32_t b, uint32_t c)
{
    words.push_back(static_cast<int32_t>(a));
    words.push_back(static_cast<int32_t>(b));
    words.push_back(static_cast<int32_t>(c));
}

// A group message goes to the assigned surface nodes once the groups lock
// is let go.
void SendAfter(DOF_KyAppNode& node, BackdoorSendData record)
{
    // The record is moved into the deferred call, but the node is held by reference, so it has to
    // outlive the moment when the lock is released.
    KyGroupCall::After([&node, sent = std::move(record)] {
        node.SendRelMgrEventToAssignedNodes(KyGroupLegacy::kGroupMessage, sent, 0);
    });
}

}  // namespace

// Such a group starts without a manager or a node, so its changes stay local. Running out of
// memory gives null; since the function is noexcept, any other exception would end the program.
KyGroupLegacy* KyGroupLegacy::Create(void* clientWrapper) noexcept
{
    try {
        return new KyGroupLegacy(clientWrapper, nullptr, nullptr);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

KyGroupLegacy::KyGroupLegacy(void* clientWrapper, KyRelationshipManager* manager, KyNodeLegacy* node)
    : KyCommonLegacy(kGroupType, true), manager_(manager), node_(node), secondStore_(std::make_unique<KyAttributes>(0))
{
    KyApiCall log(KyApiTags::kApi, "%s this = %x", "__cdecl KyGroupLegacy::KyGroupLegacy(void *)",
                  static_cast<const void*>(this));
    SetClientWrapper(clientWrapper);
    implementation_ = std::make_unique<ImplKyGroupObject>(*this);
    if (node_ != nullptr) {
        DOF_KyAppNode& appNode = node_->GetAppNode();
        // Attached before the first attribute is set, because OnAttributeChanged can send a change
        // only with a node and an identity to name the group by.
        implementation_->AttachNode(&appNode, static_cast<uint32_t>(appNode.GetNodeId()));
    }
    BindAttributeStore(&implementation_->Attributes());
    // The default goes into the friendly name attribute; name_, which GetGroupName returns, is
    // separate from it.
    SetAttribute2(kGroupFriendlyNameKey, tString(kDefaultName), false);
    GetMembershipList().BindGroupMember(this, ReadObjectType());
}

KyGroupLegacy::~KyGroupLegacy()
{
    QLS::Log(KyApiTags::kApi, "%s this = %x", "__cdecl KyGroupLegacy::~KyGroupLegacy(void)",
             static_cast<const void*>(this));
    {
        // No member or master may keep an entry that names a group that is gone.
        KyGroupCall call;
        UnlinkAll();
    }
    // The group leaves the groups it is a member of while it is whole.
    UndoMemberships();
    secondStore_.reset();
    // The store belongs to the implementation freed next, so the base class must let go of it
    // first.
    BindAttributeStore(nullptr);
    implementation_.reset();
}

int32_t KyGroupLegacy::IsDead(bool& dead) const
{
    dead = IsDead();
    return dead ? 1 : 0;
}

// A released group reads as inactive whatever active_ still holds.
void KyGroupLegacy::GetActive(bool& active) const
{
    KyGroupCall call;
    active = !IsDead() && active_;
}

void KyGroupLegacy::SetActive(int32_t active)
{
    KyGroupCall call;
    if (IsDead())
        return;
    active_ = active != 0;
    // The state changes on both sides, but only the processor side tells others.
    if (IsProcessorSide())
        Publish(kActiveChanged);
}

int32_t KyGroupLegacy::GetGroupName(tString& name) const
{
    KyGroupCall call;
    name.clear();
    if (IsDead())
        return KyStatus::kReleased;
    name = name_;
    return 0;
}

int32_t KyGroupLegacy::SetGroupName(const tString& name)
{
    KyGroupCall call;
    if (IsDead())
        return KyStatus::kReleased;
    name_ = name;
    return IsProcessorSide() ? Publish(kNameChanged) : 0;
}

int32_t KyGroupLegacy::GetGroupPersistenceID(tString& id)
{
    id.clear();
    if (IsDead())
        return KyStatus::kReleased;
    if (GetAttributeStore() == nullptr)
        return KyStatus::kNoObject;
    return GetSimplePersistenceID(id);
}

int32_t KyGroupLegacy::SetGroupPersistenceID(const tString& id)
{
    if (IsDead())
        return KyStatus::kReleased;
    return SetAttribute2(kGroupPersistenceIDKey, id, false);
}

// The wrapper is set to null when the group is released (kReleased) or has no master (kNotFound).
int32_t KyGroupLegacy::GetMaster(void*& clientWrapper) const
{
    KyGroupCall call;
    if (IsDead() || master_ == nullptr) {
        clientWrapper = nullptr;
        return IsDead() ? KyStatus::kReleased : KyStatus::kNotFound;
    }
    const int32_t type = TypeOf(*master_);
    if (IsMemberType(type))
        clientWrapper = master_->GetClientWrapper();
    return 0;
}

void KyGroupLegacy::GetHasMaster(bool& hasMaster) const
{
    KyGroupCall call;
    hasMaster = !IsDead() && master_ != nullptr;
}

// There is one master at a time: while one is set, any further call gets kAlreadyMember, even with
// the same object, and RemoveMaster has to come first.
int32_t KyGroupLegacy::SetMaster(KyCommonLegacy* master)
{
    KyGroupCall call;
    if (IsDead())
        return KyStatus::kReleased;
    int32_t status = 0;
    if (master_ != nullptr) {
        status = KyStatus::kAlreadyMember;
    } else if (master == nullptr || !IsMasterType(TypeOf(*master))) {
        status = KyStatus::kWrongObjectKind;
    } else {
        master_ = master;
        // The master's own list gets an entry too, so that the group hears of it through
        // UndoMembership when the master goes.
        master->GetMembershipList().AddGroupMastership(this);
    }
    return SendIfProcessorSide(kMasterSet, status);
}

void KyGroupLegacy::RemoveMaster()
{
    KyGroupCall call;
    if (IsDead() || master_ == nullptr)
        return;
    DropMaster();
    if (IsProcessorSide())
        Publish(kMasterRemoved);
}

// Publishes nothing, so the destructor and MarkReleased can use it as well as RemoveMaster.
// master_ is cleared before the entry is removed, so the group no longer names the master while
// that object's list changes.
void KyGroupLegacy::DropMaster()
{
    KyCommonLegacy* master = master_;
    master_ = nullptr;
    if (master != nullptr)
        master->GetMembershipList().RemoveGroupMastership(this);
}

// Writes both sides of the link. The caller holds the lock and has ruled out a null, an object of
// the wrong type and one that is already a member.
void KyGroupLegacy::LinkNew(KyCommonLegacy& object)
{
    members_.push_back(&object);
    object.GetMembershipList().AddGroupMembership(this);
}

// Removes only the entry on the object's side; the caller has to take the object out of members_
// itself.
void KyGroupLegacy::Unlink(KyCommonLegacy& object)
{
    object.GetMembershipList().RemoveGroupMembership(this);
}

int32_t KyGroupLegacy::AddMember(KyCommonLegacy* object)
{
    KyGroupCall call;
    if (IsDead())
        return KyStatus::kReleased;
    int32_t status = 0;
    if (object == nullptr || !IsMemberType(TypeOf(*object)))
        status = KyStatus::kWrongObjectKind;
    else if (HasMemberLocked(object))
        status = KyStatus::kAlreadyMember;
    else
        LinkNew(*object);
    return SendIfProcessorSide(kMembersChanged, status);
}

// Differs from AddMember in two ways: an object that is already a member is passed over without an
// error, and a bad entry does not stop the rest. Given {P, null, P} for a new processor P, P is
// linked once and the status becomes kWrongObjectKind. One message covers the whole batch.
int32_t KyGroupLegacy::AddMembers(const std::vector<KyCommonLegacy*>& objects)
{
    KyGroupCall call;
    if (IsDead())
        return KyStatus::kReleased;
    int32_t status = 0;
    for (KyCommonLegacy* object : objects) {
        if (object == nullptr || !IsMemberType(TypeOf(*object))) {
            status = KyStatus::kWrongObjectKind;
            continue;
        }
        if (!HasMemberLocked(object))
            LinkNew(*object);
    }
    return SendIfProcessorSide(kMembersChanged, status);
}

int32_t KyGroupLegacy::RemoveMember(KyCommonLegacy* object)
{
    KyGroupCall call;
    if (IsDead())
        return KyStatus::kReleased;
    int32_t status = KyStatus::kNotFound;
    // Finds the first place only; UndoMembership clears repeated places before it calls this.
    const auto found = std::find(members_.begin(), members_.end(), object);
    if (found != members_.end()) {
        members_.erase(found);
        Unlink(*object);
        status = 0;
    }
    return SendIfProcessorSide(kMembersChanged, status);
}

void KyGroupLegacy::ClearMembers(bool groups)
{
    KyGroupCall call;
    if (IsDead())
        return;
    std::vector<KyCommonLegacy*> kept;
    std::vector<KyCommonLegacy*> taken;
    for (KyCommonLegacy* member : members_) {
        // The flag selects which half goes. With processor P, group G and surface S, false takes P
        // and S and keeps G, while true takes only G.
        const bool isGroup = TypeOf(*member) == kGroupType;
        (isGroup == groups ? taken : kept).push_back(member);
    }
    // The list is already in its new state when the removed objects lose their entries.
    members_ = std::move(kept);
    for (KyCommonLegacy* member : taken)
        Unlink(*member);
    if (IsProcessorSide())
        Publish(kMembersChanged);
}

int32_t KyGroupLegacy::ReplaceMembers(const std::vector<KyCommonLegacy*>& first,
                                      const std::vector<KyCommonLegacy*>& second)
{
    KyGroupCall call;
    // A dead group links nothing: its entries would outlive the group.
    if (IsDead())
        return KyStatus::kReleased;
    // The new list is first followed by second, in that order. Nulls are removed because
    // ApplyMembers dereferences each new entry; duplicates stay.
    std::vector<KyCommonLegacy*> next(first);
    next.insert(next.end(), second.begin(), second.end());
    next.erase(std::remove(next.begin(), next.end(), nullptr), next.end());
    ApplyMembers(next);
    return IsProcessorSide() ? Publish(kMembersChanged) : 0;
}

// Links and unlinks only the difference, so objects in both lists keep their entry untouched. From
// {A, B} to {B, C}, B is matched, A is left over and loses its entry, and C gains one. Nothing is
// published here; ReplaceMembers does that. The entries must not be null.
void KyGroupLegacy::ApplyMembers(const std::vector<KyCommonLegacy*>& members)
{
    KyGroupCall call;
    if (IsDead())
        return;
    // Each old member is matched at most once; what is left loses its entry.
    std::vector<KyCommonLegacy*> old = members_;
    std::vector<KyCommonLegacy*> added;
    for (KyCommonLegacy* object : members) {
        const auto found = std::find(old.begin(), old.end(), object);
        if (found != old.end())
            old.erase(found);
        else
            added.push_back(object);
    }
    members_ = members;
    for (KyCommonLegacy* object : old)
        Unlink(*object);
    for (KyCommonLegacy* object : added)
        object->GetMembershipList().AddGroupMembership(this);
}

// The flag separates two kinds of caller: true gives only nested groups, false only processors and
// surfaces. The order is that of members_.
int32_t KyGroupLegacy::GetMembers(bool groups, std::vector<KyCommonLegacy*>& members) const
{
    KyGroupCall call;
    members.clear();
    if (IsDead())
        return KyStatus::kReleased;
    for (KyCommonLegacy* member : members_) {
        const int32_t type = TypeOf(*member);
        if (groups ? type == kGroupType : (type == kProcessorType || type == kSurfaceType))
            members.push_back(member);
    }
    return 0;
}

bool KyGroupLegacy::HasMember(const KyCommonLegacy* object) const
{
    KyGroupCall call;
    return HasMemberLocked(object);
}

// Takes no lock itself, so the caller must already hold it through a KyGroupCall.
bool KyGroupLegacy::HasMemberLocked(const KyCommonLegacy* object) const
{
    return !IsDead() && std::find(members_.begin(), members_.end(), object) != members_.end();
}

// Returns a copy made under the lock, so the caller can walk it afterwards while the group
// changes. The copy does not keep the objects alive.
std::vector<KyCommonLegacy*> KyGroupLegacy::Members() const
{
    KyGroupCall call;
    return IsDead() ? std::vector<KyCommonLegacy*>() : members_;
}

tString KyGroupLegacy::Name() const
{
    KyGroupCall call;
    return name_;
}

KyCommonLegacy* KyGroupLegacy::Master() const
{
    KyGroupCall call;
    return IsDead() ? nullptr : master_;
}

bool KyGroupLegacy::IsOrigin() const
{
    KyGroupCall call;
    return origin_;
}

tRemoteHandleSpec KyGroupLegacy::OriginHandle() const
{
    KyGroupCall call;
    return originHandle_;
}

// Marks the group as standing for one that lives elsewhere and remembers that group's handle.
void KyGroupLegacy::MakeMirror(const tRemoteHandleSpec& origin)
{
    KyGroupCall call;
    origin_ = false;
    originHandle_ = origin;
}

bool KyGroupLegacy::LoadAttributesFromStream(const std::vector<uint8_t>& bytes)
{
    if (IsDead() || implementation_ == nullptr)
        return false;
    return implementation_->Attributes().UnmarshalFromOctetStream(bytes);
}

// After this IsProcessorSide is false and Publish returns 0 without sending, so the group works on
// locally without touching the node.
void KyGroupLegacy::ForgetNode()
{
    KyGroupCall call;
    node_ = nullptr;
    manager_ = nullptr;
    if (implementation_ != nullptr)
        implementation_->DetachNode();
}

void KyGroupLegacy::UnlinkAll()
{
    DropMaster();
    std::vector<KyCommonLegacy*> members;
    // members_ is emptied before any entry is removed, so the group is seen without members while
    // the objects' lists change.
    members.swap(members_);
    for (KyCommonLegacy* member : members)
        Unlink(*member);
}

// Unlinks while the group still counts as alive and then marks it dead. A second call does
// nothing, and the destructor's own UnlinkAll then finds nothing left.
void KyGroupLegacy::MarkReleased()
{
    KyGroupCall call;
    if (IsDead())
        return;
    UnlinkAll();
    KyRefCountedObjLegacy::MarkReleased();
}

int32_t KyGroupLegacy::GetIdentity(uint32_t& first, uint32_t& second, uint32_t& third)
{
    // Cleared first, so a released group gives three zeros together with kBadRevision.
    first = second = third = 0;
    if (IsDead() || implementation_ == nullptr)
        return KyStatus::kBadRevision;
    tRemoteHandleSpec spec;
    const int32_t status = implementation_->GetRemoteHandleSpec(spec);
    first = static_cast<uint32_t>(spec.nodeId);
    second = static_cast<uint32_t>(spec.objectKeyA);
    third = static_cast<uint32_t>(spec.objectKeyB);
    return status;
}

// Sends attribute changes from either side, without the processor check that the other changes go
// through.
int32_t KyGroupLegacy::OnAttributeChanged(const AttributeChangeData& change)
{
    KyGroupCall call;
    if (IsDead())
        return KyStatus::kReleased;
    uint32_t a = 0;
    uint32_t b = 0;
    uint32_t c = 0;
    // Without an identity or a node there is nobody to tell; the change itself stands, so the
    // result is 0.
    if (GetIdentity(a, b, c) != 0 || node_ == nullptr)
        return 0;
    BackdoorSendData record;
    // The last two values flag whether the key and the value are strings. Both forms are sent
    // anyway: the texts in texts, and the numbers as the two words after the handle, which makes
    // five integers.
    record.values = {kGroupMessage, kAttributeChanged, change.keyIsString != 0 ? 1 : 0,
                     change.valueIsString != 0 ? 1 : 0};
    record.texts = {change.keyText, change.valueText};
    AppendHandle(record.integers, a, b, c);
    record.integers.push_back(static_cast<int32_t>(change.intKey));
    record.integers.push_back(change.intValue);
    SendAfter(node_->GetAppNode(), std::move(record));
    return 0;
}

// Called when an object that has an entry for this group goes away. The operation tells whether it
// was a member or the master, and a master that is no longer the current one is ignored.
void KyGroupLegacy::UndoMembership(KyMembershipOperation operation, KyCommonLegacy& member, int32_t)
{
    KyGroupCall call;
    if (operation == KyMembershipOperation::kGroupMember) {
        // The object goes: every place it holds in the list goes with it (a
        // replaced list may hold it twice, with one entry in its list).
        const auto first = std::find(members_.begin(), members_.end(), &member);
        // Starts after the first place so that one is left for RemoveMember, which needs it to
        // drop the entry. For example, {M, X, M} becomes {M, X} here and {X} after the call.
        if (first != members_.end())
            members_.erase(std::remove(std::next(first), members_.end(), &member), members_.end());
        RemoveMember(&member);
    } else if (operation == KyMembershipOperation::kGroupMaster && master_ == &member) {
        RemoveMaster();
    }
}

bool KyGroupLegacy::IsProcessorSide() const
{
    return node_ != nullptr && node_->GetAppNode().GetNodeKind() == DOF_KyNodeBrowser::kKindProcessor;
}

// On the processor side the caller gets the result of Publish in place of status; elsewhere status
// comes back as it was given.
int32_t KyGroupLegacy::SendIfProcessorSide(int32_t subtype, int32_t status)
{
    return IsProcessorSide() ? Publish(subtype) : status;
}

// Writes the group's own handle, then one for each member in list order, then the master's if
// asked for and set. Two members and a master make 3 + 6 + 3 = 12 words.
int32_t KyGroupLegacy::FillHandleWords(std::vector<int32_t>& words, bool withMaster)
{
    KyGroupCall call;
    words.clear();
    uint32_t a = 0;
    uint32_t b = 0;
    uint32_t c = 0;
    if (IsDead() || GetIdentity(a, b, c) != 0)
        return KyStatus::kNotInThisState;
    AppendHandle(words, a, b, c);
    int32_t last = 0;
    for (KyCommonLegacy* member : members_) {
        last = member->GetIdentity(a, b, c);
        // Three zero words hold the member's place, so the handles after it keep their position.
        if (last != 0)
            a = b = c = 0;
        AppendHandle(words, a, b, c);
    }
    if (last != 0)
        return KyStatus::kNotInThisState;
    if (withMaster && master_ != nullptr) {
        if (master_->GetIdentity(a, b, c) != 0)
            return KyStatus::kNotInThisState;
        AppendHandle(words, a, b, c);
    }
    return 0;
}

// Builds one message from the current state, so the state must be changed before the call. Without
// a node this is a successful no-op; a group without an identity cannot be named to the peers and
// gives kNotInThisState.
int32_t KyGroupLegacy::Publish(int32_t subtype)
{
    KyGroupCall call;
    if (IsDead())
        return KyStatus::kReleased;
    if (node_ == nullptr)
        return 0;
    BackdoorSendData record;
    record.values = {kGroupMessage, subtype, 0, 0};
    uint32_t a = 0;
    uint32_t b = 0;
    uint32_t c = 0;
    if (GetIdentity(a, b, c) != 0)
        return KyStatus::kNotInThisState;
    AppendHandle(record.integers, a, b, c);
    switch (subtype) {
        case kActiveChanged:
            record.integers.push_back(active_ ? 1 : 0);
            break;
        case kNameChanged:
            record.texts.push_back(name_);
            break;
        case kMembersChanged:
            // The receiver gets the member count beside the flat word list.
            record.values[2] = static_cast<int32_t>(members_.size());
            // Starts by clearing the words, so the group's handle added above is not sent twice.
            // With two members the record holds nine words.
            if (FillHandleWords(record.integers, false) != 0)
                return KyStatus::kNotInThisState;
            break;
        case kMasterSet:
            if (master_ == nullptr || master_->GetIdentity(a, b, c) != 0)
                return KyStatus::kNotInThisState;
            AppendHandle(record.integers, a, b, c);
            break;
        // The group's handle and the subtype say all there is to say, so nothing is added.
        case kMembersRemoved:
        case kMasterRemoved:
            break;
        default:
            return KyStatus::kNotInThisState;
    }
    SendAfter(node_->GetAppNode(), std::move(record));
    return 0;
}
