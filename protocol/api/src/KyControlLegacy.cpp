/*
 * Joins a client control to its implementation object, which does most of the work: the methods
 * here mostly log, swap client pointers for implementation pointers and forward. Construction
 * makes the implementation, names the control and then builds the primitives that the type's table
 * lists. They are owned in m_ownPrimitives, while m_unlisted holds bare pointers to those the
 * implementation did not take because they have no implementation of their own. Lookups ask the
 * implementation first and then m_unlisted. Teardown has a fixed order, since containers, surfaces
 * and primitives all refer to each other.
 */
#include "protocol/api/KyControlLegacy.h"

#include "platform/QLSLog.h"
#include "protocol/api/KyApiCall.h"
#include "protocol/api/KyControlKinds.h"
#include "protocol/api/KyPrimitiveControlLegacy.h"
#include "protocol/api/KyPrimitiveGraphLegacy.h"
#include "protocol/api/KyPrimitiveKindObjects.h"
#include "protocol/api/KyProcessorLegacy.h"
#include "protocol/api/KySurfaceLegacy.h"
#include "protocol/core/KyAttributes.h"
#include "protocol/core/KyStatus.h"
#include "protocol/model/ImplKyControlKinds.h"

namespace {

constexpr uint32_t kSimpleFriendlyNameKey = 1;
constexpr uint32_t kSimplePersistenceIDKey = 3;

// Implementation() yields a reference, so HasImplementation() has to be asked first; null stands
// for a primitive that has none.
ImplKyPrimitiveControl* ImplementationOf(KyPrimitiveControlLegacy& primitive)
{
    return primitive.HasImplementation() ? &primitive.Implementation() : nullptr;
}

}  // namespace

// The implementation is made in the initialiser list and is handed this while the object is still
// being built. Derived constructors run after this body, so they find the kind's primitives
// already in place and can link or set them up.
KyControlLegacy::KyControlLegacy(tCTL type, const tString& name)
    : KyCommonLegacy(kObjectType), m_type(type), m_implementation(MakeImplKyControl(type, this, this))
{
    KyApiCall call(KyApiTags::kApi, "%s this = %x", "void __cdecl KyControlLegacy::commonConstructor(void)",
                   static_cast<const void*>(this));
    BindAttributeStore(&m_implementation->Attributes());
    GetMembershipList().BindControl(this);
    {
        // The inner block ends the record of the naming call before the primitives are added, so
        // the two steps do not nest in one another.
        KyApiCall named(KyApiTags::kApi, "%s this = %x, name = \"%S\"",
                        "enum tERR __cdecl KyControlLegacy::SetSimpleFriendlyName(const class tKyString &)",
                        static_cast<const void*>(this), name);
        m_implementation->Attributes().SetSimpleFriendlyName(name, 0u);
    }
    // The primitives come first because FinishKind looks them up by id.
    AddKindPrimitives();
    FinishKind();
}

KyControlLegacy::~KyControlLegacy()
{
    KyApiCall call(KyApiTags::kApi, "%s this = %x", "__cdecl KyControlLegacy::~KyControlLegacy(void)",
                   static_cast<const void*>(this));
    // Out of every container while the whole control still stands, and out
    // of the batch receiver: a received value being applied to one of its
    // primitives on another thread calls the control, and returns before any
    // part of it is taken down. Then the implementation goes (telling its
    // surfaces it froze), and only then the primitives it let go of, the
    // last first.
    UndoMemberships();
    m_implementation->EndSurfaceBatches();
    m_implementation.reset();
    // These are bare pointers into m_ownPrimitives, so the list goes before the objects it names.
    m_unlisted.reset();
    // Popping one at a time fixes the order as the reverse of AddKindPrimitives; the vector's own
    // clear() promises no order.
    while (!m_ownPrimitives.empty())
        m_ownPrimitives.pop_back();
}

