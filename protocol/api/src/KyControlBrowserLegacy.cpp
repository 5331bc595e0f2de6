#include "protocol/api/KyControlBrowserLegacy.h"

#include <exception>
#include <utility>

#include "KyControlBrowserEntries.h"
#include "dof_comm/IDOF_KyNode.h"
#include "dof_comm/RemoteMethod.h"
#include "protocol/api/KyApiCall.h"
#include "protocol/api/KyControlKindBrowsers.h"
#include "protocol/api/KyControlKnobCellArrayBrowserLegacy.h"
#include "protocol/api/KyControlLegacy.h"
#include "protocol/core/KyProtocolNumbers.h"
#include "protocol/core/KyStatus.h"
#include "protocol/core/KyStringBlob.h"
#include "protocol/model/ImplKyControl.h"

namespace {

constexpr int32_t kAttributeOfSpecificType = 15;
constexpr int32_t kAttributeOfObjectId = 14;
constexpr int32_t kAttributeOfFullPersistenceId = 4;

// The proxy as the browser base holds it: shared with its owner, or
// borrowed when the holder has none.
std::shared_ptr<KyDOF::Node::IDOF_KyNode> ProxyOf(const KyGenericBrowserImpl& holder)
{
    if (holder.owner)
        return holder.owner;
    return std::shared_ptr<KyDOF::Node::IDOF_KyNode>(std::shared_ptr<void>(), holder.proxy);
}

template <class Browser>
std::unique_ptr<KyControlBrowserLegacy> Make(KyDOF::Node::IDOF_KyNode& proxy,
                                             const std::shared_ptr<KyDOF::Node::IDOF_KyNode>& owner,
                                             const tRemoteHandleSpec& handle)
{
    auto holder = std::make_unique<KyGenericBrowserImpl>();
    holder->proxy = &proxy;
    holder->owner = owner;
    return std::make_unique<Browser>(std::move(holder), handle);
}

// A count the browsed control answers through ask(count): the remote
// status; 41 (logged with operation) and a count of 0 when the call broke.
template <class Ask>
int32_t AskCount(const char* operation, int32_t& count, Ask ask)
{
    count = 0;
    try {
        return ask(count);
    } catch (const std::exception&) {
        KyBrowserLegacy::LogRemoteException(operation);
        count = 0;
        return KyStatus::kNoObject;
    }
}

// Puts one received attribute into a snapshot's store through the setter of
// its key and value kinds (kind 0 a number, otherwise a text).
void StoreAttribute(KyAttributes& store, const DOF_RAZEV_Types::OneFullAttributeW& attribute)
{
    const bool numericKey = attribute.keyKind == 0;
    const bool numericValue = attribute.valueKind == 0;
    if (numericKey && numericValue)
        store.SetAttribute(attribute.keyNumber, attribute.valueNumber, 0);
    else if (numericKey)
        store.SetAttribute(attribute.keyNumber, attribute.valueText, 0);
    else if (numericValue)
        store.SetAttribute(attribute.keyText, attribute.valueNumber, 0);
    else
        store.SetAttribute(attribute.keyText, attribute.valueText, 0);
}

}  // namespace

KyControlBrowserLegacy::KyControlBrowserLegacy(std::unique_ptr<KyGenericBrowserImpl> holder,
                                               const tRemoteHandleSpec& control)
    : KyBrowserLegacy(ProxyOf(*holder), control, false), m_holder(std::move(holder))
{}

KyControlBrowserLegacy::~KyControlBrowserLegacy()
{
    KyApiCall call(KyApiTags::kApi, "%s this = %x", "__cdecl KyControlBrowserLegacy::~KyControlBrowserLegacy(void)",
                   static_cast<const void*>(this));
}

int32_t KyControlBrowserLegacy::GetContainedControlCount(int32_t& count)
{
    KyApiCall call(KyApiTags::kApi, "%s this = %x",
                   "enum tERR __cdecl KyControlBrowserLegacy::GetContainedControlCount(int &)",
                   static_cast<const void*>(this));
    return AskCount("KyControlBrowser::GetContainedControlCount", count, [this](int32_t& answer) {
        return GetProxy()->ControlGetContainedControlCount(GetHandle(), answer);
    });
}

int32_t KyControlBrowserLegacy::GetContainedPrimitiveControlCount(int32_t& count)
{
    KyApiCall call(KyApiTags::kApi, "%s this = %x",
                   "enum tERR __cdecl KyControlBrowserLegacy::GetContainedPrimitiveControlCount(int &)",
                   static_cast<const void*>(this));
    return AskCount("KyControlBrowser::GetContainedPrimitiveControlCount", count, [this](int32_t& answer) {
        return GetProxy()->ControlGetContainedPrimitiveControlCount(GetHandle(), answer);
    });
}

