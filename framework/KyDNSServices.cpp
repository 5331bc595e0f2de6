/*
 * Runs DNS-SD browses, resolves, queries and registrations, with one record in m_records for each
 * browse, registration and discovered service, guarded by m_listLock. Callers start operations on
 * their own threads; WaitPass polls the descriptor of each record's activeRef and RunReply lets
 * the library run the waiting reply, whose handler fills the record and starts the next step:
 * resolve, then address query, then TXT watch. Library calls that start or process operations run
 * without the lock, so a record is pinned meanwhile, and ReleaseRef, RetireRecord and Unpin hold
 * back what is still in use. After a daemon loss, LoseDaemon drops the references,
 * RestartOperations starts browses and registrations again, and DropStaleServices removes services
 * that were not reported anew.
 */
#include "framework/KyDNSServices.h"

#include "framework/KyDNSSDLibrary.h"
#include "framework/KyDNSServicesThread.h"
#include "framework/KyDOFErrorReporter.h"
#include "platform/KyText.h"

#include <arpa/inet.h>
#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#define KYDOF_REPORT_SOURCE "framework/KyDNSServices"

namespace {

// Browses and registrations use this domain; a discovered record takes its domain from the reply
// instead.
const char kLocalDomain[] = "local";

// The DNS-SD references a record may hold, for ending them all.
constexpr KyDNSSDRef KyDOFServiceRecord::*kOwnedRefs[] = {
    &KyDOFServiceRecord::browseRef,   &KyDOFServiceRecord::resolveRef,  &KyDOFServiceRecord::addressQueryRef,
    &KyDOFServiceRecord::txtQueryRef, &KyDOFServiceRecord::registerRef,
};

// The poll events of fd right now, without waiting.
short PollNow(int fd)
{
    pollfd entry{fd, POLLIN, 0};
    // A failed poll and a quiet descriptor both give 0, so callers testing for event bits see
    // nothing in either case.
    return poll(&entry, 1, 0) > 0 ? entry.revents : 0;
}

// A service is identified by interface, instance name, type and domain together, so the same name
// on two interfaces makes two records. Callers hold the list lock and add their own tests for
// stale and foundByRef.
bool SameService(const KyDOFServiceRecord& record, const KyDNSSDBrowseReply& reply)
{
    return record.discovered && !record.retired && record.interfaceIndex == reply.interfaceIndex &&
           record.instanceName == reply.instanceName && record.serviceType == reply.serviceType &&
           record.domain == reply.domain;
}

int MillisecondsUntil(std::chrono::steady_clock::time_point when)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(when - std::chrono::steady_clock::now());
    // Clamped at 0 because poll takes a negative timeout as an endless wait. Fractions are cut
    // off: 0.7 ms left gives 0, so a pass can run just before its deadline and be repeated.
    return static_cast<int>(std::max<int64_t>(0, left.count()));
}

}  // namespace

// What a section under the service-list lock let go of: the references are
// ended and the records freed when this goes, which is after the lock was
// released (declare it before the lock).
class KyDNSServices::Releases {
public:
    explicit Releases(KyDNSSD& library) : m_library(library) {}
    // The body ends the references before the members, and with them the records, are destroyed.
    // Resolve, query and registration references carry the record's address as context, so the
    // record has to outlive them.
    ~Releases()
    {
        for (KyDNSSDRef ref : refs)
            m_library.Deallocate(ref);
    }
    Releases(const Releases&) = delete;
    Releases& operator=(const Releases&) = delete;

    std::vector<KyDNSSDRef> refs;
    std::vector<std::unique_ptr<KyDOFServiceRecord>> records;  // freed after the references

private:
    KyDNSSD& m_library;
};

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
    // The stop request has to be in place before the wake; otherwise the loop could drain the
    // wake, find no request and go back to waiting. Join comes before the records are retired, so
    // no reply handler is still using them on the thread.
    m_thread->RequestStop();
    m_wake.Wake();
    m_thread->Join();

    Releases released(*m_library);
    KyScopedLock lock(m_listLock);
    // RetireRecord erases the record it is given, so taking the last one each time ends the loop.
    // No event is sent for records retired here.
    while (!m_records.empty())
        RetireRecord(m_records.back().get(), released);
    // A later Start begins without a pending loss, retry or stale deadline from the run before.
    m_daemonGone = m_daemonLost = m_dropStale = false;
}

bool KyDNSServices::IsDaemonGone(int32_t code)
{
    // These two codes concern the whole daemon connection and lead to LoseDaemon or to another
    // retry. Other codes concern a single operation.
    return code == kKyDNSSDErrUnknown || code == kKyDNSSDErrServiceNotRunning;
}

// ---- operations on the caller's thread

