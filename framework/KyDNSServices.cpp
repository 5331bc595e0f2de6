#include "framework/KyDNSServices.h"

#include "framework/KyDNSSDLibrary.h"
#include "framework/KyDNSServicesThread.h"
#include "platform/KyText.h"

#include <arpa/inet.h>
#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <utility>

namespace {

const char kLocalDomain[] = "local";

// The DNS-SD references a record may hold, for ending them all.
constexpr KyDNSSDRef KyDOFServiceRecord::*kOwnedRefs[] = {
    &KyDOFServiceRecord::browseRef,   &KyDOFServiceRecord::resolveRef,  &KyDOFServiceRecord::addressQueryRef,
    &KyDOFServiceRecord::txtQueryRef, &KyDOFServiceRecord::registerRef,
};

// The record a reply runs on; null once an error has gone to its layer.
KyDOFServiceRecord* RecordOfReply(int32_t error, void* context)
{
    auto* record = static_cast<KyDOFServiceRecord*>(context);
    if (error == 0)
        return record;
    record->owner->OnError(error);
    return nullptr;
}

bool Readable(int fd)
{
    pollfd entry{fd, POLLIN, 0};
    return poll(&entry, 1, 0) > 0 && (entry.revents & POLLIN) != 0;
}

}  // namespace

KyDNSServices::KyDNSServices() : KyDNSServices(std::make_unique<KyDNSSDLibrary>()) {}

KyDNSServices::KyDNSServices(std::unique_ptr<KyDNSSD> library)
    : m_library(std::move(library)),
      m_listLock("DNS-SD service list"),
      m_thread(std::make_unique<KyDNSServicesThread>(*this))
{}

KyDNSServices::~KyDNSServices()
{
    Stop();
}

void KyDNSServices::Start()
{
    if (!m_thread->IsLoopRunning())
        m_thread->Start();
}

void KyDNSServices::Stop()
{
    m_thread->RequestStop();
    m_wake.Wake();
    m_thread->Join();

    KyScopedLock lock(m_listLock);
    while (!m_records.empty())
        RetireRecord(m_records.back().get());
    FreeDeferred();
}

// ---- operations on the caller's thread

void KyDNSServices::Browse(const std::string& type, uint32_t interfaceIndex)
{
    auto record = std::make_unique<KyDOFServiceRecord>();
    record->owner = this;
    const int32_t result = m_library->Browse(record->browseRef, 0, interfaceIndex, type, kLocalDomain,
                                             &KyDNSServices::OnBrowseReply, this);
    if (result != 0)
        OnError(result);
    record->serviceType = type;
    record->interfaceIndex = interfaceIndex;
    record->activeRef = record->browseRef;

    KyScopedLock lock(m_listLock);
    m_records.push_back(std::move(record));
    m_wake.Wake();
}

void KyDNSServices::Resolve(KyDOFServiceRecord* record, bool watchTXT)
{
    KyScopedLock lock(m_listLock);
    if (FindListed(record) == nullptr) {
        lock.Release();
        OnError(kKyDNSSDErrBadParam);
        return;
    }
    ReleaseRef(record->resolveRef);
    const int32_t result =
        m_library->Resolve(record->resolveRef, 0, record->interfaceIndex, record->instanceName, record->serviceType,
                           record->domain, &KyDNSServices::OnResolveReply, record);
    record->watchTXT = watchTXT;
    record->activeRef = record->resolveRef;
    m_wake.Wake();
    lock.Release();
    if (result != 0)
        OnError(result);
}

void KyDNSServices::StopTXTQuery(KyDOFServiceRecord* record)
{
    KyScopedLock lock(m_listLock);
    if (FindListed(record) == nullptr)
        return;
    if (record->activeRef == record->txtQueryRef)
        record->activeRef = nullptr;
    ReleaseRef(record->txtQueryRef);
    record->watchTXT = false;
}

int32_t KyDNSServices::StartRegistration(KyDOFServiceRecord& record)
{
    const std::vector<uint8_t> txt = KyBuildTXTRecord(record.txt);
    for (;;) {
        std::string name = record.requestedName;
        if (record.renameCount > 0)
            name += " (" + std::to_string(record.renameCount + 1) + ")";
        const int32_t result = m_library->Register(
            record.registerRef, 0, record.interfaceIndex, name, record.serviceType, kLocalDomain, record.port,
            static_cast<uint16_t>(txt.size()), txt.data(), &KyDNSServices::OnRegisterReply, &record);
        // This library does not rename on a conflict: the next name is ours
        // to pick.
        if (result != kKyDNSSDErrNameConflict || record.renameCount >= kMaxRenames)
            return result;
        ++record.renameCount;
    }
}