// Walks the type's table in order and makes, names, parents and registers one primitive for each
// entry, taking ownership last. The pointers given out on the way stay good, because moving a
// unique_ptr does not move the object it owns.
void KyControlLegacy::AddKindPrimitives()
{
    const auto& primitives = KyFindControlKind(m_type).primitives;
    m_ownPrimitives.reserve(primitives.size());
    m_implementation->ReservePrimitives(primitives.size());
    for (const KyKindPrimitive& entry : primitives) {
        std::unique_ptr<KyPrimitiveControlLegacy> primitive = KyMakePrimitive(entry.kind);
        // An entry for which nothing is made is passed over, so m_ownPrimitives can be shorter
        // than the table.
        if (primitive == nullptr)
            continue;
        const tString name(entry.name);
        primitive->SetId(entry.id);
        // The step picks where the name goes. With kNameAttributeOnly it is only the shared
        // attribute under key 1, with kNameAttribute it is both SetSimpleFriendlyName and that
        // attribute, and with other steps it is SetSimpleFriendlyName alone. The persistence id
        // under key 3 is set in each case.
        if (entry.step != KyKindStep::kNameAttributeOnly)
            primitive->SetSimpleFriendlyName(name);
        if (entry.step == KyKindStep::kNameAttribute || entry.step == KyKindStep::kNameAttributeOnly)
            primitive->SetSharedTextAttribute(kSimpleFriendlyNameKey, entry.name);
        // The simple persistence id names the primitive to the peers.
        primitive->SetSharedTextAttribute(kSimplePersistenceIDKey, entry.name);
        primitive->SetParent(this);
        // Two conditions are needed for m_unlisted: the implementation returned an error, and the
        // primitive has no implementation. If it has one, an error is not noted here and the
        // primitive is still kept in m_ownPrimitives.
        if (m_implementation->AddPrimitiveControl(primitive.get(), ImplementationOf(*primitive)) != 0 &&
            !primitive->HasImplementation()) {
            // The list is made on first need, so a null m_unlisted means that there is nothing to
            // look through. GetPrimitive and GetContainedPrimitives test for that.
            if (m_unlisted == nullptr)
                m_unlisted = std::make_unique<UnlistedPrimitives>();
            m_unlisted->emplace_back(entry.id, primitive.get());
        }
        if (entry.step == KyKindStep::kCurrentIndexOne)
            primitive->SetCurrentIndex(1, 0);
        // The primitive's attributes are now those of its place in every
        // control of the kind: its store shares them until it changes one.
        if (primitive->HasImplementation())
            primitive->Implementation().Attributes().ShareEntries();
        m_ownPrimitives.push_back(std::move(primitive));
    }
}

// Adds what the table cannot express, at present the point colours of a graph. Other types leave
// at once.
void KyControlLegacy::FinishKind()
{
    if (m_type != kCTL_Graph)
        return;
    // The first graph draws white points, the second blue ones.
    static constexpr std::pair<uint32_t, uint32_t> kPointColors[] = {{0, 0xFFFFFF}, {1, 0x0000FF}};
    for (const auto& [id, color] : kPointColors) {
        KyPrimitiveControlLegacy* primitive = nullptr;
        // An id that is not found, or a primitive of another class at the cast below, is left
        // alone without an error.
        if (GetPrimitive(id, primitive) != 0)
            continue;
        if (auto* graph = dynamic_cast<KyPrimitiveGraphLegacy*>(primitive))
            graph->SetPointColor(color);
    }
}

int32_t KyControlLegacy::GetType(tCTL& type)
{
    type = m_type;
    return 0;
}

// Counts the entries of the type's table rather than the primitives held, so primitives added
// later through AddPrimitiveControl do not change it.
uint32_t KyControlLegacy::GetPrimitiveCount()
{
    return static_cast<uint32_t>(KyFindControlKind(m_type).primitives.size());
}

int32_t KyControlLegacy::GetId(uint32_t& id)
{
    QLS::Log(QLS::kTags<QLS::kVerbose>, "KyControlLegacy::GetId( unsigned int& id )");
    return m_implementation->GetId(id);
}

