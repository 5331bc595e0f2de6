/*
 * Stores bytes between a read and a write position and grows the storage when an append does not
 * fit. Appends go through Write, which calls Extend for room; WriteBlock puts a length in front
 * and ReadBlockPtr takes such a block out again without copying. The code relies on the read
 * position staying at or below the write position, and that at or below the capacity. Two flags
 * record whether the storage came from the pool or the heap, and with neither set it is left to
 * its lender.
 */
#include "framework/Buffer.h"

#include <cstring>
#include <utility>

#include "framework/BigEndian.h"
#include "framework/BufferPool.h"
#include "framework/KyDOFErrorReporter.h"
#include "platform/LibraryHeap.h"

#define KYDOF_REPORT_SOURCE "framework/Buffer"

namespace {

constexpr std::uint64_t kLengthBytes = 4;
constexpr int kMaxDoublings = 32;

}  // namespace

Buffer::Buffer()
{
    KyDOF::BufferPool* pool = KyDOF::BufferPool::Instance();
    void* block = pool != nullptr ? pool->Allocate() : nullptr;
    if (block != nullptr) {
        data_ = static_cast<std::uint8_t*>(block);
        capacity_ = KyDOF::BufferPool::kBlockSize;
        pooled_ = true;
    }
}

// A length above the capacity is cut to it, and null storage gives an empty buffer of capacity 0,
// which keeps the positions in range.
Buffer::Buffer(void* storage, std::uint64_t capacity, std::uint64_t length, bool extendable)
    : data_(static_cast<std::uint8_t*>(storage)),
      writePos_(length <= capacity ? length : capacity),
      capacity_(storage != nullptr ? capacity : 0),
      extendable_(extendable)
{
    if (storage == nullptr) {
        writePos_ = 0;
    }
}

Buffer::~Buffer()
{
    ReleaseStorage();
}

