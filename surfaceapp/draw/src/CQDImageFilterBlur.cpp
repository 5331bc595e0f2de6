/*
 * Blurs a picture with a weighted average, first along rows and then along columns, which costs
 * far less than visiting a full square of neighbours for each pixel. SetRadius prepares the
 * weights and their products, PrepareCanvas a cleared canvas, and BlurArea blurs the canvas's top
 * left part in place. Apply goes through these steps for a whole image. The canvas and the channel
 * planes are members reused between calls, so one filter object must not serve two threads at
 * once.
 */
#include "surfaceapp/draw/src/CQDImageFilterBlur.h"

#include <algorithm>
#include <utility>

#include "surfaceapp/draw/src/CQDImage.h"

CQDImageFilterBlur::CQDImageFilterBlur()
{
    SetRadius(kMinRadius);
}

void CQDImageFilterBlur::SetRadius(int radius)
{
    radius = std::clamp(radius, kMinRadius, kMaxRadius);
    if (radius == radius_)
        return;
    radius_ = radius;
    const int size = 2 * radius + 1;
    kernel_.assign(static_cast<size_t>(size), 0);
    // Weights fall with the square of the distance from the centre: radius 3 gives 0, 1, 4, 9, 4,
    // 1, 0. The two ends keep the 0 from assign.
    kernel_[static_cast<size_t>(radius)] = radius * radius;
    for (int d = 1; d < radius; ++d) {
        const int weight = (radius - d) * (radius - d);
        kernel_[static_cast<size_t>(radius + d)] = weight;
        kernel_[static_cast<size_t>(radius - d)] = weight;
    }
    // Holds each weight times each channel value from 0 to 255, so that Pass looks products up in
    // its inner loop. It has to be rebuilt together with kernel_.
    product_.assign(static_cast<size_t>(size) * 256, 0);
    for (int k = 0; k < size; ++k) {
        for (int j = 0; j < 256; ++j)
            product_[static_cast<size_t>(k) * 256 + static_cast<size_t>(j)] = kernel_[static_cast<size_t>(k)] * j;
    }
}

void CQDImageFilterBlur::PrepareCanvas(int width, int height)
{
    width = std::max(width, 1);
    height = std::max(height, 1);
    // A canvas that is large enough is kept, so it may be larger than asked for. Clearing all of
    // it removes what an earlier use left.
    if (canvas_.isNull() || canvas_.width() < width || canvas_.height() < height)
        canvas_ = QImage(width, height, QImage::Format_ARGB32);
    canvas_.fill(0u);
}

// Reads and writes must go to different planes, as later pixels still need their neighbours' old
// values.
void CQDImageFilterBlur::Pass(const std::vector<int>* in, std::vector<int>* out, int width, int height,
                              bool vertical) const
{
    const int size = 2 * radius_ + 1;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int along = vertical ? y : x;
            const int extent = vertical ? height : width;
            // Cuts the kernel to the part inside the area. With radius 3 at position 0 of 10, k
            // runs from 3 to 6 and the weights add up to 14 instead of 19; dividing by that sum
            // keeps the edges from fading.
            const int first = std::max(0, radius_ - along);
            const int last = std::min(size - 1, extent - 1 - along + radius_);
            int weights = 0;
            int sums[4] = {0, 0, 0, 0};
            for (int k = first; k <= last; ++k) {
                const int sx = vertical ? x : x - radius_ + k;
                const int sy = vertical ? y - radius_ + k : y;
                const size_t at = static_cast<size_t>(sy) * static_cast<size_t>(width) + static_cast<size_t>(sx);
                const int* row = &product_[static_cast<size_t>(k) * 256];
                for (int c = 0; c < 4; ++c)
                    sums[c] += row[in[c][at]];
                weights += kernel_[static_cast<size_t>(k)];
            }
            const size_t at = static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
            for (int c = 0; c < 4; ++c)
                out[c][at] = weights != 0 ? sums[c] / weights : 0;
        }
    }
}

void CQDImageFilterBlur::BlurArea(int width, int height)
{
    if (canvas_.isNull())
        return;
    width = std::clamp(width, 0, canvas_.width());
    height = std::clamp(height, 0, canvas_.height());
    if (width == 0 || height == 0)
        return;
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    for (int c = 0; c < 4; ++c) {
        planes_[c].resize(count);
        between_[c].resize(count);
    }
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(canvas_.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            const size_t at = static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
            // Plane 0 is alpha, then red, green and blue; the packing below uses the same shifts.
            for (int c = 0; c < 4; ++c)
                planes_[c][at] = static_cast<int>((row[x] >> (24 - 8 * c)) & 0xFFu);
        }
    }
    // The second pass writes back into planes_, where the result is then read. An average of
    // values up to 255 stays within 255, so packing needs no clamp.
    Pass(planes_, between_, width, height, false);
    Pass(between_, planes_, width, height, true);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(canvas_.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const size_t at = static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
            uint32_t pixel = 0;
            for (int c = 0; c < 4; ++c)
                pixel |= static_cast<uint32_t>(planes_[c][at]) << (24 - 8 * c);
            row[x] = pixel;
        }
    }
}

bool CQDImageFilterBlur::Apply(CQDImage& image)
{
    if (!image.HasBitmap())
        return false;
    const QImage& source = image.Bitmap();
    const int width = source.width() + 2 * radius_;
    const int height = source.height() + 2 * radius_;
    // Dropping the old canvas forces one of exactly this size; a larger one kept from before would
    // end up in the image.
    canvas_ = QImage();
    PrepareCanvas(width, height);
    for (int y = 0; y < source.height(); ++y) {
        const auto* from = reinterpret_cast<const uint32_t*>(source.constScanLine(y));
        // The picture sits radius_ pixels in from each side, leaving the blur room to spread: 10 x
        // 10 with radius 3 becomes 16 x 16.
        auto* to = reinterpret_cast<uint32_t*>(canvas_.scanLine(y + radius_)) + radius_;
        std::copy(from, from + source.width(), to);
    }
    BlurArea(width, height);
    // The image takes the canvas; the next use makes a new one.
    image.SetBitmap(std::exchange(canvas_, QImage()));
    return true;
}
