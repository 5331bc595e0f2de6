#include "surfaceapp/draw/CQDPixelIterator.h"

#include <algorithm>

namespace {

// Wider than any picture: a stride of four bytes a pixel would overflow.
constexpr uint32_t kMaxSourceWidth = 1u << 24;

bool Readable(const uint8_t* base, uint32_t width)
{
    return base != nullptr && width <= kMaxSourceWidth;
}

}  // namespace

CQDPixelIterator::CQDPixelIterator(const uint8_t* base, uint32_t width, uint32_t height)
    : base_(base),
      sourceWidth_(Readable(base, width) ? width : 0),
      sourceHeight_(Readable(base, width) ? height : 0),
      stride_(sourceWidth_ * 4)
{}

CQDPixelIterator::~CQDPixelIterator() = default;

void CQDPixelIterator::BeginCommon(int64_t x, int64_t y, int64_t width, int64_t height, uint32_t originX,
                                   uint32_t originY)
{
    bytesInChunk_ = 0;
    rowsInChunk_ = 0;
    rowsLeft_ = 0;
    width_ = 0;
    if (x > sourceWidth_ || y > sourceHeight_)
        return;
    width = std::clamp<int64_t>(width, 0, sourceWidth_ - x);
    height = std::clamp<int64_t>(height, 0, sourceHeight_ - y);
    x_ = originX != kNoOrigin ? originX : static_cast<uint32_t>(x);
    y_ = originY != kNoOrigin ? originY : static_cast<uint32_t>(y);
    row_ = y;
    column_ = static_cast<uint32_t>(x);
    width_ = static_cast<uint32_t>(width);
    rowsLeft_ = height;
}

bool CQDPixelIterator::StartChunk()
{
    bytesInChunk_ = 0;
    if (rowsLeft_ <= 0 || width_ == 0 || rowsPerChunk_ == 0)
        return false;
    y_ += rowsInChunk_;
    rowsInChunk_ = 0;
    return true;
}

const uint8_t* CQDPixelIterator::PixelOf(int64_t row, uint32_t column) const
{
    if (row < 0 || row >= sourceHeight_)
        return nullptr;
    return base_ + static_cast<size_t>(row) * stride_ + (static_cast<size_t>(column_) + column) * 4;
}

void CQDPixelIterator565::Begin(uint32_t x, uint32_t y, uint32_t width, uint32_t height, uint32_t originX,
                                uint32_t originY)
{
    BeginCommon(x, y, width, height, originX, originY);
    width_ = std::min(width_, kCapacity / 2);
    rowsPerChunk_ = width_ == 0 ? 0 : kCapacity / (width_ * 2);
}

bool CQDPixelIterator565::NextChunk()
{
    if (!StartChunk())
        return false;
    uint8_t* out = buffer_.data();
    while (rowsInChunk_ < rowsPerChunk_ && rowsLeft_ > 0) {
        const uint8_t* pixel = PixelOf(row_, 0);
        for (uint32_t i = 0; i < width_; ++i, pixel += 4) {
            const uint8_t blue = pixel[0];
            const uint8_t green = pixel[1];
            const uint8_t red = pixel[2];
            *out++ = static_cast<uint8_t>((red & 0xF8) | (green >> 5));
            *out++ = static_cast<uint8_t>(((green & 0x1C) << 3) | (blue >> 3));
        }
        ++row_;
        --rowsLeft_;
        ++rowsInChunk_;
    }
    bytesInChunk_ = width_ * rowsInChunk_ * 2;
    return true;
}

void CQDPixelIteratorMono::Begin(uint32_t x, uint32_t y, uint32_t width, uint32_t height, uint32_t originX,
                                 uint32_t originY)
{
    BeginCommon(x, y, width, height, originX, originY);
    bytesPerRow_ = (width_ + 7) / 8;
    if (bytesPerRow_ > kCapacity) {
        bytesPerRow_ = kCapacity;
        width_ = kCapacity * 8;
    }
    rowsPerChunk_ = bytesPerRow_ == 0 ? 0 : kCapacity / bytesPerRow_;
}

bool CQDPixelIteratorMono::NextChunk()
{
    if (!StartChunk())
        return false;
    uint8_t* out = buffer_.data();
    uint32_t bit = 0;
    uint8_t byte = 0;
    while (rowsInChunk_ < rowsPerChunk_ && rowsLeft_ > 0) {
        const uint8_t* pixel = PixelOf(row_, 0);
        for (uint32_t i = 0; i < width_; ++i, pixel += 4) {
            if ((pixel[0] | pixel[1] | pixel[2]) != 0)
                byte = static_cast<uint8_t>(byte | (1u << bit));
            if (++bit == 8) {
                *out++ = byte;
                byte = 0;
                bit = 0;
            }
        }
        ++row_;
        --rowsLeft_;
        ++rowsInChunk_;
    }
    if (bit != 0)
        *out++ = byte;
    bytesInChunk_ = static_cast<uint32_t>(out - buffer_.data());
    return true;
}

void CQDPixelIteratorMonoHW1::Begin(uint32_t x, uint32_t y, uint32_t width, uint32_t height, uint32_t originX,
                                    uint32_t originY)
{
    const uint32_t pad = (originY != kNoOrigin ? originY : y) & 7u;
    const int64_t padded = (static_cast<int64_t>(height) + pad + 7) / 8 * 8;
    const uint32_t reportedY = originY != kNoOrigin ? originY - pad : kNoOrigin;
    const int64_t top = static_cast<int64_t>(y) - pad;
    BeginCommon(x, top, width, padded, originX, reportedY);
    // The common part cut the height at the picture's bottom; the last band
    // still takes its 8 rows, those below the picture unlit.
    rowsLeft_ = (rowsLeft_ + 7) / 8 * 8;
    width_ = std::min(width_, kCapacity);
    rowsPerChunk_ = width_ == 0 ? 0 : kCapacity / width_ * 8;
}

bool CQDPixelIteratorMonoHW1::NextChunk()
{
    if (!StartChunk())
        return false;
    uint8_t* out = buffer_.data();
    while (rowsInChunk_ < rowsPerChunk_ && rowsLeft_ > 0) {
        std::fill(out, out + width_, uint8_t{0});
        for (uint32_t k = 0; k < 8; ++k) {
            const uint8_t* pixel = PixelOf(row_ + k, 0);
            if (pixel == nullptr)
                continue;
            for (uint32_t i = 0; i < width_; ++i, pixel += 4)
                out[i] = static_cast<uint8_t>(out[i] | ((pixel[0] & 1u) << k));
        }
        out += width_;
        row_ += 8;
        rowsLeft_ -= 8;
        rowsInChunk_ += 8;
    }
    bytesInChunk_ = width_ * (rowsInChunk_ / 8);
    return true;
}
