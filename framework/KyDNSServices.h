// KyDNSServices: the transport's DNS-SD layer. It registers services, browses
// for a service type, resolves what it finds to host, port, IPv4 address and
// TXT record, keeps watching that TXT record, and runs every DNS-SD reply on
// its own thread ("Bonjour"), reporting them as numbered events.
#pragma once

#include "framework/KyDNSSD.h"
#include "framework/KyDOFServiceRecord.h"
#include "framework/KyTXTRecord.h"
#include "framework/KyWakePipe.h"
#include "platform/KyLock.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class KyDNSServicesThread;

// The events of the layer, with the record concerned.
enum : int32_t {
    kKyDNSEventServiceAdded = 0,        // a browse found a service (new discovered record)
    kKyDNSEventServiceRemoved = 1,      // the service is gone; the record is freed right after
    kKyDNSEventResolved = 2,            // hostTarget, port, fullName and txt are set
    kKyDNSEventAddress = 3,             // address is set
    kKyDNSEventTXTChanged = 4,          // txt replaced by a TXT answer
    kKyDNSEventRegistered = 5,          // registration confirmed (name, type, domain from DNS-SD)
    kKyDNSEventRegistrationEnding = 6,  // the registration is withdrawn or refused; freed after
};

class KyDNSServices {
public:
    // Looks through the discovered services; true from the call stops the
    // iteration. Functors live on the caller's stack.
    class IterateFunctor {
    public:
        virtual bool operator()(KyDOFServiceRecord& record) = 0;

    protected:
        ~IterateFunctor() = default;
    };

    // The wait of one pass of the thread when no reply comes.
    static constexpr int kWaitMilliseconds = 500;
    // How many other names a registration tries after a name conflict.
    static constexpr uint32_t kMaxRenames = 64;

    // Over the system's DNS-SD library.
    KyDNSServices();
    // Over the given DNS-SD library (tests pass a fake).
    explicit KyDNSServices(std::unique_ptr<KyDNSSD> library);
    // A subclass must call Stop in its own destructor: events are virtual.
    virtual ~KyDNSServices();

    KyDNSServices(const KyDNSServices&) = delete;
    KyDNSServices& operator=(const KyDNSServices&) = delete;

    virtual void Start();
    // Stops and joins the thread, then frees every record (which withdraws
    // every registration).
    virtual void Stop();
    virtual void Browse(const std::string& type, uint32_t interfaceIndex);
    virtual void Resolve(KyDOFServiceRecord* record, bool watchTXT);
    virtual void StopTXTQuery(KyDOFServiceRecord* record);
    // Registers a service; port in host byte order. Returns the registration
    // record, or null when DNS-SD refused it (the error has gone to OnError
    // and no list holds a record). A name taken already is retried as
    // "name (2)", "name (3)" and so on; event 5 carries the name used.
    virtual KyDOFServiceRecord* Register(const std::string& type, const std::u16string& wideName, uint16_t port,
                                         const KyTXTMap& txt, uint32_t interfaceIndex);
    // Raises event 6, then withdraws and frees the registration. A record
    // that is no live registration goes to OnError as -65540.
    virtual void Deregister(KyDOFServiceRecord* record);
    virtual void UpdateTXTRecord(KyDOFServiceRecord* record, const KyTXTMap& txt);
    virtual void Notify(int32_t event, KyDOFServiceRecord* record, uint32_t flags);
    virtual void OnServiceEvent(int32_t event, KyDOFServiceRecord* record, uint32_t flags);
    virtual void OnError(int32_t code);

    // Calls the functor for each discovered record in discovery order, under
    // the service-list lock, until it returns true.
    void IterateServices(IterateFunctor& functor);

    // Guards the service list and the records' references; recursive.
    // Lock order (all locks: docs/ARCHITECTURE.md): events 0, 1 and 5 are raised with it held, so a lock that
    // their handlers take comes after it; events 2, 3, 4 and 6 are raised
    // without it. The DNS-SD library's own locks come after it.
    KyLock& GetServiceListLock() { return m_listLock; }
    // Records in the list (browse operations, registrations, services).
    size_t GetRecordCount();
    // Passes of the thread's wait loop so far.
    uint64_t GetWaitPasses() const { return m_waitPasses.load(); }

private:
    friend class KyDNSServicesThread;

    static void OnBrowseReply(KyDNSSDRef ref, const KyDNSSDBrowseReply& reply, void* context);
    static void OnResolveReply(KyDNSSDRef ref, const KyDNSSDResolveReply& reply, void* context);
    static void OnQueryReply(KyDNSSDRef ref, const KyDNSSDQueryReply& reply, void* context);
    static void OnRegisterReply(KyDNSSDRef ref, const KyDNSSDRegisterReply& reply, void* context);

    // One pass of the thread: wait for replies, then run them.
    void WaitPass();
    // Registers record->requestedName, renaming on conflict; 0 or the error.
    int32_t StartRegistration(KyDOFServiceRecord& record);
    // Under the lock: the record when it is in the list.
    KyDOFServiceRecord* FindListed(const KyDOFServiceRecord* record) const KY_REQUIRES(m_listLock);
    // Under the lock: ends an operation now, or after the reply that runs on
    // it returns; clears ref.
    void ReleaseRef(KyDNSSDRef& ref);
    // Under the lock: takes the record out of the list, ends its operations
    // and frees it, or keeps it until the reply that runs on it returns.
    void RetireRecord(KyDOFServiceRecord* record) KY_REQUIRES(m_listLock);
    // Under the lock: frees what waited for the running reply to return.
    void FreeDeferred();

    std::unique_ptr<KyDNSSD> m_library;
    KyLock m_listLock;
    std::vector<std::unique_ptr<KyDOFServiceRecord>> m_records KY_GUARDED_BY(m_listLock);
    // The reply being run by the thread (lock released meanwhile) and what
    // must outlive it.
    KyDNSSDRef m_processingRef = nullptr;
    KyDOFServiceRecord* m_processingRecord = nullptr;
    std::vector<KyDNSSDRef> m_deferredRefs;
    std::vector<std::unique_ptr<KyDOFServiceRecord>> m_retired;

    KyWakePipe m_wake;
    std::atomic<uint64_t> m_waitPasses{0};
    std::unique_ptr<KyDNSServicesThread> m_thread;
};
