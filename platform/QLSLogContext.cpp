#include "platform/QLSLogContext.h"

#include "platform/QLSLogManager.h"
#include "platform/QLSLogRecord.h"

#include <bit>
#include <cstring>

namespace QLS {

namespace {
constexpr int32_t kHighMarkGap = 4096;

void PutLE(uint8_t* out, uint64_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out[i] = uint8_t(v >> (8 * i));
}
}  // namespace

// Gathers the small pieces of a record and hands them to the ring in few
// writes. The caller has checked that the whole record fits, so no write is cut.
class CLogContext::Stager {
public:
    explicit Stager(CCircularBuffer& ring) : m_ring(ring) {}
    ~Stager() { Flush(); }

    void Put(const void* data, uint32_t bytes)
    {
        if (m_used + bytes > sizeof m_buffer)
            Flush();
        if (bytes >= sizeof m_buffer) {
            uint32_t n = bytes;
            m_ring.Write(data, n);
            return;
        }
        std::memcpy(m_buffer + m_used, data, bytes);
        m_used += bytes;
    }
    void PutNumber(uint64_t v, int bytes)
    {
        uint8_t b[8];
        PutLE(b, v, bytes);
        Put(b, uint32_t(bytes));
    }
    void Flush()
    {
        uint32_t n = m_used;
        if (n != 0)
            m_ring.Write(m_buffer, n);
        m_used = 0;
    }

private:
    CCircularBuffer& m_ring;
    uint8_t m_buffer[256];
    uint32_t m_used = 0;
};

CLogContext::CLogContext(const std::string& name, int32_t bufferSize, CCircularBuffer::AllocateFn allocate,
                         CCircularBuffer::FreeFn free)
    : m_name(name)
{
    CLogManager* manager = CLogManager::Instance();
    if (bufferSize <= 0)
        bufferSize = manager != nullptr ? manager->GetBufferSize() : CLogManager::kDefaultBufferSize;
    m_ring = std::make_unique<CCircularBuffer>(1, uint32_t(bufferSize), allocate, free, &std::memcpy);
    // Rings below 8 KiB would get a high mark at or below zero: keep half of
    // such a ring for records instead.
    m_highMark = bufferSize > 2 * kHighMarkGap ? bufferSize - kHighMarkGap : bufferSize / 2;
    m_lowMark = int32_t(int64_t(bufferSize) * 3 / 4);
    if (m_lowMark > m_highMark)
        m_lowMark = m_highMark;
    m_wakeMark = bufferSize / 2;
    if (manager != nullptr)
        manager->Enter(this);
}

CLogContext::~CLogContext()
{
    if (CLogManager* manager = CLogManager::Instance())
        manager->Leave(this);
    m_ring.reset();
    m_name.clear();
}

void CLogContext::SetName(const std::string& name)
{
    CLogManager* manager = CLogManager::Instance();
    if (manager == nullptr) {
        m_name = name;
        return;
    }
    KyScopedLock hold(manager->GetLogLock());
    m_name = name;
}

std::string CLogContext::GetName() const
{
    CLogManager* manager = CLogManager::Instance();
    if (manager == nullptr)
        return m_name;
    KyScopedLock hold(manager->GetLogLock());
    return m_name;
}

void CLogContext::LogMessageList(const uint8_t* tags, const char* format, const CLogArgument* args, int count)
{
    CLogWriterGuard guard;
    if (CLogManager* manager = guard.Manager())
        LogMessageGuarded(*manager, tags, format, args, count);
}

void CLogContext::LogMessageGuarded(CLogManager& manager, const uint8_t* tags, const char* format,
                                    const CLogArgument* args, int count)
{
    if (tags == nullptr || !CLogManager::AnyTagEnabled(tags))
        return;
    if (!m_ring->HasBlock()) {
        manager.NextSequence();  // the lost message still shows as a gap
        return;
    }
    if (count < 0)
        count = 0;
    if (count > kMaxArguments)
        count = kMaxArguments;

    int64_t held = m_ring->GetCount();
    // A full ring waits for the collector first; only a collector that does
    // not come in time (stuck output, or this is its own thread) costs records.
    if (!m_dropping && held >= m_highMark && manager.AwaitRoom(*this))
        held = m_ring->GetCount();
    if (m_dropping) {
        if (held >= m_lowMark) {
            manager.NextSequence();
            return;
        }
        m_dropping = false;
    } else if (held >= m_highMark) {
        m_dropping = true;
        WriteRecord(tags, kDroppedText, nullptr, 0);
        return;
    }
    WriteRecord(tags, format != nullptr ? std::string_view(format) : std::string_view(), args, count);
    WakeCollectorPastMark(manager);
}

// A ring past its wake mark has the collector come at once rather than at
// its next tick; once per pass is enough.
void CLogContext::WakeCollectorPastMark(CLogManager& manager)
{
    if (int64_t(m_ring->GetCount()) < m_wakeMark) {
        m_woke = false;
        return;
    }
    const uint32_t pass = manager.PassCount();
    if (m_woke && pass == m_wakePass)
        return;
    m_woke = true;
    m_wakePass = pass;
    CLogManager::WakeCollector();
}

// Writes one whole record, or, when it would not fit into the free part of the
// ring, the dropped-messages record instead (or nothing but a used-up sequence
// number when even that does not fit). A record is never cut.
void CLogContext::WriteRecord(const uint8_t* tags, std::string_view format, const CLogArgument* args, int count)
{
    CLogManager* manager = CLogManager::Instance();
    if (format.size() > kMaxStringLength)
        format = format.substr(0, kMaxStringLength);
    uint32_t bytes = kRecordHeadBytes + tags[0] + 1 + 2 + uint32_t(format.size()) + 1;
    for (int i = 0; i < count; ++i)
        bytes += ArgumentBytes(args[i]);
    if (!Fits(bytes)) {
        const bool already = format.data() == kDroppedText.data();
        m_dropping = true;
        if (already || !Fits(kRecordHeadBytes + tags[0] + 4 + uint32_t(kDroppedText.size()))) {
            manager->NextSequence();
            return;
        }
        WriteRecord(tags, kDroppedText, nullptr, 0);
        return;
    }
    m_writing.store(true, std::memory_order_seq_cst);
    {
        Stager out(*m_ring);
        WriteHeader(out, tags);
        const uint8_t kind = kFormatInline;
        out.Put(&kind, 1);
        WriteString(out, format.data(), uint32_t(format.size()));
        const uint8_t n = uint8_t(count);
        out.Put(&n, 1);
        for (int i = 0; i < count; ++i)
            WriteArgument(out, args[i]);
    }
    // Only now may the collection thread take the record.
    m_pending.fetch_add(1, std::memory_order_release);
    m_writing.store(false, std::memory_order_release);
}

void CLogContext::WriteHeader(Stager& out, const uint8_t* tags)
{
    CLogManager* manager = CLogManager::Instance();
    const uint32_t sequence = manager->NextSequence();
    uint32_t seconds = 0;
    uint32_t microseconds = 0;
    CLogManager::GetClock()(seconds, microseconds);
    const int32_t depth = m_depth < 0 ? 0 : (m_depth > 255 ? 255 : m_depth);
    uint8_t head[kRecordHeadBytes];
    head[0] = kRecordMarker;
    PutLE(head + 1, sequence, 4);
    PutLE(head + 5, seconds, 4);
    PutLE(head + 9, microseconds, 4);
    head[13] = uint8_t(depth);
    head[14] = tags[0];
    out.Put(head, sizeof head);
    out.Put(tags + 1, tags[0]);
}

void CLogContext::WriteString(Stager& out, const char* text, uint32_t length)
{
    out.PutNumber(length, 2);
    out.Put(text, length);
}

void CLogContext::WriteWideString(Stager& out, const char16_t* text, uint32_t length)
{
    static_assert(std::endian::native == std::endian::little, "records are little-endian");
    out.PutNumber(length, 2);
    out.Put(text, 2 * length);
}

void CLogContext::WriteArgument(Stager& out, const CLogArgument& a)
{
    out.Put(&a.type, 1);
    if (IsNarrowString(a.type)) {
        const char* text = a.value.narrow != nullptr ? a.value.narrow : kNullText.data();
        WriteString(out, text, RecordedLength(a));
    } else if (IsWideString(a.type)) {
        static constexpr char16_t kWideNull[] = u"<NULL>";
        const char16_t* text = a.value.wide != nullptr ? a.value.wide : kWideNull;
        WriteWideString(out, text, RecordedLength(a));
    } else {
        const uint8_t bytes = GetArgTypeInfo(a.type).bytes;
        uint64_t raw = a.value.u;
        if (a.type == uint8_t(ArgType::Float)) {
            const float f = float(a.value.d);
            uint32_t bits;
            std::memcpy(&bits, &f, 4);
            raw = bits;
        }
        out.PutNumber(raw, bytes);
    }
}

}  // namespace QLS