KyDOFServiceRecord* KyDNSServices::Register(const std::string& type, const std::u16string& wideName, uint16_t port,
                                            const KyTXTMap& txt, uint32_t interfaceIndex)
{
    auto record = std::make_unique<KyDOFServiceRecord>();
    record->owner = this;
    record->port = htons(port);
    record->txt = txt;
    record->interfaceIndex = interfaceIndex;
    record->serviceType = type;
    KyWideToNarrow(wideName.c_str(), record->requestedName);

    const int32_t result = StartRegistration(*record);
    if (result != 0) {
        OnError(result);
        return nullptr;
    }
    record->activeRef = record->registerRef;

    KyScopedLock lock(m_listLock);
    KyDOFServiceRecord* registered = record.get();
    m_records.push_back(std::move(record));
    m_wake.Wake();
    return registered;
}

void KyDNSServices::Deregister(KyDOFServiceRecord* record)
{
    KyScopedLock lock(m_listLock);
    if (FindListed(record) == nullptr || record->registerRef == nullptr || record->withdrawing) {
        lock.Release();
        OnError(kKyDNSSDErrBadParam);
        return;
    }
    // From here on only this call frees the record.
    record->withdrawing = true;
    lock.Release();

    Notify(kKyDNSEventRegistrationEnding, record, 0);

    KyScopedLock again(m_listLock);
    RetireRecord(record);
    m_wake.Wake();
}

void KyDNSServices::UpdateTXTRecord(KyDOFServiceRecord* record, const KyTXTMap& txt)
{
    KyScopedLock lock(m_listLock);
    if (FindListed(record) == nullptr || record->registerRef == nullptr) {
        lock.Release();
        OnError(kKyDNSSDErrBadParam);
        return;
    }
    record->txt = txt;
    const std::vector<uint8_t> bytes = KyBuildTXTRecord(record->txt);
    const int32_t result = m_library->UpdateTXT(record->registerRef, static_cast<uint16_t>(bytes.size()), bytes.data());
    lock.Release();
    if (result != 0)
        OnError(result);
}

void KyDNSServices::IterateServices(IterateFunctor& functor)
{
    KyScopedLock lock(m_listLock);
    for (const auto& record : m_records) {
        if (record->discovered && functor(*record))
            return;
    }
}

void KyDNSServices::Notify(int32_t event, KyDOFServiceRecord* record, uint32_t flags)
{
    OnServiceEvent(event, record, flags);
}

void KyDNSServices::OnServiceEvent(int32_t, KyDOFServiceRecord*, uint32_t) {}

void KyDNSServices::OnError(int32_t) {}

size_t KyDNSServices::GetRecordCount()
{
    KyScopedLock lock(m_listLock);
    return m_records.size();
}

// ---- record bookkeeping

KyDOFServiceRecord* KyDNSServices::FindListed(const KyDOFServiceRecord* record) const
{
    if (record == nullptr)
        return nullptr;
    for (const auto& listed : m_records) {
        if (listed.get() == record)
            return listed.get();
    }
    return nullptr;
}

void KyDNSServices::ReleaseRef(KyDNSSDRef& ref)
{
    if (ref == nullptr)
        return;
    if (ref == m_processingRef)
        m_deferredRefs.push_back(ref);
    else
        m_library->Deallocate(ref);
    ref = nullptr;
}

void KyDNSServices::RetireRecord(KyDOFServiceRecord* record)
{
    auto at = std::find_if(m_records.begin(), m_records.end(),
                           [record](const auto& listed) { return listed.get() == record; });
    if (at == m_records.end())
        return;
    std::unique_ptr<KyDOFServiceRecord> owned = std::move(*at);
    m_records.erase(at);

    record->activeRef = nullptr;
    for (auto member : kOwnedRefs)
        ReleaseRef(record->*member);
    record->retired = true;
    if (record == m_processingRecord)
        m_retired.push_back(std::move(owned));
}

void KyDNSServices::FreeDeferred()
{
    for (KyDNSSDRef ref : m_deferredRefs)
        m_library->Deallocate(ref);
    m_deferredRefs.clear();
    m_retired.clear();
}

// ---- the thread's wait loop