void KyDNSServices::Browse(const std::string& type, uint32_t interfaceIndex)
{
    auto record = std::make_unique<KyDOFServiceRecord>();
    record->owner = this;
    record->isBrowse = true;
    // The context is this object, not the record, since one browse finds many services. The reply
    // carries the browse's reference, which OnBrowseReply stores in foundByRef.
    const int32_t result = m_library->Browse(record->browseRef, 0, interfaceIndex, type, kLocalDomain,
                                             &KyDNSServices::OnBrowseReply, this);
    // The error is reported, yet the record is still listed below: RestartOperations looks for
    // listed browse records that have no reference.
    if (result != 0)
        OnError(result);
    record->serviceType = type;
    record->interfaceIndex = interfaceIndex;
    record->activeRef = record->browseRef;

    // Carries the outcome out of the locked block, so the warning is written without the lock. It
    // stays false if the daemon was already known to be lost.
    bool lost = false;
    {
        Releases released(*m_library);
        KyScopedLock lock(m_listLock);
        m_records.push_back(std::move(record));
        // No daemon to browse with: the thread starts the browse once there is.
        if (IsDaemonGone(result))
            lost = LoseDaemon(released);
        // WaitPass collects its descriptors once per pass. Without the wake, the new browse would
        // not be polled until the current wait ran out.
        m_wake.Wake();
    }
    if (lost)
        KYDOF_REPORT(kWarning, "DNS-SD daemon not reachable (%d); browsing starts once it is", result);
}

void KyDNSServices::Resolve(KyDOFServiceRecord* record, bool watchTXT)
{
    {
        KyScopedLock lock(m_listLock);
        if (FindListed(record) == nullptr) {
            // The lock goes first, so that an OnError handler can call methods that take it.
            lock.Release();
            OnError(kKyDNSSDErrBadParam);
            return;
        }
        // Both wishes stay on the record: OnResolveReply reads watchTXT to decide on the TXT
        // query, and OnBrowseReply reads resolveWanted to resolve again when the service returns
        // after a daemon loss.
        record->watchTXT = watchTXT;
        record->resolveWanted = true;
    }
    StartResolve(record);
}

// Works in two locked sections with the library call between them. The first checks the record,
// ends the old resolve and copies the names; the second installs the new reference, or discards it
// if the record was retired meanwhile.
void KyDNSServices::StartResolve(KyDOFServiceRecord* record)
{
    Releases released(*m_library);
    KyScopedLock lock(m_listLock);
    if (FindListed(record) == nullptr)
        return;
    ReleaseRef(*record, record->resolveRef, released);
    const uint32_t interfaceIndex = record->interfaceIndex;
    const std::string name = record->instanceName;
    const std::string type = record->serviceType;
    const std::string domain = record->domain;
    // While the lock is open, the pin keeps the record's memory: RetireRecord moves a pinned
    // record to m_retired instead of letting it be freed, so the retired flag can still be read
    // afterwards.
    ++record->pins;
    lock.Release();

    KyDNSSDRef ref = nullptr;
    const int32_t result =
        m_library->Resolve(ref, 0, interfaceIndex, name, type, domain, &KyDNSServices::OnResolveReply, record);

    KyScopedLock again(m_listLock);
    if (record->retired) {
        ReleaseRef(*record, ref, released);
    } else if (ref != nullptr) {
        // A resolve started meanwhile on another thread gives way.
        ReleaseRef(*record, record->resolveRef, released);
        record->resolveRef = ref;
        // Only activeRef is polled, so queries left from an earlier resolve get no turn until
        // OnResolveReply replaces them.
        record->activeRef = ref;
        m_wake.Wake();
    }
    // Has to follow the releases above: they were deferred because of this pin, and dropping the
    // last pin is what hands them to released.
    Unpin(*record, released);
    again.Release();
    if (result != 0)
        OnError(result);
}

void KyDNSServices::StopTXTQuery(KyDOFServiceRecord* record)
{
    Releases released(*m_library);
    KyScopedLock lock(m_listLock);
    if (FindListed(record) == nullptr)
        return;
    ReleaseRef(*record, record->txtQueryRef, released);
    // Clearing the wish too means that a later resolve starts the address query alone.
    record->watchTXT = false;
}

// Tries names until one is accepted, a different error comes back or kMaxRenames is reached, and
// returns the last result. It changes only copy, so it needs no lock; target is passed on as the
// callback context and must stay alive, which callers ensure by pinning it or by not having listed
// it yet.
int32_t KyDNSServices::StartRegistration(KyDOFServiceRecord& copy, KyDOFServiceRecord* target)
{
    const std::vector<uint8_t> txt = KyBuildTXTRecord(copy.txt);
    for (;;) {
        std::string name = copy.requestedName;
        // The number shown is one above the count: for "Printer", renameCount 0 asks for
        // "Printer", 1 for "Printer (2)" and 2 for "Printer (3)".
        if (copy.renameCount > 0)
            name += " (" + std::to_string(copy.renameCount + 1) + ")";
        const int32_t result = m_library->RegisterOnHost(
            copy.registerRef, 0, copy.interfaceIndex, name, copy.serviceType, kLocalDomain, copy.hostTarget,
            copy.address.GetAddress(), copy.port, static_cast<uint16_t>(txt.size()), txt.data(),
            &KyDNSServices::OnRegisterReply, target);
        // This library does not rename on a conflict: the next name is ours
        // to pick.
        if (result != kKyDNSSDErrNameConflict || copy.renameCount >= kMaxRenames)
            return result;
        ++copy.renameCount;
    }
}

