#include "framework/KyMeterBatch.h"

#include <algorithm>
#include <string>

#include "framework/KyBatchedMeterAddress.h"
#include "framework/KyMeterDatagram.h"
#include "framework/KyMeterSlotWriter.h"
#include "framework/KyMulticastSettings.h"
#include "platform/KyDataSocket.h"
#include "platform/KyText.h"

namespace {

constexpr int32_t kMeterSocketReceiveBytes = 42080;
constexpr int32_t kMeterSocketSendBytes = 9216;
constexpr uint32_t kMaxSlotIndex = 0xFFFF;  // the width of a handle's index field

// One slot class's values of every meter, as the datagrams carry them.
struct KyMeterStagingBuffer {
    KyHeapVector<uint32_t> data;  // slot s at words s * words per slot ...
    KyHeapVector<uint8_t> tags;   // one per slot
    int32_t wordsPerSlot = 0;     // set by the first batch
    int32_t slotCount = 0;
};

// The state all batches of the process share. Guarded by lock, except the
// socket, which only Send (under the lock) and the constructors use.
struct KyMeterShared {
    KyLock lock{"Batched meter lock"};
    std::array<KyMeterStagingBuffer, KyMeterTables::kClassCount> staging;
    std::array<uint8_t, KyMeterDatagram::kMaxSize> datagram{};
    KyDataSocket socket;
    KySocketAddress destination;
    uint32_t datagramSequence = 0;
    uint32_t passSequence = 0;
};

// Lives from first use to the end of the process: batches of other objects
// that outlive static destruction may still reach it.
KyMeterShared& Shared()
{
    static KyMeterShared* shared = [] {
        KyMeterShared* made = KyHeapNew<KyMeterShared>();
        if (made == nullptr)
            throw std::bad_alloc();
        return made;
    }();
    return *shared;
}

constexpr KyMeterBatch::MeterInfo kDefaultMeterInfo[KyMeterBatch::kMeterInfoCount] = {
    {-12, -3, 0}, {-12, -3, 0}, {-12, -3, 0}, {-12, -3, 0},  {0, 4, -12},   //
    {0, 4, -6},   {6, 10, -18}, {6, 12, -18}, {-12, -3, 0},  {8, 13, -18},  //
    {-12, -3, 0}, {0, 4, -20},  {0, 4, -14},  {0, 4, -12},   {-30, -8, 0},  //
    {-12, 4, 0},  {-30, -8, 0}, {-12, -3, 0}, {-12, 0, -20}, {-12, 0, -20},
};

constexpr int32_t MakeHandle(uint32_t slotClass, uint32_t generation, uint32_t index)
{
    return static_cast<int32_t>((slotClass << 24) | ((generation & 0xFFu) << 16) | (index & 0xFFFFu));
}

}  // namespace

KyMeterBatch::KyMeterBatch(KyMeterNode* node) : m_node(node)
{
    std::copy(std::begin(kDefaultMeterInfo), std::end(kDefaultMeterInfo), m_meterInfo.begin());
    KyMeterTables::EnsureBuilt();
    KyMeterShared& shared = Shared();
    {
        KyScopedLock hold(shared.lock);
        for (int32_t c = 0; c < KyMeterTables::kClassCount; ++c) {
            shared.staging[c].wordsPerSlot = KyMeterTables::WordsPerSlot(c);
            GrowStaging(c, kInitialSlots);
        }
        // A second open answers "already open" and leaves the socket as it is.
        if (shared.socket.Open(AF_INET, KySocket::kDatagram) == kKySockRes_Success) {
            shared.socket.SetBroadcast(true);
            shared.socket.SetBufferSizes(kMeterSocketReceiveBytes, kMeterSocketSendBytes);
        }
        KySocketAddress destination;
        destination.Parse(KyGetBatchedMeterAddress() + u":" + KyWideString(std::to_string(KyGetBatchedMetersPort())),
                          true);
        shared.destination = destination;
    }
    KyTime::Now(m_created);
}

KyMeterBatch::~KyMeterBatch()
{
    KyScopedLock hold(Shared().lock);
    for (KyMeterRecord* record : m_pending)
        record->queued = false;
}

KyLock& KyMeterBatch::GetLock()
{
    return Shared().lock;
}

void KyMeterBatch::Sync()
{
    KyScopedLock hold(GetLock());
}

// The lock is Shared().lock, which GetLock() returns; the analysis cannot see
// that the two are one.
int32_t KyMeterBatch::LockAndGetStaging(KyMeterStagingView& view) KY_NO_THREAD_SAFETY_ANALYSIS
{
    KyMeterShared& shared = Shared();
    shared.lock.Lock();
    for (int32_t c = 0; c < KyMeterTables::kClassCount; ++c) {
        KyMeterStagingBuffer& buffer = shared.staging[c];
        const bool stored = buffer.slotCount > 0;
        view.data[c] = stored ? buffer.data.data() : nullptr;
        view.tags[c] = stored ? buffer.tags.data() : nullptr;
        view.slots[c] = static_cast<uint32_t>(buffer.slotCount);
    }
    return 0;
}

