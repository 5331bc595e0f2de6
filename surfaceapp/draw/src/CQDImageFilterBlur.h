// CQDImageFilterBlur: a separable blur of radius 1 to 248 with weights
// (r - d) squared at distance d, over a canvas of straight ARGB pixels that
// it keeps while large enough; an image it blurs grows by the radius on
// every side. The graphics context draws glow text on its canvas.
#pragma once

#include <QImage>

#include <cstdint>
#include <vector>

#include "surfaceapp/draw/src/CQDImageFilter.h"

class CQDImageFilterBlur : public CQDImageFilter {
public:
    static constexpr int kMinRadius = 1;
    static constexpr int kMaxRadius = 248;

    CQDImageFilterBlur();
    // Clamped to kMinRadius to kMaxRadius; radius 1 leaves pixels as they are.
    void SetRadius(int radius);
    int GetRadius() const { return radius_; }
    // 2r + 1 weights.
    const std::vector<int>& Kernel() const { return kernel_; }

    // A canvas of at least width x height, all transparent black.
    void PrepareCanvas(int width, int height);
    QImage& Canvas() { return canvas_; }
    // Blurs the top-left width x height of the canvas (clipped to it);
    // near its edges only the samples inside count.
    void BlurArea(int width, int height);

    // The colour glow text is drawn in before the blur.
    void SetGlowColour(uint32_t argb) { glow_ = argb; }
    uint32_t GetGlowColour() const { return glow_; }

    bool Apply(CQDImage& image) override;

private:
    // One pass over the area along x (step 1) or y (step the area's
    // width), from the planes in to the planes out.
    void Pass(const std::vector<int>* in, std::vector<int>* out, int width, int height, bool vertical) const;

    int radius_ = 0;
    std::vector<int> kernel_;
    // product_[k * 256 + j] = kernel_[k] * j.
    std::vector<int> product_;
    uint32_t glow_ = 0xFF000000u;
    QImage canvas_;
    // The channels A, R, G, B of the area, and after the first pass.
    std::vector<int> planes_[4];
    std::vector<int> between_[4];
};
