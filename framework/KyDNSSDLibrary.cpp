#include "framework/KyDNSSDLibrary.h"

#include <arpa/inet.h>
#include <avahi-client/client.h>
#include <avahi-client/lookup.h>
#include <avahi-client/publish.h>
#include <avahi-common/domain.h>
#include <avahi-common/error.h>
#include <avahi-common/strlst.h>
#include <avahi-common/thread-watch.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <mutex>
#include <set>
#include <vector>

namespace {

// dns_sd codes for what the daemon's client library reports.
constexpr int32_t kNoSuchRecord = -65554;
constexpr int32_t kTimeout = -65568;

// One answer of the daemon, with its own copies of the texts and bytes, kept
// until ProcessResult hands it to the operation's handler.
struct Answer {
    uint32_t flags = 0;
    uint32_t interfaceIndex = 0;
    int32_t error = 0;
    // Browse and registration: instance, type, domain. Resolve: full name,
    // host. Query: the record's name.
    std::string first;
    std::string second;
    std::string third;
    uint16_t port = 0;  // network byte order
    uint16_t recordType = 0;
    uint16_t recordClass = 0;
    uint32_t ttl = 0;
    std::vector<uint8_t> bytes;
};

enum class Kind { kBrowse, kResolve, kQuery, kRegister };

std::string Dotted(const char* text)
{
    std::string dotted = text != nullptr ? text : "";
    if (dotted.empty() || dotted.back() != '.')
        dotted += '.';
    return dotted;
}

std::string Undotted(const std::string& text)
{
    return !text.empty() && text.back() == '.' ? text.substr(0, text.size() - 1) : text;
}

AvahiIfIndex Interface(uint32_t interfaceIndex)
{
    return interfaceIndex == 0 ? AVAHI_IF_UNSPEC : static_cast<AvahiIfIndex>(interfaceIndex);
}

uint32_t InterfaceIndex(AvahiIfIndex interface)
{
    return interface < 0 ? 0u : static_cast<uint32_t>(interface);
}

int32_t FromAvahi(int error)
{
    switch (error) {
        case AVAHI_OK:
            return 0;
        case AVAHI_ERR_COLLISION:
            return kKyDNSSDErrNameConflict;
        case AVAHI_ERR_TIMEOUT:
            return kTimeout;
        case AVAHI_ERR_NOT_FOUND:
            return kNoSuchRecord;
        case AVAHI_ERR_BAD_STATE:
        case AVAHI_ERR_DBUS_ERROR:
        case AVAHI_ERR_DISCONNECTED:
        case AVAHI_ERR_NO_DAEMON:
            return kKyDNSSDErrServiceNotRunning;
        case AVAHI_ERR_INVALID_HOST_NAME:
        case AVAHI_ERR_INVALID_DOMAIN_NAME:
        case AVAHI_ERR_INVALID_SERVICE_NAME:
        case AVAHI_ERR_INVALID_SERVICE_TYPE:
        case AVAHI_ERR_INVALID_PORT:
        case AVAHI_ERR_INVALID_INTERFACE:
        case AVAHI_ERR_INVALID_FLAGS:
        case AVAHI_ERR_INVALID_ARGUMENT:
        case AVAHI_ERR_INVALID_RECORD:
            return kKyDNSSDErrBadParam;
        default:
            return kKyDNSSDErrUnknown;
    }
}

// The TXT bytes of a string list, items in the order they were published
// (the library keeps its lists last first).
std::vector<uint8_t> TXTBytes(AvahiStringList* list)
{
    std::vector<AvahiStringList*> items;
    for (AvahiStringList* item = list; item != nullptr; item = avahi_string_list_get_next(item))
        items.push_back(item);
    std::vector<uint8_t> bytes;
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        const size_t size = std::min<size_t>(avahi_string_list_get_size(*it), 255);
        if (bytes.size() + size + 1 > 65535)
            break;
        const uint8_t* text = avahi_string_list_get_text(*it);
        bytes.push_back(static_cast<uint8_t>(size));
        bytes.insert(bytes.end(), text, text + size);
    }
    return bytes;
}

