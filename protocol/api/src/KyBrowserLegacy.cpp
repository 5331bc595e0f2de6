#include "protocol/api/KyBrowserLegacy.h"

#include <exception>

#include "dof_comm/IDOF_KyNode.h"
#include "platform/QLSLog.h"
#include "protocol/core/KyStatus.h"

namespace {

// Ids a browser never answers below the last known key: 0, 1, 2, 6, 7, 8,
// 10, 11, 12, 13, 15, 16 and 18 to 23.
constexpr bool kRefusedIds[] = {
    true, true, true,  false, false, false, true, true, true, false, true, true,
    true, true, false, true,  true,  false, true, true, true, true,  true, true,
};
constexpr int32_t kAllAttributesFlag = 1;

void Clear(tString& value)
{
    value.clear();
}
void Clear(int32_t& value)
{
    value = 0;
}

}  // namespace

KyBrowserLegacy::KyBrowserLegacy(std::shared_ptr<KyDOF::Node::IDOF_KyNode> proxy, const tRemoteHandleSpec& handle,
                                 bool directToNode)
    : handle_(handle), baseCache_(kATRF_NoAttributes)
{
    if (proxy != nullptr) {
        connection_ = std::make_unique<KyBrowserConnection>();
        connection_->attributeView = proxy.get();
        connection_->proxy = std::move(proxy);
        // A node browser keeps asking the node itself and has no node view
        // until the client switches it.
        if (!directToNode)
            SetIsDirectToNodeConnection(false);
    }
}

KyBrowserLegacy::~KyBrowserLegacy() = default;

bool KyBrowserLegacy::IsReadableAttributeId(int64_t id)
{
    if (id < 0 || id > kATR_LastKnownKey)
        return false;
    return id >= static_cast<int64_t>(std::size(kRefusedIds)) || !kRefusedIds[id];
}

const std::shared_ptr<KyDOF::Node::IDOF_KyNode>& KyBrowserLegacy::GetSharedProxy() const
{
    static const std::shared_ptr<KyDOF::Node::IDOF_KyNode> none;
    return connection_ != nullptr ? connection_->proxy : none;
}

void KyBrowserLegacy::SetIsDirectToNodeConnection(bool direct)
{
    directToNode_ = direct;
    if (connection_ != nullptr)
        connection_->nodeView = connection_->proxy.get();
}

KyAttributes& KyBrowserLegacy::MakeLocalStore()
{
    if (localStore_ == nullptr)
        localStore_ = std::make_unique<KyAttributes>(0);
    localOnly_ = true;
    return *localStore_;
}

bool KyBrowserLegacy::UsesHandle() const
{
    return connection_->nodeView != nullptr && KyRemoteHandle::IsSet(handle_);
}

bool KyBrowserLegacy::AskRemote(int32_t id, tString& value)
{
    try {
        if (directToNode_)
            connection_->attributeView->GetStringAttributeByIntW(id, value);
        else if (UsesHandle())
            connection_->nodeView->GetStringAttributeByIntW(handle_, id, value);
        return true;
    } catch (const std::exception&) {
        LogRemoteException("KyBrowserLegacy::GetAttribute");
        return false;
    }
}

bool KyBrowserLegacy::AskRemote(int32_t id, int32_t& value)
{
    try {
        if (directToNode_)
            connection_->attributeView->GetIntAttributeByInt(id, value);
        else if (UsesHandle())
            connection_->nodeView->GetIntAttributeByInt(handle_, id, value);
        return true;
    } catch (const std::exception&) {
        LogRemoteException("KyBrowserLegacy::GetAttribute");
        return false;
    }
}

bool KyBrowserLegacy::AskRemote(const tString& key, tString& value)
{
    try {
        if (directToNode_)
            connection_->attributeView->GetStringAttributeByStringW(key, value);
        else if (UsesHandle())
            connection_->nodeView->GetStringAttributeByStringW(handle_, key, value);
        return true;
    } catch (const std::exception&) {
        LogRemoteException("KyBrowserLegacy::RemoteGetStringAttributeByString");
        return false;
    }
}

template <class Value>
int32_t KyBrowserLegacy::AskNumeric(int32_t id, Value& value, bool forceRemote, bool localOnly)
{
    Clear(value);
    if (!IsReadableAttributeId(id))
        return KyStatus::kNotFound;
    if (localOnly_)
        return localStore_ != nullptr ? localStore_->GetAttribute(id, value) : KyStatus::kNotInThisState;
    if (!forceRemote) {
        if (!fetched_) {
            if (const int32_t fetched = FetchBaseAttributes(); fetched != 0)
                return fetched;
        }
        const int32_t cached = baseCache_.GetAttribute(id, value);
        if (cached != KyStatus::kNotFound)
            return cached;
        Clear(value);
    }
    if (localOnly)
        return 0;
    if (connection_ == nullptr || connection_->attributeView == nullptr)
        return KyStatus::kNoObject;
    if (!AskRemote(id, value)) {
        Clear(value);
        return KyStatus::kNoObject;
    }
    return 0;
}

