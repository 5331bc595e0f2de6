/*
 * Keeps a ring of fixed-size elements in one allocated block that begins with its own header. One
 * writer and one reader can work at once without a lock: each stores its own offset with release
 * order after copying, and loads the other's with acquire order. The ring has one slot more than
 * its capacity, so equal offsets mean empty and a full ring never looks empty. Requests beyond the
 * room or the content are cut, and count returns the number of elements moved. Write records the
 * status; Read and Peek pass on the last one.
 */
#include "platform/CCircularBuffer.h"

#include <new>

CCircularBuffer::CCircularBuffer(uint32_t elementSize, uint32_t capacity, AllocateFn allocate, FreeFn free, CopyFn copy)
{
    if (allocate == nullptr || elementSize == 0)
        return;
    // Widened to 64 bits before the addition, so a capacity of UINT32_MAX does not wrap to zero
    // slots. The test below then also keeps the 32-bit sum for lastSlot from overflowing.
    const uint64_t bytes = kHeaderBytes + (uint64_t{capacity} + 1) * elementSize;
    if (bytes > UINT32_MAX)
        return;  // offsets are 32-bit
    void* memory = allocate(static_cast<size_t>(bytes));
    if (memory == nullptr)
        return;
    m_block = new (memory) Header{};
    m_block->elementSize = elementSize;
    m_block->capacity = capacity;
    m_block->firstSlot = kHeaderBytes;
    // The offset of the extra slot itself, not of the end of the block.
    m_block->lastSlot = kHeaderBytes + capacity * elementSize;
    m_block->readOffset.store(kHeaderBytes, std::memory_order_relaxed);
    m_block->writeOffset.store(kHeaderBytes, std::memory_order_relaxed);
    m_block->allocate = allocate;
    m_block->free = free;
    m_block->copy = copy;
    // Bit 0 marks the block as owned; the destructor frees it only when this is set.
    m_block->flags = 1;
}

CCircularBuffer::~CCircularBuffer()
{
    if (m_block == nullptr)
        return;
    const bool owned = (m_block->flags & 1) != 0;
    // The free function lives inside the block it frees, so it is copied out before the header is
    // destroyed.
    FreeFn free = m_block->free;
    Header* block = m_block;
    m_block = nullptr;
    block->~Header();
    if (owned && free != nullptr)
        free(block);
}

uint32_t CCircularBuffer::Count(uint32_t read, uint32_t write) const
{
    const Header& h = *m_block;
    if (write >= read)
        return (write - read) / h.elementSize;
    // The write offset has wrapped. With elements of 4 bytes and capacity 3 the ring is 16 bytes;
    // a read offset 12 and a write offset 4 past firstSlot give 12 + 4 - 12 + 4 = 8 bytes, so 2
    // elements.
    return (h.lastSlot - h.firstSlot + h.elementSize - read + write) / h.elementSize;
}

uint32_t CCircularBuffer::GetCount() const
{
    if (m_block == nullptr)
        return 0;
    const uint32_t read = m_block->readOffset.load(std::memory_order_acquire);
    const uint32_t write = m_block->writeOffset.load(std::memory_order_acquire);
    return Count(read, write);
}

uint32_t CCircularBuffer::GetFree() const
{
    return m_block == nullptr ? 0 : m_block->capacity - GetCount();
}

uint32_t CCircularBuffer::GetCapacity() const
{
    return m_block ? m_block->capacity : 0;
}
uint8_t CCircularBuffer::GetFirstError() const
{
    return m_block ? m_block->firstError.load(std::memory_order_relaxed) : kNoBlock;
}
uint8_t CCircularBuffer::GetLastStatus() const
{
    return m_block ? m_block->lastStatus.load(std::memory_order_relaxed) : kNoBlock;
}

// Only the writer records a status, so the first error needs no exchange.
uint8_t CCircularBuffer::Record(uint8_t status)
{
    Header& h = *m_block;
    if (h.lastStatus.load(std::memory_order_relaxed) != status)
        h.lastStatus.store(status, std::memory_order_relaxed);
    // The first error stays for good, while lastStatus goes back to kOk with the next write that
    // succeeds.
    if (status != kOk && h.firstError.load(std::memory_order_relaxed) == kOk)
        h.firstError.store(status, std::memory_order_relaxed);
    return status;
}

