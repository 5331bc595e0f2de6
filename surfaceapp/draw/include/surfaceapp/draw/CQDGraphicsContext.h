// CQDGraphicsContext: the drawing interface every view draws through:
// saved drawing states, fills, lines with widths and dash patterns, a
// moved origin, clipping and centred label text. Colours are ARGB words
// (alpha in the top byte); coordinates are those of the view drawn.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "surfaceapp/draw/CQDRect.h"

class CQDGraphicsContext {
public:
    virtual ~CQDGraphicsContext() = default;

    // A restore takes back every change since its save (colours, widths,
    // origin, clip); a restore with nothing saved does nothing.
    virtual void SaveState() = 0;
    virtual void RestoreState() = 0;
    // Off: every pixel is either drawn or not.
    virtual void SetAntialias(bool on) = 0;

    virtual void SetFillColor(uint32_t argb) = 0;
    virtual void FillRect(const tDrawRect& rect) = 0;

    virtual void SetLineColor(uint32_t argb) = 0;
    // A solid pen of that width.
    virtual void SetLineWidth(float width) = 0;
    // A pen of that width whose dashes (count lengths, on and off in turn,
    // in pixels) start offset pixels into the pattern; solid for count 0.
    virtual void SetLineDash(float width, const float* dashes, size_t count, float offset) = 0;
    // Flat ends: the line covers exactly from one point to the other.
    virtual void DrawLine(tDrawPoint from, tDrawPoint to) = 0;

    // Moves the origin of what follows.
    virtual void Translate(float dx, float dy) = 0;
    // Narrows drawing to the rectangle (and the clip already set).
    virtual void SetClip(const tDrawRect& rect) = 0;

    // One line of text centred in the rectangle, in the kit's label font.
    virtual void DrawTextCentred(const std::string& text, const tDrawRect& rect, uint32_t argb) = 0;
};