KyDOFServiceRecord* KyDNSServices::Register(const std::string& type, const std::u16string& wideName, uint16_t port,
                                            const KyTXTMap& txt, uint32_t interfaceIndex, const ListedHook& listed)
{
    // The empty host makes RegisterOnHost use an empty address as well.
    return RegisterOnHost(type, wideName, port, txt, interfaceIndex, std::string(), KySocketAddress(), listed);
}

KyDOFServiceRecord* KyDNSServices::RegisterOnHost(const std::string& type, const std::u16string& wideName,
                                                  uint16_t port, const KyTXTMap& txt, uint32_t interfaceIndex,
                                                  const std::string& host, const KySocketAddress& hostAddress,
                                                  const ListedHook& listed)
{
    auto record = std::make_unique<KyDOFServiceRecord>();
    record->hostTarget = host;
    // An address without a host name is ignored.
    record->address = host.empty() ? KySocketAddress() : hostAddress;
    record->owner = this;
    record->isRegistration = true;
    // Kept in network byte order: port 8080, 0x1F90, is stored as the bytes 1F 90 whatever the
    // machine's own order.
    record->port = htons(port);
    record->txt = txt;
    record->interfaceIndex = interfaceIndex;
    record->serviceType = type;
    KyWideToNarrow(wideName.c_str(), record->requestedName);

    // No other thread knows the record yet.
    const int32_t result = StartRegistration(*record, record.get());
    // Unlike a browse, a registration that fails at its start is not kept for a retry, even when
    // the daemon is the cause. The record is freed on return and the caller gets nullptr.
    if (result != 0) {
        OnError(result);
        return nullptr;
    }
    record->activeRef = record->registerRef;

    KyScopedLock lock(m_listLock);
    KyDOFServiceRecord* registered = record.get();
    // Runs under the list lock and before the record is listed, so the caller can store the
    // pointer before the thread can deliver any event for it.
    if (listed)
        listed(registered);
    m_records.push_back(std::move(record));
    m_wake.Wake();
    return registered;
}

void KyDNSServices::Deregister(KyDOFServiceRecord* record)
{
    // The pointer is handed through unchanged; a record that is unknown, no registration or
    // already being withdrawn is reported through OnError.
    Withdraw([record] { return record; }, true);
}

// Since take runs under the list lock, the caller can fetch and clear its own pointer in one step
// with the check. A miss gives nullptr without an error.
KyDOFServiceRecord* KyDNSServices::DeregisterTaken(const std::function<KyDOFServiceRecord*()>& take)
{
    return Withdraw(take, false);
}

KyDOFServiceRecord* KyDNSServices::Withdraw(const std::function<KyDOFServiceRecord*()>& take, bool reportMissing)
{
    KyDOFServiceRecord* record = nullptr;
    {
        KyScopedLock lock(m_listLock);
        record = take();
        // The withdrawing test lets one of two competing calls through; the other is treated as if
        // the record were missing.
        if (FindListed(record) == nullptr || !record->isRegistration || record->withdrawing) {
            lock.Release();
            if (reportMissing)
                OnError(kKyDNSSDErrBadParam);
            return nullptr;
        }
        // From here on only this call frees the record.
        record->withdrawing = true;
    }
    NotifyAndRetire(kKyDNSEventRegistrationEnding, record);
    // The record may already be freed here, so the result serves to tell which record it was and
    // must not be dereferenced.
    return record;
}

// The event comes first, while the record is still listed and its fields can be read. The caller
// must hold the sole right to free the record, either through withdrawing or, for a discovered
// service, by running on the thread.
void KyDNSServices::NotifyAndRetire(int32_t event, KyDOFServiceRecord* record, uint32_t flags)
{
    Notify(event, record, flags);
    Releases released(*m_library);
    KyScopedLock lock(m_listLock);
    RetireRecord(record, released);
    // Ends a wait that may still include the descriptor of a reference just given up.
    m_wake.Wake();
}

void KyDNSServices::UpdateTXTRecord(KyDOFServiceRecord* record, const KyTXTMap& txt)
{
    Releases released(*m_library);
    KyScopedLock lock(m_listLock);
    if (FindListed(record) == nullptr || !record->isRegistration) {
        lock.Release();
        OnError(kKyDNSSDErrBadParam);
        return;
    }
    // Stored before the daemon is told, so a registration started again later, after a loss or a
    // name conflict, carries the new TXT.
    record->txt = txt;
    // While the daemon is lost the registration is renewed with this TXT.
    if (record->registerRef == nullptr)
        return;
    const std::vector<uint8_t> bytes = KyBuildTXTRecord(record->txt);
    const KyDNSSDRef ref = record->registerRef;
    // The pin protects ref as well as the record: if the registration is withdrawn during the
    // update, ReleaseRef defers the reference instead of ending it.
    ++record->pins;
    lock.Release();

    const int32_t result = m_library->UpdateTXT(ref, static_cast<uint16_t>(bytes.size()), bytes.data());

    KyScopedLock again(m_listLock);
    Unpin(*record, released);
    again.Release();
    if (result != 0)
        OnError(result);
}

