// KyDNSSDLibrary: KyDNSSD over the system's DNS-SD daemon, reached through
// its own client library with one poll thread ("DNS-SD poll") for every
// operation of the process, however many services the link carries. The
// daemon's answers are queued per operation and run by ProcessResult on the
// caller's thread, as the dns_sd calls would; each operation has its own
// descriptor that is readable while answers wait.
#pragma once

#include "framework/KyDNSSD.h"

#include <memory>

class KyDNSSDLibrary final : public KyDNSSD {
public:
    KyDNSSDLibrary();
    ~KyDNSSDLibrary() override;

    KyDNSSDLibrary(const KyDNSSDLibrary&) = delete;
    KyDNSSDLibrary& operator=(const KyDNSSDLibrary&) = delete;

    int32_t Browse(KyDNSSDRef& ref, uint32_t flags, uint32_t interfaceIndex, const std::string& type,
                   const std::string& domain, KyDNSSDBrowseHandler handler, void* context) override;
    int32_t Resolve(KyDNSSDRef& ref, uint32_t flags, uint32_t interfaceIndex, const std::string& name,
                    const std::string& type, const std::string& domain, KyDNSSDResolveHandler handler,
                    void* context) override;
    int32_t QueryRecord(KyDNSSDRef& ref, uint32_t flags, uint32_t interfaceIndex, const std::string& name,
                        uint16_t recordType, uint16_t recordClass, KyDNSSDQueryHandler handler, void* context) override;
    int32_t Register(KyDNSSDRef& ref, uint32_t flags, uint32_t interfaceIndex, const std::string& name,
                     const std::string& type, const std::string& domain, uint16_t port, uint16_t txtLength,
                     const uint8_t* txt, KyDNSSDRegisterHandler handler, void* context) override;
    int32_t RegisterOnHost(KyDNSSDRef& ref, uint32_t flags, uint32_t interfaceIndex, const std::string& name,
                           const std::string& type, const std::string& domain, const std::string& host,
                           uint32_t hostAddress, uint16_t port, uint16_t txtLength, const uint8_t* txt,
                           KyDNSSDRegisterHandler handler, void* context) override;
    int32_t UpdateTXT(KyDNSSDRef ref, uint16_t txtLength, const uint8_t* txt) override;
    int SocketOf(KyDNSSDRef ref) override;
    int32_t ProcessResult(KyDNSSDRef ref) override;
    void Deallocate(KyDNSSDRef ref) override;

    // The daemon's client library, its poll thread and the live operations.
    class Daemon;

private:
    std::unique_ptr<Daemon> daemon_;
};
