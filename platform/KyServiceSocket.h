// KyServiceSocket: a listening TCP socket that accepts connections as
// KyDataSocket objects.
#pragma once

#include "platform/KyDataSocket.h"

#include <memory>

class KyServiceSocket : public KySocket {
public:
    KyServiceSocket() = default;

    // KySocket::Open, then SO_REUSEADDR; the first failure is the result.
    tKySocketResult Open(int32_t family, int32_t type) override;
    virtual tKySocketResult Listen(int32_t backlog);
    // Accepts one connection into socket (empty on failure).
    virtual tKySocketResult Accept(std::unique_ptr<KyDataSocket>& socket);
    // A data socket around the handle, owning it as told; empty when the
    // allocation fails.
    virtual std::unique_ptr<KyDataSocket> CreateDataSocket(int handle, bool owns);
};