int32_t KyControlBrowserLegacy::GetOneContainedControl(int32_t index, std::unique_ptr<KyControlBrowserLegacy>& browser)
{
    KyApiCall call(KyApiTags::kApi, "%s this = %x",
                   "enum tERR __cdecl KyControlBrowserLegacy::GetOneContainedControl(int,class "
                   "KyControlBrowserLegacy * *)",
                   static_cast<const void*>(this));
    browser.reset();
    tRemoteHandleSpec member{};
    try {
        if (GetProxy()->ControlGetOneContainedControlByIndex(GetHandle(), index, member) != 0)
            return 0;
    } catch (const std::exception&) {
        LogRemoteException("KyControlBrowser::GetOneContainedControl");
        return 0;
    }
    if (!KyRemoteHandle::IsSet(member))
        return 0;
    MakeControlBrowserForHandle(GetSharedProxy(), browser, member);  // a failure hands out nothing
    return 0;
}

int32_t KyControlBrowserLegacy::GetAllContainedControls(std::vector<OneKyControlBrowserEntryWLegacy>& entries)
{
    KyApiCall call(KyApiTags::kApi, "%s this = %x",
                   "enum tERR __cdecl KyControlBrowserLegacy::GetAllContainedControls(class std::vector<struct "
                   "OneKyControlBrowserEntryWLegacy> &)",
                   static_cast<const void*>(this));
    entries.clear();
    std::vector<DOF_RAZEV_Types::tOneKyControlEntryWithAttibutes> listed;
    try {
        if (const int32_t status = GetProxy()->ControlGetAllContainedControlsWithAttribs(GetHandle(), listed);
            status != 0)
            return status;
    } catch (const std::exception&) {
        LogRemoteException("KyControlBrowser::GetHasChild");
        return KyStatus::kNoObject;
    }
    entries.reserve(listed.size());
    for (const DOF_RAZEV_Types::tOneKyControlEntryWithAttibutes& one : listed) {
        OneKyControlBrowserEntryWLegacy entry;
        if (const int32_t status = MakeControlBrowserEntry(GetSharedProxy(), one.entry, entry); status != 0)
            return status;
        const DOF_RAZEV_Types::OneKyControlEntryW_WN& record = one.entry;
        entry.browser->SetBaseInfo(record.controlId, record.memberId, record.controlType, record.peerId,
                                   record.peerIndex, record.isControlArray, record.isPeer, record.hasPeer,
                                   record.hasChild);
        entry.browser->LoadBaseAttributes(one.attributes);
        entries.push_back(std::move(entry));
    }
    return 0;
}

int32_t KyControlBrowserLegacy::GetInfoForAllContainedControls(std::vector<tOneKyControlInfo>& infos)
{
    KyApiCall call(KyApiTags::kApi, "%s this = %x",
                   "enum tERR __cdecl KyControlBrowserLegacy::GetInfoForAllContainedControls(class "
                   "std::vector<struct tOneKyControlInfo> &)",
                   static_cast<const void*>(this));
    infos.clear();
    std::vector<DOF_RAZEV_Types::tOneKyControlInfoEntry> listed;
    try {
        if (const int32_t status = GetProxy()->ControlGetInfoForAllContainedControls(GetHandle(), listed); status != 0)
            return status;
    } catch (const std::exception&) {
        LogRemoteException("KyControlBrowser::GetInfoForAllContainedControls");
        return KyStatus::kNoObject;
    }
    infos.reserve(listed.size());
    for (const DOF_RAZEV_Types::tOneKyControlInfoEntry& record : listed) {
        tOneKyControlInfo info;
        UnmarshalStringFromOctetStream(record.persistenceIdBytes, info.persistenceId);  // empty when cut short
        info.controlId = record.controlId;
        info.memberControlId = record.memberId;
        info.controlType = record.controlType;
        info.unfilled = record.reserved;
        info.hasPeerId = record.peerId;
        info.isPeer = record.memberId >= kFirstPeerMemberId;
        info.isPeerId = info.isPeer ? record.peerIndex : 0;
        info.isArray = record.isControlArray;
        info.hasPeer = record.hasPeer;
        info.hasChild = record.hasChild;
        infos.push_back(std::move(info));
    }
    return 0;
}

