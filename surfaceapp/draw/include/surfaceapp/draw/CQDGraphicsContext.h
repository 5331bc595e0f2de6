// CQDGraphicsContext: the drawing interface every view draws through:
// saved drawing states, fills and outlines of rectangles, ellipses, rounded
// rectangles and polygons, lines with widths and dash patterns, images with
// opacity, text with outline and glow, clipping and transforms. Colours are
// ARGB words (alpha in the top byte); coordinates are those of the view
// drawn, integers at pixel centres; texts are UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "surfaceapp/draw/CQDRect.h"

class CQDFont;
class CQDImage;

struct tDrawSize {
    float width = 0;
    float height = 0;
};

class CQDGraphicsContext {
public:
    enum TextEffect : uint32_t { kEffectNone = 0, kEffectOutline = 1, kEffectGlow = 2 };
    // Of SetTextAlign and SetTextLineAlign (3 is near again).
    enum Alignment : uint32_t { kAlignNear = 0, kAlignCentre = 1, kAlignFar = 2 };
    // Of SetInterpolation.
    enum Interpolation : uint32_t { kNearest = 0, kBilinear = 1, kBicubic = 2, kDefault = 3 };
    // Of SetWrapMode (2 wraps as 1 does).
    enum WrapMode : uint32_t { kNoWrap = 0, kWrap = 1 };

    // Takes back every state still saved.
    virtual ~CQDGraphicsContext();
    // For a context lent its surface: forgets it (after one restore when
    // restoreState is true) and the selected font.
    virtual void Detach(bool restoreState) = 0;
    // Off: every pixel is either drawn or not, text too.
    virtual void SetAntialias(bool on) = 0;
    virtual void SetInterpolation(uint32_t quality) = 0;
    virtual void SetTextEffect(uint32_t mode) = 0;
    // The outline's offset, the glow's blur (radius width x 2.5) and its
    // strength (alpha width x 64, at most 255).
    virtual void SetTextEffectWidth(float width) = 0;
    // A restore takes back every change since its save (colours, widths,
    // transform, clip); a restore with nothing saved does nothing.
    virtual void SaveState() = 0;
    virtual void RestoreState() = 0;

    virtual void SetFillColor(uint32_t argb) = 0;
    virtual void FillRect(const tDrawRect& rect) = 0;
    virtual void FillEllipse(const tDrawRect& rect) = 0;
    // Corner width and height are the whole corner ellipse's; a plain
    // rectangle when either is 0.
    virtual void FillRoundRect(const tDrawRect& rect, float cornerWidth, float cornerHeight) = 0;
    // The closed figure through the points.
    virtual void FillPolygon(const tDrawPoint* points, size_t count) = 0;

    virtual void SetLineColor(uint32_t argb) = 0;
    // A solid pen of that width.
    virtual void SetLineWidth(float width) = 0;
    // A pen of that width whose dashes (count lengths, on and off in turn,
    // in pixels) start offset pixels into the pattern; solid for count 0.
    virtual void SetLineDash(float width, const float* dashes, size_t count, float offset) = 0;
    // Flat ends: the line covers exactly from one point to the other.
    virtual void DrawLine(tDrawPoint from, tDrawPoint to) = 0;
    virtual void DrawRect(const tDrawRect& rect) = 0;
    virtual void DrawEllipse(const tDrawRect& rect) = 0;
    virtual void DrawRoundRect(const tDrawRect& rect, float cornerWidth, float cornerHeight) = 0;

    // Readies the image for fast drawing at its own size.
    virtual void CacheImage(CQDImage& image) = 0;
    // Text in the selected font and its colour, with the text effect: at a
    // point (top left, no format), or laid out in a rectangle by the
    // alignment, wrap and line limit set.
    virtual void DrawTextAt(const std::string& text, tDrawPoint point) = 0;
    virtual void DrawTextInRect(const std::string& text, const tDrawRect& rect) = 0;
    // The image at its own size, or scaled into rect; opacity 0 to 1
    // scales its alpha. An empty image draws nothing.
    virtual void DrawImageAt(CQDImage& image, tDrawPoint point, float opacity) = 0;
    virtual void DrawImage(CQDImage& image, const tDrawRect& rect, float opacity) = 0;

    virtual void SelectFont(CQDFont& font) = 0;
    // The selected font's line height; 0 without one.
    virtual float GetFontHeight() = 0;
    // The box of the text laid out at point, with about a sixth of the
    // font's size as padding left and right.
    virtual void MeasureText(const std::string& text, tDrawPoint point, tDrawRect& box) = 0;
    virtual float QueryMetric() = 0;
    // How many leading characters fit rect's width; 0 when not even one does.
    virtual size_t FitTextLength(const std::string& text, const tDrawRect& rect);
    // The size of the text in the face (or the fallback face) at that many
    // pixels, in regular style. Here the temporary font stays selected until
    // the next selection; the Qt context keeps the selected font and serves
    // repeated measures from a cache.
    virtual void MeasureTextWithFont(tDrawSize& size, const std::string& text, const std::string& face,
                                     float pixelSize);
    virtual void SetTextAlign(uint32_t alignment) = 0;
    virtual void SetTextLineAlign(uint32_t alignment) = 0;
    virtual void SetWrapMode(uint32_t mode) = 0;
    // A value kept for the text drawing to come; drawing does not use it.
    virtual void SetTextParameter(float value) = 0;
    virtual void ClearTextParameter() = 0;
    // On: only whole lines are shown.
    virtual void SetLineLimit(bool on) = 0;

    // Narrows drawing to the rectangle (and the clip already set).
    virtual void SetClip(const tDrawRect& rect) = 0;
    // Each applies to what follows, before the transforms set so far.
    virtual void Translate(float dx, float dy) = 0;
    virtual void Scale(float sx, float sy) = 0;
    // Radians; a positive angle turns counter-clockwise on the screen.
    virtual void Rotate(float angle) = 0;
};

// Both coordinates times the factor.
tDrawPoint ScalePoint(float factor, tDrawPoint point);
// The first count characters (code points) of UTF-8 text; all of it when
// it has no more.
std::string Utf8Prefix(const std::string& text, size_t count);
size_t Utf8Length(const std::string& text);
