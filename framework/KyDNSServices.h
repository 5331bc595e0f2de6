// KyDNSServices: the transport's DNS-SD layer. It registers services, browses
// for a service type, resolves what it finds to host, port, IPv4 address and
// TXT record, keeps watching that TXT record, and runs every DNS-SD reply on
// its own thread ("Bonjour"), reporting them as numbered events. When the
// DNS-SD daemon goes away it notices, and once the daemon is back it
// registers every service again and restarts every browse.
#pragma once

#include "framework/KyDNSSD.h"
#include "framework/KyDOFServiceRecord.h"
#include "framework/KyTXTRecord.h"
#include "framework/KyWakePipe.h"
#include "platform/KyLock.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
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
    // Called with the service-list lock held as a new registration joins the
    // list, before any reply for it can run.
    using ListedHook = std::function<void(KyDOFServiceRecord* record)>;

    // The wait of one pass of the thread when no reply comes.
    static constexpr int kWaitMilliseconds = 500;
    // How many other names a registration tries after a name conflict.
    static constexpr uint32_t kMaxRenames = 64;
    // While the daemon is lost, how often the layer tries to start again.
    static constexpr int kRetryMilliseconds = 1000;
    // Once the daemon is back, how long a known service may take to be
    // reported again before it counts as gone (event 1).
    static constexpr int kStaleMilliseconds = 10000;

    // Over the system's DNS-SD library.
    KyDNSServices();
    // Over the given DNS-SD library (tests pass a fake).
    explicit KyDNSServices(std::unique_ptr<KyDNSSD> library);
    // A subclass must call Stop in its own destructor: events are virtual.
    virtual ~KyDNSServices();

    KyDNSServices(const KyDNSServices&) = delete;
    KyDNSServices& operator=(const KyDNSServices&) = delete;

    // The operations below call into the DNS-SD library with the
    // service-list lock released, so callers must not hold it.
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
                                         const KyTXTMap& txt, uint32_t interfaceIndex,
                                         const ListedHook& listed = nullptr);
    // Registers as Register does, on a host of its own: the service names
    // host (a ".local" name), and the registration publishes host's
    // address record with hostAddress. The DNS-SD library may refuse it.
    KyDOFServiceRecord* RegisterOnHost(const std::string& type, const std::u16string& wideName, uint16_t port,
                                       const KyTXTMap& txt, uint32_t interfaceIndex, const std::string& host,
                                       const KySocketAddress& hostAddress, const ListedHook& listed = nullptr);
    // Raises event 6, then withdraws and frees the registration. A record
    // that is no live registration goes to OnError as -65540.
    virtual void Deregister(KyDOFServiceRecord* record);
    // Withdraws, as Deregister does, the registration that take picks with
    // the service-list lock held (null: none, no error), so that nothing
    // else can withdraw it in between. Returns it (already freed).
    KyDOFServiceRecord* DeregisterTaken(const std::function<KyDOFServiceRecord*()>& take);
    virtual void UpdateTXTRecord(KyDOFServiceRecord* record, const KyTXTMap& txt);
    virtual void Notify(int32_t event, KyDOFServiceRecord* record, uint32_t flags);
    virtual void OnServiceEvent(int32_t event, KyDOFServiceRecord* record, uint32_t flags);
    virtual void OnError(int32_t code);

    // Calls the functor for each discovered record in discovery order, under
    // the service-list lock, until it returns true.
    void IterateServices(IterateFunctor& functor);

    // Guards the service list and the records' fields; recursive. Lock
    // order: docs/ARCHITECTURE.md. Every
    // event is raised without it, and no call into the DNS-SD library is made
    // while it is held: the library holds its own locks while a reply runs,
    // and the replies take this one. It comes before the locks of the
    // subclass.
    KyLock& GetServiceListLock() { return m_listLock; }
    // Records in the list (browse operations, registrations, services).
    size_t GetRecordCount();
    // False while the layer knows the DNS-SD daemon to be out of reach (its
    // operations wait to start again).
    bool IsDaemonReachable();
    // Passes of the thread's wait loop so far.
    uint64_t GetWaitPasses() const { return m_waitPasses.load(); }