int32_t KyControlBrowserLegacy::GetAllContainedPrimitiveControls(
    std::vector<OneKyPrimitiveControlBrowserEntryWLegacy>& entries)
{
    KyApiCall call(KyApiTags::kApi, "%s this = %x",
                   "enum tERR __cdecl KyControlBrowserLegacy::GetAllContainedPrimitiveControls(class "
                   "std::vector<struct OneKyPrimitiveControlBrowserEntryWLegacy *> &)",
                   static_cast<const void*>(this));
    entries.clear();
    std::vector<DOF_RAZEV_Types::AllAttributesForOneObjectW> listed;
    try {
        if (const int32_t status =
                GetProxy()->ControlGetAllAttributesForAllContainedPrimitiveControlsW(GetHandle(), listed);
            status != 0)
            return status;
    } catch (const std::exception&) {
        LogRemoteException("KyControlBrowser::GetAllContainedPrimitiveControls");
        return KyStatus::kNoObject;
    }
    entries.reserve(listed.size());
    for (const DOF_RAZEV_Types::AllAttributesForOneObjectW& primitive : listed) {
        OneKyPrimitiveControlBrowserEntryWLegacy entry;
        entry.browser = std::make_unique<KyPrimitiveControlBrowserLegacy>();
        KyAttributes& store = entry.browser->Store();
        for (const DOF_RAZEV_Types::OneFullAttributeW& attribute : primitive.attributes)
            StoreAttribute(store, attribute);
        // Absent attributes leave the cleared values: 0 and an empty text.
        store.GetAttribute(kAttributeOfSpecificType, entry.attribute15);
        store.GetAttribute(kAttributeOfObjectId, entry.attribute14);
        store.GetAttribute(kAttributeOfFullPersistenceId, entry.fullPersistenceId);
        entries.push_back(std::move(entry));
    }
    return 0;
}

int32_t KyControlBrowserLegacy::AssignTo(const KyControlLegacy* control)
{
    KyApiCall call(KyApiTags::kApi, "%s this = %x, control = %x",
                   "enum tERR __cdecl KyControlBrowserLegacy::AssignTo(const class KyControlLegacy *)",
                   static_cast<const void*>(this), static_cast<const void*>(control));
    if (control == nullptr)
        return KyStatus::kTargetMissing;
    ImplKyControl& implementation = const_cast<KyControlLegacy*>(control)->Implementation();
    tRemoteHandleSpec own;
    implementation.MakeOwnHandleSpec(own, 0);
    if (!KyRemoteHandle::IsSet(own))
        return KyStatus::kTargetMissing;
    // A whole array is assigned in one exchange, member by member.
    if (implementation.IsControlArray())
        return implementation.AssignArrayToProcessorArray(GetHandle());
    return implementation.AssignTo(GetHandle());
}

int32_t KyControlBrowserLegacy::AssignTo(const KyControlBrowserLegacy* other)
{
    KyApiCall call(KyApiTags::kApi, "%s this = %x, browser = %x",
                   "enum tERR __cdecl KyControlBrowserLegacy::AssignTo(const class KyControlBrowserLegacy *)",
                   static_cast<const void*>(this), static_cast<const void*>(other));
    return 0;
}

int32_t KyControlBrowserLegacy::GetBaseInfo()
{
    KyApiCall call(KyApiTags::kApi, "%s this = %x", "enum tERR __cdecl KyControlBrowserLegacy::GetBaseInfo(void)",
                   static_cast<const void*>(this));
    DOF_RAZEV_Types::OneKyControlBasicData data;
    try {
        if (GetProxy()->ControlGetBaseData(GetHandle(), data) != 0)
            return KyStatus::kNotInThisState;
    } catch (const std::exception&) {
        LogRemoteException("KyControlBrowser::GetBaseInfo");
        return KyStatus::kNotInThisState;
    }
    SetBaseInfo(data.controlId, data.memberId, data.controlTypeAttribute, data.peerId, data.peerIndex,
                data.isControlArray, data.isPeer, data.hasPeer, data.hasChild);
    return 0;
}

int32_t KyControlBrowserLegacy::RefreshFromRemote()
{
    KyApiCall call(KyApiTags::kApi, "%s this = %x", "enum tERR __cdecl KyControlBrowserLegacy::RefreshFromRemote(void)",
                   static_cast<const void*>(this));
    return GetBaseInfo();
}