void CCircularBuffer::Copy(void* destination, const void* source, uint32_t bytes) const
{
    // Pieces of up to 32 bytes are copied in the loop, even when a copy function was given.
    if (m_block->copy != nullptr && bytes > 32) {
        m_block->copy(destination, source, bytes);
        return;
    }
    auto* d = static_cast<uint8_t*>(destination);
    const auto* s = static_cast<const uint8_t*>(source);
    for (uint32_t i = 0; i < bytes; ++i)
        d[i] = s[i];
}

uint8_t CCircularBuffer::Write(const void* source, uint32_t& count)
{
    if (m_block == nullptr) {
        count = 0;
        return kNoBlock;
    }
    Header& h = *m_block;
    const uint32_t read = h.readOffset.load(std::memory_order_acquire);
    uint32_t write = h.writeOffset.load(std::memory_order_relaxed);
    const uint32_t room = h.capacity - Count(read, write);
    // With capacity 3, 1 element held and count 5, room is 2: two elements are written, count
    // becomes 2, and the status is kFull unless partial writes are on.
    const uint32_t n = count < room ? count : room;
    const auto* src = static_cast<const uint8_t*>(source);
    write = Walk(write, n * h.elementSize, [&](uint8_t* slot, uint32_t piece) {
        Copy(slot, src, piece);
        src += piece;
    });
    // Stored after the copy, so a reader that sees the new offset also sees the elements.
    h.writeOffset.store(write, std::memory_order_release);
    const bool cut = n < count;
    count = n;
    return Record(cut && (h.flags & kPartialWrites) == 0 ? kFull : kOk);
}

void CCircularBuffer::SetPartialWrites(bool on)
{
    // The other bits are kept, since the destructor reads ownership from the same byte.
    if (m_block != nullptr)
        m_block->flags = uint8_t(on ? (m_block->flags | kPartialWrites) : (m_block->flags & ~kPartialWrites));
}

// The offset counts elements, not bytes. The read offset is loaded but not stored, so the elements
// stay; call it from the reader's side, where that offset cannot move meanwhile.
uint8_t CCircularBuffer::Peek(uint32_t offset, void* destination, uint32_t& count) const
{
    if (m_block == nullptr) {
        count = 0;
        return kNoBlock;
    }
    const Header& h = *m_block;
    const uint32_t write = h.writeOffset.load(std::memory_order_acquire);
    const uint32_t read = h.readOffset.load(std::memory_order_relaxed);
    const uint32_t held = Count(read, write);
    if (offset >= held) {
        count = 0;
        return h.lastStatus.load(std::memory_order_relaxed);
    }
    // With 5 held, offset 3 and count 4, n is 2. The subtraction cannot wrap, as offset is below
    // held here.
    const uint32_t n = count < held - offset ? count : held - offset;
    // Walk from the first element to skip, then the elements to copy.
    const uint32_t start = Walk(read, offset * h.elementSize, [](uint8_t*, uint32_t) {});
    auto* dst = static_cast<uint8_t*>(destination);
    Walk(start, n * h.elementSize, [&](uint8_t* slot, uint32_t piece) {
        Copy(dst, slot, piece);
        dst += piece;
    });
    count = n;
    return h.lastStatus.load(std::memory_order_relaxed);
}

uint8_t CCircularBuffer::Read(void* destination, uint32_t& count)
{
    if (m_block == nullptr) {
        count = 0;
        return kNoBlock;
    }
    Header& h = *m_block;
    const uint32_t write = h.writeOffset.load(std::memory_order_acquire);
    uint32_t read = h.readOffset.load(std::memory_order_relaxed);
    const uint32_t held = Count(read, write);
    const uint32_t n = count < held ? count : held;
    auto* dst = static_cast<uint8_t*>(destination);
    read = Walk(read, n * h.elementSize, [&](uint8_t* slot, uint32_t piece) {
        Copy(dst, slot, piece);
        dst += piece;
    });
    // Releasing the slots after the copy keeps the writer from overwriting elements still being
    // read.
    h.readOffset.store(read, std::memory_order_release);
    count = n;
    // An empty ring is no error: count is 0 and the status is still that of the last write.
    return h.lastStatus.load(std::memory_order_relaxed);
}
