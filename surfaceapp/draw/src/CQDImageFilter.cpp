/*
 * Runs an image's ARGB words one by one through a filter's FilterPixel and puts the result in
 * place of the old picture. Apply does the walking, so a filter of this kind only has to map one
 * word to another.
 */
#include "surfaceapp/draw/src/CQDImageFilter.h"

#include <QImage>

#include <utility>

#include "surfaceapp/draw/src/CQDImage.h"

CQDImageFilter::~CQDImageFilter() = default;

bool CQDPixelFilter::Apply(CQDImage& image)
{
    if (!image.HasBitmap())
        return false;
    // The source is a reference to the image's own bitmap, so the result is built apart and handed
    // over last. SetBitmap also drops the drawing copy, which the caller has to make again.
    const QImage& source = image.Bitmap();
    QImage result(source.width(), source.height(), QImage::Format_ARGB32);
    for (int y = 0; y < source.height(); ++y) {
        const auto* from = reinterpret_cast<const uint32_t*>(source.constScanLine(y));
        auto* to = reinterpret_cast<uint32_t*>(result.scanLine(y));
        for (int x = 0; x < source.width(); ++x)
            to[x] = FilterPixel(from[x]);
    }
    image.SetBitmap(std::move(result));
    return true;
}

uint32_t CQDImageFilterIconify::FilterPixel(uint32_t argb)
{
    // The product is cut to a whole number: threshold 0.5 gives 127, so a channel of 127 still
    // counts as dark and 128 does not.
    const uint32_t limit = static_cast<uint32_t>(threshold_ * 255.0f);
    if ((argb >> 24) == 0)
        return kTransparentWhite;
    const uint32_t red = (argb >> 16) & 0xFF;
    const uint32_t green = (argb >> 8) & 0xFF;
    const uint32_t blue = argb & 0xFF;
    if (red <= limit || green <= limit || blue <= limit)
        return colour_;
    return kTransparentWhite;
}

bool IconifyImage(CQDImage& image, uint32_t colour, float threshold)
{
    CQDImageFilterIconify filter(colour, threshold);
    return filter.Apply(image);
}

uint32_t CQDImageFilterBrightenAlphaOnly::FilterPixel(uint32_t argb)
{
    // The alpha's share lost is k * (1 - luminance). At factor 0.5, k is 0.4: opaque black falls
    // to an alpha of about 153, while white stays near 255. The colour bits pass through
    // unchanged.
    const float k = factor_ * 0.8f;
    const float alpha = static_cast<float>(argb >> 24) / 255.0f;
    const float luminance = 0.2126f * static_cast<float>((argb >> 16) & 0xFF) / 255.0f +
                            0.7152f * static_cast<float>((argb >> 8) & 0xFF) / 255.0f +
                            0.0722f * static_cast<float>(argb & 0xFF) / 255.0f;
    const float result = alpha * (k * luminance + 1.0f - k);
    const auto scaled = static_cast<int32_t>(result * 255.0f);
    return (static_cast<uint32_t>(scaled) & 0xFFu) << 24 | (argb & 0x00FFFFFFu);
}