// A string list of TXT bytes; false when they are no TXT record.
bool TXTList(const uint8_t* txt, uint16_t length, AvahiStringList*& list)
{
    list = nullptr;
    return txt == nullptr || length == 0 || avahi_string_list_parse(txt, length, &list) == 0;
}

struct ListFree {
    void operator()(AvahiStringList* list) const { avahi_string_list_free(list); }
};
using ListPtr = std::unique_ptr<AvahiStringList, ListFree>;

}  // namespace

// One running operation: its objects in the daemon's client library, where
// its answers go, and the answers waiting for ProcessResult.
struct KyDNSSDOperation {
    Kind kind = Kind::kBrowse;
    KyDNSSDLibrary::Daemon* daemon = nullptr;
    int wakeFd = -1;  // readable while answers wait
    KyDNSSDBrowseHandler browse = nullptr;
    KyDNSSDResolveHandler resolve = nullptr;
    KyDNSSDQueryHandler query = nullptr;
    KyDNSSDRegisterHandler registered = nullptr;
    void* context = nullptr;

    // Under the poll lock; null once the client they belonged to is gone.
    AvahiServiceBrowser* browser = nullptr;
    AvahiServiceResolver* resolver = nullptr;
    AvahiRecordBrowser* records = nullptr;
    AvahiEntryGroup* group = nullptr;
    // A registration: what was published, for TXT updates.
    AvahiIfIndex interface = AVAHI_IF_UNSPEC;
    std::string name;
    std::string type;
    std::string domain;

    std::mutex mutex;
    std::deque<Answer> answers;

    void Queue(Answer answer)
    {
        {
            std::lock_guard<std::mutex> hold(mutex);
            answers.push_back(std::move(answer));
        }
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = write(wakeFd, &one, sizeof one);
    }

    // Frees the library's objects (under the poll lock).
    void FreeObjects()
    {
        if (browser != nullptr)
            avahi_service_browser_free(browser);
        if (resolver != nullptr)
            avahi_service_resolver_free(resolver);
        if (records != nullptr)
            avahi_record_browser_free(records);
        if (group != nullptr)
            avahi_entry_group_free(group);
        ForgetObjects();
    }
    void ForgetObjects() { browser = nullptr, resolver = nullptr, records = nullptr, group = nullptr; }

    ~KyDNSSDOperation()
    {
        if (wakeFd >= 0)
            close(wakeFd);
    }
};

class KyDNSSDLibrary::Daemon {
public:
    Daemon()
    {
        poll_ = avahi_threaded_poll_new();
        if (poll_ == nullptr)
            return;
        // The poll thread takes the name of the thread that starts it; it
        // renames itself on its first turn.
        timeval now{};
        gettimeofday(&now, nullptr);
        const AvahiPoll* api = avahi_threaded_poll_get(poll_);
        api->timeout_new(api, &now, &Daemon::NameThread, nullptr);
        if (avahi_threaded_poll_start(poll_) != 0) {
            avahi_threaded_poll_free(poll_);
            poll_ = nullptr;
        }
    }
    ~Daemon()
    {
        if (poll_ == nullptr)
            return;
        avahi_threaded_poll_stop(poll_);
        for (KyDNSSDOperation* operation : operations_)
            operation->ForgetObjects();
        if (client_ != nullptr)
            avahi_client_free(client_);
        avahi_threaded_poll_free(poll_);
    }
    Daemon(const Daemon&) = delete;
    Daemon& operator=(const Daemon&) = delete;

    // Holds the poll lock: no answer of the library runs meanwhile.
    class Locked {
    public:
        explicit Locked(Daemon& daemon) : daemon_(daemon)
        {
            if (daemon_.poll_ != nullptr)
                avahi_threaded_poll_lock(daemon_.poll_);
        }
        ~Locked()
        {
            if (daemon_.poll_ != nullptr)
                avahi_threaded_poll_unlock(daemon_.poll_);
        }
        Locked(const Locked&) = delete;
        Locked& operator=(const Locked&) = delete;

    private:
        Daemon& daemon_;
    };

