#include "protocol/core/CIFFHelper.h"

#include <algorithm>
#include <cstring>

namespace {

int32_t Clamp(int64_t position, int32_t high)
{
    return static_cast<int32_t>(std::clamp<int64_t>(position, 0, high));
}

// The position a seek reaches from the start (origin 0), from end (1) or
// from position (2), kept within 0 to high.
int32_t SeekTarget(int32_t origin, int32_t offset, int32_t position, int32_t end, int32_t high)
{
    int64_t target = offset;
    if (origin == 1)
        target = int64_t{end} + offset;
    else if (origin == 2)
        target = int64_t{position} + offset;
    return Clamp(target, high);
}

// Copies up to n bytes from position on, stopping at end, and moves past them.
int32_t ReadFrom(const uint8_t* bytes, int32_t end, int32_t& position, void* destination, int32_t n)
{
    const int32_t count = std::clamp(n, 0, end - position);
    if (count > 0)
        std::memcpy(destination, bytes + position, static_cast<size_t>(count));
    position += count;
    return count;
}

}  // namespace

CIFFHelper::CStreamMem::CStreamMem(void* buffer, int32_t length)
    : buffer_(static_cast<uint8_t*>(buffer)), length_(std::max<int32_t>(length, 0))
{}

int32_t CIFFHelper::CStreamMem::Read(void* destination, int32_t n)
{
    return ReadFrom(buffer_, length_, position_, destination, n);
}

int32_t CIFFHelper::CStreamMem::Write(const void* source, int32_t n)
{
    const int32_t count = std::clamp(n, 0, length_ - position_);
    if (count > 0)
        std::memcpy(buffer_ + position_, source, static_cast<size_t>(count));
    position_ += count;
    return count;
}

int32_t CIFFHelper::CStreamMem::Seek(int32_t origin, int32_t offset)
{
    position_ = SeekTarget(origin, offset, position_, length_, length_);
    return position_;
}

CIFFHelper::CStreamVector::CStreamVector(std::vector<uint8_t>& bytes)
    : bytes_(bytes), end_(static_cast<int32_t>(std::min<size_t>(bytes.size(), INT32_MAX)))
{}

CIFFHelper::CStreamVector::~CStreamVector()
{
    bytes_.resize(static_cast<size_t>(end_));
}

int32_t CIFFHelper::CStreamVector::Read(void* destination, int32_t n)
{
    return ReadFrom(bytes_.data(), end_, position_, destination, n);
}

int32_t CIFFHelper::CStreamVector::Write(const void* source, int32_t n)
{
    const int32_t count = std::clamp(n, 0, INT32_MAX - position_);
    if (count == 0)
        return 0;
    const int32_t next = position_ + count;
    // Grown by at least half at a time, so that most writes only copy.
    if (static_cast<size_t>(next) > bytes_.size())
        bytes_.resize(std::max({static_cast<size_t>(next), bytes_.size() + bytes_.size() / 2, size_t{256}}));
    std::memcpy(bytes_.data() + position_, source, static_cast<size_t>(count));
    position_ = next;
    highWater_ = std::max(highWater_, next);
    end_ = std::max(end_, next);
    return count;
}

int32_t CIFFHelper::CStreamVector::Seek(int32_t origin, int32_t offset)
{
    position_ = SeekTarget(origin, offset, position_, end_, end_);
    return position_;
}

int32_t CIFFHelper::CStreamCalcSize::Advance(int32_t n)
{
    position_ = Clamp(int64_t{position_} + std::max(n, 0), INT32_MAX);
    highWater_ = std::max(highWater_, position_);
    return position_;
}

int32_t CIFFHelper::CStreamCalcSize::Read(void*, int32_t n)
{
    return Advance(n);
}

int32_t CIFFHelper::CStreamCalcSize::Write(const void*, int32_t n)
{
    return Advance(n);
}

int32_t CIFFHelper::CStreamCalcSize::Seek(int32_t origin, int32_t offset)
{
    position_ = SeekTarget(origin, offset, position_, highWater_, INT32_MAX);
    highWater_ = std::max(highWater_, position_);
    return highWater_;
}

// The scratch room of ReadWString is made by the first text read: most
// helpers write, or read no text.
CIFFHelper::CIFFHelper(CStream& stream) : stream_(stream) {}

CIFFHelper::~CIFFHelper() = default;

int32_t CIFFHelper::Remaining()
{
    const int32_t at = stream_.Tell();
    const int32_t end = stream_.Seek(1, 0);
    stream_.Seek(0, at);
    return end > at ? end - at : 0;
}