void KyDNSServices::IterateServices(IterateFunctor& functor)
{
    KyScopedLock lock(m_listLock);
    // The functor runs under the list lock and ends the walk by returning true. Stale services are
    // included, since they count as known until DropStaleServices removes them.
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
    // Counts browses and registrations as well as discovered services, but not retired records
    // that are only waiting for a pin.
    return m_records.size();
}

bool KyDNSServices::IsDaemonReachable()
{
    KyScopedLock lock(m_listLock);
    // m_daemonGone is a loss just noticed and not yet handled; m_daemonLost is the lasting state
    // after LoseDaemon until a restart succeeds. Either one means unreachable.
    return !m_daemonLost && !m_daemonGone;
}

// ---- record bookkeeping

KyDOFServiceRecord* KyDNSServices::FindListed(const KyDOFServiceRecord* record) const
{
    // Call with the list lock held. The pointer is only compared, not followed, so one whose
    // record has already been freed can be passed in.
    if (record == nullptr)
        return nullptr;
    for (const auto& listed : m_records) {
        if (listed.get() == record)
            return listed.get();
    }
    return nullptr;
}

// Gives up one reference, with the list lock held. A null reference is ignored and ref is null
// afterwards, so a second release of the same member does nothing.
void KyDNSServices::ReleaseRef(KyDOFServiceRecord& record, KyDNSSDRef& ref, Releases& released)
{
    if (ref == nullptr)
        return;
    // Without this, WaitPass would go on asking for the descriptor of a reference that is about to
    // end.
    if (record.activeRef == ref)
        record.activeRef = nullptr;
    // A pinned record may have a library call running on this very reference, so ending it waits
    // for the last Unpin.
    if (record.pins > 0)
        m_deferredRefs.emplace_back(&record, ref);
    else
        released.refs.push_back(ref);
    ref = nullptr;
}

void KyDNSServices::RetireRecord(KyDOFServiceRecord* record, Releases& released)
{
    auto at = std::find_if(m_records.begin(), m_records.end(),
                           [record](const auto& listed) { return listed.get() == record; });
    if (at == m_records.end())
        return;
    // Ownership moves out before the erase, so the record survives while its references are
    // released below.
    std::unique_ptr<KyDOFServiceRecord> owned = std::move(*at);
    m_records.erase(at);

    for (auto member : kOwnedRefs)
        ReleaseRef(*record, record->*member, released);
    record->activeRef = nullptr;
    // Code that holds a pin checks this flag after taking the lock again; the record is readable
    // but must get no new references.
    record->retired = true;
    if (record->pins > 0)
        m_retired.push_back(std::move(owned));
    else
        released.records.push_back(std::move(owned));
}

// Drops one pin, with the list lock held. The last one passes on the deferred references and, if
// the record was retired, the record itself; both live until released is destroyed.
void KyDNSServices::Unpin(KyDOFServiceRecord& record, Releases& released)
{
    if (--record.pins > 0)
        return;
    // Gathers this record's entries at the end. With A1, B1, A2 waiting and A unpinned, the order
    // becomes B1, A1, A2: the last two are passed on and erased, and B1 keeps waiting.
    auto waiting = std::stable_partition(m_deferredRefs.begin(), m_deferredRefs.end(),
                                         [&record](const auto& entry) { return entry.first != &record; });
    for (auto it = waiting; it != m_deferredRefs.end(); ++it)
        released.refs.push_back(it->second);
    m_deferredRefs.erase(waiting, m_deferredRefs.end());
    if (!record.retired)
        return;
    auto at = std::find_if(m_retired.begin(), m_retired.end(),
                           [&record](const auto& retired) { return retired.get() == &record; });
    if (at != m_retired.end()) {
        released.records.push_back(std::move(*at));
        m_retired.erase(at);
    }
}

// ---- a lost daemon

bool KyDNSServices::LoseDaemon(Releases& released)
{
    // The notice is used up here; m_daemonLost below carries the state on. A stale deadline still
    // running is cancelled too, so services are not dropped while no browse can report them.
    m_daemonGone = false;
    m_dropStale = false;
    m_nextRetry = Clock::now() + std::chrono::milliseconds(kRetryMilliseconds);
    // Every reference died with the daemon. Registrations and browses are
    // started again; discovered services stay known until the browse has had
    // its chance to report them again.
    for (const auto& record : m_records) {
        for (auto member : kOwnedRefs)
            ReleaseRef(*record, record.get()->*member, released);
        if (record->discovered) {
            record->stale = true;
            // Counts and browse references of the old connection no longer mean anything. A
            // returning service starts again at 1 with its new browse.
            record->reportCount = 0;
            record->foundByRef = nullptr;
        }
    }
    m_wake.Wake();
    // True only on the change from reachable to lost, so repeated failures do not repeat the
    // caller's warning.
    const bool wasLost = m_daemonLost;
    m_daemonLost = true;
    return !wasLost;
}