    // Under the poll lock: the connected client, made anew after the daemon
    // was lost; null with error set when the daemon cannot be reached.
    AvahiClient* Client(int32_t& error)
    {
        if (poll_ == nullptr) {
            error = kKyDNSSDErrUnknown;
            return nullptr;
        }
        if (client_ != nullptr && lost_) {
            // Freeing the client frees every object it made.
            for (KyDNSSDOperation* operation : operations_)
                operation->ForgetObjects();
            avahi_client_free(client_);
            client_ = nullptr;
        }
        if (client_ == nullptr) {
            lost_ = false;
            int failure = 0;
            client_ = avahi_client_new(avahi_threaded_poll_get(poll_), AvahiClientFlags(0), &Daemon::OnClientState,
                                       this, &failure);
            if (client_ == nullptr) {
                // No system bus, or no daemon on it.
                error = kKyDNSSDErrUnknown;
                return nullptr;
            }
        }
        return client_;
    }

    // Under the poll lock.
    void Add(KyDNSSDOperation* operation) { operations_.insert(operation); }
    void Remove(KyDNSSDOperation* operation)
    {
        operations_.erase(operation);
        operation->FreeObjects();
    }

private:
    // Runs once; the expired timeout is freed with the poll.
    static void NameThread(AvahiTimeout*, void*) { pthread_setname_np(pthread_self(), "DNS-SD poll"); }

    // On the poll thread (or inside avahi_client_new), poll lock held.
    static void OnClientState(AvahiClient* client, AvahiClientState state, void* context)
    {
        auto* self = static_cast<Daemon*>(context);
        if (state != AVAHI_CLIENT_FAILURE && state != AVAHI_CLIENT_CONNECTING)
            return;
        if (client != self->client_ || self->lost_)
            return;
        // Every operation ended with the connection; each hears of it.
        self->lost_ = true;
        for (KyDNSSDOperation* operation : self->operations_) {
            Answer lost;
            lost.error = kKyDNSSDErrServiceNotRunning;
            operation->Queue(std::move(lost));
        }
    }

    AvahiThreadedPoll* poll_ = nullptr;
    AvahiClient* client_ = nullptr;
    bool lost_ = false;
    std::set<KyDNSSDOperation*> operations_;
};