int32_t KyMeterBatch::LockAndGetStagingBuffers(uint32_t* data[KyMeterTables::kClassCount],
                                               uint8_t* tags[KyMeterTables::kClassCount])
{
    KyMeterStagingView view;
    LockAndGetStaging(view);
    std::copy(view.data.begin(), view.data.end(), data);
    std::copy(view.tags.begin(), view.tags.end(), tags);
    return 0;
}

int32_t KyMeterBatch::Unlock() KY_NO_THREAD_SAFETY_ANALYSIS
{
    Shared().lock.Unlock();
    return 0;
}

int32_t KyMeterBatch::SetMeterInfo(uint32_t index, float a, float b, float c)
{
    if (index >= kMeterInfoCount)
        return kErrBadMeterInfoIndex;
    m_meterInfo[index] = MeterInfo{a, b, c};
    return 0;
}

int32_t KyMeterBatch::GetMeterInfo(uint32_t index, float& a, float& b, float& c) const
{
    if (index >= kMeterInfoCount)
        return kErrBadMeterInfoIndex;
    a = m_meterInfo[index].a;
    b = m_meterInfo[index].b;
    c = m_meterInfo[index].c;
    return 0;
}

void KyMeterBatch::GrowStaging(int32_t slotClass, uint32_t slots)
{
    if (slotClass < 0 || slotClass >= KyMeterTables::kClassCount)
        return;
    KyMeterShared& shared = Shared();
    KyScopedLock hold(shared.lock);
    KyMeterStagingBuffer& buffer = shared.staging[slotClass];
    const uint32_t count = static_cast<uint32_t>(buffer.slotCount);
    if (slots < count)
        return;
    const uint32_t grown = std::max(2 * count, slots);
    buffer.data.resize(std::size_t{grown} * static_cast<uint32_t>(buffer.wordsPerSlot), 0u);
    buffer.tags.resize(grown, 0u);
    buffer.slotCount = static_cast<int32_t>(grown);
}

int32_t KyMeterBatch::AllocateSlot(uint32_t format, void* owner)
{
    KyScopedLock hold(GetLock());
    const int32_t slotClass = KyMeterTables::SlotClass(format);
    if (slotClass < 0)
        return kNoHandle;
    KyHandleTable& table = m_slotTables[slotClass];
    uint32_t index = 0, generation = 0;
    table.Allocate(owner, index, generation);
    // A slot index must fit the handle's 16 bits, or two meters would share
    // one slot.
    if (index > kMaxSlotIndex) {
        table.Free(index, generation);
        return kNoHandle;
    }
    if (index >= static_cast<uint32_t>(Shared().staging[slotClass].slotCount))
        GrowStaging(slotClass, index + 1);
    return MakeHandle(static_cast<uint32_t>(slotClass), generation, index);
}

void KyMeterBatch::ReleaseSlot(int32_t handle)
{
    KyScopedLock hold(GetLock());
    const uint32_t bits = static_cast<uint32_t>(handle);
    const uint32_t slotClass = bits >> 24;
    if (slotClass >= static_cast<uint32_t>(KyMeterTables::kClassCount))
        return;
    m_slotTables[slotClass].Free(bits & 0xFFFFu, (bits >> 16) & 0xFFu);
}

void KyMeterBatch::RetagSlot(int32_t& handle)
{
    const uint32_t bits = static_cast<uint32_t>(handle);
    const uint32_t slotClass = bits >> 24;
    if (slotClass >= static_cast<uint32_t>(KyMeterTables::kClassCount))
        return;
    const uint32_t index = bits & 0xFFFFu;
    uint32_t generation = (bits >> 16) & 0xFFu;
    if (m_slotTables[slotClass].Retag(index, generation))
        handle = MakeHandle(slotClass, generation, index);
}

void KyMeterBatch::SetSlotPair(KyMeterRecord& record, int32_t handle, uint32_t format)
{
    KyScopedLock hold(GetLock());
    record.handle = handle;
    record.format = format;
}

void KyMeterBatch::Queue(KyMeterRecord& record)
{
    if (!record.queued) {
        record.queued = true;
        m_pending.push_back(&record);
    }
}

void KyMeterBatch::SetValue(KyMeterRecord& record, uint32_t index, float value)
{
    if (index >= KyMeterRecord::kFloatCount)
        return;
    KyScopedLock hold(GetLock());
    record.values[index] = value;
    record.changed |= 1u << index;
    Queue(record);
}

