/*
 * Receives meter datagrams on a thread and keeps the latest values for each selected meter. Run
 * opens the socket and passes datagrams to Process, which updates the records and publishes their
 * levels; the selection replaces the records through Rebuild, and the view takes copies through
 * CopyRecords. lock_ guards the records and the expected stream, socketLock_ the opening and
 * closing of the socket and the stop flag, and the link's lock the pointer back to this reader.
 */
#include "surfaceapp/hardware/meters/CKyMeterReadThread.h"

#include <algorithm>

#include "framework/KyMulticastSettings.h"
#include "platform/KySocketAddress.h"
#include "platform/QLSLog.h"
#include "surfaceapp/hardware/meters/BatchMeterBlobReader.h"
#include "surfaceapp/node/CBatchMeterLevels.h"

namespace {

const uint8_t* const kErrorTags = QLS::kTags<QLS::kError>;
const uint8_t* const kTraceTags = QLS::kTags<QLS::kVerbose>;

}  // namespace

// The subscription's callback holds the shared link and not the reader, so the link is still there
// if a callback runs late.
CKyMeterReadThread::CKyMeterReadThread() : link_(std::make_shared<Link>())
{
    SetName("Batch Meter Reader");
    KyScopedLock held(link_->lock);
    link_->reader = this;
}

CKyMeterReadThread::~CKyMeterReadThread()
{
    // The thread ends first. Clearing the pointer under the link's lock then waits for a callback
    // that is inside Rebuild and makes later ones do nothing.
    Stop();
    {
        KyScopedLock held(link_->lock);
        link_->reader = nullptr;
    }
    subscription_.reset();
}

void CKyMeterReadThread::Subscribe()
{
    subscription_.reset();
    subscription_ = CBatchMeterState::Get().ConnectReader([link = link_](int32_t streamId) {
        // Read before the link's lock is taken, so the state's lock does not nest in it.
        const std::vector<CBatchMeterEntry> requests = CBatchMeterState::Get().GetRequests();
        KyScopedLock held(link->lock);
        if (link->reader != nullptr)
            link->reader->Rebuild(static_cast<uint32_t>(streamId), requests);
    });
}

void CKyMeterReadThread::OnSelectionChanged(uint32_t streamId)
{
    // The selection is read before the reader's lock is taken: the state's
    // lock never nests inside it.
    Rebuild(streamId, CBatchMeterState::Get().GetRequests());
}

void CKyMeterReadThread::Rebuild(uint32_t streamId, const std::vector<CBatchMeterEntry>& requests)
{
    // Stream and records change under one lock, so Process cannot match the new stream against old
    // records. It publishes under the same lock, so no old level can follow the Clear.
    KyScopedLock held(lock_);
    expected_ = streamId;
    records_.clear();
    records_.reserve(requests.size());
    for (const CBatchMeterEntry& request : requests)
        records_.emplace_back(request);
    recordsChanged_ = true;
    CBatchMeterLevels::Get().Clear();
}

void CKyMeterReadThread::CopyRecords(std::vector<CBatchMeterValues>& out, bool& changed)
{
    KyScopedLock held(lock_);
    out.clear();
    out.reserve(records_.size());
    for (const CBatchMeterRecord& record : records_)
        out.push_back(record.values);
    // Handing over the flag clears it, so a second caller would miss the change.
    changed = recordsChanged_;
    recordsChanged_ = false;
}

void CKyMeterReadThread::Process(const uint8_t* data, size_t size)
{
    BatchMeterBlobReader reader;
    KyScopedLock held(lock_);
    // A null, short or foreign datagram is dropped here with the records and counters unchanged.
    if (BatchMeterBlobReader::CheckHeader(data, size, expected_) != BatchMeterBlobReader::kOk ||
        reader.Open(data, size, expected_) != BatchMeterBlobReader::kOk)
        return;
    uint32_t sequence = 0;
    uint32_t frame = 0;
    reader.GetSequence(sequence);
    reader.GetFrame(frame);
    // These checks log but drop nothing. After 7, a 9 logs a skip, and a 5 logs both a skip and a
    // wrong order.
    if (sequence != lastSequence_ + 1)
        QLS::Log(kTraceTags, "   Reader:  Packet skipped.  Last Seq# = %d,  This Seq# = %d", lastSequence_, sequence);
    if (lastSequence_ > sequence)
        QLS::Log(kTraceTags, "   Reader:  Packet out of order.  Last Seq# = %d,  This Seq# = %d", lastSequence_,
                 sequence);
    if (lastFrame_ > frame)
        QLS::Log(kTraceTags, "   Reader:  Frame out of order.  Last Frame# = %d,  This Frame# = %d", lastFrame_, frame);
    lastSequence_ = sequence;
    lastFrame_ = frame;

    for (CBatchMeterRecord& record : records_) {
        CBatchMeterValues& values = record.values;
        // A meter this datagram does not carry keeps its earlier values and is not published
        // again.
        if (reader.SelectMeter(uint32_t(record.request.meterId), uint32_t(record.request.meterFormat)) !=
            BatchMeterBlobReader::kOk)
            continue;
        reader.GetMeterValues(values.masterPeak, values.masterClip);
        for (uint32_t leg = 0; leg < values.legs; ++leg) {
            // Starts from the stored flag, so a clip the format lacks is written back unchanged.
            bool clip = values.clip[leg];
            if (reader.GetLegValues(leg, values.level[leg], values.peak[leg], values.rms[leg], clip) !=
                BatchMeterBlobReader::kOk)
                break;
            values.clip[leg] = clip;
        }
        Publish(record);
    }
}

