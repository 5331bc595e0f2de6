// CIFFHelper: writer and reader of the library's chunked byte format (nested
// chunks of a 32-bit id and a 32-bit size, list chunks with a form type, bare
// little-endian values inside), over a memory stream, a growing one or a
// size-counting one. Writers into a buffer of their own write once into a
// CStreamVector; writers into a fixed buffer run the same routine twice: over
// a CStreamCalcSize to learn the size, then over a CStreamMem on it.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/TString.h"

class CIFFHelper {
public:
    // An abstract byte stream: the CIFFHelper reads and writes through it.
    class CStream {
    public:
        virtual ~CStream() = default;
        // Copies up to n bytes out of the stream; the count copied.
        virtual int32_t Read(void* destination, int32_t n) = 0;
        // Copies up to n bytes into the stream; CStreamMem answers the count
        // copied, CStreamCalcSize the new position.
        virtual int32_t Write(const void* source, int32_t n) = 0;
        virtual int32_t Tell() = 0;
        // Origin 0: from the start, 1: from the end, 2: from the position.
        virtual int32_t Seek(int32_t origin, int32_t offset) = 0;
    };

    // A stream over the caller's fixed buffer; never grows it, never frees
    // it. Reads and writes stop at its end.
    class CStreamMem : public CStream {
    public:
        CStreamMem(void* buffer, int32_t length);
        int32_t Read(void* destination, int32_t n) override;
        int32_t Write(const void* source, int32_t n) override;
        int32_t Tell() override { return position_; }
        int32_t Seek(int32_t origin, int32_t offset) override;

    private:
        uint8_t* buffer_;
        int32_t length_;
        int32_t position_ = 0;
    };

    // A stream over the caller's vector from its start: writes overwrite
    // what it holds and grow it past its end, in steps that leave room for
    // the next writes. Reads and seeks stop at its end (its first size or
    // the end of the writes past it); when the stream ends, the vector is
    // cut back to that end.
    class CStreamVector : public CStream {
    public:
        explicit CStreamVector(std::vector<uint8_t>& bytes);
        ~CStreamVector() override;
        CStreamVector(const CStreamVector&) = delete;
        CStreamVector& operator=(const CStreamVector&) = delete;
        int32_t Read(void* destination, int32_t n) override;
        int32_t Write(const void* source, int32_t n) override;
        int32_t Tell() override { return position_; }
        int32_t Seek(int32_t origin, int32_t offset) override;
        // The end of what was written.
        int32_t HighWaterMark() const { return highWater_; }

    private:
        std::vector<uint8_t>& bytes_;
        int32_t end_;
        int32_t position_ = 0;
        int32_t highWater_ = 0;
    };

    // A stream that stores nothing and measures: its high-water mark is the
    // size of what a writing pass produced.
    class CStreamCalcSize : public CStream {
    public:
        int32_t Read(void* destination, int32_t n) override;
        int32_t Write(const void* source, int32_t n) override;
        int32_t Tell() override { return position_; }
        int32_t Seek(int32_t origin, int32_t offset) override;
        int32_t HighWaterMark() const { return highWater_; }

    private:
        int32_t Advance(int32_t n);
        int32_t position_ = 0;
        int32_t highWater_ = 0;
    };

    // What ReadChunkHeader found; formType is 0 for a plain chunk, dataStart
    // the position just after the size field.
    struct ChunkHeader {
        int32_t id = 0;
        int32_t size = 0;
        int32_t formType = 0;
        int32_t dataStart = 0;
    };

    // The list chunk id ("TSIL" on the stream) and the second list-type id
    // ("FFIR"), which readers accept and no writer emits.
    static constexpr uint32_t kListId = 0x4C495354;
    static constexpr uint32_t kRiffId = 0x52494646;
    // BeginChunk's size for "patch it when the chunk is closed".
    static constexpr uint32_t kPatchSize = 0xFFFFFFFF;
    static constexpr int kMaxDepth = 100;

    explicit CIFFHelper(CStream& stream);
    virtual ~CIFFHelper();
    CIFFHelper(const CIFFHelper&) = delete;
    CIFFHelper& operator=(const CIFFHelper&) = delete;

    // Writing.
    void BeginChunk(uint32_t id, uint32_t size);
    void WriteIntChunk(uint32_t id, int32_t value, uint32_t size);
    void EndChunk();
    void WriteInt(int32_t value);
    void WriteFloat(float value);
    void WriteShort(int32_t value);
    void WriteWString(const tString& text);

    // Reading. A read that finds the stream short reads what is there, gives
    // 0 (or the empty text) and marks the helper failed; once failed, every
    // later read gives 0 without touching the stream. A string read takes
    // memory only for units the stream actually holds.
    void ReadChunkHeader(ChunkHeader& header);
    int32_t ReadInt();
    float ReadFloat();
    int32_t ReadShort();
    tString ReadWString();

    // True once a read ran past the end of the stream, or more than
    // kMaxDepth chunks were opened.
    bool Failed() const { return failed_; }
    int32_t Tell() { return stream_.Tell(); }
    // The bytes between the position and the stream's end.
    int32_t Remaining();
    int32_t Depth() const { return depth_; }

private:
    bool ReadExactly(void* destination, int32_t n);
    void WriteRaw32(uint32_t value);

    CStream& stream_;
    int32_t sizePositions_[kMaxDepth] = {};
    bool patchFlags_[kMaxDepth] = {};
    int32_t depth_ = 0;
    std::vector<char16_t> scratch_;
    bool failed_ = false;
};