private:
    friend class KyDNSServicesThread;
    class Releases;
    using Clock = std::chrono::steady_clock;

    static void OnBrowseReply(KyDNSSDRef ref, const KyDNSSDBrowseReply& reply, void* context);
    static void OnResolveReply(KyDNSSDRef ref, const KyDNSSDResolveReply& reply, void* context);
    static void OnQueryReply(KyDNSSDRef ref, const KyDNSSDQueryReply& reply, void* context);
    static void OnRegisterReply(KyDNSSDRef ref, const KyDNSSDRegisterReply& reply, void* context);
    // The codes by which the library says that the daemon is not there.
    static bool IsDaemonGone(int32_t code);

    // One pass of the thread: wait for replies, run them, then renew what
    // the loss of the daemon ended and drop services not seen again.
    void WaitPass();
    // Under the lock: how long the next wait may last.
    int WaitMilliseconds();
    // Runs the reply waiting on fd, if a listed record still waits on it.
    void RunReply(int fd);
    // An error in a reply: a lost daemon is noted for the thread, anything
    // else goes to OnError.
    void ReplyError(int32_t code);
    // Starts a resolve of a listed record, without the lock.
    void StartResolve(KyDOFServiceRecord* record);
    // Registers copy.requestedName, renaming on conflict, with replies going
    // to target; 0 or the error. copy is the caller's own (a record no other
    // thread knows, or a copy taken under the lock); its registerRef and
    // renameCount tell what was started.
    int32_t StartRegistration(KyDOFServiceRecord& copy, KyDOFServiceRecord* target);
    // Deregister and DeregisterTaken: a record that is no live registration
    // goes to OnError when reportMissing.
    KyDOFServiceRecord* Withdraw(const std::function<KyDOFServiceRecord*()>& take, bool reportMissing);
    // Raises the event, then takes the record out of the list and
    // ends its operations; the caller alone may free it at this point.
    void NotifyAndRetire(int32_t event, KyDOFServiceRecord* record, uint32_t flags = 0);
    // Under the lock: the daemon is gone; every reference ends and the
    // thread tries again later. True when it was not known to be lost.
    bool LoseDaemon(Releases& released);
    // On the thread: starts every browse and registration again once the
    // daemon answers.
    void RestartOperations();
    // On the thread: services that the restarted browse did not report
    // again are removed.
    void DropStaleServices();

    // Under the lock: the record when it is in the list.
    KyDOFServiceRecord* FindListed(const KyDOFServiceRecord* record) const;
    // Under the lock: ends an operation of the record, at once or when the
    // record's last pin goes; clears ref (and activeRef when it is ref).
    void ReleaseRef(KyDOFServiceRecord& record, KyDNSSDRef& ref, Releases& released);
    // Under the lock: takes the record out of the list and ends its
    // operations; it is freed with them, or when its last pin goes.
    void RetireRecord(KyDOFServiceRecord* record, Releases& released);
    // Under the lock: drops a pin; at the last one, what waited for it goes.
    void Unpin(KyDOFServiceRecord& record, Releases& released);

    std::unique_ptr<KyDNSSD> m_library;
    KyLock m_listLock;
    std::vector<std::unique_ptr<KyDOFServiceRecord>> m_records;
    // What waits for the pins of its record to go.
    std::vector<std::pair<const KyDOFServiceRecord*, KyDNSSDRef>> m_deferredRefs;
    std::vector<std::unique_ptr<KyDOFServiceRecord>> m_retired;

    // The daemon, as the layer knows it (all under the lock): a reply said
    // it is gone; it is lost and retried at m_nextRetry; services not seen
    // again are dropped at m_staleDeadline.
    bool m_daemonGone = false;
    bool m_daemonLost = false;
    Clock::time_point m_nextRetry;
    bool m_dropStale = false;
    Clock::time_point m_staleDeadline;

    KyWakePipe m_wake;
    std::atomic<uint64_t> m_waitPasses{0};
    std::unique_ptr<KyDNSServicesThread> m_thread;
};
