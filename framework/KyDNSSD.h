// KyDNSSD: our own narrow interface over a DNS-SD client library with the
// dns_sd calls (browse, resolve, record queries, registration). The layer
// above (KyDNSServices) talks only to this class, so that it can run over the
// system library (KyDNSSDLibrary) or over a fake in tests.
#pragma once

#include <cstdint>
#include <string>

// An operation handle of the library; null when none.
struct KyDNSSDOperation;
using KyDNSSDRef = KyDNSSDOperation*;

// The dns_sd constants the transport uses.
inline constexpr int32_t kKyDNSSDErrUnknown = -65537;
inline constexpr int32_t kKyDNSSDErrBadParam = -65540;
inline constexpr int32_t kKyDNSSDErrNameConflict = -65548;
inline constexpr int32_t kKyDNSSDErrUnsupported = -65544;
inline constexpr int32_t kKyDNSSDErrServiceNotRunning = -65563;
inline constexpr uint32_t kKyDNSSDFlagsAdd = 0x2;
inline constexpr uint32_t kKyDNSSDFlagsLongLivedQuery = 0x100;
inline constexpr uint16_t kKyDNSSDTypeA = 1;
inline constexpr uint16_t kKyDNSSDTypeTXT = 16;
inline constexpr uint16_t kKyDNSSDClassIN = 1;

// The arguments of each kind of reply, as the library delivers them.
struct KyDNSSDBrowseReply {
    uint32_t flags = 0;
    uint32_t interfaceIndex = 0;
    int32_t error = 0;
    const char* instanceName = "";
    const char* serviceType = "";
    const char* domain = "";
};

struct KyDNSSDResolveReply {
    uint32_t flags = 0;
    uint32_t interfaceIndex = 0;
    int32_t error = 0;
    const char* fullName = "";
    const char* hostTarget = "";
    uint16_t port = 0;  // network byte order
    uint16_t txtLength = 0;
    const uint8_t* txt = nullptr;  // items in the order they were registered
};

struct KyDNSSDQueryReply {
    uint32_t flags = 0;
    uint32_t interfaceIndex = 0;
    int32_t error = 0;
    const char* name = "";
    uint16_t recordType = 0;
    uint16_t recordClass = 0;
    uint16_t dataLength = 0;
    const uint8_t* data = nullptr;
    uint32_t ttl = 0;
};

struct KyDNSSDRegisterReply {
    uint32_t flags = 0;
    int32_t error = 0;
    const char* instanceName = "";
    const char* serviceType = "";
    const char* domain = "";
};

using KyDNSSDBrowseHandler = void (*)(KyDNSSDRef ref, const KyDNSSDBrowseReply& reply, void* context);
using KyDNSSDResolveHandler = void (*)(KyDNSSDRef ref, const KyDNSSDResolveReply& reply, void* context);
using KyDNSSDQueryHandler = void (*)(KyDNSSDRef ref, const KyDNSSDQueryReply& reply, void* context);
using KyDNSSDRegisterHandler = void (*)(KyDNSSDRef ref, const KyDNSSDRegisterReply& reply, void* context);

class KyDNSSD {
public:
    virtual ~KyDNSSD();

    // Each call starts an operation and stores its handle in ref (null when
    // the call fails) and returns 0 or a dns_sd error code. Replies run on
    // the thread that calls ProcessResult for the handle.
    virtual int32_t Browse(KyDNSSDRef& ref, uint32_t flags, uint32_t interfaceIndex, const std::string& type,
                           const std::string& domain, KyDNSSDBrowseHandler handler, void* context) = 0;
    virtual int32_t Resolve(KyDNSSDRef& ref, uint32_t flags, uint32_t interfaceIndex, const std::string& name,
                            const std::string& type, const std::string& domain, KyDNSSDResolveHandler handler,
                            void* context) = 0;
    virtual int32_t QueryRecord(KyDNSSDRef& ref, uint32_t flags, uint32_t interfaceIndex, const std::string& name,
                                uint16_t recordType, uint16_t recordClass, KyDNSSDQueryHandler handler,
                                void* context) = 0;
    // port in network byte order.
    virtual int32_t Register(KyDNSSDRef& ref, uint32_t flags, uint32_t interfaceIndex, const std::string& name,
                             const std::string& type, const std::string& domain, uint16_t port, uint16_t txtLength,
                             const uint8_t* txt, KyDNSSDRegisterHandler handler, void* context) = 0;
    // Registers as Register does, but on a host of its own: the host name
    // (a ".local" name) with its IPv4 address (host byte order), whose
    // address record the registration publishes with the service and
    // withdraws with it. A library that cannot publish address records
    // answers kKyDNSSDErrUnsupported for a host; an empty host is Register.
    virtual int32_t RegisterOnHost(KyDNSSDRef& ref, uint32_t flags, uint32_t interfaceIndex, const std::string& name,
                                   const std::string& type, const std::string& domain, const std::string& host,
                                   uint32_t hostAddress, uint16_t port, uint16_t txtLength, const uint8_t* txt,
                                   KyDNSSDRegisterHandler handler, void* context)
    {
        if (!host.empty()) {
            ref = nullptr;
            return kKyDNSSDErrUnsupported;
        }
        (void)hostAddress;
        return Register(ref, flags, interfaceIndex, name, type, domain, port, txtLength, txt, handler, context);
    }
    // Replaces the TXT record of a registration.
    virtual int32_t UpdateTXT(KyDNSSDRef ref, uint16_t txtLength, const uint8_t* txt) = 0;

    // The descriptor that becomes readable when a reply waits; -1 when none.
    // Takes no lock of the library, so it may be called under any lock.
    virtual int SocketOf(KyDNSSDRef ref) = 0;
    // Runs the waiting replies of ref; call only when its socket is readable.
    virtual int32_t ProcessResult(KyDNSSDRef ref) = 0;
    // Ends the operation and frees its handle (null: nothing).
    virtual void Deallocate(KyDNSSDRef ref) = 0;
};
