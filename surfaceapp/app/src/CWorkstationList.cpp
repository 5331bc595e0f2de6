#include "surfaceapp/app/CWorkstationList.h"

#include <algorithm>
#include <exception>

#include "CWorkstationContext.h"
#include "framework/BonjORB.h"
#include "platform/KyText.h"
#include "platform/QLSLog.h"
#include "surfaceapp/runtime/KyAppLock.h"

namespace {

constexpr const char* kHostIdKey = "Host_ID";

class CollectWorkstations : public KyDNSServices::IterateFunctor {
public:
    bool operator()(KyDOFServiceRecord& record) override
    {
        const std::string prefix = std::string(CWorkstationContext::kServiceType) + " ";
        if (!record.discovered || record.instanceName.rfind(prefix, 0) != 0)
            return false;
        CFoundWorkstation found;
        found.instanceName = record.instanceName;
        const auto hostId = record.txt.find(kHostIdKey);
        if (hostId != record.txt.end())
            found.hostId = hostId->second;
        std::string host = record.hostTarget;
        const size_t dot = host.find('.');
        if (dot != std::string::npos)
            host.resize(dot);
        found.hostName = KyWideString(host);
        // A service reported on several interfaces is listed once.
        const bool listed = std::any_of(
            all.begin(), all.end(), [&](const CFoundWorkstation& w) { return w.instanceName == found.instanceName; });
        if (!listed)
            all.push_back(std::move(found));
        return false;
    }
    std::vector<CFoundWorkstation> all;
};

}  // namespace

CWorkstationList::CWorkstationList() = default;

CWorkstationList::~CWorkstationList() = default;

std::vector<CFoundWorkstation> CWorkstationList::FindAll()
{
    CollectWorkstations collect;
    if (KyDOF::BonjORB* broker = KyDOF::BonjORB::Current())
        broker->IterateServices(collect);
    return collect.all;
}

QVWorkstationContext* CWorkstationList::Find(const std::string& key)
{
    KyScopedLock global(KyGlobalAppLock());
    for (const Entry& entry : entries_) {
        if (entry.context->InstanceId() == key)
            return entry.context.get();
    }
    return nullptr;
}

std::string CWorkstationList::NextKey(const std::string& key)
{
    KyScopedLock global(KyGlobalAppLock());
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].context->InstanceId() == key)
            return i + 1 < entries_.size() ? entries_[i + 1].context->InstanceId() : std::string();
    }
    return entries_.empty() ? std::string() : entries_.front().context->InstanceId();
}

bool CWorkstationList::Add(const std::string& key)
{
    KyScopedLock global(KyGlobalAppLock());
    if (Find(key) != nullptr)
        return false;
    for (CFoundWorkstation& found : FindAll()) {
        if (found.instanceName == key) {
            entries_.push_back(
                {std::make_unique<CWorkstationContext>(key, std::move(found.hostName)), std::move(found.hostId)});
            return true;
        }
    }
    return false;
}

void CWorkstationList::Remove(const std::string& key)
{
    KyScopedLock global(KyGlobalAppLock());
    std::erase_if(entries_, [&](const Entry& entry) { return entry.context->InstanceId() == key; });
}

std::string CWorkstationList::HostIdOf(const std::string& key)
{
    KyScopedLock global(KyGlobalAppLock());
    for (const Entry& entry : entries_) {
        if (entry.context->InstanceId() == key)
            return entry.hostId;
    }
    return std::string();
}

size_t CWorkstationList::Count()
{
    KyScopedLock global(KyGlobalAppLock());
    return entries_.size();
}

std::string CWorkstationList::KeyOfHostId(const std::string& hostId)
{
    KyScopedLock global(KyGlobalAppLock());
    for (const Entry& entry : entries_) {
        if (!hostId.empty() && entry.hostId == hostId)
            return entry.context->InstanceId();
    }
    return std::string();
}

