// CKyMeterReadThread: the thread "Batch Meter Reader" that receives the
// batched meter datagrams on UDP port 10001 (or the port the settings name)
// and keeps, for every request of the meter selection, the latest values of
// its meter, which it also publishes as the strips' levels for the unit
// displays (CBatchMeterLevels). Its owner starts it, and stops it (or lets
// the destructor stop it) before it goes: the socket is shut down and the
// thread joined. A socket that cannot be opened, bound or read logs one line
// and ends the reader alone.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/KyDataSocket.h"
#include "platform/KyLock.h"
#include "platform/KyThread.h"
#include "surfaceapp/hardware/meters/CBatchMeterRecord.h"

class CKyMeterReadThread : public KyThread {
public:
    // The port of the datagrams unless the multicast settings name another
    // (KyGetBatchedMetersPort).
    static constexpr uint16_t kPort = 10001;
    // The largest datagram read; a longer one is dropped.
    static constexpr size_t kMaxDatagram = 1499;
    static constexpr int32_t kReceiveBuffer = 42080;
    static constexpr int32_t kSendBuffer = 9216;

    CKyMeterReadThread();
    ~CKyMeterReadThread() override;

    // Follows the meter selection's changes from now on (a second call
    // replaces the first subscription).
    void Subscribe();
    // Takes the stream identifier and rebuilds the records, one fresh record
    // per request of the selection.
    void OnSelectionChanged(uint32_t streamId);
    // The values of every record, and whether the records were rebuilt since
    // the last copy.
    void CopyRecords(std::vector<CBatchMeterValues>& out, bool& changed);
    // Shuts the socket down and joins the thread; it may be started again.
    void Stop();

    // One received datagram: checked, then read into the records it
    // carries. The socket loop calls it for each datagram.
    void Process(const uint8_t* data, size_t size);

    void Run() override;

private:
    void Rebuild(uint32_t streamId, const std::vector<CBatchMeterEntry>& requests);
    // The record's levels for the unit displays (CBatchMeterLevels).
    static void Publish(const CBatchMeterRecord& record);
    bool OpenSocket();
    void CloseSocket();

    KyLock lock_{"meter reader"};
    uint32_t expected_ KY_GUARDED_BY(lock_) = 0;
    std::vector<CBatchMeterRecord> records_ KY_GUARDED_BY(lock_);
    bool recordsChanged_ KY_GUARDED_BY(lock_) = false;
    uint32_t lastSequence_ KY_GUARDED_BY(lock_) = 0;
    uint32_t lastFrame_ KY_GUARDED_BY(lock_) = 0;
    // The selection's signal reaches the reader through this link, which
    // the destructor cuts under the link's lock: a change being delivered
    // on another thread finishes before the reader goes.
    struct Link {
        KyLock lock{"meter reader link"};
        CKyMeterReadThread* reader KY_GUARDED_BY(lock) = nullptr;
    };
    std::shared_ptr<Link> link_;
    std::shared_ptr<void> subscription_;

    // The thread opens, reads and closes the socket; its opening and
    // closing hold socketLock_, under which Stop shuts it down, so that a
    // receive under way wakes.
    KyLock socketLock_{"meter reader socket"};
    KyDataSocket socket_;
    bool stopping_ KY_GUARDED_BY(socketLock_) = false;
};