// The status is dropped here. The caller gets kNoControlId when the implementation writes no id.
uint32_t KyControlLegacy::GetId()
{
    uint32_t id = kNoControlId;
    m_implementation->GetId(id);
    return id;
}

int32_t KyControlLegacy::SetId(uint32_t id)
{
    m_implementation->SetId(id);
    return 0;
}

bool KyControlLegacy::IsControlArray()
{
    QLS::Log(QLS::kTags<QLS::kVerbose>, "KyControlLegacy::IsControlArray()");
    return m_implementation->IsControlArray();
}

// The type is written in both cases; the result only tells whether it is something other than
// kCTL_None.
bool KyControlLegacy::GetControlType(int32_t& type)
{
    QLS::Log(QLS::kTags<QLS::kVerbose>, "KyControlLegacy::GetControlType( tCTL& type )");
    type = m_type;
    return m_type != kCTL_None;
}

// Null covers a failed lookup, including the one on an array, as well as a primitive without an
// implementation. Whatever sits in m_unlisted therefore gives null here although GetPrimitive
// finds it.
ImplKyPrimitiveControl* KyControlLegacy::PrimitiveImplementation(uint32_t id)
{
    KyPrimitiveControlLegacy* primitive = nullptr;
    if (GetPrimitive(id, primitive) != 0 || primitive == nullptr || !primitive->HasImplementation())
        return nullptr;
    return &primitive->Implementation();
}

// Looks in the implementation first and in m_unlisted second. An array refuses the call with
// kIsArray before any lookup.
int32_t KyControlLegacy::GetPrimitive(uint32_t id, KyPrimitiveControlLegacy*& primitive)
{
    QLS::Log(QLS::kTags<QLS::kVerbose>, "KyControlLegacy::GetPrimitive( unsigned int id = %d, ... )", id);
    if (m_implementation->IsControlArray())
        return KyStatus::kIsArray;
    const int32_t status = m_implementation->GetPrimitive(id, primitive);
    // Only kNotFound leads on to m_unlisted; any other error goes back unchanged. For example, if
    // id 7 is held only in m_unlisted, the implementation answers kNotFound, the loop matches 7
    // and the result becomes 0.
    if (status != KyStatus::kNotFound || m_unlisted == nullptr)
        return status;
    for (const auto& [unlistedId, unlisted] : *m_unlisted) {
        if (unlistedId == id) {
            primitive = unlisted;
            return 0;
        }
    }
    return status;
}

// The implementation's primitives come first and the unlisted ones follow in table order, so the
// result need not follow the table as a whole. If the implementation fails, nothing is appended.
int32_t KyControlLegacy::GetContainedPrimitives(std::vector<KyPrimitiveControlLegacy*>& primitives)
{
    primitives.clear();
    const int32_t status = m_implementation->GetContainedPrimitives(primitives);
    if (status != 0 || m_unlisted == nullptr)
        return status;
    for (const auto& entry : *m_unlisted)
        primitives.push_back(entry.second);
    return 0;
}

// Takes no ownership and does not touch m_unlisted: the caller has to keep the primitive alive and
// have the implementation forget it before it is destroyed.
int32_t KyControlLegacy::AddPrimitiveControl(KyPrimitiveControlLegacy& primitive)
{
    return m_implementation->AddPrimitiveControl(&primitive, ImplementationOf(primitive));
}

int32_t KyControlLegacy::GetPrimitiveId(KyPrimitiveControlLegacy& primitive, uint32_t& id)
{
    return primitive.GetId(id);
}

void KyControlLegacy::PlacePrimitive(KyPrimitiveControlLegacy& primitive, int32_t index, int32_t arrayId)
{
    primitive.SetParentIndex(index);
    primitive.SetParentID(arrayId);
}

