// CQDImageFilter: what rebuilds an image pixel by pixel, and the filters
// that map each pixel on its own: iconify (dark parts take one colour, the
// rest turns transparent), brighten (dark and middle tones lifted through
// hue, saturation and value) and brighten of the alpha alone.
#pragma once

#include <cstdint>

class CQDImage;

class CQDImageFilter {
public:
    virtual ~CQDImageFilter();
    // Replaces the image's picture with the filtered one; false, with the
    // image unchanged, when it has none.
    virtual bool Apply(CQDImage& image) = 0;
};

// Each pixel of an image through a function of its ARGB word.
class CQDPixelFilter : public CQDImageFilter {
public:
    bool Apply(CQDImage& image) override;
    virtual uint32_t FilterPixel(uint32_t argb) = 0;
};

class CQDImageFilterIconify : public CQDPixelFilter {
public:
    static constexpr uint32_t kTransparentWhite = 0x00FFFFFFu;
    // Threshold from 0 to 1.
    CQDImageFilterIconify(uint32_t colour, float threshold) : colour_(colour), threshold_(threshold) {}
    // Transparent pixels and those with every colour channel above the
    // threshold become transparent white, the others the colour.
    uint32_t FilterPixel(uint32_t argb) override;

private:
    uint32_t colour_ = 0xFF000000u;
    float threshold_ = 0;
};

// Makes an iconify filter for the one call.
bool IconifyImage(CQDImage& image, uint32_t colour, float threshold);

// A pixel filter of one strength.
class CQDFactorFilter : public CQDPixelFilter {
public:
    explicit CQDFactorFilter(float factor) : factor_(factor) {}
    void SetFactor(float factor) { factor_ = factor; }
    float GetFactor() const { return factor_; }

protected:
    float factor_ = 0;
};

class CQDImageFilterBrighten : public CQDFactorFilter {
public:
    using CQDFactorFilter::CQDFactorFilter;
    uint32_t FilterPixel(uint32_t argb) override;
};

class CQDImageFilterBrightenAlphaOnly : public CQDFactorFilter {
public:
    using CQDFactorFilter::CQDFactorFilter;
    // Dark pixels grow more transparent, bright ones keep their alpha.
    uint32_t FilterPixel(uint32_t argb) override;
};
