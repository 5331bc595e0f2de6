// Buffer: a byte area with a read position and a write position through which
// every byte the transport sends or receives passes. Its storage is a block of
// KyDOF::BufferPool, a private block of the library heap once it has grown, or
// storage lent by somebody else. It also frames the byte stream: each message
// is one block, a 32-bit big-endian length followed by that many bytes.
#pragma once

#include <cstdint>

class Buffer {
public:
    // A pooled buffer: extendable, its storage one block of the pool (or, when
    // the heap can supply no block at all, no storage: capacity 0, and every
    // write fails cleanly).
    Buffer();
    // A buffer over storage that belongs to the caller and is never freed here;
    // the first length bytes are its content. An extendable one moves to a
    // private block when it grows.
    Buffer(void* storage, std::uint64_t capacity, std::uint64_t length, bool extendable);
    ~Buffer();

    Buffer(Buffer&& other) noexcept;
    Buffer& operator=(Buffer&& other) noexcept;
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;

    // Appends n bytes at the write position, extending first when needed;
    // false (nothing written) when the extension fails.
    bool Write(const void* bytes, std::uint64_t n);
    // Appends one block: the length n big-endian, then the payload. All or
    // nothing: on failure the write position stays where it was.
    bool WriteBlock(const void* payload, std::uint64_t n);
    // Makes room for n more bytes after the write position.
    bool Extend(std::uint64_t n);

    // The length field of the block at the read position, or 0 (reported)
    // when fewer than 4 bytes are unread. Consumes nothing.
    std::uint32_t GetBlockSize();
    // Consumes the block at the read position: its length, with *payload
    // pointing at its bytes inside the buffer; 0 (reported, nothing consumed,
    // *payload null) when the block is not wholly present. A block of length 0
    // is consumed and also gives 0.
    std::uint32_t ReadBlockPtr(const std::uint8_t** payload);

    // Gives the storage back (to the pool, or frees a private block) and
    // leaves the buffer empty with no storage. Safe to call more than once.
    void Release();

    std::uint8_t* Data() const { return data_; }
    std::uint64_t ReadPos() const { return readPos_; }
    std::uint64_t WritePos() const { return writePos_; }
    std::uint64_t Capacity() const { return capacity_; }
    std::uint64_t Unread() const { return writePos_ - readPos_; }
    bool IsExtendable() const { return extendable_; }
    bool IsPooled() const { return pooled_; }
    bool IsOwned() const { return owned_; }

    // Position changes that keep readPos <= writePos <= capacity; false (and
    // no change) for a position outside that range.
    bool SetReadPos(std::uint64_t pos);
    bool SetWritePos(std::uint64_t pos);
    // Forgets the content: both positions to 0.
    void Reset() { readPos_ = writePos_ = 0; }

private:
    void ReleaseStorage();

    std::uint8_t* data_ = nullptr;
    std::uint64_t readPos_ = 0;
    std::uint64_t writePos_ = 0;
    std::uint64_t capacity_ = 0;
    bool extendable_ = true;
    bool pooled_ = false;
    bool owned_ = false;
};