void CIFFHelper::WriteRaw32(uint32_t value)
{
    const uint8_t bytes[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                              static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
    stream_.Write(bytes, 4);
}

void CIFFHelper::BeginChunk(uint32_t id, uint32_t size)
{
    WriteRaw32(id);
    const int32_t sizePosition = stream_.Tell();
    WriteRaw32(size);
    if (depth_ >= kMaxDepth) {
        failed_ = true;
        return;
    }
    sizePositions_[depth_] = sizePosition;
    patchFlags_[depth_] = size == kPatchSize;
    ++depth_;
}

void CIFFHelper::WriteIntChunk(uint32_t id, int32_t value, uint32_t size)
{
    BeginChunk(id, size);
    WriteInt(value);
}

void CIFFHelper::EndChunk()
{
    if (depth_ == 0)
        return;
    const int32_t end = stream_.Tell();
    --depth_;
    if (patchFlags_[depth_]) {
        const int32_t sizePosition = sizePositions_[depth_];
        stream_.Seek(0, sizePosition);
        WriteRaw32(static_cast<uint32_t>(end - sizePosition - 4));
        stream_.Seek(0, end);
    }
    if ((end & 1) != 0) {
        const uint8_t pad = 0;
        stream_.Write(&pad, 1);
    }
}

void CIFFHelper::WriteInt(int32_t value)
{
    WriteRaw32(static_cast<uint32_t>(value));
}

void CIFFHelper::WriteFloat(float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    WriteRaw32(bits);
}

void CIFFHelper::WriteShort(int32_t value)
{
    const uint8_t bytes[2] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)};
    stream_.Write(bytes, 2);
}

void CIFFHelper::WriteWString(const tString& text)
{
    WriteInt(static_cast<int32_t>(text.size()));
    uint8_t bytes[512];
    size_t done = 0;
    while (done < text.size()) {
        const size_t units = std::min(text.size() - done, sizeof bytes / 2);
        for (size_t i = 0; i < units; ++i) {
            bytes[2 * i] = static_cast<uint8_t>(text[done + i]);
            bytes[2 * i + 1] = static_cast<uint8_t>(text[done + i] >> 8);
        }
        stream_.Write(bytes, static_cast<int32_t>(2 * units));
        done += units;
    }
}

bool CIFFHelper::ReadExactly(void* destination, int32_t n)
{
    if (failed_ || stream_.Read(destination, n) != n) {
        failed_ = true;
        return false;
    }
    return true;
}

void CIFFHelper::ReadChunkHeader(ChunkHeader& header)
{
    header.id = ReadInt();
    header.size = ReadInt();
    header.dataStart = stream_.Tell();
    const auto id = static_cast<uint32_t>(header.id);
    header.formType = id == kListId || id == kRiffId ? ReadInt() : 0;
}

int32_t CIFFHelper::ReadInt()
{
    uint8_t bytes[4];
    if (!ReadExactly(bytes, 4))
        return 0;
    return static_cast<int32_t>(uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 |
                                uint32_t{bytes[3]} << 24);
}

float CIFFHelper::ReadFloat()
{
    const auto bits = static_cast<uint32_t>(ReadInt());
    float value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

int32_t CIFFHelper::ReadShort()
{
    uint8_t bytes[2];
    if (!ReadExactly(bytes, 2))
        return 0;
    return static_cast<int32_t>(uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8);
}

tString CIFFHelper::ReadWString()
{
    const int32_t count = ReadInt();
    if (count <= 0 || failed_)
        return {};
    // Read piece by piece, so that a count past the end of the stream takes
    // no more memory than the stream holds.
    constexpr int32_t kPiece = 4096;
    uint8_t bytes[2 * kPiece];
    size_t units = 0;
    while (static_cast<int32_t>(units) < count) {
        const int32_t piece = std::min(kPiece, count - static_cast<int32_t>(units));
        if (!ReadExactly(bytes, 2 * piece))
            return {};
        if (scratch_.size() < units + static_cast<size_t>(piece) + 1)
            scratch_.resize(std::max(scratch_.size() * 2, units + static_cast<size_t>(piece) + 1));
        for (int32_t i = 0; i < piece; ++i)
            scratch_[units + static_cast<size_t>(i)] =
                static_cast<char16_t>(bytes[2 * i] | (static_cast<uint16_t>(bytes[2 * i + 1]) << 8));
        units += static_cast<size_t>(piece);
    }
    scratch_[units] = 0;
    const auto* text = scratch_.data();
    return tString(text, std::char_traits<char16_t>::length(text));
}
