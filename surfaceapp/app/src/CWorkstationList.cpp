#include "surfaceapp/app/CWorkstationList.h"

#include <algorithm>

#include "framework/BonjORB.h"
#include "platform/KyText.h"
#include "surfaceapp/app/CWorkstationContext.h"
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
    for (const auto& context : contexts_) {
        if (context->InstanceId() == key)
            return context.get();
    }
    return nullptr;
}

std::string CWorkstationList::NextKey(const std::string& key)
{
    KyScopedLock global(KyGlobalAppLock());
    for (size_t i = 0; i < contexts_.size(); ++i) {
        if (contexts_[i]->InstanceId() == key)
            return i + 1 < contexts_.size() ? contexts_[i + 1]->InstanceId() : std::string();
    }
    return contexts_.empty() ? std::string() : contexts_.front()->InstanceId();
}

bool CWorkstationList::Add(const std::string& key)
{
    KyScopedLock global(KyGlobalAppLock());
    if (Find(key) != nullptr)
        return false;
    for (CFoundWorkstation& found : FindAll()) {
        if (found.instanceName == key) {
            contexts_.push_back(std::make_unique<CWorkstationContext>(key, std::move(found.hostName)));
            return true;
        }
    }
    return false;
}

void CWorkstationList::Remove(const std::string& key)
{
    KyScopedLock global(KyGlobalAppLock());
    std::erase_if(contexts_, [&](const auto& context) { return context->InstanceId() == key; });
}