void CKyMeterReadThread::Publish(const CBatchMeterRecord& record)
{
    const CBatchMeterValues& values = record.values;
    // A slot the application has not written yet holds zeros, whose levels
    // would read as full scale: nothing is published until a level or a
    // clip flag is not 0. (A level the format does not carry stays silent.)
    bool written = values.masterPeak != 0.0F || values.masterClip;
    for (uint8_t leg = 0; leg < values.legs && !written; ++leg)
        written = values.level[leg] != 0.0F || values.clip[leg];
    if (!written)
        return;
    CBatchMeterLegs legs;
    legs.count = std::min<uint8_t>(values.legs, CBatchMeterLegs::kMaxLegs);
    for (uint8_t leg = 0; leg < legs.count; ++leg) {
        legs.level[leg] = CBatchMeterLegs::ToLevel(values.level[leg]);
        legs.peak[leg] = CBatchMeterLegs::ToLevel(values.peak[leg]);
        legs.clip[leg] = values.clip[leg];
    }
    CBatchMeterLevels::Get().Publish(record.request.strip, legs);
}

bool CKyMeterReadThread::OpenSocket()
{
    KyScopedLock held(socketLock_);
    // Stop may have come before the socket existed; opening it now would leave a read with nothing
    // to end it.
    if (stopping_)
        return false;
    tKySocketResult result = socket_.Open(AF_INET, KySocket::kDatagram);
    if (result != kKySockRes_Success) {
        QLS::Log(kErrorTags, "Batch meter reader: open failed with %d", result);
        return false;
    }
    socket_.SetBufferSizes(kReceiveBuffer, kSendBuffer);
    // Every reader of the computer hears the broadcast datagrams: another
    // program's, or the window's beside the unit displays'.
    socket_.SetReuseAddress(true);
    const uint16_t port = KyGetBatchedMetersPort();
    // Address 0 binds all local interfaces. The reuse option has to be set before this call to
    // count.
    result = socket_.Bind(KySocketAddress(0, port));
    if (result != kKySockRes_Success) {
        QLS::Log(kErrorTags, "Batch meter reader: bind to UDP port %d failed with %d", port, result);
        socket_.Close();
        return false;
    }
    int64_t receive = 0;
    int64_t send = 0;
    socket_.GetBufferSizes(receive, send);
    QLS::Log(kTraceTags, "Socket buffer sizes:   Send = %d,    Receive = %d", send, receive);
    QLS::Log(kTraceTags, "Waiting for UDP meter packet on port %d", port);
    return true;
}

void CKyMeterReadThread::CloseSocket()
{
    KyScopedLock held(socketLock_);
    socket_.Close();
}

void CKyMeterReadThread::Run()
{
    if (!OpenSocket())
        return;
    // One buffer serves every datagram.
    std::vector<uint8_t> buffer(kMaxDatagram);
    for (;;) {
        KySocketAddress from;
        // Set anew each turn, as the call takes the buffer's size in it and gives back the
        // datagram's length.
        size_t size = buffer.size();
        const tKySocketResult result = socket_.ReadFrom(from, buffer.data(), size);
        {
            KyScopedLock held(socketLock_);
            // Checked before the result, so a read that fails because of Stop's Shutdown is not
            // logged as an error. The lock is not held during the read itself, or Stop could not
            // get in.
            if (stopping_)
                break;
        }
        if (result == kKySockRes_MessageSize)
            continue;  // longer than any batched meter datagram
        if (result != kKySockRes_Success) {
            QLS::Log(kErrorTags, "Batch meter reader: receive failed with %d", result);
            break;
        }
        Process(buffer.data(), size);
    }
    CloseSocket();
}

void CKyMeterReadThread::Stop()
{
    {
        KyScopedLock held(socketLock_);
        // Flag and Shutdown share the lock with OpenSocket, so either the open sees the flag or
        // this sees the open socket.
        stopping_ = true;
        if (socket_.IsOpen())
            socket_.Shutdown();
    }
    // Joined without the lock, because Run needs it to see the flag and to close the socket.
    Join();
    KyScopedLock held(socketLock_);
    // Cleared so that a later Start finds the flag down and can open the socket again.
    stopping_ = false;
}