// The source loses its storage and both ownership flags, so the block is given back once. With
// capacity 0 it cannot grow again, because doubling 0 stays 0.
Buffer::Buffer(Buffer&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      readPos_(std::exchange(other.readPos_, 0)),
      writePos_(std::exchange(other.writePos_, 0)),
      capacity_(std::exchange(other.capacity_, 0)),
      extendable_(other.extendable_),
      pooled_(std::exchange(other.pooled_, false)),
      owned_(std::exchange(other.owned_, false))
{}

Buffer& Buffer::operator=(Buffer&& other) noexcept
{
    if (this != &other) {
        ReleaseStorage();
        data_ = std::exchange(other.data_, nullptr);
        readPos_ = std::exchange(other.readPos_, 0);
        writePos_ = std::exchange(other.writePos_, 0);
        capacity_ = std::exchange(other.capacity_, 0);
        extendable_ = other.extendable_;
        pooled_ = std::exchange(other.pooled_, false);
        owned_ = std::exchange(other.owned_, false);
    }
    return *this;
}

// Leaves positions and capacity alone: Extend needs the positions to survive the change of
// storage, and Release clears them itself.
void Buffer::ReleaseStorage()
{
    if (pooled_ && data_ != nullptr) {
        KyDOF::BufferPool* pool = KyDOF::BufferPool::Instance();
        if (pool != nullptr) {
            pool->Free(data_);
        } else {
            // No pool can be had: the block came from the library heap, so it
            // goes back there rather than being lost.
            KyLibraryHeapFree(data_);
        }
    } else if (owned_) {
        KyLibraryHeapFree(data_);
    }
    data_ = nullptr;
    pooled_ = false;
    owned_ = false;
}

void Buffer::Release()
{
    ReleaseStorage();
    readPos_ = writePos_ = capacity_ = 0;
}

// Growth moves the content, so pointers obtained earlier from Data() or ReadBlockPtr no longer
// hold afterwards.
bool Buffer::Extend(std::uint64_t n)
{
    // Tested before the room check, so a fixed buffer gets false even when n bytes would fit;
    // Write and WriteBlock therefore compare the room themselves first.
    if (!extendable_) {
        KYDOF_REPORT(kInfo, "Buffer::Attempt to Extend capacity limited buffer");
        return false;
    }
    if (n > UINT64_MAX - writePos_) {
        KYDOF_REPORT(kError, "Buffer::Extend new capacity failed");
        return false;
    }
    const std::uint64_t needed = writePos_ + n;
    if (capacity_ >= needed && data_ != nullptr) {
        return true;  // the room is there already
    }
    std::uint64_t newCapacity = capacity_;
    // Doubles until the capacity exceeds the need: 8192 with 8500 needed gives 16384, and exactly
    // 16384 needed gives 32768. The UINT64_MAX / 2 test keeps the doubling from wrapping.
    for (int i = 0; i < kMaxDoublings && newCapacity <= needed && newCapacity <= UINT64_MAX / 2; ++i) {
        newCapacity *= 2;
    }
    if (newCapacity <= needed) {
        KYDOF_REPORT(kError, "Buffer::Extend new capacity failed");
        return false;
    }
    auto* block = static_cast<std::uint8_t*>(newCapacity <= SIZE_MAX ? KyLibraryHeapAllocate(newCapacity) : nullptr);
    if (block == nullptr) {
        KYDOF_REPORT(kError, "Buffer::Extend allocation failed");
        return false;
    }
    if (data_ != nullptr) {
        std::memcpy(block, data_, capacity_);
    }
    ReleaseStorage();
    data_ = block;
    capacity_ = newCapacity;
    owned_ = true;
    return true;
}

bool Buffer::Write(const void* bytes, std::uint64_t n)
{
    if (n == 0) {
        return true;
    }
    // Comparing with the room left, rather than adding n to the position, cannot overflow.
    if (n > capacity_ - writePos_ && !Extend(n)) {
        return false;
    }
    std::memcpy(data_ + writePos_, bytes, n);
    writePos_ += n;
    return true;
}

bool Buffer::WriteBlock(const void* payload, std::uint64_t n)
{
    if (n > UINT32_MAX) {
        KYDOF_REPORT(kError, "Buffer::WriteBlock: payload of %llu bytes too long for one block",
                     static_cast<unsigned long long>(n));
        return false;
    }
    // Kept so that a failed payload write also takes back the length; otherwise a reader would
    // wait for bytes that never come. A 5-byte payload advances the position by 9.
    const std::uint64_t start = writePos_;
    if (kLengthBytes > capacity_ - writePos_ && !Extend(kLengthBytes)) {
        return false;
    }
    KyDOF::StoreBigEndian<std::uint32_t>(data_ + writePos_, static_cast<std::uint32_t>(n));
    writePos_ += kLengthBytes;
    if (!Write(payload, n)) {
        writePos_ = start;
        return false;
    }
    return true;
}

std::uint32_t Buffer::GetBlockSize()
{
    if (Unread() >= kLengthBytes) {
        return KyDOF::LoadBigEndian<std::uint32_t>(data_ + readPos_);
    }
    KYDOF_REPORT(kInfo, "Buffer::GetBlockSize: fewer than %d bytes in buffer", static_cast<int>(kLengthBytes));
    return 0;
}

std::uint32_t Buffer::ReadBlockPtr(const std::uint8_t** payload)
{
    const std::uint32_t size = GetBlockSize();
    // Added in 64 bits, because a length of 0xFFFFFFFF plus 4 would wrap to 3 in 32 bits and pass
    // as present.
    if (Unread() >= std::uint64_t{size} + kLengthBytes) {
        *payload = data_ + readPos_ + kLengthBytes;
        readPos_ += std::uint64_t{size} + kLengthBytes;
        return size;
    }
    KYDOF_REPORT(kInfo, "Buffer::ReadBlockPtr: whole packet not present in buffer");
    *payload = nullptr;
    return 0;
}

bool Buffer::SetReadPos(std::uint64_t pos)
{
    if (pos > writePos_) {
        return false;
    }
    readPos_ = pos;
    return true;
}

bool Buffer::SetWritePos(std::uint64_t pos)
{
    if (pos > capacity_ || pos < readPos_) {
        return false;
    }
    writePos_ = pos;
    return true;
}

#undef KYDOF_REPORT_SOURCE