void KyDNSServices::WaitPass()
{
    m_waitPasses.fetch_add(1);
    std::vector<pollfd> wanted;
    wanted.push_back({m_wake.ReadFd(), POLLIN, 0});
    {
        KyScopedLock lock(m_listLock);
        for (const auto& record : m_records) {
            if (record->activeRef == nullptr)
                continue;
            const int fd = m_library->SocketOf(record->activeRef);
            if (fd < 0)
                continue;
            if (std::none_of(wanted.begin(), wanted.end(), [fd](const pollfd& entry) { return entry.fd == fd; }))
                wanted.push_back({fd, POLLIN, 0});
        }
    }

    // With nothing to wait on this still blocks on the wake pipe, so an idle
    // layer never spins.
    const int ready = poll(wanted.data(), wanted.size(), kWaitMilliseconds);
    if (ready < 0) {
        if (errno != EINTR)
            OnError(kKyDNSSDErrUnknown);
        return;
    }
    if (wanted.front().revents != 0)
        m_wake.Drain();

    std::vector<int> readySockets;
    for (size_t i = 1; i < wanted.size(); ++i) {
        if ((wanted[i].revents & POLLIN) != 0)
            readySockets.push_back(wanted[i].fd);
    }

    for (size_t pass = readySockets.size(); pass > 0; --pass) {
        KyScopedLock lock(m_listLock);
        KyDOFServiceRecord* record = nullptr;
        int fd = -1;
        for (const auto& listed : m_records) {
            if (listed->activeRef == nullptr)
                continue;
            fd = m_library->SocketOf(listed->activeRef);
            auto at = std::find(readySockets.begin(), readySockets.end(), fd);
            if (at != readySockets.end()) {
                readySockets.erase(at);
                record = listed.get();
                break;
            }
        }
        if (record == nullptr)
            return;
        // The socket may belong to a newer operation by now; only a reply
        // that is really waiting is run, so that processing never blocks.
        if (!Readable(fd))
            continue;
        m_processingRef = record->activeRef;
        m_processingRecord = record;
        const KyDNSSDRef ref = m_processingRef;
        lock.Release();

        const int32_t result = m_library->ProcessResult(ref);

        KyScopedLock after(m_listLock);
        m_processingRef = nullptr;
        m_processingRecord = nullptr;
        FreeDeferred();
        after.Release();
        if (result != 0)
            OnError(result);
    }
}

// ---- reply handlers, on the thread

void KyDNSServices::OnBrowseReply(KyDNSSDRef ref, const KyDNSSDBrowseReply& reply, void* context)
{
    auto* self = static_cast<KyDNSServices*>(context);
    if (reply.error != 0) {
        self->OnError(reply.error);
        return;
    }
    const auto same = [&](const std::unique_ptr<KyDOFServiceRecord>& listed) {
        return listed->discovered && !listed->retired && listed->foundByRef == ref &&
               listed->interfaceIndex == reply.interfaceIndex && listed->instanceName == reply.instanceName &&
               listed->serviceType == reply.serviceType && listed->domain == reply.domain;
    };

    KyScopedLock lock(self->m_listLock);
    auto at = std::find_if(self->m_records.begin(), self->m_records.end(), same);
    if ((reply.flags & kKyDNSSDFlagsAdd) != 0) {
        // The same service is reported once per protocol: one record, counted.
        if (at != self->m_records.end()) {
            ++(*at)->reportCount;
            return;
        }
        auto record = std::make_unique<KyDOFServiceRecord>();
        record->owner = self;
        record->foundByRef = ref;
        record->serviceType = reply.serviceType;
        record->instanceName = reply.instanceName;
        record->domain = reply.domain;
        record->interfaceIndex = reply.interfaceIndex;
        record->discovered = true;
        record->reportCount = 1;
        KyDOFServiceRecord* added = record.get();
        self->m_records.push_back(std::move(record));
        self->Notify(kKyDNSEventServiceAdded, added, reply.flags);
        return;
    }
    if (at == self->m_records.end())
        return;
    KyDOFServiceRecord* removed = at->get();
    if (--removed->reportCount > 0)
        return;
    self->Notify(kKyDNSEventServiceRemoved, removed, reply.flags);
    self->RetireRecord(removed);
}