void KyDNSServices::RestartOperations()
{
    std::vector<KyDOFServiceRecord*> pending;
    {
        KyScopedLock lock(m_listLock);
        // WaitPass calls this on each completed pass; it does nothing until a loss has been
        // handled and the retry time has come.
        if (!m_daemonLost || Clock::now() < m_nextRetry)
            return;
        for (const auto& record : m_records) {
            const bool browse = record->isBrowse && record->browseRef == nullptr;
            const bool registration = record->isRegistration && !record->withdrawing && record->registerRef == nullptr;
            if (browse || registration) {
                // Pinned under the lock in which they are collected, so the plain pointers in
                // pending stay valid until the Unpin loop further down.
                ++record->pins;
                pending.push_back(record.get());
            }
        }
    }

    bool back = true;
    int browses = 0;
    int registrations = 0;
    std::vector<int32_t> errors;
    std::vector<KyDOFServiceRecord*> refused;
    for (KyDOFServiceRecord* record : pending) {
        KyDOFServiceRecord copy;
        {
            KyScopedLock lock(m_listLock);
            // The library calls work on this copy, so the lock is not held during them and other
            // threads can go on changing the record.
            copy = *record;
        }
        int32_t result = 0;
        if (copy.isBrowse)
            result = m_library->Browse(copy.browseRef, 0, copy.interfaceIndex, copy.serviceType, kLocalDomain,
                                       &KyDNSServices::OnBrowseReply, this);
        else
            result = StartRegistration(copy, record);

        Releases released(*m_library);
        KyScopedLock lock(m_listLock);
        KyDNSSDRef& ref = copy.isBrowse ? copy.browseRef : copy.registerRef;
        // The record may have been withdrawn during the call. The new reference is then left in
        // ref and given up below; once installed, ref is nulled and that release does nothing.
        if (result == 0 && !record->retired && !record->withdrawing) {
            (copy.isBrowse ? record->browseRef : record->registerRef) = ref;
            record->activeRef = ref;
            record->renameCount = copy.renameCount;
            ++(copy.isBrowse ? browses : registrations);
            ref = nullptr;
        }
        ReleaseRef(*record, ref, released);
        // The rest would fail the same way. Records restarted so far keep their references: if the
        // second of three fails, the next attempt takes only the second and third.
        if (IsDaemonGone(result)) {
            back = false;
            break;
        }
        if (result != 0) {
            errors.push_back(result);
            // Only this thread may free a refused registration from now on.
            if (record->isRegistration && !record->withdrawing) {
                // Marking it now makes a Deregister from another thread miss, so the record is
                // still there when its ending event is sent at the bottom. A refused browse stays
                // listed.
                record->withdrawing = true;
                refused.push_back(record);
            }
        }
    }

    {
        Releases released(*m_library);
        KyScopedLock lock(m_listLock);
        for (KyDOFServiceRecord* record : pending)
            Unpin(*record, released);
        // Also reached when nothing was pending: the lost state then ends without a call to the
        // library.
        if (back) {
            m_daemonLost = false;
            // Stale services get kStaleMilliseconds from now to be reported by the restarted
            // browses before they are dropped.
            m_dropStale =
                std::any_of(m_records.begin(), m_records.end(), [](const auto& record) { return record->stale; });
            m_staleDeadline = Clock::now() + std::chrono::milliseconds(kStaleMilliseconds);
        } else {
            m_nextRetry = Clock::now() + std::chrono::milliseconds(kRetryMilliseconds);
        }
        m_wake.Wake();
    }
    if (back)
        KYDOF_REPORT(kInfo, "DNS-SD daemon back: %d registrations and %d browses started again", registrations,
                     browses);
    for (int32_t error : errors)
        OnError(error);
    // Sent last, outside the lock and after the pins are gone, so that retiring frees the records
    // at once unless another call still pins them.
    for (KyDOFServiceRecord* record : refused)
        NotifyAndRetire(kKyDNSEventRegistrationEnding, record);
}

void KyDNSServices::DropStaleServices()
{
    {
        KyScopedLock lock(m_listLock);
        if (!m_dropStale || Clock::now() < m_staleDeadline)
            return;
        // Cleared first, so the sweep runs once for each return of the daemon.
        m_dropStale = false;
    }
    // Discovered records are freed only on this thread, so each stays valid
    // while its event runs.
    for (;;) {
        KyDOFServiceRecord* gone = nullptr;
        {
            KyScopedLock lock(m_listLock);
            // The search starts over for each service, because the lock is open during the event
            // and m_records may have changed by then.
            for (const auto& record : m_records) {
                if (record->discovered && record->stale) {
                    gone = record.get();
                    break;
                }
            }
            if (gone == nullptr)
                return;
            gone->stale = false;
        }
        NotifyAndRetire(kKyDNSEventServiceRemoved, gone);
    }
}

// ---- the thread's wait loop

int KyDNSServices::WaitMilliseconds()
{
    // Call with the list lock held. The nearest deadline wins: a retry due in 300 ms gives 300 if
    // kWaitMilliseconds is longer, and a loss not yet handled gives 0 so that this pass takes care
    // of it.
    int wait = kWaitMilliseconds;
    if (m_daemonLost || m_daemonGone)
        wait = std::min(wait, m_daemonGone ? 0 : MillisecondsUntil(m_nextRetry));
    if (m_dropStale)
        wait = std::min(wait, MillisecondsUntil(m_staleDeadline));
    return wait;
}

