/*
 * Decodes pictures through QImage and holds each as a pair: a straight ARGB bitmap, which PixelAt
 * and the filters read, and a premultiplied copy for drawing. The loading calls empty both before
 * they try anything, so a failed load leaves no old picture behind. Replacing the bitmap drops the
 * copy, and Cache has to be called afterwards to have one again.
 */
#include "surfaceapp/draw/src/CQDImage.h"

#include <QFile>
#include <QString>

#include <algorithm>
#include <utility>

#include "platform/KyProgramFolder.h"

const std::string& CQDImage::ImageFolder()
{
    static const std::string folder = KyGetProgramFolderPath();
    return folder;
}

CQDImage::CQDImage()
{
    (void)ImageFolder();
}

CQDImage::~CQDImage() = default;

namespace {

QImage Decoded(const QString& path, bool flip)
{
    if (!QFile::exists(path))
        return {};
    QImage image(path);
    if (image.isNull())
        return {};
    return flip ? image.mirrored(false, true) : image;
}

}  // namespace

bool CQDImage::Load(const std::string& name, bool flip)
{
    Clear();
    if (name.empty())
        return false;
    // The name is appended as it stands, so the folder's path has to end in a separator.
    QImage image = Decoded(QString::fromStdString(ImageFolder() + name), flip);
    if (image.isNull())
        image = Decoded(QStringLiteral(":/IMAGE/") + QString::fromStdString(name), flip);
    SetBitmap(std::move(image));
    return HasBitmap();
}

bool CQDImage::LoadFromFile(const std::string& path, bool flip)
{
    Clear();
    if (path.empty())
        return false;
    SetBitmap(Decoded(QString::fromStdString(path), flip));
    return HasBitmap();
}

bool CQDImage::CreateFromPixels(const uint32_t* pixels, uint32_t width, uint32_t height, uint32_t stride)
{
    Clear();
    // The size limits are tested before the stride, so width * 4 is at most 131068 and cannot
    // wrap. Rows are read as 32-bit words, hence a stride in multiples of 4: width 3 with stride
    // 16 copies 12 bytes and skips 4.
    if (pixels == nullptr || width == 0 || height == 0 || width > 0x7FFF || height > 0x7FFF || stride < width * 4 ||
        stride % 4 != 0)
        return false;
    QImage image(static_cast<int>(width), static_cast<int>(height), QImage::Format_ARGB32);
    if (image.isNull())
        return false;
    const uint8_t* row = reinterpret_cast<const uint8_t*>(pixels);
    for (uint32_t y = 0; y < height; ++y, row += stride) {
        const auto* from = reinterpret_cast<const uint32_t*>(row);
        auto* to = reinterpret_cast<uint32_t*>(image.scanLine(static_cast<int>(y)));
        std::copy(from, from + width, to);
    }
    bitmap_ = std::move(image);
    return true;
}

void CQDImage::SetBitmap(QImage bitmap)
{
    cached_ = QImage();
    // Leaves bitmap_ either null or in ARGB32, which the code reading scan lines as 32-bit words
    // relies on.
    if (!bitmap.isNull() && bitmap.format() != QImage::Format_ARGB32)
        bitmap.convertTo(QImage::Format_ARGB32);
    bitmap_ = std::move(bitmap);
}

void CQDImage::Clear()
{
    cached_ = QImage();
    bitmap_ = QImage();
}

uint32_t CQDImage::PixelAt(int x, int y) const
{
    if (!bitmap_.valid(x, y))
        return 0;
    return reinterpret_cast<const uint32_t*>(bitmap_.constScanLine(y))[x];
}

void CQDImage::Cache()
{
    cached_ = bitmap_.isNull() ? QImage() : bitmap_.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}
