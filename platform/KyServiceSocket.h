// KyServiceSocket: a listening TCP socket that accepts connections as
// KyDataSocket objects.
#pragma once

#include "platform/KyDataSocket.h"
#include "platform/LibraryHeap.h"

#include <memory>

// Owner of a data socket made on the library heap.
struct KyDataSocketDelete {
    void operator()(KyDataSocket* socket) const noexcept { KyHeapDelete(socket); }
};
using KyDataSocketPtr = std::unique_ptr<KyDataSocket, KyDataSocketDelete>;

class KyServiceSocket : public KySocket {
public:
    KyServiceSocket() = default;

    // KySocket::Open, then SO_REUSEADDR; the first failure is the result.
    tKySocketResult Open(int32_t family, int32_t type) override;
    virtual tKySocketResult Listen(int32_t backlog);
    // Accepts one connection into socket (empty on failure).
    virtual tKySocketResult Accept(KyDataSocketPtr& socket);
    // A data socket (library heap) around the handle, owning it as told;
    // empty when the heap is exhausted.
    virtual KyDataSocketPtr CreateDataSocket(int handle, bool owns);
};