int32_t KyBrowserLegacy::GetAttribute(tATRIBID id, tString& value, bool forceRemote, bool localOnly)
{
    return AskNumeric(static_cast<int32_t>(id), value, forceRemote, localOnly);
}

int32_t KyBrowserLegacy::GetAttribute(uint32_t id, int32_t& value, bool forceRemote, bool localOnly)
{
    // An id above the int range is refused as a negative one.
    return AskNumeric(static_cast<int32_t>(id), value, forceRemote, localOnly);
}

int32_t KyBrowserLegacy::GetAttribute(uint32_t id, tString& value, bool forceRemote, bool localOnly)
{
    return AskNumeric(static_cast<int32_t>(id), value, forceRemote, localOnly);
}

int32_t KyBrowserLegacy::GetAttribute(const tString&, int32_t&, bool, bool)
{
    return 0;
}

int32_t KyBrowserLegacy::GetAttribute(const tString& key, tString& value, bool forceRemote, bool localOnly)
{
    value.clear();
    if (localOnly_)
        return localStore_ != nullptr ? localStore_->GetAttribute(key, value) : KyStatus::kNotInThisState;
    if (!forceRemote) {
        if (!fetched_) {
            if (const int32_t fetched = FetchBaseAttributes(); fetched != 0)
                return fetched;
        }
        const int32_t cached = baseCache_.GetAttribute(key, value);
        if (cached != KyStatus::kNotFound)
            return cached;
        value.clear();
    }
    if (localOnly)
        return 0;
    if (connection_ == nullptr || connection_->attributeView == nullptr)
        return KyStatus::kNotInThisState;
    if (!AskRemote(key, value)) {
        value.clear();
        return KyStatus::kNotInThisState;
    }
    return 0;
}

int32_t KyBrowserLegacy::FetchBaseAttributes()
{
    if (localOnly_)
        return 0;
    if (connection_ == nullptr || connection_->attributeView == nullptr)
        return KyStatus::kNotInThisState;
    try {
        std::vector<uint8_t> bytes;
        int32_t status = -1;
        if (directToNode_)
            status = connection_->attributeView->GetAllAttributesForOneObjectRIFF(bytes, kAllAttributesFlag);
        else if (UsesHandle())
            status = connection_->nodeView->GetAllAttributesForOneObjectRIFF(handle_, bytes, kAllAttributesFlag);
        if (status == 0) {
            baseCache_.UnmarshalFromOctetStream(bytes);
            fetched_ = true;
        }
    } catch (const std::exception&) {
        LogRemoteException("KyBrowserLegacy::GetAttribute");
    }
    return 0;
}

void KyBrowserLegacy::LoadBaseAttributes(const std::vector<uint8_t>& block)
{
    baseCache_.UnmarshalFromOctetStream(block);
    fetched_ = true;
}

int32_t KyBrowserLegacy::RefreshBaseAttributes()
{
    return FetchBaseAttributes();
}

int32_t KyBrowserLegacy::GetAllAttributes(std::vector<tOneAttributeBinding>& bindings, bool refresh)
{
    bindings.clear();
    if (refresh && !localOnly_) {
        if (connection_ == nullptr || connection_->attributeView == nullptr)
            return KyStatus::kNotInThisState;
        if (const int32_t fetched = FetchBaseAttributes(); fetched != 0)
            return fetched;
    }
    return baseCache_.GetAllAttributes(bindings);
}

int32_t KyBrowserLegacy::GetAllPrimitiveAttributes(std::vector<tOneAttributeBinding>& bindings)
{
    bindings.clear();
    if (localStore_ == nullptr)
        return KyStatus::kNotFound;
    return localStore_->GetAllAttributes(bindings);
}

int32_t KyBrowserLegacy::GetSimpleFriendlyName(tString& name)
{
    return baseCache_.GetSimpleFriendlyName(name);
}

int32_t KyBrowserLegacy::GetPersistenceID(tString& id)
{
    return baseCache_.GetSimplePersistenceID(id);
}

void KyBrowserLegacy::LogRemoteException(const char* operation)
{
    QLS::Log(QLS::kTags<QLS::kError>, "Exception occurred during %s", operation);
}