void KyControlBrowserLegacy::SetBaseInfo(int32_t controlId, int32_t memberControlId, int32_t controlType,
                                         int32_t hasPeerId, int32_t isPeerId, bool isArray, bool isPeer, bool hasPeer,
                                         bool hasChild)
{
    m_baseInfo =
        BaseInfo{controlId, memberControlId, controlType, hasPeerId, isPeerId, isArray, isPeer, hasPeer, hasChild};
    m_baseInfoValid = true;
}

template <class Answer>
int32_t KyControlBrowserLegacy::AnswerFromBaseInfo(Answer answer)
{
    if (!m_baseInfoValid) {
        if (const int32_t status = GetBaseInfo(); status != 0)
            return status;
    }
    answer(m_baseInfo);
    return 0;
}

int32_t KyControlBrowserLegacy::GetControlType(int32_t& type)
{
    KyApiCall call(KyApiTags::kApi, "%s this = %x",
                   "enum tERR __cdecl KyControlBrowserLegacy::GetControlType(enum tCTL &)",
                   static_cast<const void*>(this));
    type = kUnknownControlType;
    return AnswerFromBaseInfo([&](const BaseInfo& info) { type = info.controlType; });
}

int32_t KyControlBrowserLegacy::GetAssignedMemberControlID(uint32_t& id)
{
    KyApiCall call(KyApiTags::kApi, "%s this = %x",
                   "enum tERR __cdecl KyControlBrowserLegacy::GetAssignedMemberControlID(unsigned int &)",
                   static_cast<const void*>(this));
    id = kUnknownId;
    return AnswerFromBaseInfo([&](const BaseInfo& info) { id = static_cast<uint32_t>(info.memberControlId); });
}

int32_t KyControlBrowserLegacy::GetHasPeer(bool& hasPeer, uint32_t& id)
{
    KyApiCall call(KyApiTags::kApi, "%s this = %x",
                   "enum tERR __cdecl KyControlBrowserLegacy::GetHasPeer(bool &,unsigned int &)",
                   static_cast<const void*>(this));
    hasPeer = false;
    id = kUnknownId;
    return AnswerFromBaseInfo([&](const BaseInfo& info) {
        hasPeer = info.hasPeer;
        id = static_cast<uint32_t>(info.hasPeerId);
    });
}

int32_t KyControlBrowserLegacy::GetIsPeer(bool& isPeer, uint32_t& id)
{
    KyApiCall call(KyApiTags::kApi, "%s this = %x",
                   "enum tERR __cdecl KyControlBrowserLegacy::GetIsPeer(bool &,unsigned int &)",
                   static_cast<const void*>(this));
    isPeer = false;
    id = kUnknownId;
    return AnswerFromBaseInfo([&](const BaseInfo& info) {
        isPeer = info.isPeer;
        id = static_cast<uint32_t>(info.isPeerId);
    });
}

int32_t KyControlBrowserLegacy::GetHasChild(bool& hasChild)
{
    KyApiCall call(KyApiTags::kApi, "%s this = %x", "enum tERR __cdecl KyControlBrowserLegacy::GetHasChild(bool &)",
                   static_cast<const void*>(this));
    hasChild = false;
    return AnswerFromBaseInfo([&](const BaseInfo& info) { hasChild = info.hasChild; });
}

void KyControlBrowserLegacy::SyncControl()
{
    KyApiCall call(KyApiTags::kApi, "%s this = %x", "void __cdecl KyControlBrowserLegacy::SyncControl(void)",
                   static_cast<const void*>(this));
    try {
        GetProxy()->ControlSyncControl(GetHandle());
    } catch (const std::exception&) {
        LogRemoteException("KyControlBrowser::SyncControl");
    }
}

void KyControlBrowserLegacy::SyncPrimitiveControl(uint32_t index)
{
    KyApiCall call(KyApiTags::kApi, "%s this = %x, index = %d",
                   "void __cdecl KyControlBrowserLegacy::SyncPrimitiveControl(unsigned int)",
                   static_cast<const void*>(this), index);
    try {
        GetProxy()->ControlSyncPrimitiveControl(GetHandle(), static_cast<int32_t>(index));
    } catch (const std::exception&) {
        LogRemoteException("KyControlBrowser::SyncPrimitiveControl");
    }
}

int32_t KyControlBrowserLegacy::GetPeerKnobCell(KyControlBrowserLegacy*& browser, uint32_t&)
{
    KyApiCall call(
        KyApiTags::kApi, "%s this = %x",
        "enum tERR __cdecl KyControlBrowserLegacy::GetPeerKnobCell(class KyControlBrowserLegacy * &,unsigned "
        "int &)",
        static_cast<const void*>(this));
    browser = nullptr;
    return KyStatus::kNotProvided;
}