namespace {

// ---- answers of the library, on its poll thread

void OnBrowse(AvahiServiceBrowser* browser, AvahiIfIndex interface, AvahiProtocol, AvahiBrowserEvent event,
              const char* name, const char* type, const char* domain, AvahiLookupResultFlags, void* context)
{
    Answer answer;
    answer.interfaceIndex = InterfaceIndex(interface);
    if (event == AVAHI_BROWSER_FAILURE) {
        answer.error = FromAvahi(avahi_client_errno(avahi_service_browser_get_client(browser)));
    } else if (event == AVAHI_BROWSER_NEW || event == AVAHI_BROWSER_REMOVE) {
        answer.flags = event == AVAHI_BROWSER_NEW ? kKyDNSSDFlagsAdd : 0;
        answer.first = name != nullptr ? name : "";
        answer.second = Dotted(type);
        answer.third = Dotted(domain);
    } else {
        return;  // the cache is read; nothing to report
    }
    static_cast<KyDNSSDOperation*>(context)->Queue(std::move(answer));
}

void OnResolve(AvahiServiceResolver* resolver, AvahiIfIndex interface, AvahiProtocol, AvahiResolverEvent event,
               const char* name, const char* type, const char* domain, const char* host, const AvahiAddress*,
               uint16_t port, AvahiStringList* txt, AvahiLookupResultFlags, void* context)
{
    Answer answer;
    answer.interfaceIndex = InterfaceIndex(interface);
    if (event != AVAHI_RESOLVER_FOUND) {
        answer.error = FromAvahi(avahi_client_errno(avahi_service_resolver_get_client(resolver)));
    } else {
        char fullName[AVAHI_DOMAIN_NAME_MAX];
        if (avahi_service_name_join(fullName, sizeof fullName, name, type, domain) == 0)
            answer.first = Dotted(fullName);
        answer.second = host != nullptr ? host : "";
        answer.port = htons(port);
        answer.bytes = TXTBytes(txt);
    }
    static_cast<KyDNSSDOperation*>(context)->Queue(std::move(answer));
}

void OnRecord(AvahiRecordBrowser* records, AvahiIfIndex interface, AvahiProtocol, AvahiBrowserEvent event,
              const char* name, uint16_t recordClass, uint16_t recordType, const void* data, size_t size,
              AvahiLookupResultFlags, void* context)
{
    Answer answer;
    answer.interfaceIndex = InterfaceIndex(interface);
    if (event == AVAHI_BROWSER_FAILURE) {
        answer.error = FromAvahi(avahi_client_errno(avahi_record_browser_get_client(records)));
    } else if (event == AVAHI_BROWSER_NEW || event == AVAHI_BROWSER_REMOVE) {
        answer.flags = event == AVAHI_BROWSER_NEW ? kKyDNSSDFlagsAdd : 0;
        answer.first = name != nullptr ? name : "";
        answer.recordType = recordType;
        answer.recordClass = recordClass;
        const auto* bytes = static_cast<const uint8_t*>(data);
        if (bytes != nullptr)
            answer.bytes.assign(bytes, bytes + std::min<size_t>(size, 65535));
    } else {
        return;
    }
    static_cast<KyDNSSDOperation*>(context)->Queue(std::move(answer));
}

void OnGroup(AvahiEntryGroup* group, AvahiEntryGroupState state, void* context)
{
    auto* operation = static_cast<KyDNSSDOperation*>(context);
    Answer answer;
    switch (state) {
        case AVAHI_ENTRY_GROUP_ESTABLISHED:
            answer.first = operation->name;
            answer.second = Dotted(operation->type.c_str());
            answer.third = Dotted(operation->domain.c_str());
            break;
        case AVAHI_ENTRY_GROUP_COLLISION:
            answer.error = kKyDNSSDErrNameConflict;
            break;
        case AVAHI_ENTRY_GROUP_FAILURE:
            answer.error = FromAvahi(avahi_client_errno(avahi_entry_group_get_client(group)));
            break;
        default:
            return;  // being published
    }
    operation->Queue(std::move(answer));
}

// ---- starting operations

struct OperationDelete {
    void operator()(KyDNSSDOperation* operation) const { delete operation; }
};
using OperationPtr = std::unique_ptr<KyDNSSDOperation, OperationDelete>;

OperationPtr NewOperation(KyDNSSDLibrary::Daemon* daemon, Kind kind, void* context)
{
    OperationPtr operation(new KyDNSSDOperation);
    operation->kind = kind;
    operation->daemon = daemon;
    operation->context = context;
    operation->wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (operation->wakeFd < 0)
        return nullptr;
    return operation;
}

// Starts an operation: start makes its objects in the client library, under
// the poll lock with the connected client, and answers AVAHI_OK or the
// library's error. The operation is listed and handed out once started.
int32_t StartOperation(KyDNSSDLibrary::Daemon& daemon, KyDNSSDRef& ref, OperationPtr operation,
                       const std::function<int(AvahiClient* client, KyDNSSDOperation& operation)>& start)
{
    ref = nullptr;
    if (operation == nullptr)
        return kKyDNSSDErrUnknown;
    KyDNSSDLibrary::Daemon::Locked lock(daemon);
    int32_t error = 0;
    AvahiClient* client = daemon.Client(error);
    if (client == nullptr)
        return error;
    const int result = start(client, *operation);
    if (result != AVAHI_OK) {
        operation->FreeObjects();
        return FromAvahi(result);
    }
    daemon.Add(operation.get());
    ref = operation.release();
    return 0;
}

// The library's error for an object it did not make.
int Made(const void* object, AvahiClient* client)
{
    return object != nullptr ? AVAHI_OK : avahi_client_errno(client);
}

}  // namespace

KyDNSSDLibrary::KyDNSSDLibrary() : daemon_(std::make_unique<Daemon>()) {}

KyDNSSDLibrary::~KyDNSSDLibrary() = default;

