// CQDPixelIterator: walks a rectangle of a 32-bit picture (bytes B, G, R, A,
// rows top-down, stride width x 4) and converts it, chunk by chunk, into a
// unit display's pixel format in one buffer of kCapacity bytes; each chunk
// holds whole rows (whole bands of 8 rows for the column-packed format).
#pragma once

#include <array>
#include <cstdint>

class CQDPixelIterator {
public:
    static constexpr uint32_t kCapacity = 2800;
    // An origin of this value: the source position is reported.
    static constexpr uint32_t kNoOrigin = 0xFFFFFFFFu;

    // The picture must outlive the reader's walks.
    CQDPixelIterator(const uint8_t* base, uint32_t width, uint32_t height);
    virtual ~CQDPixelIterator();
    CQDPixelIterator(const CQDPixelIterator&) = delete;
    CQDPixelIterator& operator=(const CQDPixelIterator&) = delete;

    // Sets up a walk of the rectangle, clipped to the picture; a start
    // outside it gives no chunks. The chunks report the origin, or the
    // source position without one.
    virtual void Begin(uint32_t x, uint32_t y, uint32_t width, uint32_t height, uint32_t originX, uint32_t originY) = 0;
    virtual void End() {}
    // Fills the buffer with the next chunk; false when nothing is left.
    virtual bool NextChunk() = 0;

    uint32_t GetWidth() const { return width_; }
    uint32_t GetRows() const { return rowsInChunk_; }
    uint32_t GetX() const { return x_; }
    uint32_t GetY() const { return y_; }
    const uint8_t* GetBuffer() const { return buffer_.data(); }
    uint32_t GetByteCount() const { return bytesInChunk_; }

protected:
    // The common set-up of a walk (y may lie above the picture for a
    // widened band: such rows read as unlit).
    void BeginCommon(int64_t x, int64_t y, int64_t width, int64_t height, uint32_t originX, uint32_t originY);
    // The common start of a chunk: false when nothing is left; else the
    // reported y has moved past the previous chunk.
    bool StartChunk();
    // The pixel at column column of the walk in source row row; null
    // outside the picture.
    const uint8_t* PixelOf(int64_t row, uint32_t column) const;

    std::array<uint8_t, kCapacity> buffer_{};
    uint32_t bytesInChunk_ = 0;
    uint32_t x_ = 0;
    uint32_t y_ = 0;
    uint32_t width_ = 0;
    uint32_t rowsInChunk_ = 0;
    int64_t rowsLeft_ = 0;
    uint32_t rowsPerChunk_ = 0;
    // The next source row to read and the walk's first column.
    int64_t row_ = 0;
    uint32_t column_ = 0;

private:
    const uint8_t* base_;
    uint32_t sourceWidth_;
    uint32_t sourceHeight_;
    uint32_t stride_;
};

// Display type 2: RGB565, two bytes a pixel with the high byte first, rows
// of at most 1400 pixels.
class CQDPixelIterator565 : public CQDPixelIterator {
public:
    using CQDPixelIterator::CQDPixelIterator;
    void Begin(uint32_t x, uint32_t y, uint32_t width, uint32_t height, uint32_t originX, uint32_t originY) override;
    bool NextChunk() override;
};

// Display type 0: one bit a pixel (lit when any colour byte is not 0), one
// stream over the chunk's rows from bit 0 of each byte, rows unpadded.
class CQDPixelIteratorMono : public CQDPixelIterator {
public:
    using CQDPixelIterator::CQDPixelIterator;
    void Begin(uint32_t x, uint32_t y, uint32_t width, uint32_t height, uint32_t originX, uint32_t originY) override;
    bool NextChunk() override;

private:
    uint32_t bytesPerRow_ = 0;
};

// Display type 1: bands of 8 rows, one byte a column with the top row in
// bit 0 (the lowest bit of the blue byte); the rectangle widens to whole
// bands and rows outside the picture read as unlit.
class CQDPixelIteratorMonoHW1 : public CQDPixelIterator {
public:
    using CQDPixelIterator::CQDPixelIterator;
    void Begin(uint32_t x, uint32_t y, uint32_t width, uint32_t height, uint32_t originX, uint32_t originY) override;
    bool NextChunk() override;
};
