// KyDNSSDLibrary: KyDNSSD over the system's dns_sd compatibility library, the
// only place that calls it. It hides what that library lacks or does
// differently: flags other than 0 are not passed on, and the TXT record of a
// resolve reply is handed on in the order it was registered.
#pragma once

#include "framework/KyDNSSD.h"

class KyDNSSDLibrary final : public KyDNSSD {
public:
    KyDNSSDLibrary();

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
    int32_t UpdateTXT(KyDNSSDRef ref, uint16_t txtLength, const uint8_t* txt) override;
    int SocketOf(KyDNSSDRef ref) override;
    int32_t ProcessResult(KyDNSSDRef ref) override;
    void Deallocate(KyDNSSDRef ref) override;
};
