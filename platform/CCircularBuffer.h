// CCircularBuffer: a single-writer, single-reader ring of fixed-size elements
// in one block of memory (a 64-byte header, then capacity + 1 slots). Neither
// side takes a lock: each publishes its own offset with release ordering.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

class CCircularBuffer {
public:
    using AllocateFn = void* (*)(size_t bytes);
    using FreeFn = void (*)(void* memory);
    using CopyFn = void* (*)(void* destination, const void* source, size_t bytes);

    // Status codes of Write and Read.
    static constexpr uint8_t kOk = 0;
    static constexpr uint8_t kFull = 2;
    static constexpr uint8_t kNoBlock = 4;

    CCircularBuffer(uint32_t elementSize, uint32_t capacity, AllocateFn allocate, FreeFn free, CopyFn copy);
    virtual ~CCircularBuffer();

    CCircularBuffer(const CCircularBuffer&) = delete;
    CCircularBuffer& operator=(const CCircularBuffer&) = delete;

    // Copies up to count elements in; count becomes the number written.
    uint8_t Write(const void* source, uint32_t& count);
    // Copies up to count elements out and consumes them; count becomes the number read.
    uint8_t Read(void* destination, uint32_t& count);
    // Copies up to count elements from offset elements on without consuming
    // them (reader side only); count becomes the number copied.
    uint8_t Peek(uint32_t offset, void* destination, uint32_t& count) const;
    // With partial writes on, a write into a full ring stores what fits and
    // reports kOk (count tells how much); off (the default) it reports kFull.
    void SetPartialWrites(bool on);
    // Elements held now.
    uint32_t GetCount() const;
    // Elements that can still be written now (only grows while the writer is idle).
    uint32_t GetFree() const;

    bool HasBlock() const { return m_block != nullptr; }
    uint32_t GetCapacity() const;
    uint8_t GetFirstError() const;
    uint8_t GetLastStatus() const;

private:
    struct Header {
        uint32_t elementSize;
        uint32_t capacity;
        uint32_t firstSlot;
        uint32_t lastSlot;
        std::atomic<uint32_t> readOffset;
        std::atomic<uint32_t> writeOffset;
        AllocateFn allocate;
        FreeFn free;
        CopyFn copy;
        uint8_t flags;  // bit 0: the block belongs to the ring; bit 1: partial writes are not an error
        // Written by the writer, read by either side. They publish no data,
        // so relaxed loads and stores are enough; atomic so that a reader
        // never sees a torn or stale-by-race value.
        std::atomic<uint8_t> firstError;
        std::atomic<uint8_t> lastStatus;
    };
    static constexpr uint8_t kPartialWrites = 2;
    static constexpr uint32_t kHeaderBytes = 64;
    static_assert(sizeof(Header) <= kHeaderBytes);
    static_assert(std::atomic<uint32_t>::is_always_lock_free);
    static_assert(std::atomic<uint8_t>::is_always_lock_free);

    uint8_t* Bytes() const { return reinterpret_cast<uint8_t*>(m_block); }
    uint32_t Count(uint32_t read, uint32_t write) const;
    void Copy(void* destination, const void* source, uint32_t bytes) const;
    uint8_t Record(uint8_t status);
    // Hands bytes from offset on to piece(slot, length) in at most two
    // contiguous pieces (up to the last slot, then from the first slot);
    // returns the offset after them.
    template <typename Piece>
    uint32_t Walk(uint32_t offset, uint32_t bytes, Piece piece) const
    {
        const Header& h = *m_block;
        while (bytes > 0) {
            const uint32_t run = h.lastSlot + h.elementSize - offset;
            const uint32_t length = bytes < run ? bytes : run;
            piece(Bytes() + offset, length);
            bytes -= length;
            offset += length;
            if (offset > h.lastSlot)
                offset = h.firstSlot;
        }
        return offset;
    }

    Header* m_block = nullptr;
};
