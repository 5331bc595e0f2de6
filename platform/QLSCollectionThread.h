// QLS::CCollectionThread: the thread "QLS::Collection" that runs a collection
// pass of the log manager every 100 milliseconds, or at once when a writer's
// ring fills past its wake mark, until the manager stops.
#pragma once

#include "platform/KyEvent.h"
#include "platform/KyThread.h"

namespace QLS {

class CCollectionThread : public KyThread {
public:
    CCollectionThread();
    void Run() override;
    // Cuts the current 100 ms wait short (the log stop and filling rings use it).
    void Wake() { m_wake.Set(); }

private:
    KyEvent m_wake{1, 0};
};

}  // namespace QLS