// Null is passed on as null, since there is no processor to take an implementation from.
// SetParentSurface does the same for a surface.
void KyControlLegacy::SetParentProcessor(KyProcessorLegacy* processor)
{
    QLS::Log(QLS::kTags<QLS::kVerbose>, "KyControlLegacy::SetParentProcessor( KyProcessorLegacy* )");
    m_implementation->SetParentProcessor(processor != nullptr ? &processor->Implementation() : nullptr);
}

void KyControlLegacy::SetParentSurface(KySurfaceLegacy* surface)
{
    QLS::Log(QLS::kTags<QLS::kVerbose>, "KyControlLegacy::SetParentSurface( KySurfaceLegacy* )");
    m_implementation->SetParentSurface(surface != nullptr ? &surface->Implementation() : nullptr);
}

void KyControlLegacy::Freeze()
{
    QLS::Log(QLS::kTags<QLS::kVerbose>, "KyControlLegacy::Freeze()");
    m_implementation->FreezeWithStatusCheck();
}

int32_t KyControlLegacy::Thaw()
{
    QLS::Log(QLS::kTags<QLS::kVerbose>, "KyControlLegacy::Thaw()");
    return m_implementation->Thaw();
}

void KyControlLegacy::Refresh()
{
    QLS::Log(QLS::kTags<QLS::kVerbose>, "KyControlLegacy::Refresh()");
    m_implementation->Refresh();
}

int32_t KyControlLegacy::GetIsArrayMember(bool& isMember)
{
    QLS::Log(QLS::kTags<QLS::kVerbose>, "KyControlLegacy::GetIsArrayMember( bool& )");
    isMember = m_implementation->IsArrayMember();
    return 0;
}

// The array that contains this control holds the child, so the lookup goes up to that array and
// back down by member id. A control outside an array, or one without a child, gives kNotFound and
// leaves child as it was.
int32_t KyControlLegacy::GetChildKnobCellArray(KyControlLegacy*& child)
{
    QLS::Log(QLS::kTags<QLS::kVerbose>, "KyControlLegacy::GetChildKnobCellArray( KyControlKnobCellArrayLegacy*& )");
    ImplKyControl* array = m_implementation->GetContainingArray();
    if (array == nullptr || !m_implementation->HasChild())
        return KyStatus::kNotFound;
    return array->Array().GetChild(m_implementation->GetMemberId(), child);
}

int32_t KyControlLegacy::GetPeerKnobCell(KyControlLegacy*& peer)
{
    QLS::Log(QLS::kTags<QLS::kVerbose>, "KyControlLegacy::GetPeerKnobCell( KyControlKnobCellLegacy*& )");
    ImplKyControl* array = m_implementation->GetContainingArray();
    if (array == nullptr || !m_implementation->HasPeerKnobCell())
        return KyStatus::kNotFound;
    // The array also reports the peer's id; this call hands back only the control, so the id is
    // dropped.
    uint32_t peerId = 0;
    return array->GetPeerKnobCell(m_implementation->GetMemberId(), peer, peerId);
}

// Turns a missing attribute and any exception alike into false. tuid may be null when the caller
// only wants to know whether the attribute can be read.
bool KyControlLegacy::TryGetTUID(tString* tuid)
{
    try {
        // Read into a local first, so a failed lookup leaves the caller's string untouched.
        tString text;
        if (GetAttribute(kTUIDKey, text) != 0)
            return false;
        if (tuid != nullptr)
            *tuid = text;
        return true;
    } catch (...) {
        return false;
    }
}

// ---- The implementation's operations ----

void KyControlLegacy::SetPersistenceIDPrefix(const tString& prefix)
{
    m_implementation->SetPersistenceIDPrefix(prefix);
}

void KyControlLegacy::SetUserVisibleNamePrefix(const tString& prefix)
{
    m_implementation->SetUserVisibleNamePrefix(prefix);
}

void KyControlLegacy::QuickFreeze(bool notify)
{
    m_implementation->QuickFreeze(notify);
}

void KyControlLegacy::QuickThaw(bool notify)
{
    m_implementation->QuickThaw(notify);
}