void KyMeterBatch::SetFlag(KyMeterRecord& record, uint32_t index, bool on)
{
    if (index > KyMeterRecord::kLastIndex)
        return;
    KyScopedLock hold(GetLock());
    const uint32_t bit = 1u << index;
    record.changed |= bit;
    record.flags = on ? record.flags | bit : record.flags & ~bit;
    if (index == KyMeterRecord::kClearFlags && on) {
        constexpr uint32_t kCleared = 0x00FF0000u | (1u << KyMeterRecord::kMeterFlag);
        record.changed |= kCleared;
        record.flags &= ~kCleared;
    }
    Queue(record);
}

void KyMeterBatch::Withdraw(KyMeterRecord& record)
{
    KyScopedLock hold(GetLock());
    if (!record.queued)
        return;
    m_pending.erase(std::remove(m_pending.begin(), m_pending.end(), &record), m_pending.end());
    record.queued = false;
}

void KyMeterBatch::Collect()
{
    KyScopedLock hold(GetLock());
    if (!m_pending.empty()) {
        KyMeterSlotWriter writer(*this);
        writer.Open();
        for (KyMeterRecord* record : m_pending) {
            if (writer.Begin(record->handle, record->format) == 0) {
                const uint32_t legs = std::min<uint32_t>(record->format >> 27, 8);
                for (uint32_t leg = 0; leg < legs; ++leg) {
                    if (record->changed & (1u << leg))
                        writer.SetLegValue(leg, 0, record->values[leg]);
                    if (record->changed & (1u << (8 + leg)))
                        writer.SetLegValue(leg, 1, record->values[8 + leg]);
                    if (record->changed & (1u << (16 + leg)))
                        writer.SetLegFlag(leg, 3, (record->flags >> (16 + leg)) & 1u);
                }
                if (record->changed & (1u << KyMeterRecord::kMeterFlag))
                    writer.SetMeterFlag(1, (record->flags >> KyMeterRecord::kMeterFlag) & 1u);
            }
            record->queued = false;
        }
        writer.Close();
    }
    m_pending.clear();
}

void KyMeterBatch::SendClass(int32_t slotClass, uint32_t nodeId, uint32_t passSequence)
{
    KyMeterShared& shared = Shared();
    const KyMeterStagingBuffer& buffer = shared.staging[slotClass];
    // Slots above the staging buffer's end were never given out by this
    // process's batches; never read past it.
    const int32_t highest = std::min(m_slotTables[slotClass].HighestInUse(), buffer.slotCount - 1);
    if (highest < 0)
        return;
    const uint32_t words = static_cast<uint32_t>(buffer.wordsPerSlot);
    const uint32_t perDatagram = KyMeterDatagram::SlotsPerDatagram(words);
    const uint32_t end = static_cast<uint32_t>(highest) + 1;
    for (uint32_t first = 0; first < end; first += perDatagram) {
        const uint32_t count = std::min(perDatagram, end - first);
        KyMeterDatagram::Header header;
        header.slotClass = static_cast<uint8_t>(slotClass);
        header.nodeId = nodeId;
        header.first = static_cast<uint16_t>(first);
        header.last = static_cast<uint16_t>(first + count - 1);
        header.datagramSequence = ++shared.datagramSequence;
        header.passSequence = passSequence;
        std::size_t size =
            KyMeterDatagram::Encode(shared.datagram.data(), header, buffer.data.data() + std::size_t{first} * words,
                                    buffer.tags.data() + first, count, words);
        // A failed send is not reported: the stream simply misses a datagram.
        shared.socket.WriteTo(shared.destination, shared.datagram.data(), size);
    }
}

void KyMeterBatch::Send()
{
    if (GetMode() < kFirstBatchingMode)
        return;
    if (m_nodeId == 0)
        m_nodeId = m_node->GetMeterNodeId();
    KyMeterShared& shared = Shared();
    KyScopedLock hold(shared.lock);
    const uint32_t passSequence = ++shared.passSequence;
    for (int32_t c = 0; c < KyMeterTables::kClassCount; ++c)
        SendClass(c, m_nodeId, passSequence);
}

bool KyMeterBatch::HasMeters()
{
    KyScopedLock hold(GetLock());
    if (!m_pending.empty())
        return true;
    return std::any_of(m_slotTables.begin(), m_slotTables.end(),
                       [](SlotTable& table) { return table.HighestInUse() >= 0; });
}

void KyMeterBatch::SetDestination(const KySocketAddress& destination)
{
    KyScopedLock hold(GetLock());
    Shared().destination = destination;
}

KySocketAddress KyMeterBatch::GetDestination()
{
    KyScopedLock hold(GetLock());
    return Shared().destination;
}