// Flags are not used: every browse and query of the daemon's client library
// goes on until it is ended. Only IPv4 addresses are used, so each service is
// reported once.
int32_t KyDNSSDLibrary::Browse(KyDNSSDRef& ref, uint32_t, uint32_t interfaceIndex, const std::string& type,
                               const std::string& domain, KyDNSSDBrowseHandler handler, void* context)
{
    OperationPtr operation = NewOperation(daemon_.get(), Kind::kBrowse, context);
    if (operation != nullptr)
        operation->browse = handler;
    return StartOperation(*daemon_, ref, std::move(operation), [&](AvahiClient* client, KyDNSSDOperation& started) {
        started.browser =
            avahi_service_browser_new(client, Interface(interfaceIndex), AVAHI_PROTO_INET, Undotted(type).c_str(),
                                      Undotted(domain).c_str(), AvahiLookupFlags(0), OnBrowse, &started);
        return Made(started.browser, client);
    });
}

int32_t KyDNSSDLibrary::Resolve(KyDNSSDRef& ref, uint32_t, uint32_t interfaceIndex, const std::string& name,
                                const std::string& type, const std::string& domain, KyDNSSDResolveHandler handler,
                                void* context)
{
    OperationPtr operation = NewOperation(daemon_.get(), Kind::kResolve, context);
    if (operation != nullptr)
        operation->resolve = handler;
    return StartOperation(*daemon_, ref, std::move(operation), [&](AvahiClient* client, KyDNSSDOperation& started) {
        started.resolver = avahi_service_resolver_new(client, Interface(interfaceIndex), AVAHI_PROTO_INET, name.c_str(),
                                                      Undotted(type).c_str(), Undotted(domain).c_str(),
                                                      AVAHI_PROTO_INET, AvahiLookupFlags(0), OnResolve, &started);
        return Made(started.resolver, client);
    });
}

int32_t KyDNSSDLibrary::QueryRecord(KyDNSSDRef& ref, uint32_t, uint32_t interfaceIndex, const std::string& name,
                                    uint16_t recordType, uint16_t recordClass, KyDNSSDQueryHandler handler,
                                    void* context)
{
    OperationPtr operation = NewOperation(daemon_.get(), Kind::kQuery, context);
    if (operation != nullptr)
        operation->query = handler;
    return StartOperation(*daemon_, ref, std::move(operation), [&](AvahiClient* client, KyDNSSDOperation& started) {
        started.records =
            avahi_record_browser_new(client, Interface(interfaceIndex), AVAHI_PROTO_INET, Undotted(name).c_str(),
                                     recordClass, recordType, AvahiLookupFlags(0), OnRecord, &started);
        return Made(started.records, client);
    });
}

int32_t KyDNSSDLibrary::Register(KyDNSSDRef& ref, uint32_t flags, uint32_t interfaceIndex, const std::string& name,
                                 const std::string& type, const std::string& domain, uint16_t port, uint16_t txtLength,
                                 const uint8_t* txt, KyDNSSDRegisterHandler handler, void* context)
{
    return RegisterOnHost(ref, flags, interfaceIndex, name, type, domain, std::string(), 0, port, txtLength, txt,
                          handler, context);
}

int32_t KyDNSSDLibrary::RegisterOnHost(KyDNSSDRef& ref, uint32_t, uint32_t interfaceIndex, const std::string& name,
                                       const std::string& type, const std::string& domain, const std::string& host,
                                       uint32_t hostAddress, uint16_t port, uint16_t txtLength, const uint8_t* txt,
                                       KyDNSSDRegisterHandler handler, void* context)
{
    ref = nullptr;
    AvahiStringList* parsed = nullptr;
    if (!TXTList(txt, txtLength, parsed))
        return kKyDNSSDErrBadParam;
    const ListPtr items(parsed);
    OperationPtr operation = NewOperation(daemon_.get(), Kind::kRegister, context);
    if (operation != nullptr) {
        operation->registered = handler;
        operation->interface = Interface(interfaceIndex);
        operation->name = name;
        operation->type = Undotted(type);
        operation->domain = Undotted(domain);
    }
    return StartOperation(*daemon_, ref, std::move(operation), [&](AvahiClient* client, KyDNSSDOperation& started) {
        started.group = avahi_entry_group_new(client, OnGroup, &started);
        if (started.group == nullptr)
            return avahi_client_errno(client);
        if (!host.empty()) {
            // The host's address record goes with the service.
            AvahiAddress address{};
            address.proto = AVAHI_PROTO_INET;
            address.data.ipv4.address = htonl(hostAddress);
            const int published = avahi_entry_group_add_address(started.group, started.interface, AVAHI_PROTO_INET,
                                                                AVAHI_PUBLISH_NO_REVERSE, host.c_str(), &address);
            if (published != AVAHI_OK)
                return published;
        }
        const int added = avahi_entry_group_add_service_strlst(
            started.group, started.interface, AVAHI_PROTO_UNSPEC, AvahiPublishFlags(0), name.c_str(),
            started.type.c_str(), started.domain.c_str(), host.empty() ? nullptr : host.c_str(), ntohs(port),
            items.get());
        return added != AVAHI_OK ? added : avahi_entry_group_commit(started.group);
    });
}