int32_t KyControlBrowserLegacy::GetChildKnobCellArray(KyControlKnobCellArrayBrowserLegacy*& browser)
{
    KyApiCall call(KyApiTags::kApi, "%s this = %x",
                   "enum tERR __cdecl KyControlBrowserLegacy::GetChildKnobCellArray(class "
                   "KyControlKnobCellArrayBrowserLegacy * &)",
                   static_cast<const void*>(this));
    browser = nullptr;
    return KyStatus::kNotProvided;
}

int32_t KyControlBrowserLegacy::GetAttributeForContainedPrimitive(int32_t, int32_t, int32_t&)
{
    KyApiCall call(KyApiTags::kApi, "%s this = %x",
                   "enum tERR __cdecl KyControlBrowserLegacy::GetAttributeForContainedPrimitive(const int,enum "
                   "tATRIBID,int &)",
                   static_cast<const void*>(this));
    return KyStatus::kNotFound;
}

int32_t KyControlBrowserLegacy::GetAttributeForContainedPrimitive(int32_t, int32_t, tString& value)
{
    KyApiCall call(KyApiTags::kApi, "%s this = %x",
                   "enum tERR __cdecl KyControlBrowserLegacy::GetAttributeForContainedPrimitive(const int,enum "
                   "tATRIBID,class tKyString &)",
                   static_cast<const void*>(this));
    value.clear();
    return KyStatus::kNotFound;
}

int32_t KyControlBrowserLegacy::GetAttributeForContainedPrimitive(int32_t, const tString&, tString& value)
{
    KyApiCall call(KyApiTags::kApi, "%s this = %x",
                   "enum tERR __cdecl KyControlBrowserLegacy::GetAttributeForContainedPrimitive(const int,class "
                   "tKyString,class tKyString &)",
                   static_cast<const void*>(this));
    value.clear();
    return KyStatus::kNotFound;
}

int32_t KyControlBrowserLegacy::GetAttributeForContainedPrimitive(int32_t, const tString&, int32_t&)
{
    KyApiCall call(KyApiTags::kApi, "%s this = %x",
                   "enum tERR __cdecl KyControlBrowserLegacy::GetAttributeForContainedPrimitive(const int,class "
                   "tKyString,int &)",
                   static_cast<const void*>(this));
    return KyStatus::kNotFound;
}

namespace {

int32_t MakeOfKind(KyDOF::Node::IDOF_KyNode& proxy, const std::shared_ptr<KyDOF::Node::IDOF_KyNode>& owner,
                   std::unique_ptr<KyControlBrowserLegacy>& browser, const tRemoteHandleSpec& handle)
{
    browser.reset();
    if (KyRemoteHandle::IsEmpty(handle))
        return KyStatus::kBadBrowser;
    int32_t type = 0;
    try {
        const int32_t status = proxy.ControlGetControlType(handle, type);
        if (status == KyDOF::kCallFailed)
            return KyStatus::kBadBrowser;
        if (status != 0)
            return status;
    } catch (const std::exception&) {
        return KyStatus::kBadBrowser;
    }
    switch (type) {
        case kCTL_DualJoystick:
            browser = Make<KyControlDualJoystickBrowserLegacy>(proxy, owner, handle);
            break;
        case kCTL_KnobCellArray:
            browser = Make<KyControlKnobCellArrayBrowserLegacy>(proxy, owner, handle);
            break;
        case kCTL_MultiMeter:
            browser = Make<KyControlMultiMeterBrowserLegacy>(proxy, owner, handle);
            break;
        case kCTL_Switch:
            browser = Make<KyControlSwitchBrowserLegacy>(proxy, owner, handle);
            break;
        default:
            browser = Make<KyControlBrowserLegacy>(proxy, owner, handle);
            break;
    }
    return 0;
}

}  // namespace

int32_t MakeControlBrowserForHandle(KyDOF::Node::IDOF_KyNode& proxy, std::unique_ptr<KyControlBrowserLegacy>& browser,
                                    const tRemoteHandleSpec& handle)
{
    return MakeOfKind(proxy, nullptr, browser, handle);
}

int32_t MakeControlBrowserForHandle(const std::shared_ptr<KyDOF::Node::IDOF_KyNode>& proxy,
                                    std::unique_ptr<KyControlBrowserLegacy>& browser, const tRemoteHandleSpec& handle)
{
    browser.reset();
    if (!proxy)
        return KyStatus::kBadBrowser;
    return MakeOfKind(*proxy, proxy, browser, handle);
}