namespace {

constexpr const char* kWorkstationPrefix = "RAZEV_Workstation";
constexpr const char* kBackendVersionKey = "Razev_BE_Ver";

bool IsWorkstationService(const KyDOFServiceRecord& record)
{
    return record.discovered && record.instanceName.rfind(kWorkstationPrefix, 0) == 0;
}

// The host name without its last ".local." and whatever follows it.
std::string ShortHostName(std::string host)
{
    const size_t local = host.rfind(".local.");
    if (local != std::string::npos)
        host.resize(local);
    return host;
}

// Marks the listed workstations DNS-SD still knows and appends the new ones.
// Runs under the list's lock and the broker's service-list lock.
class addWorkstationsFunctor : public KyDNSServices::IterateFunctor {
public:
    explicit addWorkstationsFunctor(std::vector<std::shared_ptr<RazevWSInfo>>& items) : items_(items) {}
    bool operator()(KyDOFServiceRecord& record) override
    {
        if (!IsWorkstationService(record))
            return false;
        auto info = std::make_shared<RazevWSInfo>();
        const auto hostId = record.txt.find(kHostIdKey);
        if (hostId != record.txt.end())
            info->hostId = hostId->second;
        else
            QLS::Log(QLS::kTags<QLS::kError>, "KyDNSService error getting MAC address \n");
        const auto version = record.txt.find(kBackendVersionKey);
        if (version != record.txt.end())
            info->backendVersion = version->second;
        else
            QLS::Log(QLS::kTags<QLS::kError>, "KyDNSService error getting RazevBackendAPIVersion \n");
        info->hostName = ShortHostName(record.hostTarget);
        info->instanceId = record.instanceName;
        info->present = true;
        for (const auto& item : items_) {
            if (item->hostId == info->hostId) {
                item->present = true;
                return false;
            }
        }
        items_.push_back(std::move(info));
        return false;
    }

private:
    std::vector<std::shared_ptr<RazevWSInfo>>& items_;
};

class RazevWorkstationItemFunctor : public KyDNSServices::IterateFunctor {
public:
    explicit RazevWorkstationItemFunctor(const std::string& hostId) : hostId_(hostId) {}
    bool operator()(KyDOFServiceRecord& record) override
    {
        if (!IsWorkstationService(record))
            return false;
        const auto hostId = record.txt.find(kHostIdKey);
        if (hostId == record.txt.end()) {
            QLS::Log(QLS::kTags<QLS::kError>, "KyDNSService error getting MAC address \n");
            return false;
        }
        if (hostId->second != hostId_)
            return false;
        instanceName = record.instanceName;
        found = true;
        return true;
    }

    std::string instanceName;
    bool found = false;

private:
    const std::string& hostId_;
};

}  // namespace

bool RazevWSInfo::IsLocalHost() const
{
    const tString current = CWorkstationContext::CurrentWorkstation();
    const std::string bound = KyNarrowString(CWorkstationContext::FindContextW(current).GetHostId());
    return !bound.empty() && hostId == bound;
}

bool WSList::UpdateListWithAllAvailable()
{
    KyScopedLock held(lock_);
    for (const auto& item : items_)
        item->present = false;
    try {
        addWorkstationsFunctor add(items_);
        if (KyDOF::BonjORB* broker = KyDOF::BonjORB::Current())
            broker->IterateServices(add);
    } catch (const std::exception&) {
        // The sweep below runs on what was marked.
    }
    const size_t before = items_.size();
    std::erase_if(items_, [](const std::shared_ptr<RazevWSInfo>& item) { return !item->present; });
    const bool removed = items_.size() != before;
    std::stable_sort(items_.begin(), items_.end(),
                     [](const auto& a, const auto& b) { return a->hostName < b->hostName; });
    return removed;
}

std::vector<std::shared_ptr<RazevWSInfo>> WSList::CopyRecords() const
{
    std::vector<std::shared_ptr<RazevWSInfo>> records;
    CopyUnderLock(records);
    return records;
}

bool WSList::ContainsInstance(const RazevWSInfo& record) const
{
    KyScopedLock held(Locked());
    return std::any_of(items_.begin(), items_.end(), [&](const auto& item) { return item->SameInstance(record); });
}

void WSList::AddIfAbsent(const std::shared_ptr<RazevWSInfo>& record)
{
    Add(record);
}

void WSList::RemoveInstance(const RazevWSInfo& record)
{
    // A copy: record may be one of the items.
    const std::string instanceId = record.instanceId;
    KyScopedLock held(Locked());
    std::erase_if(items_, [&](const auto& item) { return item->instanceId == instanceId; });
}

bool findWorkstationInstanceID(const std::string& hostId, std::string& instanceName)
{
    RazevWorkstationItemFunctor find(hostId);
    if (KyDOF::BonjORB* broker = KyDOF::BonjORB::Current())
        broker->IterateServices(find);
    instanceName = find.found ? find.instanceName : std::string();
    return find.found;
}
