#include "framework/KyDNSSDLibrary.h"

#include "framework/KyTXTRecord.h"

#include <dns_sd.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <vector>

// One running operation: the library's reference and where its replies go.
struct KyDNSSDOperation {
    DNSServiceRef service = nullptr;
    // The reference's descriptor, read once when the operation started.
    int socket = -1;
    KyDNSSDBrowseHandler browse = nullptr;
    KyDNSSDResolveHandler resolve = nullptr;
    KyDNSSDQueryHandler query = nullptr;
    KyDNSSDRegisterHandler registered = nullptr;
    void* context = nullptr;
};

namespace {

template <typename Handler>
KyDNSSDOperation* NewOperation(Handler KyDNSSDOperation::*slot, Handler handler, void* context)
{
    auto* operation = new KyDNSSDOperation;
    operation->*slot = handler;
    operation->context = context;
    return operation;
}

// Keeps the operation when the call succeeded, frees it otherwise.
int32_t Finish(KyDNSSDRef& ref, KyDNSSDOperation* operation, DNSServiceErrorType result)
{
    if (result != kDNSServiceErr_NoError || operation->service == nullptr) {
        delete operation;
        ref = nullptr;
        return result != kDNSServiceErr_NoError ? result : kKyDNSSDErrUnknown;
    }
    operation->socket = DNSServiceRefSockFD(operation->service);
    ref = operation;
    return 0;
}

const char* Text(const char* text)
{
    return text != nullptr ? text : "";
}

void DNSSD_API OnBrowse(DNSServiceRef, DNSServiceFlags flags, uint32_t interfaceIndex, DNSServiceErrorType error,
                        const char* name, const char* type, const char* domain, void* context)
{
    auto* operation = static_cast<KyDNSSDOperation*>(context);
    const KyDNSSDBrowseReply reply{flags, interfaceIndex, error, Text(name), Text(type), Text(domain)};
    operation->browse(operation, reply, operation->context);
}

void DNSSD_API OnResolve(DNSServiceRef, DNSServiceFlags flags, uint32_t interfaceIndex, DNSServiceErrorType error,
                         const char* fullName, const char* hostTarget, uint16_t port, uint16_t txtLength,
                         const unsigned char* txt, void* context)
{
    auto* operation = static_cast<KyDNSSDOperation*>(context);
    // This library hands the items of a resolved TXT record over last first.
    const std::vector<uint8_t> ordered = KyReverseTXTItems(txt, txt != nullptr ? txtLength : 0);
    const KyDNSSDResolveReply reply{flags,
                                    interfaceIndex,
                                    error,
                                    Text(fullName),
                                    Text(hostTarget),
                                    port,
                                    static_cast<uint16_t>(ordered.size()),
                                    ordered.data()};
    operation->resolve(operation, reply, operation->context);
}

void DNSSD_API OnQuery(DNSServiceRef, DNSServiceFlags flags, uint32_t interfaceIndex, DNSServiceErrorType error,
                       const char* name, uint16_t recordType, uint16_t recordClass, uint16_t dataLength,
                       const void* data, uint32_t ttl, void* context)
{
    auto* operation = static_cast<KyDNSSDOperation*>(context);
    const KyDNSSDQueryReply reply{flags,
                                  interfaceIndex,
                                  error,
                                  Text(name),
                                  recordType,
                                  recordClass,
                                  data != nullptr ? dataLength : uint16_t(0),
                                  static_cast<const uint8_t*>(data),
                                  ttl};
    operation->query(operation, reply, operation->context);
}

void DNSSD_API OnRegister(DNSServiceRef, DNSServiceFlags flags, DNSServiceErrorType error, const char* name,
                          const char* type, const char* domain, void* context)
{
    auto* operation = static_cast<KyDNSSDOperation*>(context);
    const KyDNSSDRegisterReply reply{flags, error, Text(name), Text(type), Text(domain)};
    operation->registered(operation, reply, operation->context);
}

}  // namespace

KyDNSSDLibrary::KyDNSSDLibrary()
{
    // The library prints a warning on its first use unless this is set; set
    // once, before any thread of ours calls it.
    static std::once_flag quiet;
    std::call_once(quiet, [] { setenv("AVAHI_COMPAT_NOWARN", "1", 0); });
}

// The library accepts no flags other than 0 on browse, resolve and query, and
// none on registration; the flags asked for are dropped.
int32_t KyDNSSDLibrary::Browse(KyDNSSDRef& ref, uint32_t, uint32_t interfaceIndex, const std::string& type,
                               const std::string& domain, KyDNSSDBrowseHandler handler, void* context)
{
    auto* operation = NewOperation(&KyDNSSDOperation::browse, handler, context);
    return Finish(
        ref, operation,
        DNSServiceBrowse(&operation->service, 0, interfaceIndex, type.c_str(), domain.c_str(), OnBrowse, operation));
}

int32_t KyDNSSDLibrary::Resolve(KyDNSSDRef& ref, uint32_t, uint32_t interfaceIndex, const std::string& name,
                                const std::string& type, const std::string& domain, KyDNSSDResolveHandler handler,
                                void* context)
{
    auto* operation = NewOperation(&KyDNSSDOperation::resolve, handler, context);
    return Finish(ref, operation,
                  DNSServiceResolve(&operation->service, 0, interfaceIndex, name.c_str(), type.c_str(), domain.c_str(),
                                    OnResolve, operation));
}

int32_t KyDNSSDLibrary::QueryRecord(KyDNSSDRef& ref, uint32_t, uint32_t interfaceIndex, const std::string& name,
                                    uint16_t recordType, uint16_t recordClass, KyDNSSDQueryHandler handler,
                                    void* context)
{
    auto* operation = NewOperation(&KyDNSSDOperation::query, handler, context);
    return Finish(ref, operation,
                  DNSServiceQueryRecord(&operation->service, 0, interfaceIndex, name.c_str(), recordType, recordClass,
                                        OnQuery, operation));
}

int32_t KyDNSSDLibrary::Register(KyDNSSDRef& ref, uint32_t, uint32_t interfaceIndex, const std::string& name,
                                 const std::string& type, const std::string& domain, uint16_t port, uint16_t txtLength,
                                 const uint8_t* txt, KyDNSSDRegisterHandler handler, void* context)
{
    auto* operation = NewOperation(&KyDNSSDOperation::registered, handler, context);
    return Finish(ref, operation,
                  DNSServiceRegister(&operation->service, 0, interfaceIndex, name.c_str(), type.c_str(), domain.c_str(),
                                     nullptr, port, txtLength, txt, OnRegister, operation));
}

int32_t KyDNSSDLibrary::UpdateTXT(KyDNSSDRef ref, uint16_t txtLength, const uint8_t* txt)
{
    if (ref == nullptr)
        return kKyDNSSDErrBadParam;
    return DNSServiceUpdateRecord(ref->service, nullptr, 0, txtLength, txt, 0);
}

int KyDNSSDLibrary::SocketOf(KyDNSSDRef ref)
{
    return ref != nullptr ? ref->socket : -1;
}

int32_t KyDNSSDLibrary::ProcessResult(KyDNSSDRef ref)
{
    return ref != nullptr ? DNSServiceProcessResult(ref->service) : kKyDNSSDErrBadParam;
}

void KyDNSSDLibrary::Deallocate(KyDNSSDRef ref)
{
    if (ref == nullptr)
        return;
    DNSServiceRefDeallocate(ref->service);
    delete ref;
}