void KyDNSServices::WaitPass()
{
    m_waitPasses.fetch_add(1);
    std::vector<pollfd> wanted;
    // The wake pipe is entry 0; the loop over the results therefore starts at 1.
    wanted.push_back({m_wake.ReadFd(), POLLIN, 0});
    int wait = kWaitMilliseconds;
    {
        KyScopedLock lock(m_listLock);
        for (const auto& record : m_records) {
            if (record->activeRef == nullptr)
                continue;
            const int fd = m_library->SocketOf(record->activeRef);
            if (fd < 0)
                continue;
            // Records may share a descriptor. Listing it once keeps RunReply from being called
            // twice for one result.
            if (std::none_of(wanted.begin(), wanted.end(), [fd](const pollfd& entry) { return entry.fd == fd; }))
                wanted.push_back({fd, POLLIN, 0});
        }
        wait = WaitMilliseconds();
    }

    // With nothing to wait on this still blocks on the wake pipe, so an idle
    // layer never spins.
    const int ready = poll(wanted.data(), wanted.size(), wait);
    if (ready < 0) {
        // An interrupting signal is no failure. In both cases the pass is given up without looking
        // at any descriptor.
        if (errno != EINTR)
            OnError(kKyDNSSDErrUnknown);
        return;
    }
    // Emptied before any work is done, so a wake that arrives during this pass stays in the pipe
    // and ends the next wait.
    if (wanted.front().revents != 0)
        m_wake.Drain();

    std::vector<int> hungUp;
    for (size_t i = 1; i < wanted.size(); ++i) {
        // Readable goes before hung up: if both are set, the waiting replies are run first and the
        // hang-up is left for a later pass.
        if ((wanted[i].revents & POLLIN) != 0)
            RunReply(wanted[i].fd);
        else if ((wanted[i].revents & (POLLHUP | POLLERR)) != 0)
            hungUp.push_back(wanted[i].fd);
    }

    bool lost = false;
    {
        Releases released(*m_library);
        KyScopedLock lock(m_listLock);
        // A socket the library closed on its side means the daemon is gone,
        // if it still belongs to an operation (not one ended meanwhile).
        for (int fd : hungUp) {
            for (const auto& record : m_records) {
                if (record->activeRef != nullptr && m_library->SocketOf(record->activeRef) == fd &&
                    (PollNow(fd) & (POLLHUP | POLLERR)) != 0)
                    m_daemonGone = true;
            }
        }
        // The flag may also come from RunReply or a reply handler. Acting on it here means no
        // handler is on the stack when the references are dropped.
        if (m_daemonGone)
            lost = LoseDaemon(released);
    }
    if (lost)
        KYDOF_REPORT(kWarning, "DNS-SD daemon lost; registrations and browses start again once it is back");
    // The restart comes first because it sets the stale deadline that the next call checks.
    RestartOperations();
    DropStaleServices();
}

void KyDNSServices::RunReply(int fd)
{
    KyDOFServiceRecord* record = nullptr;
    KyDNSSDRef ref = nullptr;
    {
        KyScopedLock lock(m_listLock);
        for (const auto& listed : m_records) {
            if (listed->activeRef != nullptr && m_library->SocketOf(listed->activeRef) == fd) {
                record = listed.get();
                break;
            }
        }
        // The socket may belong to a newer operation by now; only a reply
        // that is really waiting is run, so that processing never blocks.
        if (record == nullptr || (PollNow(fd) & POLLIN) == 0)
            return;
        ref = record->activeRef;
        // Covers the whole ProcessResult call. A handler may release the reference it was called
        // for or retire its own record; with the pin held, both are put off until the call has
        // returned.
        ++record->pins;
    }

    // Runs without the lock, since the handlers called from here take it themselves.
    const int32_t result = m_library->ProcessResult(ref);

    {
        Releases released(*m_library);
        KyScopedLock lock(m_listLock);
        Unpin(*record, released);
        if (IsDaemonGone(result))
            m_daemonGone = true;
    }
    // The daemon codes are left out because WaitPass handles them right after the replies.
    if (result != 0 && !IsDaemonGone(result))
        OnError(result);
}

// Handlers run inside ProcessResult, so a daemon loss is only noted here and WaitPass acts on it
// later in the pass. Other codes go straight to OnError.
void KyDNSServices::ReplyError(int32_t code)
{
    if (IsDaemonGone(code)) {
        KyScopedLock lock(m_listLock);
        m_daemonGone = true;
        return;
    }
    OnError(code);
}

// ---- reply handlers, on the thread, with the record pinned

