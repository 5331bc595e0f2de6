// CQDImage: the drawing kit's picture, loaded from a PNG file in the
// program's folder or, failing that, from the program's "IMAGE" resources
// (the Qt resources under ":/IMAGE/"); its pixels are straight ARGB, as the
// filters read them, with a premultiplied copy made for drawing.
#pragma once

#include <QImage>

#include <cstdint>
#include <string>

class CQDImage {
public:
    CQDImage();
    ~CQDImage();
    CQDImage(const CQDImage&) = delete;
    CQDImage& operator=(const CQDImage&) = delete;

    // The file name in the program's folder, else the resource of that
    // name; flipped top to bottom when flip is true. False, with the image
    // empty, when neither gives a picture.
    bool Load(const std::string& name, bool flip);
    // The file at path alone.
    bool LoadFromFile(const std::string& path, bool flip);
    // A copy of width x height words 0xAARRGGBB, stride bytes a row; false,
    // with the image empty, for a size without pixels or a short stride.
    bool CreateFromPixels(const uint32_t* pixels, uint32_t width, uint32_t height, uint32_t stride);
    // Takes a picture (converted to straight ARGB); an empty one clears.
    void SetBitmap(QImage bitmap);
    void Clear();

    bool HasBitmap() const { return !bitmap_.isNull(); }
    uint32_t GetWidth() const { return static_cast<uint32_t>(bitmap_.width()); }
    uint32_t GetHeight() const { return static_cast<uint32_t>(bitmap_.height()); }
    // Straight ARGB32; null when empty.
    const QImage& Bitmap() const { return bitmap_; }
    // The pixel at (x, y) as ARGB; 0 outside.
    uint32_t PixelAt(int x, int y) const;

    // The premultiplied copy a context draws; made again after a change.
    void Cache();
    bool IsCached() const { return !cached_.isNull(); }
    const QImage& Cached() const { return cached_; }

    // The folder the images are loaded from: the program's, recorded when
    // the first image is made.
    static const std::string& ImageFolder();

private:
    QImage bitmap_;
    QImage cached_;
};