void KyControlLegacy::FreezeForPeers(bool notify)
{
    m_implementation->FreezeForPeers(notify);
}

void KyControlLegacy::DetachUnlessSuppressed(bool notify)
{
    m_implementation->DetachUnlessSuppressed(notify);
}

void KyControlLegacy::DropAssignmentsToNode(int32_t nodeId, bool notify)
{
    m_implementation->DropAssignmentsToNode(nodeId, notify);
}

void KyControlLegacy::UnassignThisRemoteSurfaceControl()
{
    m_implementation->UnassignThisRemoteSurfaceControl();
}

void KyControlLegacy::SetSuppressDetach(bool suppress)
{
    m_implementation->SetSuppressDetach(suppress);
}

void KyControlLegacy::SyncControl()
{
    m_implementation->SyncControl();
}

int32_t KyControlLegacy::GetMemberId()
{
    return m_implementation->GetMemberId();
}

bool KyControlLegacy::GetHasPeer()
{
    return m_implementation->HasPeerKnobCell();
}

bool KyControlLegacy::GetIsPeer()
{
    return m_implementation->IsPeerKnobCell();
}

bool KyControlLegacy::HasChild()
{
    return m_implementation->HasChild();
}

// The multi-meter's leg and level handling belongs to its kind.
void KyControlLegacy::OnPeerLevelChange(int32_t) {}

void KyControlLegacy::SetLegCountFromProcessor(int32_t) {}

bool KyControlLegacy::FindByPersistencePath(const std::vector<tString>& components, size_t position)
{
    return m_implementation->FindByPersistencePath(components, position);
}

int32_t KyControlLegacy::GetFullAssignData(DOF_RAZEV_Types::OneProcessorSideControlFullAssignDataW3_WN& place)
{
    return m_implementation->GetFullAssignData(place);
}

// Only the specialSettings part of place is filled here, and SetKindState reads that same part
// back; the rest of the record is not touched.
void KyControlLegacy::GetKindState(DOF_RAZEV_Types::OneProcessorSideControlFullAssignDataW3_WN& place)
{
    m_implementation->GetKindState(place.specialSettings);
}

void KyControlLegacy::RecordRemoteMember(const DOF_RAZEV_Types::OneSurfaceSideAssignReplyW& reply)
{
    m_implementation->RecordRemoteMember(reply);
}

void KyControlLegacy::AssignAttributesTo(const tRemoteHandleSpec& remoteArray)
{
    m_implementation->AssignAttributesTo(remoteArray);
}

// Gives the client object of each member in the order the implementation reports them. The list
// holds plain pointers and owns none of them.
void KyControlLegacy::GetArrayMembers(std::vector<KyContainerControl*>& members)
{
    members.clear();
    std::vector<KyControlMember> records;
    m_implementation->GetMembers(records);
    for (const KyControlMember& record : records)
        members.push_back(record.client);
}

int32_t KyControlLegacy::FullAssignTo(const tRemoteHandleSpec& remoteMember)
{
    return m_implementation->FullAssignTo(remoteMember);
}

int32_t KyControlLegacy::ApplyFullAssignment(const tRemoteHandleSpec& processorControl,
                                             const DOF_RAZEV_Types::OneProcessorSideControlFullAssignDataW3_WN& data)
{
    return m_implementation->ApplyFullAssignment(processorControl, data);
}

void KyControlLegacy::SetKindState(const DOF_RAZEV_Types::OneProcessorSideControlFullAssignDataW3_WN& data)
{
    m_implementation->SetKindState(data.specialSettings);
}

// Works from the primitives part of place alone.
void KyControlLegacy::SendValuesChangedSince(const DOF_RAZEV_Types::OneProcessorSideControlFullAssignDataW3_WN& place)
{
    m_implementation->SendValuesChangedSince(place.primitives);
}

void KyControlLegacy::BeginTakingState()
{
    m_implementation->BeginTakingState();
}

void KyControlLegacy::EndTakingState()
{
    m_implementation->EndTakingState();
}