void KyDNSServices::OnResolveReply(KyDNSSDRef, const KyDNSSDResolveReply& reply, void* context)
{
    KyDOFServiceRecord* record = RecordOfReply(reply.error, context);
    if (record == nullptr)
        return;
    KyDNSServices* self = record->owner;
    {
        KyScopedLock lock(self->m_listLock);
        if (record->retired)
            return;
        record->hostTarget = reply.hostTarget;
        record->port = reply.port;
        record->fullName = reply.fullName;
        record->txt = KyDecodeTXTRecord(reply.txt, reply.txtLength);
    }
    self->Notify(kKyDNSEventResolved, record, reply.flags);

    KyScopedLock lock(self->m_listLock);
    if (record->retired)
        return;
    // A repeated resolve replaces the queries of the one before.
    self->ReleaseRef(record->addressQueryRef);
    const int32_t addressResult =
        self->m_library->QueryRecord(record->addressQueryRef, 0, 0, record->hostTarget, kKyDNSSDTypeA, kKyDNSSDClassIN,
                                     &KyDNSServices::OnQueryReply, record);
    record->activeRef = record->addressQueryRef;
    int32_t txtResult = 0;
    if (record->watchTXT) {
        self->ReleaseRef(record->txtQueryRef);
        txtResult =
            self->m_library->QueryRecord(record->txtQueryRef, kKyDNSSDFlagsLongLivedQuery, 0, record->fullName,
                                         kKyDNSSDTypeTXT, kKyDNSSDClassIN, &KyDNSServices::OnQueryReply, record);
    }
    self->ReleaseRef(record->resolveRef);
    lock.Release();
    if (addressResult != 0)
        self->OnError(addressResult);
    if (txtResult != 0)
        self->OnError(txtResult);
}

void KyDNSServices::OnQueryReply(KyDNSSDRef, const KyDNSSDQueryReply& reply, void* context)
{
    KyDOFServiceRecord* record = RecordOfReply(reply.error, context);
    if (record == nullptr)
        return;
    KyDNSServices* self = record->owner;
    // An answer that went away (for instance the TXT record before an
    // update) changes nothing.
    if ((reply.flags & kKyDNSSDFlagsAdd) == 0)
        return;

    if (reply.recordType == kKyDNSSDTypeA) {
        // An IPv4 address is four bytes; anything else is not used.
        if (reply.dataLength != 4 || reply.data == nullptr)
            return;
        {
            KyScopedLock lock(self->m_listLock);
            if (record->retired)
                return;
            record->address = KySocketAddress(reply.data[0], reply.data[1], reply.data[2], reply.data[3]);
            record->address.SetPort(record->port, true);
        }
        self->Notify(kKyDNSEventAddress, record, reply.flags);

        KyScopedLock lock(self->m_listLock);
        if (record->retired || record->address.GetAddress() == 0)
            return;
        record->activeRef = record->txtQueryRef;
        self->ReleaseRef(record->addressQueryRef);
        return;
    }
    if (reply.recordType != kKyDNSSDTypeTXT)
        return;
    {
        KyScopedLock lock(self->m_listLock);
        if (record->retired)
            return;
        record->txt = KyDecodeTXTRecord(reply.data, reply.dataLength);
    }
    self->Notify(kKyDNSEventTXTChanged, record, reply.flags);
}

void KyDNSServices::OnRegisterReply(KyDNSSDRef, const KyDNSSDRegisterReply& reply, void* context)
{
    auto* record = static_cast<KyDOFServiceRecord*>(context);
    KyDNSServices* self = record->owner;

    KyScopedLock lock(self->m_listLock);
    if (record->retired)
        return;
    if (reply.error == 0) {
        record->serviceType = reply.serviceType;
        record->instanceName = reply.instanceName;
        record->domain = reply.domain;
        self->Notify(kKyDNSEventRegistered, record, reply.flags);
        if (!record->retired)
            record->activeRef = nullptr;
        return;
    }
    if (reply.error == kKyDNSSDErrNameConflict && !record->withdrawing && record->renameCount < kMaxRenames) {
        // Someone else took the name meanwhile: ask for the next one.
        self->ReleaseRef(record->registerRef);
        ++record->renameCount;
        const int32_t result = self->StartRegistration(*record);
        record->activeRef = record->registerRef;
        if (result == 0)
            return;
        lock.Release();
        self->OnError(result);
    } else {
        lock.Release();
        self->OnError(reply.error);
    }

    // A refused registration leaves no record behind in any list.
    KyScopedLock check(self->m_listLock);
    if (record->retired || record->withdrawing)
        return;
    record->withdrawing = true;
    check.Release();
    self->Notify(kKyDNSEventRegistrationEnding, record, 0);
    KyScopedLock again(self->m_listLock);
    self->RetireRecord(record);
}