void KyDNSServices::OnBrowseReply(KyDNSSDRef ref, const KyDNSSDBrowseReply& reply, void* context)
{
    auto* self = static_cast<KyDNSServices*>(context);
    if (reply.error != 0) {
        self->ReplyError(reply.error);
        return;
    }

    KyScopedLock lock(self->m_listLock);
    auto& records = self->m_records;
    // The reference is part of the match, so two browses that find the same service keep separate
    // records and counts.
    auto at = std::find_if(records.begin(), records.end(), [&](const auto& listed) {
        return !listed->stale && listed->foundByRef == ref && SameService(*listed, reply);
    });
    if ((reply.flags & kKyDNSSDFlagsAdd) != 0) {
        // The same service is reported once per protocol: one record, counted.
        if (at != records.end()) {
            ++(*at)->reportCount;
            return;
        }
        // A service known from before the daemon was lost is the same record
        // again; its resolve and TXT watch start again.
        auto known = std::find_if(records.begin(), records.end(),
                                  [&](const auto& listed) { return listed->stale && SameService(*listed, reply); });
        // No event is sent for a returning service, since its removal was never announced.
        if (known != records.end()) {
            KyDOFServiceRecord* again = known->get();
            again->stale = false;
            again->foundByRef = ref;
            again->reportCount = 1;
            const bool resolve = again->resolveWanted;
            // StartResolve takes the lock itself, and the record cannot be freed meanwhile because
            // that happens on this thread.
            lock.Release();
            if (resolve)
                self->StartResolve(again);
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
        records.push_back(std::move(record));
        lock.Release();
        // Discovered records are freed only on this thread: it stays valid.
        self->Notify(kKyDNSEventServiceAdded, added, reply.flags);
        return;
    }
    if (at == records.end())
        return;
    KyDOFServiceRecord* removed = at->get();
    // The service is gone only when each report has been taken back: after two adds the count is
    // 2, the first removal leaves 1 and ends here, and the second reaches 0 and sends the event.
    if (--removed->reportCount > 0)
        return;
    lock.Release();
    self->NotifyAndRetire(kKyDNSEventServiceRemoved, removed, reply.flags);
}

// Stores the answer, announces it, then replaces the resolve with an address query and, if wanted,
// a TXT watch. The lock is open during the event and the queries, so the retired flag is checked
// again after each.
void KyDNSServices::OnResolveReply(KyDNSSDRef, const KyDNSSDResolveReply& reply, void* context)
{
    auto* record = static_cast<KyDOFServiceRecord*>(context);
    KyDNSServices* self = record->owner;
    if (reply.error != 0) {
        self->ReplyError(reply.error);
        return;
    }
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

    Releases released(*self->m_library);
    KyScopedLock lock(self->m_listLock);
    if (record->retired)
        return;
    // A repeated resolve replaces the queries of the one before.
    self->ReleaseRef(*record, record->addressQueryRef, released);
    self->ReleaseRef(*record, record->txtQueryRef, released);
    // Read only after the event, so a StopTXTQuery called by its handler already counts.
    const std::string host = record->hostTarget;
    const std::string fullName = record->fullName;
    const bool watchTXT = record->watchTXT;
    ++record->pins;
    lock.Release();

    KyDNSSDRef addressRef = nullptr;
    KyDNSSDRef txtRef = nullptr;
    const int32_t addressResult = self->m_library->QueryRecord(addressRef, 0, 0, host, kKyDNSSDTypeA, kKyDNSSDClassIN,
                                                               &KyDNSServices::OnQueryReply, record);
    int32_t txtResult = 0;
    if (watchTXT)
        txtResult = self->m_library->QueryRecord(txtRef, kKyDNSSDFlagsLongLivedQuery, 0, fullName, kKyDNSSDTypeTXT,
                                                 kKyDNSSDClassIN, &KyDNSServices::OnQueryReply, record);

    KyScopedLock again(self->m_listLock);
    if (record->retired) {
        self->ReleaseRef(*record, addressRef, released);
        self->ReleaseRef(*record, txtRef, released);
    } else {
        self->ReleaseRef(*record, record->addressQueryRef, released);
        self->ReleaseRef(*record, record->txtQueryRef, released);
        record->addressQueryRef = addressRef;
        record->txtQueryRef = txtRef;
        // The new watch reports the present records afresh.
        record->liveTXT.clear();
        // One answer is enough, so the resolve ends here and polling moves to the address query.
        // The TXT watch gets its turn once an address has arrived; a null addressRef leaves the
        // record unpolled.
        self->ReleaseRef(*record, record->resolveRef, released);
        record->activeRef = addressRef;
    }
    self->Unpin(*record, released);
    again.Release();
    if (addressResult != 0)
        self->OnError(addressResult);
    if (txtResult != 0)
        self->OnError(txtResult);
}

// Serves both queries of a record and tells them apart by record type. An address ends its query
// and hands polling to the TXT watch, which stays open for later changes.
void KyDNSServices::OnQueryReply(KyDNSSDRef, const KyDNSSDQueryReply& reply, void* context)
{
    auto* record = static_cast<KyDOFServiceRecord*>(context);
    KyDNSServices* self = record->owner;
    if (reply.error != 0) {
        self->ReplyError(reply.error);
        return;
    }
    const bool added = (reply.flags & kKyDNSSDFlagsAdd) != 0;
    if (reply.recordType == kKyDNSSDTypeA) {
        // An address that went away changes nothing.
        if (!added)
            return;
        // An IPv4 address is four bytes; anything else is not used.
        if (reply.dataLength != 4 || reply.data == nullptr)
            return;
        {
            KyScopedLock lock(self->m_listLock);
            if (record->retired)
                return;
            // The four bytes are used in the order they arrive: 192, 168, 1, 20 becomes
            // 192.168.1.20. The port is the one the resolve stored.
            record->address = KySocketAddress(reply.data[0], reply.data[1], reply.data[2], reply.data[3]);
            record->address.SetPort(record->port, true);
        }
        self->Notify(kKyDNSEventAddress, record, reply.flags);

        Releases released(*self->m_library);
        KyScopedLock lock(self->m_listLock);
        if (record->retired || record->address.GetAddress() == 0)
            return;
        // If no TXT watch was started this is null, and WaitPass no longer polls the record.
        record->activeRef = record->txtQueryRef;
        self->ReleaseRef(*record, record->addressQueryRef, released);
        return;
    }
    if (reply.recordType != kKyDNSSDTypeTXT)
        return;
    std::vector<uint8_t> bytes;
    if (reply.data != nullptr)
        bytes.assign(reply.data, reply.data + reply.dataLength);
    {
        KyScopedLock lock(self->m_listLock);
        if (record->retired)
            return;
        std::vector<std::vector<uint8_t>>& live = record->liveTXT;
        // Erasing first keeps each value once and puts a repeated one at the end, as the newest.
        // If A is live and B is added, B becomes the TXT; the later removal of A leaves B, which
        // is unchanged and sends no event. If A is removed first, the list is empty and A stays
        // known until B comes.
        std::erase(live, bytes);
        if (added)
            live.push_back(bytes);
        // The last record going leaves the last one known.
        if (live.empty())
            return;
        KyTXTMap now = KyDecodeTXTRecord(live.back().data(), live.back().size());
        if (!added && now == record->txt)
            return;
        record->txt = std::move(now);
    }
    self->Notify(kKyDNSEventTXTChanged, record, reply.flags);
}

// Runs once a registration is accepted or refused, possibly long after it started. A name conflict
// is tried again under the next name; other refusals are reported and the record is withdrawn.
void KyDNSServices::OnRegisterReply(KyDNSSDRef, const KyDNSSDRegisterReply& reply, void* context)
{
    auto* record = static_cast<KyDOFServiceRecord*>(context);
    KyDNSServices* self = record->owner;

    if (reply.error == 0) {
        {
            KyScopedLock lock(self->m_listLock);
            if (record->retired)
                return;
            // Takes over what the daemon registered; requestedName is left alone, since later
            // renames build on it.
            record->serviceType = reply.serviceType;
            record->instanceName = reply.instanceName;
            record->domain = reply.domain;
        }
        // The thread keeps waiting on the registration: a later conflict or
        // the loss of the daemon arrives there.
        self->Notify(kKyDNSEventRegistered, record, reply.flags);
        return;
    }
    if (IsDaemonGone(reply.error)) {
        self->ReplyError(reply.error);
        return;
    }

    int32_t error = reply.error;
    if (error == kKyDNSSDErrNameConflict) {
        // Someone else took the name meanwhile: ask for the next one.
        KyDOFServiceRecord copy;
        {
            Releases released(*self->m_library);
            KyScopedLock lock(self->m_listLock);
            if (record->retired || record->withdrawing || record->renameCount >= kMaxRenames) {
                // A count above the limit is the mark for "do not try again": the block below is
                // skipped and the conflict itself is reported.
                copy.renameCount = kMaxRenames + 1;
            } else {
                self->ReleaseRef(*record, record->registerRef, released);
                // The name just refused is skipped: from 0 the count goes to 1, so "Printer" is
                // followed by "Printer (2)".
                ++record->renameCount;
                copy = *record;
                ++record->pins;
            }
        }
        if (copy.renameCount <= kMaxRenames) {
            copy.registerRef = nullptr;
            const int32_t result = self->StartRegistration(copy, record);
            Releases released(*self->m_library);
            KyScopedLock lock(self->m_listLock);
            if (result == 0 && !record->retired && !record->withdrawing) {
                record->registerRef = copy.registerRef;
                record->activeRef = copy.registerRef;
                record->renameCount = copy.renameCount;
            } else {
                // Reached after a failure or when the record was withdrawn during the call; a
                // reference obtained for it is given up.
                self->ReleaseRef(*record, copy.registerRef, released);
            }
            self->Unpin(*record, released);
            if (result == 0)
                return;
            if (IsDaemonGone(result)) {
                // Registered again with the others once the daemon is back.
                self->m_daemonGone = true;
                return;
            }
            // The last attempt's own error replaces the conflict in the report below.
            error = result;
        }
    }
    self->OnError(error);
    // A refused registration leaves no record behind in any list (unless
    // something else withdraws it already).
    self->Withdraw([record] { return record; }, false);
}

#undef KYDOF_REPORT_SOURCE