int32_t KyDNSSDLibrary::UpdateTXT(KyDNSSDRef ref, uint16_t txtLength, const uint8_t* txt)
{
    if (ref == nullptr || ref->kind != Kind::kRegister)
        return kKyDNSSDErrBadParam;
    AvahiStringList* parsed = nullptr;
    if (!TXTList(txt, txtLength, parsed))
        return kKyDNSSDErrBadParam;
    const ListPtr items(parsed);
    Daemon::Locked lock(*daemon_);
    if (ref->group == nullptr)
        return kKyDNSSDErrServiceNotRunning;
    return FromAvahi(avahi_entry_group_update_service_txt_strlst(ref->group, ref->interface, AVAHI_PROTO_UNSPEC,
                                                                 AvahiPublishFlags(0), ref->name.c_str(),
                                                                 ref->type.c_str(), ref->domain.c_str(), items.get()));
}

int KyDNSSDLibrary::SocketOf(KyDNSSDRef ref)
{
    return ref != nullptr ? ref->wakeFd : -1;
}

int32_t KyDNSSDLibrary::ProcessResult(KyDNSSDRef ref)
{
    if (ref == nullptr)
        return kKyDNSSDErrBadParam;
    uint64_t count = 0;
    [[maybe_unused]] const ssize_t read = ::read(ref->wakeFd, &count, sizeof count);
    std::deque<Answer> answers;
    {
        std::lock_guard<std::mutex> hold(ref->mutex);
        answers.swap(ref->answers);
    }
    // A handler may end the operation; nothing of it is touched after the
    // handler of its last answer.
    const Kind kind = ref->kind;
    void* const context = ref->context;
    const auto browse = ref->browse;
    const auto resolve = ref->resolve;
    const auto query = ref->query;
    const auto registered = ref->registered;
    for (const Answer& answer : answers) {
        switch (kind) {
            case Kind::kBrowse:
                browse(ref,
                       {answer.flags, answer.interfaceIndex, answer.error, answer.first.c_str(), answer.second.c_str(),
                        answer.third.c_str()},
                       context);
                break;
            case Kind::kResolve:
                resolve(ref,
                        {answer.flags, answer.interfaceIndex, answer.error, answer.first.c_str(), answer.second.c_str(),
                         answer.port, static_cast<uint16_t>(answer.bytes.size()), answer.bytes.data()},
                        context);
                break;
            case Kind::kQuery:
                query(ref,
                      {answer.flags, answer.interfaceIndex, answer.error, answer.first.c_str(), answer.recordType,
                       answer.recordClass, static_cast<uint16_t>(answer.bytes.size()), answer.bytes.data(), answer.ttl},
                      context);
                break;
            case Kind::kRegister:
                registered(
                    ref,
                    {answer.flags, answer.error, answer.first.c_str(), answer.second.c_str(), answer.third.c_str()},
                    context);
                break;
        }
    }
    return 0;
}

void KyDNSSDLibrary::Deallocate(KyDNSSDRef ref)
{
    if (ref == nullptr)
        return;
    {
        Daemon::Locked lock(*daemon_);
        daemon_->Remove(ref);
    }
    delete ref;
}
